/*
 * Turns Qt's window events into the life of a document window. The first Show event runs
 * Event_Open, which lists the window in the Window menu and then calls Open; an accepted Close
 * sets m_closed; an activation ends the opening behind. Menu commands arrive by name through
 * MenuCommand and reach the handlers bound in the constructor.
 */
#include "app/windows/WindowMenuWindow.h"

#include "app/windows/WindowMenuManager.h"

#include <QAction>
#include <QEvent>
#include <QMenu>

namespace {
// How many OpeningBehind scopes are open.
int& openingBehind()
{
    // A count instead of a flag lets scopes nest: of two open ones, the end of the inner leaves 1,
    // and new windows still open behind.
    static int scopes = 0;
    return scopes;
}
} // namespace

WindowMenuWindow::OpeningBehind::OpeningBehind(bool on) : m_on(on)
{
    if (m_on)
        ++openingBehind();
}

WindowMenuWindow::OpeningBehind::~OpeningBehind()
{
    if (m_on)
        --openingBehind();
}

WindowMenuWindow::WindowMenuWindow(QWidget* parent) : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (openingBehind() > 0)
        openBehind(true);
    WindowMenuManager::startTracking();
    // The handlers are virtual and called when the command arrives, so a subclass's override is
    // reached although the binding happens in the base constructor.
    m_menuHandlers.bind(QStringLiteral("WindowMinimize"), [this] { return _WindowMinimize_Action(); });
    m_menuHandlers.bind(QStringLiteral("WindowZoom"), [this] { return _WindowZoom_Action(); });
}

bool WindowMenuWindow::MenuCommand(const QString& name) { return m_menuHandlers.invoke(name); }

void WindowMenuWindow::openBehind(bool behind)
{
    m_behind = behind;
    // The window manager gives a window shown so no focus of its own.
    setAttribute(Qt::WA_ShowWithoutActivating, behind);
}

void WindowMenuWindow::Show()
{
    if (m_behind) {
        show();
        lower();
        return;
    }
    show();
    raise();
    activateWindow();
    WindowMenuManager::noteFront(this);
}

void WindowMenuWindow::Event_Open()
{
    WindowMenuManager::Add(this);
    Open();
}

namespace {
QAction* findItem(QMenu* menu, const char* name)
{
    if (menu == nullptr)
        return nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String(name))
            return a;
    return nullptr;
}
} // namespace

void WindowMenuWindow::Event_EnableMenuItems(QMenu* windowMenu)
{
    if (QAction* minimize = findItem(windowMenu, "WindowMinimize"))
        minimize->setEnabled(true);
    if (QAction* zoom = findItem(windowMenu, "WindowZoom"))
        zoom->setEnabled(false);
    EnableMenuItems();
}

bool WindowMenuWindow::_WindowMinimize_Action()
{
    WindowMenuManager::Minimize(this);
    return false;
}

bool WindowMenuWindow::_WindowZoom_Action()
{
    WindowMenuManager::Zoom(this);
    return false;
}

bool WindowMenuWindow::event(QEvent* e)
{
    // The base class runs first because closeEvent may refuse the close; afterwards isAccepted
    // tells the outcome. m_opened keeps later shows, after a hide for instance, from adding a
    // second menu entry.
    const bool result = QMainWindow::event(e);
    if (e->type() == QEvent::Show && !m_opened) {
        m_opened = true;
        Event_Open();
    } else if (e->type() == QEvent::Close && e->isAccepted()) {
        m_closed = true;
    } else if (e->type() == QEvent::WindowActivate && m_behind) {
        // The user took it: it is a window as any other from now on.
        openBehind(false);
    }
    return result;
}
