/*
 * Shows completions in a popup list and passes typing on to the view while the popup has the
 * focus. Display fills and sizes the list; the up and down arrows move in it, and a click, Return,
 * Enter or Tab goes to choose. Other keys go to the view, which is then asked for fresh options,
 * and the popup is refilled or hidden. The view controls how long the window lives, so code that
 * calls into it must expect the window to be closed.
 */
#include "textengine/view/FTAutoCompleteWindow.h"

#include "textengine/view/FormattedText.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QListWidget>
#include <algorithm>
#include <cmath>

FTAutoCompleteWindow::FTAutoCompleteWindow(FormattedText* view)
    : QWidget(view, Qt::Popup | Qt::FramelessWindowHint), m_ftc(view)
{
    setMinimumSize(64, 64);
    resize(MinimumWidth, 250);
    m_list = new QListWidget(this);
    m_list->setGeometry(0, 0, MinimumWidth, 250);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setFrameShape(QFrame::Box);
    m_list->setDragEnabled(false);
    // The list takes the focus in Display, but a key press can reach either widget, so both go
    // through the same filter.
    m_list->installEventFilter(this);
    installEventFilter(this);
    QObject::connect(m_list, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* item) { choose(m_list->row(item)); });
}

FTAutoCompleteWindow::~FTAutoCompleteWindow() = default;

void FTAutoCompleteWindow::Display(const Text& prefix, const std::vector<Text>& options)
{
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    for (const Text& option : options)
        m_list->addItem(TextUtil::toQString(option));
    m_list->setUpdatesEnabled(true);
    m_list->setFocus();
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_sPrefix = prefix;

    const int rowHeight = m_list->count() > 0 ? std::max(1, m_list->sizeHintForRow(0)) : 16;
    // Twenty rows of 18 pixels give 364, cut to the view's height if that is less. The minimum
    // height set in the constructor wins over both when the window is resized.
    int height = rowHeight * static_cast<int>(options.size()) + 4;
    if (m_ftc)
        height = std::min(height, m_ftc->height());
    const QFontMetricsF metrics(m_list->font());
    double widest = 0;
    // Only the first options are measured, which limits the work on a long list; a wider one
    // further down doesn't widen the popup.
    const size_t measured = std::min<size_t>(options.size(), MeasuredOptions);
    for (size_t i = 0; i < measured; ++i)
        widest = std::max(widest, std::ceil(metrics.horizontalAdvance(TextUtil::toQString(options[i]))));
    const int width = std::clamp(static_cast<int>(widest), MinimumWidth, MaximumWidth);
    resize(width, std::max(height, minimumHeight()));
    m_list->setGeometry(0, 0, width, std::max(height, minimumHeight()));
}

void FTAutoCompleteWindow::choose(int row)
{
    if (row < 0 || row >= m_list->count())
        return;
    const Text text = TextUtil::fromQString(m_list->item(row)->text());
    const Text prefix = m_sPrefix;
    QPointer<FormattedText> view = m_ftc;
    if (!view)
        return;
    // Closing hands this window to deleteLater: nothing of it is used after.
    view->hideAutoComplete();
    // Only the part after the prefix goes in: prefix "wo" and choice "world" insert "rld". A
    // choice no longer than the prefix inserts nothing.
    if (text.size() > prefix.size())
        view->insertCompletion(text.substr(prefix.size()));
}

bool FTAutoCompleteWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || (watched != m_list && watched != this))
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int rows = m_list->count();
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        choose(m_list->currentRow());
        return true;
    case Qt::Key_Escape:
        if (m_ftc)
            m_ftc->hideAutoComplete();
        return true;
    case Qt::Key_Up:
        m_list->setCurrentRow(std::max(0, m_list->currentRow() - 1));
        return true;
    case Qt::Key_Down:
        // In an empty list rows - 1 is -1, which means no current row; choose turns that row down.
        m_list->setCurrentRow(std::min(rows - 1, m_list->currentRow() + 1));
        return true;
    default:
        break;
    }
    // Modifier keys alone reach the view as nothing; everything else is typed there.
    if (key->text().isEmpty() && key->key() != Qt::Key_Backspace && key->key() != Qt::Key_Delete &&
        key->key() != Qt::Key_Left && key->key() != Qt::Key_Right)
        return true;
    // The view may get rid of this window while it handles the key. The guarded pointer is null
    // once the window is destroyed, so it is tested before any member is used again.
    QPointer<FTAutoCompleteWindow> self(this);
    if (m_ftc && m_ftc->forwardKeyFromCompletion(*key) && self)
        updateAutoComplete();
    return true;
}

void FTAutoCompleteWindow::updateAutoComplete()
{
    if (!m_ftc)
        return;
    Text prefix;
    std::vector<Text> options;
    // Asked for again after each key the view accepted, since the prefix may have changed. Display
    // then starts over at the first row.
    m_ftc->getAutoCompleteOptions(prefix, options);
    if (options.empty())
        m_ftc->hideAutoComplete();
    else
        Display(prefix, options);
}

void FTAutoCompleteWindow::hideEvent(QHideEvent* event)
{
    // The view is called only while it still names this window as its popup, so one it has already
    // let go of can't hide a newer one.
    QWidget::hideEvent(event);
    // A popup closes itself on a click outside it: the view forgets it.
    if (m_ftc && m_ftc->getAutoCompleteWindow() == this)
        m_ftc->hideAutoComplete();
}
