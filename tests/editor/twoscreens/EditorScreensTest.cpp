// The editor window follows the screens: on the operator and talent
// monitors a move onto the other one places the standby window once.

#include "gui/EditorWindowFixture.h"

#include "app/ui/ZRB.h"

#include <QGuiApplication>
#include <QScreen>

TEST_F(EditorWindowFixture, AMoveOntoAnotherScreenPlacesTheStandbyOnce)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    const auto screens = QGuiApplication::screens();
    const int start = editor->screenIndex();
    EXPECT_EQ(start, ZRB::CurrentScreen(editor));
    standByShown = 0;
    // A move within the screen does nothing.
    editor->Event_Moved();
    EXPECT_EQ(standByShown, 0);
    ASSERT_GE(screens.size(), 2);
    const QRect other = screens.at(start == 0 ? 1 : 0)->availableGeometry();
    editor->move(other.center() - QPoint(editor->width() / 2, editor->height() / 2));
    QTest::qWait(100);
    editor->Event_Moved();
    EXPECT_EQ(standByShown, 1);
    EXPECT_NE(editor->screenIndex(), start);
}

