// A running windowed show resized to a new width while its script is long
// enough that wrapping it anew runs the event loop (its frame timer's
// ticks could come meanwhile), on both drawing paths: once wrapped anew it
// runs on at its speed from where it stood, never taken for ended at its
// start.

#include "ContainerFixture.h"

#include "app/settings/ZRB_Preferences.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/windows/winPrompter.h"
#include "prompter/windows/winPrompterDirect.h"

#include <QTest>

namespace {

class WindowedShowRewrapTest : public PrompterWindowFixture {
protected:
    WindowedShowRewrapTest()
    {
        ZRB_Preferences::setBooleanValue("FullScreenMode", false);
        ZRB_Preferences::setIntegerValue("PrompterFontSize", 36);
        ZRB_Preferences::setStringValue("StyleFont", "Liberation Sans");
        makeScript(numberedLinesRTF(5000, " HHHH HHHH HHHH HHHH"), QStringLiteral("Evening news"));
    }

    template <class W>
    void runsOnAfterANewWidth()
    {
        auto* w = showWindow<W>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        clsPrompter& engine = w->ccPrompter()->oPrompter();
        QTest::keyClick(w, Qt::Key_Space);
        ASSERT_TRUE(engine.IsRunning());
        ASSERT_TRUE(QTest::qWaitFor([&] { return engine.ScriptPosition() > 0.001; }, 20000));
        const double speed = engine.Speed;
        for (const int width : {1100, 700}) {
            SCOPED_TRACE(width);
            const double before = engine.ScriptPosition();
            w->resize(width, 500);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !w->ccPrompter()->Building() && engine.Width == width; }, 60000));
            EXPECT_TRUE(engine.IsRunning()) << "runs on";
            EXPECT_DOUBLE_EQ(engine.Speed, speed);
            EXPECT_GE(engine.ScriptPosition(), before * 0.9) << "from where it stood";
            const double after = engine.ScriptPosition();
            EXPECT_TRUE(QTest::qWaitFor([&] { return engine.ScriptPosition() > after; }, 10000)) << "moving";
        }
    }
};

TEST_F(WindowedShowRewrapTest, ARunningDirectShowWrappedAnewRunsOnFromWhereItStood)
{
    runsOnAfterANewWidth<winPrompterDirect>();
}

TEST_F(WindowedShowRewrapTest, ARunningOpenGLShowWrappedAnewRunsOnFromWhereItStood)
{
    runsOnAfterANewWidth<winPrompter>();
}

} // namespace
