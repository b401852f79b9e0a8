/*
 * Keeps a menu entry in step with its window. Title, mark and removal are brought up to date when
 * the menu is about to show, through Event_EnableMenu. Choosing the entry goes through triggered
 * to Event_Action and on to the window's Show.
 */
#include "app/windows/WindowMenuItem.h"

#include "app/windows/WindowMenuManager.h"
#include "app/windows/WindowMenuWindow.h"

#include <QMenu>

namespace {
// A window title as menu text: a single "&" would become a mnemonic.
QString menuText(const QWidget* window)
{
    QString title = window->windowTitle();
    title.remove(QLatin1String("[*]"));
    return title.replace(QLatin1Char('&'), QLatin1String("&&"));
}
} // namespace

WindowMenuItem::WindowMenuItem(WindowMenuWindow* window, QMenu* menu)
    : QAction(menu), mWindow(window), m_menu(menu)
{
    if (window)
        setText(menuText(window));
    if (menu) {
        menu->addAction(this);
        connect(menu, &QMenu::aboutToShow, this, &WindowMenuItem::Event_EnableMenu);
    }
    connect(this, &QAction::triggered, this, [this] { Event_Action(); });
}

bool WindowMenuItem::Event_Action()
{
    if (mWindow && !mWindow->isClosed())
        mWindow->Show();
    return false;
}

void WindowMenuItem::Event_EnableMenu()
{
    if (!mWindow || mWindow->isClosed()) {
        if (m_menu) {
            // deleteLater leaves the entry alive until the event loop runs, so its link to the
            // menu is cut first; deleting at once would destroy it inside its own slot.
            disconnect(m_menu, nullptr, this, nullptr);
            m_menu->removeAction(this);
        }
        deleteLater();
        return;
    }
    setText(menuText(mWindow));
    setEnabled(true);
    // The front document window carries the mark.
    WindowMenuWindow* front = nullptr;
    for (QWidget* w : WindowMenuManager::frontToBack())
        if (auto* candidate = qobject_cast<WindowMenuWindow*>(w); candidate && candidate->isVisible()) {
            front = candidate;
            break;
        }
    setCheckable(true);
    setChecked(front == mWindow.data());
}
