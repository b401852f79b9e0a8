// The Markup Colors dialog of an editor window opens on the monitor the
// editor stands on, the talent monitor on the right included.

#include "ModalDialogSteps.h"
#include "gui/EditorWindowFixture.h"

#include "app/ui/ZRB.h"
#include "app/ui/ZRB_ccOKCancel.h"
#include "editor/search/winScriptMarkupColor.h"
#include "editor/window/ButtonMBS.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

// Takes the editor to each screen in turn and opens the dialog there by a real click, so its
// position must follow the editor's current place.
TEST_F(EditorWindowFixture, TheMarkupColorsDialogOpensOnTheEditorsMonitor)
{
    ZRB_Preferences::TestSetup();
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    const auto screens = QGuiApplication::screens();
    // With a single screen the loop would pass without the editor ever changing monitor.
    ASSERT_GE(screens.size(), 2);
    for (QScreen* screen : screens) {
        SCOPED_TRACE(screen->name().toStdString());
        const QRect area = screen->availableGeometry();
        editor->move(area.topLeft() + QPoint(20, 20));
        QTest::qWait(100);
        // The checks below compare against this screen, so the test stops here if the move has not
        // taken effect.
        ASSERT_EQ(QGuiApplication::screenAt(editor->frameGeometry().center()), screen);
        ASSERT_TRUE(activate(editor));

        runOnModalDialog<winScriptMarkupColor>(
            [&] { QTest::mouseClick(editor->btnColorArrow, Qt::LeftButton); },
            [&](winScriptMarkupColor& dialog) {
                const QRect frame = editor->frameGeometry();
                // The left edge includes the window frame, the width does not: left 1940, top 20
                // and width 1000 give (2230, 70).
                EXPECT_EQ(dialog.pos(), QPoint(frame.left() + editor->width() / 2 - 210, frame.top() + 50));
                EXPECT_EQ(QGuiApplication::screenAt(dialog.frameGeometry().center()), screen);
                EXPECT_EQ(ZRB::CurrentScreen(&dialog), ZRB::CurrentScreen(editor));
                // Left open, the modal dialog would block the editor on the next screen.
                dialog.okCancel()->CancelButton()->click();
            });
    }
}
