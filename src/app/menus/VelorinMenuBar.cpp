/*
 * Builds the five top-level menus from one table and keeps their items' enabled state in step with
 * the window in front. Every bar from createBar shows the same QMenu objects, so one pass of
 * enableMenuItems serves all windows. That pass runs when a menu opens, when a key press could
 * match a shortcut, and after the keyboard is taken back from a bar. A triggered item goes through
 * dispatch, first to the front window and then to the application's handlers. Names are looked up
 * in lower case throughout.
 */
#include "app/menus/VelorinMenuBar.h"

#include "app/windows/WindowMenuManager.h"
#include "app/windows/WindowMenuWindow.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace {

using Kind = VelorinMenuBar::Kind;

// The five top-level menus: name and caption, in the bar's order.
struct MenuSpec {
    const char* name;
    const char* caption;
};
const MenuSpec kFile{"FileMenu", "&File"};
const MenuSpec kEdit{"EditMenu", "&Edit"};
const MenuSpec kFormat{"FormatMenu", "F&ormat"};
const MenuSpec kWindow{"WindowMenu", "&Window"};
const MenuSpec kHelp{"HelpMenu", "&Help"};

// "Cmd+Shift+S" -> Ctrl+Shift+S. Symbols that a US keyboard types with Shift
// ("{", "}", "|", "?") arrive with Shift held: such a shortcut answers to both.
QList<QKeySequence> shortcutsOf(const char* text)
{
    // Items without a shortcut come here with null and get an empty list.
    if (text == nullptr)
        return {};
    QString keys = QString::fromLatin1(text);
    keys.replace(QLatin1String("Cmd"), QLatin1String("Ctrl"));
    QList<QKeySequence> result{QKeySequence(keys, QKeySequence::PortableText)};
    const QChar last = keys.back();
    // "Cmd+?" becomes "Ctrl+?" and, as a second sequence, "Ctrl+Shift+?". A text that already
    // names Shift needs no second one.
    if (QStringLiteral("{}|?").contains(last) && !keys.contains(QLatin1String("Shift")))
        result << QKeySequence(keys.left(keys.size() - 1) + QStringLiteral("Shift+") + last, QKeySequence::PortableText);
    return result;
}

// Owned here and null until the first call of instance.
VelorinMenuBar* g_instance = nullptr;

void destroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

} // namespace

// Each row gives the top menu, the submenu or null, the item's name, caption, shortcut,
// auto-enable flag and kind. Row order is the order in the menu. A submenu's own row must come
// before the rows that go into it ("FormatSize" before "Size9"), because buildItem looks the
// parent up and uses it unchecked. A row with the flag false is disabled at the start of every
// pass and stays so unless the front window enables it.
const QList<VelorinMenuBar::ItemSpec>& VelorinMenuBar::itemTable()
{
    static const QList<ItemSpec> table = {
        // File
        {"FileMenu", nullptr, "FileNewScript", "New Script", "Cmd+N", true, Kind::Plain},
        {"FileMenu", nullptr, "FileOpen", "Open...", "Cmd+O", true, Kind::Plain},
        {"FileMenu", nullptr, "FileOpenRecent", "Open Recent", nullptr, true, Kind::Submenu},
        {"FileMenu", nullptr, "FileClose", "Close", "Cmd+W", true, Kind::Plain},
        {"FileMenu", nullptr, "UntitledSeparator2", "-", nullptr, true, Kind::Separator},
        {"FileMenu", nullptr, "FileSave", "Save", "Cmd+S", false, Kind::Plain},
        {"FileMenu", nullptr, "FileSaveAs", "Save As...", "Cmd+Shift+S", false, Kind::Plain},
        {"FileMenu", nullptr, "FileReverttoSaved", "Revert to Saved", nullptr, false, Kind::Plain},
        {"FileMenu", nullptr, "UntitledSeparator7", "-", nullptr, true, Kind::Separator},
        {"FileMenu", nullptr, "FilePageSetup", "Page Setup...", "Cmd+Shift+P", false, Kind::Plain},
        {"FileMenu", nullptr, "FilePrint", "Print...", "Cmd+P", false, Kind::Plain},
        {"FileMenu", nullptr, "FilePromptSeparator", "-", nullptr, true, Kind::Separator},
        // Plays the script in the prompter, as the Setup page's Prompt button does.
        {"FileMenu", nullptr, "FilePrompt", "Prompt", "Cmd+R", false, Kind::Plain},
        {"FileMenu", nullptr, "UntitledSeparator1", "-", nullptr, true, Kind::Separator},
        {"FileMenu", nullptr, "FileQuit", "&Quit", "Cmd+Q", true, Kind::Quit},
        // Edit
        {"EditMenu", nullptr, "EditUndo", "&Undo", "Cmd+Z", false, Kind::Plain},
        {"EditMenu", nullptr, "EditRedo", "&Redo", "Cmd+Shift+Z", false, Kind::Plain},
        {"EditMenu", nullptr, "UntitledMenu1", "-", nullptr, true, Kind::Separator},
        {"EditMenu", nullptr, "EditCut", "Cu&t", "Cmd+X", true, Kind::Plain},
        {"EditMenu", nullptr, "EditCopy", "&Copy", "Cmd+C", true, Kind::Plain},
        {"EditMenu", nullptr, "EditPaste", "&Paste", "Cmd+V", true, Kind::Plain},
        {"EditMenu", nullptr, "EditClear", "&Delete", nullptr, true, Kind::Plain},
        {"EditMenu", nullptr, "UntitledSeparator4", "-", nullptr, true, Kind::Separator},
        {"EditMenu", nullptr, "EditSpellCheck", "Spell Check", nullptr, true, Kind::Plain},
        {"EditMenu", nullptr, "UntitledMenu0", "-", nullptr, true, Kind::Separator},
        {"EditMenu", nullptr, "EditSelectAll", "Select &All", "Cmd+A", true, Kind::Plain},
        {"EditMenu", nullptr, "UntitledSeparator3", "-", nullptr, true, Kind::Separator},
        {"EditMenu", nullptr, "EditFind", "Find", "Cmd+F", false, Kind::Plain},
        {"EditMenu", nullptr, "EditFindAndReplace", "Find && Replace", "Cmd+Shift+F", false, Kind::Plain},
        {"EditMenu", nullptr, "EditPreferences", "Preferences...", nullptr, true, Kind::Preferences},
        // Format
        {"FormatMenu", nullptr, "FormatFont", "Font", nullptr, true, Kind::Submenu},
        {"FormatMenu", nullptr, "FormatSize", "Size", nullptr, true, Kind::Submenu},
        {"FormatMenu", nullptr, "FormatStyle", "Style", nullptr, true, Kind::Submenu},
        {"FormatMenu", nullptr, "FormatAlignment", "Alignment", nullptr, true, Kind::Submenu},
        {"FormatMenu", nullptr, "FormatLineSpacing", "Line Spacing", nullptr, true, Kind::Submenu},
        {"FormatMenu", nullptr, "FormatBoxesSeparator", "-", nullptr, true, Kind::Separator},
        {"FormatMenu", nullptr, "FormatFontBox", "Font Box", "Cmd+Shift+T", true, Kind::Plain},
        {"FormatMenu", nullptr, "FormatSizeBox", "Size Box", "Cmd+Shift+H", true, Kind::Plain},
        {"FormatMenu", "FormatSize", "Size9", "9", nullptr, false, Kind::Plain},
        {"FormatMenu", "FormatSize", "Size10", "10", nullptr, false, Kind::Plain},
        {"FormatMenu", "FormatSize", "Size12", "12", nullptr, false, Kind::Plain},
        {"FormatMenu", "FormatSize", "Size14", "14", nullptr, false, Kind::Plain},
        {"FormatMenu", "FormatSize", "Size18", "18", nullptr, false, Kind::Plain},
        {"FormatMenu", "FormatSize", "Size24", "24", nullptr, false, Kind::Plain},
        {"FormatMenu", "FormatSize", "Size32", "32", nullptr, false, Kind::Plain},
        {"FormatMenu", "FormatSize", "Size48", "48", nullptr, false, Kind::Plain},
        {"FormatMenu", "FormatSize", "Size72", "72", nullptr, false, Kind::Plain},
        {"FormatMenu", "FormatStyle", "StylePlain", "Plain", "Cmd+L", false, Kind::Plain},
        {"FormatMenu", "FormatStyle", "StyleBold", "Bold", "Cmd+B", false, Kind::Plain},
        {"FormatMenu", "FormatStyle", "StyleItalic", "Italic", "Cmd+I", false, Kind::Plain},
        {"FormatMenu", "FormatStyle", "StyleUnderline", "Underline", "Cmd+U", false, Kind::Plain},
        {"FormatMenu", "FormatStyle", "StyleStrikethrough", "Strikethrough", "Cmd+J", false, Kind::Plain},
        {"FormatMenu", "FormatAlignment", "AlignmentLeft", "Left", "Cmd+{", true, Kind::Plain},
        {"FormatMenu", "FormatAlignment", "AlignmentCenter", "Center", "Cmd+|", true, Kind::Plain},
        {"FormatMenu", "FormatAlignment", "AlignmentRight", "Right", "Cmd+}", true, Kind::Plain},
        {"FormatMenu", "FormatLineSpacing", "LineSpacing_1", "1", nullptr, true, Kind::Plain},
        {"FormatMenu", "FormatLineSpacing", "LineSpacing_15", "1.5", nullptr, true, Kind::Plain},
        {"FormatMenu", "FormatLineSpacing", "LineSpacing_2", "2", nullptr, true, Kind::Plain},
        {"FormatMenu", "FormatLineSpacing", "LineSpacing_25", "2.5", nullptr, true, Kind::Plain},
        {"FormatMenu", "FormatLineSpacing", "LineSpacing_3", "3", nullptr, true, Kind::Plain},
        // Window
        {"WindowMenu", nullptr, "WindowMinimize", "Minimize", "Cmd+M", true, Kind::Plain},
        {"WindowMenu", nullptr, "WindowZoom", "Zoom Window", nullptr, true, Kind::Plain},
        {"WindowMenu", nullptr, "UntitledSeparator", "-", nullptr, true, Kind::Separator},
        {"WindowMenu", nullptr, "WindowBringalltoFront", "Bring All to Front", nullptr, true, Kind::Plain},
        {"WindowMenu", nullptr, "UntitledSeparator0", "-", nullptr, true, Kind::Separator},
        // Help
        {"HelpMenu", nullptr, "HelpHelp", "Velorin Help", "Cmd+?", true, Kind::Plain},
        {"HelpMenu", nullptr, "HelpDividerHelp", "-", nullptr, true, Kind::Separator},
        {"HelpMenu", nullptr, "HelpAbout", "About Velorin", nullptr, true, Kind::ApplicationMenu},
        {"HelpMenu", nullptr, "HelpDividerAbout", "-", nullptr, true, Kind::Separator},
        {"HelpMenu", nullptr, "HelpSupport", "Support...", nullptr, true, Kind::Plain},
        {"HelpMenu", nullptr, "HelpCheckForUpdates", "Check For Updates", nullptr, true, Kind::ApplicationMenu},
        {"HelpMenu", nullptr, "HelpDividerEnd", "-", nullptr, true, Kind::Separator},
    };
    return table;
}

// Needs a running QApplication, since it creates widgets. The pointer is set only after the
// constructor returns, so nothing the constructor calls may come back here: it would find null and
// build a second set of menus.
VelorinMenuBar& VelorinMenuBar::instance()
{
    if (g_instance == nullptr) {
        g_instance = new VelorinMenuBar();
        // Menus are widgets: they go while the application still exists.
        qAddPostRoutine(destroyInstance);
    }
    return *g_instance;
}

VelorinMenuBar::VelorinMenuBar()
{
    // A replaceable way to find the window commands go to; dispatch and enableMenuItems also cope
    // with it being empty. By default it is the first visible window in WindowMenuManager's order,
    // else whatever window Qt calls active.
    frontWindow = [] {
        for (QWidget* w : WindowMenuManager::frontToBack())
            if (w->isVisible())
                return w;
        return QApplication::activeWindow();
    };
    Constructor();
    // A filter on the application sees events before the widgets they are meant for, so a shortcut
    // is noticed in whichever window has the keys.
    if (qApp != nullptr)
        qApp->installEventFilter(this);
}

VelorinMenuBar::~VelorinMenuBar()
{
    if (qApp != nullptr)
        qApp->removeEventFilter(this);
    // Submenus belong to their top-level menus.
    qDeleteAll(m_topMenus);
}

// The order of these calls is the order of m_topMenus, and so of the menus in every bar.
void VelorinMenuBar::Constructor()
{
    FileMenu();
    EditMenu();
    FormatMenu();
    WindowMenu();
    HelpMenu();
}

void VelorinMenuBar::FileMenu() { buildMenu(kFile.name, kFile.caption); }
void VelorinMenuBar::EditMenu() { buildMenu(kEdit.name, kEdit.caption); }
void VelorinMenuBar::FormatMenu() { buildMenu(kFormat.name, kFormat.caption); }
void VelorinMenuBar::WindowMenu() { buildMenu(kWindow.name, kWindow.caption); }
void VelorinMenuBar::HelpMenu() { buildMenu(kHelp.name, kHelp.caption); }

// Registers a menu twice under one name: its action for item and the enabling pass, the menu
// itself for menu. A null parent makes a top-level menu, which the destructor deletes through
// m_topMenus; a submenu is owned and deleted by its parent.
QMenu* VelorinMenuBar::addMenu(const QString& name, const QString& caption, QMenu* parent)
{
    auto* menu = new QMenu(caption, parent);
    menu->setObjectName(name);
    QAction* own = menu->menuAction();
    own->setObjectName(name);
    // Menus start as auto-enabled; for a submenu, buildItem then applies the flag of its row.
    m_autoEnable.insert(own);
    m_items << own;
    m_byName.insert(name.toLower(), own);
    m_menusByName.insert(name.toLower(), menu);
    m_allMenus << menu;
    // Opening any menu brings the items up to date first.
    connect(menu, &QMenu::aboutToShow, this, &VelorinMenuBar::enableMenuItems);
    // Focus is followed for top-level menus only: opening a submenu does not take the keyboard
    // from the user's widget anew.
    if (parent == nullptr) {
        connect(menu, &QMenu::aboutToShow, this, &VelorinMenuBar::rememberFocus);
        // Once the menu is gone (and no other opened in its place).
        connect(menu, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, &VelorinMenuBar::menuClosed); });
    }
    if (parent != nullptr)
        parent->addMenu(menu);
    return menu;
}

void VelorinMenuBar::buildMenu(const char* menuName, const char* caption)
{
    // The menu must be registered before its rows are built, because buildItem finds it by name.
    m_topMenus << addMenu(QString::fromLatin1(menuName), QString::fromLatin1(caption), nullptr);
    for (const ItemSpec& row : itemTable())
        if (qstrcmp(row.menu, menuName) == 0)
            buildItem(row);
}

QAction* VelorinMenuBar::buildItem(const ItemSpec& row)
{
    const QString name = QString::fromLatin1(row.name);
    QMenu* parent = menu(QString::fromLatin1(row.submenu ? row.submenu : row.menu));
    QAction* action = nullptr;
    if (row.kind == Kind::Submenu) {
        // addMenu has already registered the action and hung it into the parent, so this branch
        // skips the steps below.
        action = addMenu(name, QString::fromLatin1(row.caption), parent)->menuAction();
    } else {
        action = new QAction(QString::fromUtf8(row.caption), parent);
        action->setObjectName(name);
        if (row.kind == Kind::Separator || qstrcmp(row.caption, "-") == 0) {
            // A separator with a text shows that text as a label in the menu.
            action->setText(QString());
            action->setSeparator(true);
        }
        switch (row.kind) {
        case Kind::Quit: action->setMenuRole(QAction::QuitRole); break;
        case Kind::Preferences: action->setMenuRole(QAction::PreferencesRole); break;
        case Kind::ApplicationMenu:
            action->setMenuRole(name == QLatin1String("HelpAbout") ? QAction::AboutRole
                                                                    : QAction::ApplicationSpecificRole);
            break;
        // NoRole keeps Qt from guessing a role from the caption, which on macOS could move the
        // item into the application menu.
        default: action->setMenuRole(QAction::NoRole); break;
        }
        const QList<QKeySequence> keys = shortcutsOf(row.shortcut);
        action->setShortcuts(keys);
        // A shortcut works in every window that shows the bar.
        action->setShortcutContext(Qt::ApplicationShortcut);
        for (const QKeySequence& k : keys)
            m_shortcutKeys.insert(k[0].toCombined());
        parent->addAction(action);
        m_items << action;
        m_byName.insert(name.toLower(), action);
        // The handler is looked up by name at each trigger, so it may be bound or changed long
        // after the menus are built.
        connect(action, &QAction::triggered, this, [this, name] { dispatch(name); });
    }
    // Comes last because it also enables or disables the item at once, giving it the state a pass
    // would reset it to.
    setAutoEnable(action, row.autoEnable);
    action->setVisible(true);
    return action;
}

// A submenu's name gives the action that opens it; an unknown name gives null.
QAction* VelorinMenuBar::item(const QString& name) const { return m_byName.value(name.toLower(), nullptr); }

QMenu* VelorinMenuBar::menu(const QString& name) const { return m_menusByName.value(name.toLower(), nullptr); }

QMenuBar* VelorinMenuBar::createBar(QWidget* parent) const
{
    auto* bar = new QMenuBar(parent);
    // The bar stays in its window (no desktop-wide menu).
    bar->setNativeMenuBar(false);
    // Adding a menu to a bar does not hand over its ownership, so a window may delete its bar and
    // the shared menus live on.
    for (QMenu* m : m_topMenus)
        bar->addMenu(m);
    return bar;
}

bool VelorinMenuBar::autoEnable(const QAction* action) const
{
    // The cast only matches the set's element type; the action is not changed.
    return m_autoEnable.contains(const_cast<QAction*>(action));
}

// Sets the state each later pass starts from and applies it right away. A null action is ignored,
// so the result of item can be passed without a check.
void VelorinMenuBar::setAutoEnable(QAction* action, bool on)
{
    if (action == nullptr)
        return;
    if (on)
        m_autoEnable.insert(action);
    else
        m_autoEnable.remove(action);
    action->setEnabled(on);
}

bool VelorinMenuBar::dispatch(const QString& name)
{
    // The window may close while it handles the command.
    QPointer<QWidget> front = frontWindow ? frontWindow() : nullptr;
    // A null front, or a window that is no WindowMenuWindow, fails the cast and the command goes
    // straight to the application's handlers. They also get what the front window declines.
    if (auto* window = qobject_cast<WindowMenuWindow*>(front.data()))
        if (window->MenuCommand(name))
            return true;
    return m_appHandlers.invoke(name);
}

namespace {

// Holds back the notices of changed items from the menus and bars while the
// enabling pass runs.
class ItemNoticeHold : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true swallows the notice. Other events pass, so a menu still learns of items
        // added or removed during the pass.
        return event->type() == QEvent::ActionChanged || QObject::eventFilter(watched, event);
    }
};

// Every item of the menu and of its submenus.
void collectItems(const QMenu* menu, QList<QAction*>& into)
{
    // Separators are included, and a submenu's own action comes before the items inside it.
    for (QAction* action : menu->actions()) {
        into << action;
        if (const QMenu* sub = action->menu())
            collectItems(sub, into);
    }
}

} // namespace

// Runs in three stages. First it records every item's state, blocks the items' signals and puts a
// filter on whatever shows them. Then it resets the items to their auto-enable flags and lets the
// front window adjust them. Last, the destructor of release lifts the holds and announces the
// differences. An item that was enabled, is reset to disabled and is enabled again by the window
// ends as it began, so nobody is told.
void VelorinMenuBar::enableMenuItems()
{
    ++m_passes;
    // The pass sets every item back and lets the window in front enable and
    // check its own, which would tell the menus and bars of every item twice
    // (and repaint them) on each pass. The menus hear nothing while it runs;
    // afterwards only of the items whose state it changed (and of any item
    // it added).
    struct Before {
        bool enabled;
        bool checked;
        // Kept so that an item whose signals were already blocked by someone else stays blocked
        // afterwards.
        bool signalsBlocked;
    };
    // Walks the live menus on each call. It is called again at the end, because the front window
    // may have added or removed items in between.
    auto everyItem = [this] {
        QList<QAction*> all;
        for (const QMenu* top : std::as_const(m_topMenus)) {
            all << top->menuAction();
            collectItems(top, all);
        }
        return all;
    };
    QHash<QAction*, Before> before;
    ItemNoticeHold hold;
    // Weak pointers, since a menu or bar may be destroyed while the front window handles the pass.
    QList<QPointer<QObject>> held;
    QSet<QObject*> seen;
    for (QAction* action : everyItem()) {
        // blockSignals returns the earlier setting, which fills the third field. Blocking silences
        // the signals only; the ActionChanged events go to the showing objects all the same, which
        // is why the filter is needed too.
        before.insert(action, {action->isEnabled(), action->isChecked(), action->blockSignals(true)});
        for (QObject* shown : action->associatedObjects())
            if (!seen.contains(shown)) {
                // One menu shows many items, so each object is recorded and given the filter just
                // once.
                seen.insert(shown);
                held << shown;
                shown->installEventFilter(&hold);
            }
    }
    // The work is done in a destructor so that it happens however the function is left. It must be
    // declared after before, hold and held: locals are destroyed in reverse order, and the lambda
    // still uses all three.
    struct Release {
        std::function<void()> run;
        ~Release() { run(); }
    } release{[&] {
        // The filter has to go first, or it would swallow the notices sent further down.
        for (const QPointer<QObject>& shown : std::as_const(held))
            if (shown)
                shown->removeEventFilter(&hold);
        // Only items that still exist are visited. One deleted during the pass remains in before
        // as a bare address, which is never followed.
        for (QAction* action : everyItem()) {
            const auto at = before.constFind(action);
            const bool known = at != before.constEnd();
            // Signals are unblocked before the comparison, as the emits below would otherwise go
            // unheard.
            if (known)
                action->blockSignals(at->signalsBlocked);
            const bool enabled = action->isEnabled();
            const bool checked = action->isChecked();
            if (known && enabled == at->enabled && checked == at->checked)
                continue;
            // Stands in for the notice the filter held back. It goes to menus and bars before the
            // signals are emitted, as when Qt itself changes an action.
            QActionEvent changed(QEvent::ActionChanged, action);
            for (QObject* shown : action->associatedObjects())
                QCoreApplication::sendEvent(shown, &changed);
            // An item added during the pass never had its signals blocked, so it has already
            // emitted its own.
            if (!known)
                continue;
            emit action->changed();
            if (enabled != at->enabled)
                emit action->enabledChanged(enabled);
            if (checked != at->checked)
                emit action->toggled(checked);
        }
    }};

    // The reset must come before the front window's turn, or it would undo what the window
    // enables. If no such window is in front, these flags are the final state.
    for (QAction* action : std::as_const(m_items))
        action->setEnabled(m_autoEnable.contains(action));
    // The Font submenu's entries are built with auto-enable off.
    if (QMenu* fonts = menu(QStringLiteral("FormatFont")))
        for (QAction* font : fonts->actions())
            font->setEnabled(false);
    QWidget* front = frontWindow ? frontWindow() : nullptr;
    if (auto* window = qobject_cast<WindowMenuWindow*>(front))
        window->Event_EnableMenuItems(menu(QString::fromLatin1(kWindow.name)));
}

// Runs as a top-level menu is about to show. Bars and menus are left out, so stepping along the
// bar with the arrow keys keeps the editor widget noted at the start instead of replacing it with
// the bar.
void VelorinMenuBar::rememberFocus()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && qobject_cast<QMenuBar*>(focus) == nullptr && qobject_cast<QMenu*>(focus) == nullptr)
        m_focusBeforeMenu = focus;
}

// Called through a zero timer after a top-level menu hides, so by now a neighbouring menu has
// opened if there is one.
void VelorinMenuBar::menuClosed()
{
    // Moving from one menu to the next closes one and opens another.
    if (QApplication::activePopupWidget() != nullptr)
        return;
    // Escape leaves the bar holding the keyboard, where letters would pick
    // menus: the keys go back to the widget that had them.
    auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget());
    // When the focus is not on a bar there is nothing to give back.
    if (bar == nullptr)
        return;
    // A second Escape, sent to the bar itself, makes it leave its keyboard mode, which may already
    // return the focus.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &escape);
    const QPointer<QWidget> before = m_focusBeforeMenu;
    // The focus is moved by hand only if the bar still has it. The remembered widget must still
    // exist, be visible and belong to the bar's window; otherwise the keys could jump to another
    // window.
    if (QApplication::focusWidget() == bar && before && before->window() == bar->window() && before->isVisible())
        before->setFocus(Qt::MenuBarFocusReason);
    // The items follow the widget that has the keys again.
    enableMenuItems();
}

// Only watches: every event is passed on, so no key press is lost here.
bool VelorinMenuBar::eventFilter(QObject* watched, QEvent* event)
{
    // Before a shortcut fires, the items it could reach are brought up to
    // date, so that one enabled by the window in front works at once.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int combined = key->keyCombination().toCombined();
        // Shift is also left out because a symbol may arrive with it held: Ctrl+Shift+? is then
        // found as Ctrl+? too. The looser test also lets Ctrl+Shift+N match Ctrl+N, which costs
        // one extra pass and triggers nothing.
        const int withoutShift = QKeyCombination(key->modifiers() & ~Qt::ShiftModifier, Qt::Key(key->key())).toCombined();
        if (m_shortcutKeys.contains(combined) || m_shortcutKeys.contains(withoutShift))
            enableMenuItems();
    }
    return QObject::eventFilter(watched, event);
}
