// The editor's mini prompter embedded in a plain window: it previews the
// script without a control strip, starts afresh at every display, ignores a
// speed write equal to the present one, moves the cue from a margin click up
// to its top edge, pauses when its window stops being active, and closing it
// leaves a prompter window of the same script running.

#include "ContainerFixture.h"

#include "app/settings/ZRB_Preferences.h"
#include "prompter/windows/ccPrompterDirect.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

namespace {

bool waitUntil(const std::function<bool()>& condition, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        QTest::qWait(10);
    return condition();
}

class MiniPrompterTest : public ::testing::Test {
protected:
    MiniPrompterTest()
    {
        ZRB_Preferences::Reset();
        FTUtilities::initialize();
        ZRB_Preferences::setBooleanValue("FullScreenMode", false);
        ZRB_Preferences::setBooleanValue("HorizontalMirror", false);
        ZRB_Preferences::setBooleanValue("VerticalMirror", false);
        ZRB_Preferences::setIntegerValue("PrompterFontSize", 24);
        ZRB_Preferences::setStringValue("StyleFont", "Liberation Sans");
        editor = std::make_unique<EditorStandIn>();
        script = std::make_shared<clsScript>();
        script->setEditor(editor.get());
        editor->setScript(script);
        std::string body;
        for (int i = 0; i < 30; ++i)
            body += "\\pard\\plain\\f1\\fs24 Line " + std::to_string(i) + " HHHH\\par";
        editor->setRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}{\\f1 Liberation Sans;}}" + body + "}");

        host = std::make_unique<QWidget>();
        host->resize(500, 320);
        mini = new ccPrompterDirect(host.get());
        mini->setGeometry(10, 10, 480, 300);
        script->MiniPrompter = mini;
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        host->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    ~MiniPrompterTest() override
    {
        host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        script->setPrompter(nullptr);
        script->setEditor(nullptr);
        editor.reset();
        ZRB_Preferences::Reset();
    }

    clsPrompter& engine() { return mini->ccPrompter()->oPrompter(); }

    QImage frame(const QString& name)
    {
        // Frames keep coming while the text moves; a preview at rest has
        // drawn the last change and then idles or stops its timer.
        const int64_t frames = mini->cvPrompter()->FramesRendered();
        const int64_t ticks = mini->ccPrompter()->AnimationTicks();
        EXPECT_TRUE(waitUntil([&] {
            const int64_t now = mini->cvPrompter()->FramesRendered();
            return now > frames + 1 || (now > 0 && !mini->ccPrompter()->Timer())
                   || (mini->ccPrompter()->AnimationTicks() > ticks + 1 && mini->ccPrompter()->AnimationResting());
        }));
        EXPECT_GT(mini->cvPrompter()->FramesRendered(), 0);
        const QImage image = mini->cvPrompter()->grab().toImage();
        const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
        QDir().mkpath(dir);
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        return image.convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<EditorStandIn> editor;
    std::shared_ptr<clsScript> script;
    std::unique_ptr<QWidget> host;
    ccPrompterDirect* mini = nullptr;
};

TEST_F(MiniPrompterTest, PreviewsWithoutAStripAndStartsAfreshAtEveryDisplay)
{
    mini->DisplayScript(script, editor->doc);
    EXPECT_TRUE(engine().bMiniPrompter);
    EXPECT_EQ(engine().Toolbar(), nullptr) << "no control strip";
    EXPECT_EQ(mini->cvPrompter()->geometry(), QRect(0, 0, 480, 300));
    EXPECT_EQ(engine().CuePosition(), 150);

    const QImage shown = frame(QStringLiteral("mini-prompter"));
    // The prompter's background fills the preview, with text on it.
    const QRgb background = shown.pixel(shown.width() - 2, 2);
    int textPixels = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            textPixels += shown.pixel(x, y) != background;
    EXPECT_GT(textPixels, 200);

    // Run it a while, then show the same script again: scroll state and
    // elapsed time start again.
    mini->ChangeSpeed(3);
    engine().PromptToggle();
    ASSERT_TRUE(waitUntil([&] { return engine().PromptTimeMs() > 100 && engine().Position() != 0; }));
    const double startPosition = 0;
    mini->DisplayScript(script, editor->doc);
    EXPECT_EQ(engine().PromptTimeMs(), 0);
    EXPECT_NEAR(engine().ScriptPosition(), startPosition, 1e-9);
}

TEST_F(MiniPrompterTest, SpeedWritesMarginClicksAndDeactivation)
{
    mini->DisplayScript(script, editor->doc);
    mini->setCurrentSpeed(0);
    EXPECT_EQ(mini->CurrentSpeed(), 0);
    EXPECT_FALSE(engine().IsRunning()) << "a write equal to the present speed changes nothing";

    // Without a strip, a margin click of a stopped preview moves the cue up to the top edge.
    QTest::mouseClick(mini->cvPrompter(), Qt::LeftButton, {}, QPoint(5, 3));
    EXPECT_EQ(engine().CuePosition(), 3);

    mini->setCurrentSpeed(2);
    EXPECT_EQ(mini->CurrentSpeed(), 2);
    engine().PromptToggle();
    ASSERT_TRUE(waitUntil([&] { return engine().IsRunning(); }));
    // Another window takes the activation: the preview pauses.
    QWidget other;
    other.setGeometry(600, 100, 200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(waitUntil([&] { return !engine().IsRunning(); }));
}

TEST_F(MiniPrompterTest, ClosingThePreviewLeavesTheScriptsPrompterWindowAlone)
{
    RecordingHolder prompterWindow;
    script->setPrompter(&prompterWindow);
    mini->DisplayScript(script, editor->doc);
    mini->setCurrentSpeed(1.5);
    editor->calls.clear();

    mini->ccPrompter()->CloseContainer();
    EXPECT_EQ(script->Prompter(), &prompterWindow) << "the running prompter window stays the script's";
    EXPECT_FALSE(editor->calls.join(' ').contains("ScrollToOffset"));
    EXPECT_GT(engine().Speed, 0);
    EXPECT_EQ(ZRB_Preferences::DoubleValue("LastSpeed", -1), engine().Speed) << "the preview still stores its speed";

    // The prompter window's own close hands the position back as before.
    prompterWindow.DisplayScript(script, editor->doc);
    prompterWindow.Close();
    EXPECT_EQ(script->Prompter(), nullptr);
    EXPECT_TRUE(editor->calls.join(' ').contains("ScrollToOffset"));
    script->setPrompter(nullptr);
}

} // namespace
