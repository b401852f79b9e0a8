// A mouse binding changed in the Preferences opened from a running show, as
// the program opens them from the prompter's strip: Cancel gives it back, so
// a left click on the prompter still pauses and resumes the show; OK keeps
// it, and the same click shows or hides the cue pointer instead.

#include "main/StartedProgram.h"

#include "app/input/mKeys.h"
#include "app/scripts/IPrompterWindow.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/ui/ZRB_ccOKCancel.h"
#include "editor/window/winScriptEditor.h"
#include "platform/text/Text.h"
#include "preferences/ccPreferenceControls.h"
#include "preferences/winPreferences.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/engine/clsPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/windows/winPrompterDirect.h"
#include "textengine/document/FTDocument.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the started program through one test: the fixture fixes the settings, then the test fills
// the editor, begins prompting and goes through Preferences twice, once per closing button. Both
// rounds share one show, one prompter window and one mouse mapping, so the second round starts
// from whatever the first left behind. Each round is judged by its effect, comparing the engine's
// running state just before and just after a click on the canvas, and then by the stored mapping.
class MappingCancelOnAir : public ::testing::Test, protected StartedProgram {
protected:
    MappingCancelOnAir()
    {
        // Stored before Start, so the values are in place for every start-up step it runs.
        ZRB_Preferences::setBooleanValue("FullScreenMode", false);
        ZRB_Preferences::setBooleanValue("OpenGL", false);
        ZRB_Preferences::setBooleanValue("ShowTimer", false);
        ZRB_Preferences::setBooleanValue("CheckUpdatesAtStartup", false);
        ZRB_Preferences::setStringValue("StyleFont", "Liberation Sans");
        app->Start({});
    }
};

TEST_F(MappingCancelOnAir, ALeftClickPausesAfterCancelAndShowsOrHidesTheCueAfterOk)
{
    winScriptEditor* editor = onlyEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    Text words;
    for (int i = 0; i < 60; ++i)
        words += U"a sea run came over our crew\r";
    editor->setText(words);
    editor->RefreshScript();
    editor->getDoc()->setInsertionPoint(0, 0, true);
    editor->BeginPrompting();
    ASSERT_TRUE(editor->Script() && editor->Script()->Prompter());
    // The cast gives null for another kind of prompter window, and the QPointer turns null if the
    // window is destroyed, which the check after the dialog closes relies on.
    QPointer<winPrompterDirect> prompter = dynamic_cast<winPrompterDirect*>(editor->Script()->Prompter());
    ASSERT_TRUE(prompter);
    ccScriptPrompter* container = prompter->ccPrompter();
    clsPrompter& engine = container->oPrompter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !container->Building() && container->Timer(); }, 30000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prompter));

    // Cancel has to come first: OK leaves the left button with the cue pointer, so a later click
    // could no longer pause.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // The strip's Settings button.
        prompter->ShowSettings();
        winPreferences* preferences = nullptr;
        // The wait runs the event loop and fills the pointer as soon as the active modal window is
        // a Preferences dialog.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (preferences = qobject_cast<winPreferences*>(QApplication::activeModalWidget())) != nullptr; },
            10000));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preferences));
        preferences->tbPrefs()->setCurrentIndex(2);
        ccPreferenceControls* controls = preferences->ccPreferenceControls1();
        // The enum value serves as the row number, so the box must list its entries in enum order.
        controls->pmMouse(mKeys::ShowHideCue)->setCurrentIndex(mKeys::LeftClick);
        EXPECT_TRUE(controls->stTakenNote()->text().contains("Pause/Resume"));
        QTest::mouseClick(ok ? preferences->ZRB_ccOKCancel1()->OkButton() : preferences->ZRB_ccOKCancel1()->CancelButton(),
                          Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 10000));
        ASSERT_TRUE(prompter);

        // A left click on the text, away from the strip and the cue pointer.
        clsPrompterCanvas* canvas = prompter->cvPrompter();
        // An 800 by 600 canvas gives the point (600, 450).
        const QPoint onTheText(canvas->width() * 3 / 4, canvas->height() * 3 / 4);
        // Sampled after the dialog has closed, so either state will do: only a change counts.
        const bool running = engine.IsRunning();
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, onTheText);
        if (ok) {
            EXPECT_EQ(engine.IsRunning(), running) << "the click paused or resumed the show: the Show/Hide Cue-Point binding was not kept";
            // A button serves one action at a time, so Pause is left with none.
            EXPECT_EQ(mKeys::GetMouseCode(mKeys::Pause), mKeys::None);
        } else {
            EXPECT_NE(engine.IsRunning(), running) << "the click did not pause or resume the show: Cancel kept the changed binding";
            EXPECT_EQ(mKeys::GetMouseCode(mKeys::ShowHideCue), mKeys::None);
        }
        // The next round then opens Preferences over a paused show.
        if (engine.IsRunning())
            engine.Pause();
    }
}

} // namespace
