// The full-screen prompters on one screen with the dual-screen setting on:
// no talent window, the picture the screen's size, the single output not
// mirrored (the dual-screen setting asks for an upright operator's view).

#include "ContainerFixture.h"

#include "app/settings/ZRB_Preferences.h"
#include "prompter/ccScriptPrompter.h"
#include "prompter/clsPrompterSurface.h"
#include "prompter/winPrompterFullScreen.h"
#include "prompter/winPrompterFullScreenDirect.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

namespace {

class FullScreenOneScreenTest : public ::testing::Test {
protected:
    FullScreenOneScreenTest()
    {
        ZRB_Preferences::Reset();
        FTUtilities::initialize();
        ZRB_Preferences::setBooleanValue("FullScreenMode", true);
        ZRB_Preferences::setBooleanValue("DualScreenMode", true);
        ZRB_Preferences::setBooleanValue("HorizontalMirror", true);
        editor = std::make_unique<EditorStandIn>();
        script = std::make_shared<clsScript>();
        script->setEditor(editor.get());
        editor->setScript(script);
        editor->setRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\pard\\plain\\f0\\fs24 One line\\par}");
    }
    ~FullScreenOneScreenTest() override
    {
        for (QPointer<QWidget>& w : windows)
            if (w)
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        script->setPrompter(nullptr);
        script->setEditor(nullptr);
        editor.reset();
        ZRB_Preferences::Reset();
    }

    template <class W>
    W* open()
    {
        auto* w = new W;
        windows.emplace_back(w);
        script->setPrompter(w);
        w->DisplayScript(script, editor->doc);
        w->Show();
        w->PositionControls();
        return w;
    }

    std::unique_ptr<EditorStandIn> editor;
    std::shared_ptr<clsScript> script;
    std::vector<QPointer<QWidget>> windows;
};

TEST_F(FullScreenOneScreenTest, NoTalentWindowAndTheSingleOutputUpright)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    winPrompterFullScreen* gl = open<winPrompterFullScreen>();
    EXPECT_EQ(gl->TalentScreen(), nullptr);
    ASSERT_NE(gl->OutputWindow(), nullptr);
    EXPECT_EQ(gl->OutputWindow()->geometry(), screen);
    EXPECT_EQ(gl->PrompterWidth(), screen.width());
    EXPECT_EQ(gl->PrompterHeight(), screen.height());
    EXPECT_FALSE(gl->OutputWindow()->OpenGLSurface1()->HorizontalMirror);
    EXPECT_TRUE(gl->ccPrompter()->oPrompter().AutoHide);
    gl->close();

    winPrompterFullScreenDirect* direct = open<winPrompterFullScreenDirect>();
    EXPECT_EQ(direct->TalentScreen(), nullptr);
    EXPECT_EQ(direct->geometry(), screen);
    EXPECT_EQ(direct->PrompterWidth(), screen.width());
}

} // namespace
