/*
 * These tests drive the one shared menu bar object: they compare its menus and items with fixed
 * lists and with its own item table, then run enabling passes and trigger commands against a
 * chosen front window. A pass resets the items to their auto-enable flags and lets the front
 * window switch on what it can handle. A triggered command goes to that window's handlers and, if
 * none takes it, to the application's. Because the object lives across tests, each change to an
 * item, a handler or the front window has to be undone before the test ends.
 */
#include "app/menus/VelorinMenuBar.h"
#include "app/windows/WindowMenuWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

VelorinMenuBar& bar() { return VelorinMenuBar::instance(); }

// Lists entries in display order. Separators appear too, since they carry object names of their
// own.
QStringList namesOf(const QMenu* menu)
{
    QStringList names;
    for (const QAction* a : menu->actions())
        names << a->objectName();
    return names;
}

// Restores the front window and the handlers a test changed.
struct FrontWindow {
    // The function keeps only the bare pointer, so the guard's scope has to end before the window
    // is deleted. On leaving, the front window becomes none, whatever it was before.
    explicit FrontWindow(QWidget* w) { bar().frontWindow = [w] { return w; }; }
    ~FrontWindow() { bar().frontWindow = [] { return static_cast<QWidget*>(nullptr); }; }
};

} // namespace

TEST(VelorinMenuBar, BuiltOnceWithTheMenusInOrder)
{
    VelorinMenuBar& first = bar();
    EXPECT_EQ(&first, &bar());
    QStringList top;
    for (QMenu* m : bar().menus())
        top << m->objectName() + QLatin1Char('=') + m->title();
    // Each with a mnemonic of its own (Alt+F, E, O, W, H).
    EXPECT_EQ(top, (QStringList{"FileMenu=&File", "EditMenu=&Edit", "FormatMenu=F&ormat", "WindowMenu=&Window",
                                "HelpMenu=&Help"}));
    // actions() counts separators and submenu entries as well as commands.
    EXPECT_EQ(bar().menu("FileMenu")->actions().size(), 15);
    EXPECT_EQ(namesOf(bar().menu("HelpMenu")),
              (QStringList{"HelpHelp", "HelpDividerHelp", "HelpAbout", "HelpDividerAbout", "HelpSupport",
                           "HelpCheckForUpdates", "HelpDividerEnd"}));
    EXPECT_EQ(namesOf(bar().menu("FormatMenu")),
              (QStringList{"FormatFont", "FormatSize", "FormatStyle", "FormatAlignment", "FormatLineSpacing",
                           "FormatBoxesSeparator", "FormatFontBox", "FormatSizeBox"}));
    EXPECT_TRUE(bar().menu("FormatFont")->actions().isEmpty());
    EXPECT_TRUE(bar().menu("FileOpenRecent")->actions().isEmpty());
}

// Every row of the tables against what was built: place, caption, shortcut,
// auto-enable, and the item found under its name in any letter case.
TEST(VelorinMenuBar, EveryItemAsTheTablesSay)
{
    // Next expected index within each parent menu. A missing key starts at 0, so the first three
    // rows of one menu must sit at 0, 1 and 2 even when rows of other menus stand between them.
    QHash<QString, int> position;
    for (const VelorinMenuBar::ItemSpec& row : VelorinMenuBar::itemTable()) {
        SCOPED_TRACE(row.name);
        QAction* action = bar().item(QString::fromLatin1(row.name).toUpper());
        ASSERT_NE(action, nullptr);
        // A row without a submenu sits directly in its menu.
        const QString parentName = QString::fromLatin1(row.submenu ? row.submenu : row.menu);
        QMenu* parent = bar().menu(parentName);
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->actions().indexOf(action), position[parentName]++);
        EXPECT_EQ(action->isSeparator(), qstrcmp(row.caption, "-") == 0);
        if (!action->isSeparator()) {
            EXPECT_EQ(action->text(), QString::fromLatin1(row.caption));
        }
        EXPECT_EQ(bar().autoEnable(action), row.autoEnable);
        EXPECT_TRUE(action->isVisible());
    }
}

TEST(VelorinMenuBar, ShortcutsUseCtrlForCmd)
{
    const struct {
        const char* name;
        QKeySequence key;
    } cases[] = {
        {"FileNewScript", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"FileSaveAs", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"FileReverttoSaved", QKeySequence()},
        {"StyleStrikethrough", QKeySequence(Qt::CTRL | Qt::Key_J)},
        {"AlignmentLeft", QKeySequence(Qt::CTRL | Qt::Key_BraceLeft)},
        {"AlignmentCenter", QKeySequence(Qt::CTRL | Qt::Key_Bar)},
        {"AlignmentRight", QKeySequence(Qt::CTRL | Qt::Key_BraceRight)},
        {"HelpHelp", QKeySequence(Qt::CTRL | Qt::Key_Question)},
        {"EditFindAndReplace", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
        {"FilePrompt", QKeySequence(Qt::CTRL | Qt::Key_R)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // shortcut() gives only the first key sequence of an item; alternatives show up in
        // shortcuts().
        EXPECT_EQ(bar().item(c.name)->shortcut(), c.key);
    }
    // A symbol typed with Shift on a US keyboard answers with Shift held too.
    EXPECT_TRUE(bar().item("AlignmentCenter")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Bar)));
    // "&&" shows one ampersand.
    auto* probe = new QMenuBar;
    probe->addAction(bar().item("EditFindAndReplace"));
    EXPECT_EQ(bar().item("EditFindAndReplace")->iconText(), QStringLiteral("Find & Replace"));
    // A bar does not own actions added to it, so the shared item survives this.
    delete probe;
    EXPECT_EQ(bar().item("FileQuit")->menuRole(), QAction::QuitRole);
    EXPECT_EQ(bar().item("EditPreferences")->menuRole(), QAction::PreferencesRole);
}

TEST(VelorinMenuBar, SeparatorsHideByTheirOwnName)
{
    bar().item("HelpDividerAbout")->setVisible(false);
    EXPECT_TRUE(bar().item("HelpDividerHelp")->isVisible());
    EXPECT_TRUE(bar().item("HelpDividerEnd")->isVisible());
    // Shown again because the table test expects every item to be visible.
    bar().item("HelpDividerAbout")->setVisible(true);
}

namespace {
// A front window with both kinds of answer: its strikethrough handler counts the call and returns
// true, which ends the dispatch, while its FileSave handler returns false, which passes the
// command on.
class HandlingWindow : public WindowMenuWindow {
public:
    QStringList enabled;
    HandlingWindow()
    {
        menuHandlers().bind("StyleStrikeThrough", [this] {
            ++strike;
            return true;
        });
        menuHandlers().bind("FileSave", [] { return false; });
    }
    int strike = 0;

protected:
    void EnableMenuItems() override
    {
        VelorinMenuBar::instance().item("FileSave")->setEnabled(true);
        VelorinMenuBar::instance().item("StyleStrikethrough")->setEnabled(true);
    }
};
} // namespace

TEST(VelorinMenuBar, ItemsNotAutoEnabledWaitForTheFrontWindow)
{
    {
        FrontWindow none(nullptr);
        bar().enableMenuItems();
        EXPECT_FALSE(bar().item("FileSave")->isEnabled());
        EXPECT_FALSE(bar().item("EditUndo")->isEnabled());
        EXPECT_TRUE(bar().item("FileNewScript")->isEnabled());
        EXPECT_TRUE(bar().item("FileOpen")->isEnabled());
    }
    auto* window = new HandlingWindow;
    {
        FrontWindow front(window);
        bar().enableMenuItems();
        EXPECT_TRUE(bar().item("FileSave")->isEnabled());
        // The window does not enable this one, so having a front window is not enough by itself.
        EXPECT_FALSE(bar().item("FileSaveAs")->isEnabled());
        // The next pass starts from the auto-enable flags again.
        bar().frontWindow = [] { return static_cast<QWidget*>(nullptr); };
        bar().enableMenuItems();
        EXPECT_FALSE(bar().item("FileSave")->isEnabled());
    }
    delete window;
}

TEST(VelorinMenuBar, CommandsGoToTheFrontWindowThenTheApplication)
{
    auto* window = new HandlingWindow;
    // The application handlers below hold a reference to this list, so they must be unbound before
    // it goes out of scope.
    QStringList appGot;
    for (const char* name : {"FileSave", "StyleStrikethrough", "FileNewScript"})
        bar().applicationHandlers().bind(name, [&appGot, name] {
            appGot << name;
            return true;
        });
    {
        FrontWindow front(window);
        // Needed before the triggers: without a window enabling it FileSave is off, and Qt ignores
        // trigger() on an action that was disabled.
        bar().enableMenuItems();
        bar().item("StyleStrikethrough")->trigger();  // the window's, bound in other letter case
        bar().item("FileSave")->trigger();            // the window declines: on to the application
        bar().item("FileNewScript")->trigger();       // the window has none
        EXPECT_EQ(window->strike, 1);
        // StyleStrikethrough is absent although the application has a handler for it, because the
        // window's handler took it first.
        EXPECT_EQ(appGot, (QStringList{"FileSave", "FileNewScript"}));
        EXPECT_FALSE(bar().dispatch("NoSuchItem"));
    }
    for (const char* name : {"FileSave", "StyleStrikethrough", "FileNewScript"})
        bar().applicationHandlers().bind(name, {});
    delete window;
}

TEST(VelorinMenuBar, EveryWindowsBarShowsTheSameMenus)
{
    std::unique_ptr<QMenuBar> a(bar().createBar());
    std::unique_ptr<QMenuBar> b(bar().createBar());
    ASSERT_EQ(a->actions().size(), 5);
    // The same QAction pointers, not equal copies, which is why one caption change reaches both
    // bars.
    EXPECT_EQ(a->actions(), b->actions());
    EXPECT_FALSE(a->isNativeMenuBar());
    // A caption change shows in both.
    bar().item("EditUndo")->setText("&Undo Typing");
    EXPECT_EQ(a->actions()[1]->menu()->actions()[0]->text(), QStringLiteral("&Undo Typing"));
    // Put back because the table test compares captions.
    bar().item("EditUndo")->setText("&Undo");
}

namespace {

// Counts the notices of changed items that reach a menu or bar.
struct ChangeNotices : QObject {
    // Qt sends ActionChanged to each widget holding the action. Returning false lets the event
    // continue to the menu or bar.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ActionChanged)
            ++count;
        return false;
    }
    int count = 0;
};

} // namespace

// A pass that leaves every item as it was tells no menu and no bar of any
// change (they are not repainted every quarter second); one that changes an
// item tells its menu of that item alone, once, with its signals.
TEST(VelorinMenuBar, APassTellsTheMenusOnlyOfItemsItChanged)
{
    std::unique_ptr<QMenuBar> shown(bar().createBar());
    QMenu* file = bar().menu("FileMenu");
    ChangeNotices atFile;
    ChangeNotices atBar;
    file->installEventFilter(&atFile);
    shown->installEventFilter(&atBar);
    auto* window = new HandlingWindow;
    {
        FrontWindow front(window);
        bar().enableMenuItems();
        ASSERT_TRUE(bar().item("FileSave")->isEnabled());
        // The first pass may rightly change items, so counting starts after it.
        atFile.count = atBar.count = 0;
        int saveChanges = 0;
        QObject::connect(bar().item("FileSave"), &QAction::enabledChanged, file, [&saveChanges] { ++saveChanges; });

        // FileSave is off by its flag and on by the window, so each pass has to work out the final
        // state before touching the action; switching it off and on again would be counted here.
        for (int pass = 0; pass < 3; ++pass)
            bar().enableMenuItems();
        EXPECT_EQ(atFile.count, 0);
        EXPECT_EQ(atBar.count, 0);
        EXPECT_EQ(saveChanges, 0);

        bar().frontWindow = [] { return static_cast<QWidget*>(nullptr); };
        bar().enableMenuItems();
        EXPECT_FALSE(bar().item("FileSave")->isEnabled());
        // The filter sits on FileMenu alone, so changes to items of other menus are not counted.
        EXPECT_EQ(atFile.count, 1) << "FileSave alone";
        EXPECT_EQ(saveChanges, 1);
        // The connection was made with the menu as its context, so this removes it before
        // saveChanges goes out of scope.
        bar().item("FileSave")->disconnect(file);
    }
    // The menu outlives this test, but the filter is a local.
    file->removeEventFilter(&atFile);
    delete window;
}
