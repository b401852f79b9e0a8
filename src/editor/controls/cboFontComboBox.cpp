#include "editor/controls/cboFontComboBox.h"

#include "app/settings/ZRB_Preferences.h"
#include "app/ui/ZRB.h"

#include <QCompleter>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <algorithm>

namespace {

constexpr int kRecentFonts = 5;

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

cboFontComboBox::cboFontComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Typed text completes from the rows.
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    completer()->setCompletionMode(QCompleter::InlineCompletion);
    InitFontList();
    lineEdit()->installEventFilter(this);
    // Only the user's choices: rows rebuilt or text set from code raise nothing.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { ProcessChange(); });
}

void cboFontComboBox::setFont(const QString& name)
{
    if (sameName(name, m_sFont))
        return;
    m_sFont = name;
    SetTextAndSelect(name);
}

std::string cboFontComboBox::recentKey(int position) { return "FontMRU_" + std::to_string(position); }

QStringList cboFontComboBox::GetMostRecentlyUsed()
{
    QStringList names;
    for (int n = 1; n <= kRecentFonts; ++n) {
        const QString name = QString::fromStdString(ZRB_Preferences::StringValue(recentKey(n), std::string()));
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

void cboFontComboBox::InitFontList()
{
    const QSignalBlocker quiet(this);
    const QString shown = currentText();
    clear();
    const QStringList recent = GetMostRecentlyUsed();
    if (!recent.isEmpty()) {
        addItems(recent);
        insertSeparator(count());
    }
    QStringList installed = QFontDatabase::families();
    std::stable_sort(installed.begin(), installed.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QString previous;
    for (const QString& name : installed) {
        if (!sameName(name, previous))
            addItem(name);
        previous = name;
    }
    setCurrentIndex(-1);
    setEditText(shown);
}

int cboFontComboBox::FindListItem(const QString& name) const
{
    for (int i = 0; i < count(); ++i)
        if (!itemText(i).isEmpty() && sameName(itemText(i), name))
            return i;
    return -1;
}

void cboFontComboBox::SetTextAndSelect(const QString& text)
{
    const QSignalBlocker quiet(this);
    setCurrentIndex(FindListItem(text));
    setEditText(text);
}

void cboFontComboBox::ProcessChange()
{
    if (m_processing)
        return;
    const QScopedValueRollback guard(m_processing, true);
    QString t = currentText().trimmed();
    if (t.isEmpty()) {
        SetTextAndSelect(m_sFont);
        return;
    }
    // A font of the list goes by the list's spelling.
    const int row = FindListItem(t);
    if (row >= 0)
        t = itemText(row);
    // The same font in another spelling is no change: the box shows it again.
    if (sameName(t, m_sFont)) {
        SetTextAndSelect(m_sFont);
        return;
    }
    const QString old = m_sFont;
    m_sFont = t;
    if (row >= 0 || ShouldUseUnavailableFont()) {
        OnFontChanged();
    } else {
        m_sFont = old;
        SetTextAndSelect(old);
    }
}

bool cboFontComboBox::ShouldUseUnavailableFont()
{
    return ZRB::Alert(ZRB::Question,
                      QStringLiteral("The font you selected is not available on your system. Would you like to use "
                                     "it anyway?"),
                      QString(), QStringLiteral("No"), QString(), QStringLiteral("Yes"))
           == 3;
}

void cboFontComboBox::OnFontChanged()
{
    AddMostRecentlyUsed(m_sFont);
    if (FontChanged)
        FontChanged();
}

void cboFontComboBox::AddMostRecentlyUsed(const QString& name)
{
    const QStringList stored = GetMostRecentlyUsed();
    if (!stored.isEmpty() && stored.first() == name)
        return;
    QStringList names{name};
    for (const QString& entry : stored) {
        if (names.size() >= kRecentFonts)
            break;
        if (!sameName(entry, name))
            names << entry;
    }
    for (int i = 0; i < names.size(); ++i)
        ZRB_Preferences::setStringValue(recentKey(i + 1), names[i].toStdString());
    InitFontList();
    SetTextAndSelect(m_sFont);
}

bool cboFontComboBox::takeKey(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || currentText().trimmed() == m_sFont)
        return false;
    // The override only claims the key, so that no default button takes it.
    if (event->type() == QEvent::KeyPress)
        ProcessChange();
    event->accept();
    return true;
}

void cboFontComboBox::keyPressEvent(QKeyEvent* event)
{
    if (!takeKey(event))
        QComboBox::keyPressEvent(event);
}

bool cboFontComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride))
        if (takeKey(static_cast<QKeyEvent*>(event)))
            return true;
    return QComboBox::eventFilter(watched, event);
}

void cboFontComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Not while the list pops up: the choice itself arrives as activated.
    if (event->reason() != Qt::PopupFocusReason && currentText().trimmed() != m_sFont)
        ProcessChange();
}
