#include "editor/window/ccScriptFileMenu.h"

#include "app/application/Velorin.h"
#include "app/recents/mRecents.h"
#include "app/ui/clsRecentMenu.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/window/mEditorIcons.h"
#include "platform/draw/WindowScale.h"

#include <QEvent>
#include <QResizeEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kFileRole = Qt::UserRole + 1;

// The ring a text entry shows while it has the keys: the blue of the
// picture buttons' ring, two pixels wide, around the entry's text. The
// label reaches that far past the entry's place on each side, so that its
// text stands where the entry is placed, ring or not.
constexpr int kEntryRing = 2;

QLabel* makeEntry(QWidget* parent, const char* name, const QString& text, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(25 - kEntryRing, top - kEntryRing, 87 + 2 * kEntryRing, 20 + 2 * kEntryRing);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAutoFillBackground(false);
    // Reached with Tab, pressed with Space or Return; a click acts on the
    // press and leaves the keys where they were.
    label->setFocusPolicy(Qt::TabFocus);
    label->setStyleSheet(QStringLiteral("QLabel { border: %1px solid transparent; }"
                                        "QLabel:focus { border: %1px solid #6CA8F0; }")
                             .arg(kEntryRing));
    return label;
}

clsEditorPictureButton* makeButton(QWidget* parent, const char* name, const QString& tip, int top)
{
    auto* button = new clsEditorPictureButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(25, top, 24, 24);
    button->setToolTip(tip);
    // Reached with Tab, pressed with Space or Return; a click leaves the keys where they were.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

ccScriptFileMenu::ccScriptFileMenu(QWidget* parent) : QWidget(parent)
{
    resize(476, 370);
    btnRevert = new QPushButton(QStringLiteral("Revert"), this);
    btnRevert->setObjectName(QStringLiteral("btnRevert"));
    btnRevert->setGeometry(41, 417, 87, 22);
    btnRevert->setFocusPolicy(Qt::NoFocus);
    btnRevert->hide();

    lstRecents = new QTreeWidget(this);
    lstRecents->setObjectName(QStringLiteral("lstRecents"));
    lstRecents->setGeometry(140, 1, 316, 356);
    lstRecents->setColumnCount(1);
    lstRecents->setHeaderLabels({QStringLiteral("Recent")});
    lstRecents->header()->setSectionsMovable(false);
    lstRecents->header()->setSectionResizeMode(QHeaderView::Stretch);
    lstRecents->setRootIsDecorated(false);
    lstRecents->setSelectionMode(QAbstractItemView::SingleSelection);
    lstRecents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstRecents->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lstRecents->setDragEnabled(false);
    lstRecents->setTextElideMode(Qt::ElideRight);
    lstRecents->hide();

    btnSave = makeButton(this, "btnSave", QStringLiteral("Save"), 1);
    btnSaveAs = makeButton(this, "btnSaveAs", QStringLiteral("Save As"), 37);
    btnOpen = makeButton(this, "btnOpen", QStringLiteral("Open"), 73);
    btnClose = makeButton(this, "btnClose", QStringLiteral("Close"), 109);
    lblRecent = makeEntry(this, "lblRecent", QStringLiteral("RECENT"), 145);
    lblNew = makeEntry(this, "lblNew", QStringLiteral("NEW"), 177);
    lblPrint = makeEntry(this, "lblPrint", QStringLiteral("PRINT"), 209);
    lblHelp = makeEntry(this, "lblHelp", QStringLiteral("HELP"), 241);
    lblPreferences = makeEntry(this, "lblPreferences", QStringLiteral("Preferences"), 305);
    lblQuit = makeEntry(this, "lblQuit", QStringLiteral("QUIT"), 337);
    for (QLabel* label : {lblRecent, lblNew, lblPrint, lblHelp, lblPreferences, lblQuit})
        label->installEventFilter(this);

    // Handlers are attached after the controls' initial values.
    btnSave->action = [this](clsPictureButton*) { HideRecents(); raiseEvent(Save, this); };
    btnSaveAs->action = [this](clsPictureButton*) { HideRecents(); raiseEvent(SaveAs, this); };
    btnOpen->action = [this](clsPictureButton*) { HideRecents(); raiseEvent(OpenFile, this); };
    btnClose->action = [this](clsPictureButton*) { HideRecents(); raiseEvent(CloseFile, this); };
    connect(btnRevert, &QPushButton::clicked, this, [this] { HideRecents(); raiseEvent(Revert, this); });
    connect(lstRecents, &QTreeWidget::itemDoubleClicked, this, [this] { lstRecents_DoubleClick(); });
}

void ccScriptFileMenu::raiseEvent(const std::function<void(ccScriptFileMenu*)>& event, ccScriptFileMenu* sender)
{
    if (event)
        event(sender);
}

void ccScriptFileMenu::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The entries' places at full height; the last one ends at 357.
    static constexpr int kLastBottom = 357;
    const std::pair<QWidget*, int> entries[] = {
        {btnSave, 1},    {btnSaveAs, 37},  {btnOpen, 73},         {btnClose, 109}, {lblRecent, 145},
        {lblNew, 177},   {lblPrint, 209},  {lblHelp, 241},        {lblPreferences, 305}, {lblQuit, 337},
    };
    const double squeeze = std::clamp(double(height() - 4) / kLastBottom, 0.7, 1.0);
    for (const auto& [entry, top] : entries) {
        // A text entry's label reaches its ring's width above its place.
        const int ring = qobject_cast<QLabel*>(entry) ? kEntryRing : 0;
        entry->move(entry->x(), int(std::lround(top * squeeze)) - ring);
    }
}

void ccScriptFileMenu::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_opened)
        Event_Open();
}

void ccScriptFileMenu::Event_Open()
{
    if (m_opened)
        return;
    m_opened = true;
    LoadIcons();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    // The entries read in the editor's colour on the white panel.
    const Color text = clsEditorPictureButton::EditorBackcolor();
    for (QLabel* label : {lblRecent, lblNew, lblPrint, lblHelp, lblPreferences, lblQuit}) {
        QPalette lp = label->palette();
        lp.setColor(QPalette::WindowText, text.toQColor());
        label->setPalette(lp);
    }
    lblPreferences->setText(QStringLiteral("PREFERENCES"));
    raiseEvent(Open, this);
}

void ccScriptFileMenu::LoadIcons()
{
    const struct {
        clsEditorPictureButton* button;
        const char* icon;
    } table[] = {{btnSave, "FILE_Save"}, {btnSaveAs, "FILE_SaveAs"}, {btnOpen, "FILE_Open"}, {btnClose, "FILE_Close"}};
    // The pictures of the screen's scale ("@2x" at a display scale of 2).
    const double scale = windowScale(this);
    for (const auto& row : table) {
        row.button->Transparent = true;
        row.button->HasBorder = false;
        const QString name = QLatin1String(row.icon);
        auto icon = mEditorIcons::NamedPicture(name, scale);
        row.button->setIcon(icon.get());
        auto pressed = mEditorIcons::NamedPicture(name + QStringLiteral("_g"), scale);
        row.button->setPressedIcon(pressed.get());
    }
}

void ccScriptFileMenu::HideRecents()
{
    bRecents = false;
    lstRecents->hide();
}

void ccScriptFileMenu::LoadRecents()
{
    // Every open editor reloads the list whenever a file opens: rows that
    // already show the entry stay as they are.
    int count = 0;
    for (const clsRecentMenu* entry : mRecents::aroRecents()) {
        if (entry == nullptr)
            continue;
        const QString file = entry->fRecent ? entry->fRecent->absoluteFilePath() : QString();
        QTreeWidgetItem* row = lstRecents->topLevelItem(count);
        if (!row)
            row = new QTreeWidgetItem(lstRecents);
        if (row->text(0) != entry->text())
            row->setText(0, entry->text());
        if (row->data(0, kFileRole).toString() != file)
            row->setData(0, kFileRole, file);
        ++count;
    }
    while (lstRecents->topLevelItemCount() > count)
        delete lstRecents->takeTopLevelItem(lstRecents->topLevelItemCount() - 1);
    // As a list built afresh: nothing selected.
    lstRecents->clearSelection();
    lstRecents->setCurrentItem(nullptr);
}

QString ccScriptFileMenu::RowFile(int row, const QTreeWidget* list)
{
    const QTreeWidgetItem* item = list ? list->topLevelItem(row) : nullptr;
    return item ? item->data(0, kFileRole).toString() : QString();
}

void ccScriptFileMenu::RevertEnabled(bool enabled)
{
    if (btnRevert->isEnabled() != enabled)
        btnRevert->setEnabled(enabled);
}

void ccScriptFileMenu::SaveAsEnabled(bool enabled)
{
    if (btnSaveAs->isEnabled() != enabled)
        btnSaveAs->setEnabled(enabled);
}

void ccScriptFileMenu::SaveEnabled(bool enabled)
{
    if (btnSave->isEnabled() != enabled)
        btnSave->setEnabled(enabled);
}

void ccScriptFileMenu::lblRecent_MouseDown()
{
    LoadRecents();
    lstRecents->show();
}

void ccScriptFileMenu::lblNew_MouseDown()
{
    HideRecents();
    raiseEvent(NewScript, this);
}

void ccScriptFileMenu::lblPrint_MouseDown()
{
    HideRecents();
    raiseEvent(PrintScript, this);
}

void ccScriptFileMenu::lblHelp_MouseDown()
{
    HideRecents();
    if (Velorin* app = App())
        app->ShowHelp();
}

void ccScriptFileMenu::lblPreferences_MouseDown()
{
    HideRecents();
    if (Velorin* app = App())
        app->EditPreferencesAction();
}

void ccScriptFileMenu::lblQuit_MouseDown()
{
    // The application's quit path: each editor asks about its unsaved
    // changes first, and a cancelled close keeps everything open.
    if (Velorin* app = App())
        app->_FileQuit_Action();
}

void ccScriptFileMenu::lstRecents_DoubleClick()
{
    const QTreeWidgetItem* row = lstRecents->currentItem();
    if (row == nullptr || !row->isSelected())
        return;
    const QString file = row->data(0, kFileRole).toString();
    if (file.isEmpty())
        return;
    if (Velorin* app = App())
        app->HandleOpenRecent(file);
}

bool ccScriptFileMenu::eventFilter(QObject* watched, QEvent* event)
{
    // Space, Return or Enter on the entry that has the keys presses it, as
    // the picture buttons beside it are pressed.
    bool keyPress = false;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        keyPress = (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                   && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (keyPress && key->isAutoRepeat())
            return true;
    }
    const bool leftPress = (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
                           && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (keyPress || leftPress) {
        if (watched == lblRecent)
            lblRecent_MouseDown();
        else if (watched == lblNew)
            lblNew_MouseDown();
        else if (watched == lblPrint)
            lblPrint_MouseDown();
        else if (watched == lblHelp)
            lblHelp_MouseDown();
        else if (watched == lblPreferences)
            lblPreferences_MouseDown();
        else if (watched == lblQuit)
            lblQuit_MouseDown();
        else
            return QWidget::eventFilter(watched, event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
