// New editor windows cascade: each stands a title bar's height below and
// right of the one in front, so that with five open every title bar still
// shows (the fifth does not open over the first), and the Window menu marks
// the window in front.

#include "EditorWindowFixture.h"

#include "app/menus/VelorinMenuBar.h"
#include "app/windows/WindowMenuItem.h"
#include "app/windows/WindowMenuManager.h"

#include <QAction>
#include <QMenu>
#include <QRegion>
#include <QScreen>

#include <vector>

namespace {

class EditorWindowsCascadeTest : public EditorWindowFixture {
protected:
    // The Window menu lists the windows, as the program sets it up.
    EditorWindowsCascadeTest() : m_savedMenu(WindowMenuManager::windowMenu())
    {
        WindowMenuManager::setWindowMenu(VelorinMenuBar::instance().menu(QStringLiteral("WindowMenu")));
    }
    ~EditorWindowsCascadeTest() override { WindowMenuManager::setWindowMenu(m_savedMenu); }

    QMenu* m_savedMenu = nullptr;
};

TEST_F(EditorWindowsCascadeTest, FiveNewWindowsShowEveryTitleBar)
{
    std::vector<winScriptEditor*> editors;
    for (int i = 0; i < 5; ++i) {
        winScriptEditor* editor = newEditor();
        ASSERT_TRUE(editor);
        ASSERT_TRUE(activate(editor));
        editors.push_back(editor);
    }
    const QRect screen = editors.front()->screen()->availableGeometry();
    // The title bar's band: the frame's top, or the window's own top strip
    // where no window manager draws frames.
    const auto titleBar = [](QWidget* w) {
        const QRect frame = w->frameGeometry();
        const int height = std::max(w->geometry().top() - frame.top(), 20);
        return QRect(frame.left(), frame.top(), frame.width(), height);
    };
    for (size_t i = 0; i < editors.size(); ++i) {
        EXPECT_TRUE(screen.contains(editors[i]->frameGeometry().topLeft())) << "window " << i;
        // What the windows opened later (in front of it) leave of its title bar.
        QRegion shows(titleBar(editors[i]));
        for (size_t j = i + 1; j < editors.size(); ++j)
            shows -= editors[j]->frameGeometry();
        EXPECT_FALSE(shows.isEmpty()) << "title bar of window " << i << " covered";
        // The part that shows is a whole title bar's height.
        EXPECT_GE(shows.boundingRect().height(), titleBar(editors[i]).height()) << "window " << i;
    }
    EXPECT_NE(editors[4]->frameGeometry().topLeft(), editors[0]->frameGeometry().topLeft());

    // The Window menu marks the front window, and only it.
    ASSERT_TRUE(activate(editors[2]));
    QMenu* windowMenu = WindowMenuManager::windowMenu();
    ASSERT_TRUE(windowMenu);
    emit windowMenu->aboutToShow();
    int marked = 0;
    for (QAction* action : windowMenu->actions())
        if (auto* item = qobject_cast<WindowMenuItem*>(action)) {
            if (item->isChecked()) {
                ++marked;
                EXPECT_EQ(item->window(), editors[2]);
            }
        }
    EXPECT_EQ(marked, 1);
}

} // namespace
