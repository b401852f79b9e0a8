// Keys of a presentation remote or a foot pedal drive a prompter window: with
// Page Down bound to the Forward command in the settings, a real Page Down
// sent to a shown prompter window makes it faster.

#include "ContainerFixture.h"

#include "app/settings/ZRB_Preferences.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/windows/winPrompterDirect.h"

#include <QPointer>
#include <QTest>

TEST(RemoteKeys, PageDownBoundToForwardSpeedsUpAPrompterWindow)
{
    ZRB_Preferences::Reset();
    FTUtilities::initialize();
    ZRB_Preferences::setBooleanValue("FullScreenMode", false);
    ZRB_Preferences::setBooleanValue("OpenGL", false);
    // The key-capture dialog stores Page Down as code 12.
    ZRB_Preferences::setIntegerValue("Forward_KeyCode", 12);
    auto editor = std::make_unique<EditorStandIn>();
    auto script = std::make_shared<clsScript>();
    script->setEditor(editor.get());
    editor->setScript(script);
    editor->setRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\pard\\plain\\f0\\fs24 Good evening\\par}");

    QPointer<winPrompterDirect> window = new winPrompterDirect;
    script->setPrompter(window);
    window->DisplayScript(script, editor->doc);
    window->Show();
    window->PositionControls();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    clsPrompter& engine = window->ccPrompter()->oPrompter();
    const double before = engine.Speed;
    QTest::keyClick(window, Qt::Key_PageDown);
    EXPECT_GT(engine.Speed, before);
    // The default Forward key no longer is one.
    const double after = engine.Speed;
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_EQ(engine.Speed, after);

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    script->setPrompter(nullptr);
    script->setEditor(nullptr);
    ZRB_Preferences::Reset();
}
