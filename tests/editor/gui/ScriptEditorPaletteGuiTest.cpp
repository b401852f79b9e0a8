// The Setup palette in a real editor window: clicks on its buttons show in
// the mini prompter below them, and a drag of the speed slider reaches the
// mini prompter and an open prompter window.

#include "EditorWindowFixture.h"

#include "app/pictures/HIDPIPicture.h"
#include "editor/controls/ccMiniSlider.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/controls/clsMiniPrompterSlider.h"
#include "editor/search/winScriptMarkupColor.h"
#include "prompter/windows/PrompterWindows.h"
#include "prompter/windows/ccPrompterDirect.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/engine/clsPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/windows/winPrompterDirect.h"

#include <QStackedWidget>

namespace {

constexpr uint32_t kChosenBackground = 0x1E3A5F;

bool paletteNear(QRgb pixel, uint32_t rgb, int tolerance)
{
    return std::abs(qRed(pixel) - int((rgb >> 16) & 0xFF)) <= tolerance &&
           std::abs(qGreen(pixel) - int((rgb >> 8) & 0xFF)) <= tolerance &&
           std::abs(qBlue(pixel) - int(rgb & 0xFF)) <= tolerance;
}

int paletteCount(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(image.pixel(x, y));
    return n;
}

// The prompter's text colour (C0C0C0) and its anti-aliased edges.
bool paletteText(QRgb c) { return qRed(c) > 120 && qGreen(c) > 120 && qBlue(c) > 120; }

class PaletteWindowTest : public EditorWindowFixture {
protected:
    ~PaletteWindowTest() override
    {
        winScriptMarkupColor::setColorChooser({});
        ScriptWindows::setPrompterFactory({});
    }

    // The open script's editor on its Setup page, its mini prompter showing the text.
    void openSetup()
    {
        editor = openScript();
        ASSERT_TRUE(editor);
        script = editor->Script();
        mini = dynamic_cast<ccPrompterDirect*>(script->MiniPrompter.data());
        if (!mini) {
            // Where the editor's own mini prompter stands on the Setup page.
            mini = new ccPrompterDirect(editor->ppMain->widget(2));
            mini->setGeometry(10, 77, 1025, 366);
            script->MiniPrompter = mini;
        }
        editor->SetTabPanel(2);
        mini->show();
        ASSERT_TRUE(activate(editor));
        mini->DisplayScript(script, editor->getDoc());
    }

    QImage miniFrame()
    {
        // Frames go on while the preview moves; a still one rests once drawn.
        const int64_t frames = mini->cvPrompter()->FramesRendered();
        const int64_t ticks = mini->ccPrompter()->AnimationTicks();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const int64_t now = mini->cvPrompter()->FramesRendered();
                return now > frames + 1 || (now > frames && !mini->ccPrompter()->Timer())
                       || (now > 0 && mini->ccPrompter()->AnimationTicks() > ticks + 1
                           && mini->ccPrompter()->AnimationResting());
            },
            10000));
        return mini->cvPrompter()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    winScriptEditor* editor = nullptr;
    std::shared_ptr<clsScript> script;
    ccPrompterDirect* mini = nullptr;
};

TEST_F(PaletteWindowTest, ClicksOnTheSetupPageShowInTheMiniPrompter)
{
    openSetup();
    ASSERT_TRUE(editor);
    winScriptMarkupColor::setColorChooser([](Color& colour, const QString&) {
        colour = Color(kChosenBackground);
        return true;
    });

    // On one screen the mini prompter shows what the prompter shows: mirrored
    // by default, the left-aligned lines standing at the right.
    ZRB_Preferences::setBooleanValue("DualScreenMode", false);
    mini->Reload();
    const QImage before = miniFrame();
    before.save(outputPath(QStringLiteral("setup-palette-before.png")));
    // Halves below the timer's box.
    const QRect leftHalf(0, 40, before.width() / 2, before.height() - 40);
    const QRect rightHalf(before.width() / 2, 40, before.width() / 2, before.height() - 40);
    EXPECT_GT(paletteCount(before, rightHalf, paletteText), 3 * paletteCount(before, leftHalf, paletteText) / 2);
    const QImage loopingUp = editor->btnLooping->grab().toImage();

    QTest::mouseClick(editor->btnHorizontal, Qt::LeftButton);
    QTest::mouseClick(editor->btnLooping, Qt::LeftButton);
    QTest::mouseClick(editor->btnPrompterBackColor, Qt::LeftButton);
    // The first mirror click stores false, the default being true.
    EXPECT_FALSE(ZRB_Preferences::BooleanValue("HorizontalMirror", true));
    EXPECT_TRUE(ZRB_Preferences::BooleanValue("ContinuousLoop", false));
    EXPECT_EQ(ZRB_Preferences::ColorValue("BackgroundColor", Color(0)).rgb, kChosenBackground);

    const QImage after = miniFrame();
    QTest::qWait(30);
    const QImage shot = editor->content()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(shot.save(outputPath(QStringLiteral("setup-palette.png"))));

    // Unmirrored now, on the chosen background.
    EXPECT_GT(paletteCount(after, leftHalf, paletteText), 3 * paletteCount(after, rightHalf, paletteText) / 2);
    const auto background = [](QRgb c) { return paletteNear(c, kChosenBackground, 3); };
    EXPECT_GT(paletteCount(after, after.rect(), background), after.width() * after.height() / 2);
    // The colour button shows the chosen colour; the loop button shows pressed.
    const QRect colourButton(editor->btnPrompterBackColor->mapTo(editor->content(), QPoint(0, 0)), QSize(24, 24));
    EXPECT_GT(paletteCount(shot, colourButton, background), 20);
    EXPECT_TRUE(editor->btnLooping->Value());
    EXPECT_NE(editor->btnLooping->grab().toImage(), loopingUp);
}

TEST_F(PaletteWindowTest, ADraggedSliderReachesTheMiniPrompterAndTheOpenPrompterWindow)
{
    ZRB_Preferences::setBooleanValue("OpenGL", false);
    ZRB_Preferences::setBooleanValue("FullScreenMode", false);
    PrompterWindows::registerFactory();
    openSetup();
    ASSERT_TRUE(editor);
    script->CreatePrompter();
    auto* window = dynamic_cast<winPrompterDirect*>(script->Prompter());
    ASSERT_TRUE(window);
    QPointer<QWidget> windowGuard(window);
    window->DisplayScript(script, editor->getDoc());
    script->ShowPrompter();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(activate(editor));

    clsMiniPrompterSlider* slider = editor->ccMiniSlider1->clsMiniPrompterSlider1();
    const auto thumb = HIDPIPicture::imageNamed(QStringLiteral("PROMPTER_SpeedScrollGauge"), -1);
    ASSERT_TRUE(thumb);
    const int half = thumb->pictureValue()->width() / 2;
    const int y = slider->trackTop() + 4;
    // The thumb stands where the mini prompter's speed put it.
    const double start = slider->Value();
    const QPoint press(slider->XPositionFromValue(start) + half, y);
    const QPoint release = press + QPoint(40, 0);
    QTest::mousePress(slider, Qt::LeftButton, {}, press);
    QTest::mouseMove(slider, release);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, release);

    const double speed = editor->ccMiniSlider1->Value();
    EXPECT_GT(speed, start + 0.5);
    EXPECT_DOUBLE_EQ(speed, slider->ValueFromXPosition(slider->XPositionFromValue(start) + 40));
    EXPECT_DOUBLE_EQ(mini->ccPrompter()->oPrompter().Speed, speed / 5);
    EXPECT_DOUBLE_EQ(window->ccPrompter()->oPrompter().CurrentSpeed(), speed);

    window->Close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(script->Prompter(), nullptr);
}

TEST_F(PaletteWindowTest, SwitchingDualScreenOnBringsTheEditorToTheFrontAgain)
{
    openSetup();
    ASSERT_TRUE(editor);
    ZRB_Preferences::setBooleanValue("DualScreenMode", false);
    QWidget other;
    other.resize(200, 100);
    other.show();
    for (const bool on : {true, false}) {
        ASSERT_TRUE(activate(&other)) << on;
        ASSERT_TRUE(editor->runCommand(QStringLiteral("btnDualScreen_Action")));
        EXPECT_EQ(ZRB_Preferences::BooleanValue("DualScreenMode", !on), on);
        if (on) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return editor->isActiveWindow(); }, 2000));
        } else {
            QTest::qWait(100);
            EXPECT_TRUE(other.isActiveWindow());
        }
    }
}

} // namespace
