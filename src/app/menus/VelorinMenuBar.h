#pragma once
// The application's one menu bar: File, Edit, Format, Window and Help with
// every item's name, caption, shortcut and auto-enable flag, built in code on
// the first request. The items are shared: every window shows them through a
// QMenuBar of its own (createBar), so a change to an item (enabled, checked,
// caption, a submenu's children) shows in every window at once.
//
// Items are reached by name, without regard to case. A triggered item goes to
// the window in front (its menu handlers, see WindowMenuWindow), and on to the
// application's handlers when the window declines. An item that is not
// auto-enabled stays disabled until the enabling pass of the window in front
// enables it; the pass runs before a menu opens and before a shortcut fires.
// "Cmd" in a shortcut is the Ctrl key.

#include "app/menus/MenuHandlerTable.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

class VelorinMenuBar : public QObject {
    Q_OBJECT
public:
    // The kinds of items; the special kinds keep their menus on this platform.
    enum class Kind { Plain, Separator, Submenu, Quit, Preferences, ApplicationMenu };

    // One row of the item tables: where an item goes and what it carries.
    struct ItemSpec {
        const char* menu;     // name of the top-level menu
        const char* submenu;  // name of the submenu, or nullptr
        const char* name;
        const char* caption;  // "-" makes a separator
        const char* shortcut; // "Cmd+N", or nullptr
        bool autoEnable;
        Kind kind;
    };
    // Every item below the five top-level menus, in the order it is appended.
    static const QList<ItemSpec>& itemTable();

    // The one bar; the first call builds it (a QApplication must exist).
    static VelorinMenuBar& instance();

    // An item (a top-level menu's or submenu's own item included) by name.
    QAction* item(const QString& name) const;
    // A top-level menu or submenu by name ("FileMenu", "FormatFont").
    QMenu* menu(const QString& name) const;
    // The five top-level menus in the bar's order.
    const QList<QMenu*>& menus() const { return m_topMenus; }
    // Every item that the tables build, in order, top-level menus first.
    const QList<QAction*>& items() const { return m_items; }

    // A new QMenuBar showing the shared menus, for a window to install.
    QMenuBar* createBar(QWidget* parent = nullptr) const;

    bool autoEnable(const QAction* action) const;
    void setAutoEnable(QAction* action, bool on);

    // The application's own handlers (the last stop of every command).
    MenuHandlerTable& applicationHandlers() { return m_appHandlers; }

    // Runs the named command: the window in front first, then the application.
    // False when nobody handled it.
    bool dispatch(const QString& name);
    // The enabling pass: every item back to its auto-enable state, then the
    // window in front enables what it handles.
    void enableMenuItems();
    // How often the enabling pass ran (for tests and diagnostics).
    int enablingPasses() const { return m_passes; }

    // The window in front; tests may replace it. Default: the frontmost
    // visible window of the application (see WindowMenuManager).
    std::function<QWidget*()> frontWindow;

    ~VelorinMenuBar() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VelorinMenuBar();
    void Constructor();
    void FileMenu();
    void EditMenu();
    void FormatMenu();
    void WindowMenu();
    void HelpMenu();
    void buildMenu(const char* menuName, const char* caption);
    QAction* buildItem(const ItemSpec& row);
    // A top-level menu opens: the widget that has the keys is noted.
    void rememberFocus();
    // A top-level menu closed: the keys return to that widget.
    void menuClosed();
    QMenu* addMenu(const QString& name, const QString& caption, QMenu* parent);

    QList<QMenu*> m_topMenus;
    QList<QMenu*> m_allMenus;
    QList<QAction*> m_items;
    QHash<QString, QAction*> m_byName;
    QHash<QString, QMenu*> m_menusByName;
    QSet<QAction*> m_autoEnable;
    QSet<int> m_shortcutKeys;
    MenuHandlerTable m_appHandlers;
    int m_passes = 0;
    QPointer<QWidget> m_focusBeforeMenu;
};
