// The place where prompting stopped, on real windows: the editor's Prompt
// opens the prompter window the settings choose (drawn directly or through
// OpenGL), Escape hands the caret back, and the next Prompt starts there; a
// settings change while a prompter is paused keeps its place, its speed and
// its time; the Setup page's preview starts again at the caret when the
// editor comes back to the front.

#include "EditorWindowFixture.h"

#include "app/scripts/IPrompterWindow.h"
#include "app/settings/mPreferences.h"
#include "prompter/windows/PrompterWindows.h"
#include "prompter/windows/ccPrompterDirect.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/engine/clsPrompterDoc.h"
#include "prompter/gl/clsPrompterSurface.h"
#include "prompter/strip/clsPrompterToolbar.h"
#include "prompter/windows/winPrompter.h"
#include "prompter/windows/winPrompterDirect.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

struct PathCase {
    const char* name;
    bool openGL;
    bool mirrorHorizontal;
    bool mirrorVertical;
};


bool ink(QRgb c) { return qRed(c) > 96 && qGreen(c) > 96 && qBlue(c) > 96; }

// Bright pixels per row: the text's profile, which a shift of the text
// moves and the blending of the OpenGL path at a fraction of a pixel blurs
// only a little.
std::vector<int> inkRows(const QImage& image)
{
    std::vector<int> rows(size_t(image.height()), 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            rows[size_t(y)] += ink(image.pixel(x, y)) ? 1 : 0;
    return rows;
}

int inkCount(const QImage& image)
{
    const std::vector<int> rows = inkRows(image);
    int n = 0;
    for (int r : rows)
        n += r;
    return n;
}

// Pixels of the two pictures that differ by more than a little in a channel.
int differingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            n += std::abs(qRed(p) - qRed(q)) > 40 || std::abs(qGreen(p) - qGreen(q)) > 40
                         || std::abs(qBlue(p) - qBlue(q)) > 40
                     ? 1
                     : 0;
        }
    return n;
}

} // namespace

class PromptingPlaceTest : public EditorWindowFixture, public ::testing::WithParamInterface<PathCase> {
protected:
    struct Prompter {
        QWidget* window = nullptr;
        ccScriptPrompter* container = nullptr;
        clsPrompter* engine = nullptr;
    };

    PromptingPlaceTest()
    {
        PrompterWindows::registerFactory();
        ZRB_Preferences::setBooleanValue("FullScreenMode", false);
        ZRB_Preferences::setBooleanValue("OpenGL", GetParam().openGL);
        ZRB_Preferences::setBooleanValue("HorizontalMirror", GetParam().mirrorHorizontal);
        ZRB_Preferences::setBooleanValue("VerticalMirror", GetParam().mirrorVertical);
        ZRB_Preferences::setBooleanValue("ShowTimer", false);
        ZRB_Preferences::setIntegerValue("PrompterCue", 0); // no pointer: frames hold only text and strip
        ZRB_Preferences::setStringValue("StyleFont", "Liberation Sans");
        ZRB_Preferences::setDoubleValue("LastSpeed", 2.0);
    }
    ~PromptingPlaceTest() override { ScriptWindows::setPrompterFactory({}); }

    // An editor with three short stories around a long one that wraps in
    // the prompter at every font scale used here.
    winScriptEditor* openLongScript()
    {
        winScriptEditor* editor = openScript();
        if (!editor || !activate(editor))
            return nullptr;
        Text words;
        for (int i = 0; i < 60; ++i)
            words += TextUtil::fromUtf8("word" + std::to_string(i) + (i % 7 == 6 ? ", " : " "));
        editor->setText(U"Good evening.\rTonight's stories.\r" + words + U"\rAfter the long one.\rGood night.");
        editor->RefreshScript();
        return editor;
    }

    // Prompt, as the editor's button does, with the caret at the place.
    Prompter prompt(winScriptEditor* editor, int32_t paragraph, int32_t offset)
    {
        editor->getDoc()->setInsertionPoint(paragraph, offset, true);
        editor->BeginPrompting();
        Prompter p;
        IPrompterWindow* made = editor->Script()->Prompter();
        p.window = dynamic_cast<QWidget*>(made);
        if (!p.window)
            return p;
        EXPECT_EQ(dynamic_cast<winPrompter*>(made) != nullptr, GetParam().openGL) << "the path the settings choose";
        EXPECT_TRUE(QTest::qWaitForWindowExposed(p.window));
        activate(p.window);
        if (auto* gl = dynamic_cast<winPrompter*>(made))
            p.container = gl->ccPrompter();
        else if (auto* direct = dynamic_cast<winPrompterDirect*>(made))
            p.container = direct->ccPrompter();
        p.engine = p.container ? &p.container->oPrompter() : nullptr;
        return p;
    }

    // What the window shows now, upright (a vertically mirrored frame is
    // turned back), without the strip's band at the top and bottom.
    QImage frame(const Prompter& p, const QString& name)
    {
        // A frame step since the display was last reset (it measures the
        // text), and the frame drawn with it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.engine->TextEnd() > 0; }, 10000));
        QImage image;
        if (auto* gl = dynamic_cast<winPrompter*>(p.window)) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return gl->FramesRendered() > 0; }, 10000));
            image = gl->OpenGLSurface1()->grabFramebuffer();
        } else if (auto* direct = dynamic_cast<winPrompterDirect*>(p.window)) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return direct->cvPrompter()->FramesRendered() > 0; }, 10000));
            image = direct->cvPrompter()->grab().toImage();
        }
        image.save(outputPath(QStringLiteral("place-%1-%2.png").arg(QLatin1String(GetParam().name), name)));
        image = image.convertToFormat(QImage::Format_RGB32);
        if (GetParam().mirrorVertical)
            image = image.mirrored(false, true);
        return image.copy(0, 60, image.width(), std::max(1, image.height() - 120));
    }

    // Escape until the window has gone: one stops a running prompter, the
    // next leaves.
    void leave(const Prompter& p)
    {
        QPointer<QWidget> guard(p.window);
        for (int i = 0; i < 2 && guard; ++i) {
            QTest::keyClick(p.window, Qt::Key_Escape);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_TRUE(guard.isNull()) << "the prompter window closed";
    }
};

TEST_P(PromptingPlaceTest, EscapeReturnsToTheLineAtTheCueAndTheNextPromptStartsThere)
{
    winScriptEditor* editor = openLongScript();
    ASSERT_TRUE(editor);
    const auto doc = editor->getDoc();
    for (int32_t scale : {60, 100}) {
        SCOPED_TRACE(scale);
        ZRB_Preferences::setIntegerValue("PrompterFontSize", scale);
        // The long paragraph's lines as this prompter wraps them.
        Prompter p = prompt(editor, 2, 0);
        ASSERT_TRUE(p.engine);
        std::vector<std::pair<int32_t, int32_t>> lines; // start, length
        const auto shown = p.container->PrompterDoc();
        const auto wrapped = shown->getParagraph(2);
        for (int32_t k = 0; k < wrapped->getLineCount(); ++k)
            lines.emplace_back(wrapped->getLine(k)->getParagraphOffset() - 1, wrapped->getLine(k)->getLength());
        // The tallest line with the space after a paragraph: a run stops
        // at most that far above the bottom of the line at the cue.
        double lineHeight = 0;
        for (int32_t i = 0; i < shown->getParagraphCount(); ++i)
            for (int32_t k = 0; k < shown->getParagraph(i)->getLineCount(); ++k)
                lineHeight = std::max(lineHeight, shown->getParagraph(i)->getLine(k)->getHeight(1.0) + 11);
        leave(p);
        ASSERT_GE(lines.size(), 5u) << "the paragraph wraps";

        struct Place {
            const char* name;
            size_t line;
            bool moved; // a short run with the text moving before Escape
        };
        const size_t middle = lines.size() / 2;
        const size_t last = lines.size() - 1;
        const Place places[] = {{"first", 0, false}, {"middle", middle, false}, {"last", last, false},
                                {"first-run", 0, true}, {"middle-run", middle, true}, {"last-run", last, true}};
        for (const Place& place : places) {
            SCOPED_TRACE(place.name);
            const auto [start, length] = lines[place.line];
            const QString name = QStringLiteral("%1-%2").arg(scale).arg(QLatin1String(place.name));
            p = prompt(editor, 2, start + std::min(2, length - 1));
            ASSERT_TRUE(p.engine);
            QImage before = frame(p, name + QStringLiteral("-first"));
            EXPECT_GT(inkCount(before), 300) << "text shows";
            if (place.moved) {
                const double from = p.engine->Position();
                QTest::keyClick(p.window, Qt::Key_Space);
                ASSERT_TRUE(p.engine->IsRunning());
                ASSERT_TRUE(QTest::qWaitFor([&] { return p.engine->Position() > from + 1.6 * scale; }, 10000));
                QTest::keyClick(p.window, Qt::Key_Escape);
                ASSERT_FALSE(p.engine->IsStarted()) << "the first Escape stops";
                before = frame(p, name + QStringLiteral("-stopped"));
            }
            leave(p);

            const FTInsertionOffset caret = doc->getInsertionPoint()->getOffset();
            if (!place.moved) {
                EXPECT_EQ(caret.paragraph, 2);
                EXPECT_GE(caret.offset, start) << "the caret is back on its line";
                EXPECT_LT(caret.offset, start + length) << "the caret is back on its line";
            } else {
                EXPECT_GE(caret.paragraph, 2) << "prompting moved on";
            }

            // Prompt again from the returned caret.
            p = prompt(editor, caret.paragraph, caret.offset);
            ASSERT_TRUE(p.engine);
            const QImage again = frame(p, name + QStringLiteral("-again"));
            if (!place.moved) {
                EXPECT_LE(differingPixels(before, again), before.width() * before.height() / 200)
                    << "the same line at the cue as the first Prompt";
            } else {
                // The text where it stopped, moved up by less than a line:
                // the line that was passing the cue now ends on it.
                const std::vector<int> a = inkRows(before);
                const std::vector<int> b = inkRows(again);
                int bestShift = -1;
                long bestError = -1;
                long total = 0;
                for (int v : b)
                    total += v;
                for (int d = 0; d <= int(lineHeight); ++d) {
                    long error = 0;
                    for (size_t y = 0; y + size_t(d) < a.size() && y < b.size(); ++y)
                        error += std::abs(a[y + size_t(d)] - b[y]);
                    if (bestError < 0 || error < bestError) {
                        bestError = error;
                        bestShift = d;
                    }
                }
                EXPECT_LE(bestError, total / 5) << "shift " << bestShift;
                EXPECT_LT(bestShift, lineHeight);
            }
            leave(p);
        }
    }
}

// A jump to the next cue point puts the cue line's top at the cue; Escape
// then hands back the cue line itself (not the line above it, which ends
// there), and the next Prompt shows that line at the cue as every Prompt
// shows the caret's line: its bottom at the cue, the picture of the jump
// moved up by the line's height.
TEST_P(PromptingPlaceTest, AfterANextCueJumpEscapeReturnsToTheCueLine)
{
    ZRB_Preferences::setIntegerValue("PrompterFontSize", 40);
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor && activate(editor));
    Text words;
    for (int i = 0; i < 40; ++i)
        words += TextUtil::fromUtf8("word" + std::to_string(i) + (i % 7 == 6 ? ", " : " "));
    editor->setText(U"Good evening.\rTonight's stories.\r" + words + U"\r* The weather tonight.\rRain in the west.\r"
                    + words + U"\r* Sport.\rGood night.");
    editor->RefreshScript();
    const auto doc = editor->getDoc();

    Prompter p = prompt(editor, 0, 0);
    ASSERT_TRUE(p.engine);
    for (const int32_t cue : {3, 6}) {
        SCOPED_TRACE(cue);
        // The prompter's first frame has measured the text.
        frame(p, QStringLiteral("cue-%1-start").arg(cue));
        const auto framesDrawn = [&p]() -> int64_t {
            if (auto* gl = dynamic_cast<winPrompter*>(p.window))
                return gl->FramesRendered();
            if (auto* direct = dynamic_cast<winPrompterDirect*>(p.window))
                return direct->cvPrompter()->FramesRendered();
            return 0;
        };
        const int64_t drawn = framesDrawn();
        QTest::keyClick(p.window, Qt::Key_Right);
        // The frame of the jump drawn, and the frame timer at rest again.
        EXPECT_TRUE(QTest::qWaitFor([&] { return framesDrawn() > drawn && p.container->AnimationResting(); }, 10000));
        const double jumped = p.engine->Position();
        const clsPrompterDoc::LinePlace line = p.container->PrompterDoc()->PlaceOfLine(cue, 0);
        ASSERT_TRUE(line.found());
        EXPECT_EQ(jumped, line.top) << "the cue line's top at the cue";
        const QImage before = frame(p, QStringLiteral("cue-%1-jump").arg(cue));
        EXPECT_GT(inkCount(before), 300) << "text shows";
        leave(p);

        const FTInsertionOffset caret = doc->getInsertionPoint()->getOffset();
        EXPECT_EQ(caret.paragraph, cue) << "the caret on the cue line";
        EXPECT_EQ(caret.offset, 0);

        p = prompt(editor, caret.paragraph, caret.offset);
        ASSERT_TRUE(p.engine);
        const int height = line.bottom - line.top;
        EXPECT_NEAR(p.engine->Position(), line.bottom, 0.5) << "the cue line's bottom at the cue";
        const QImage again = frame(p, QStringLiteral("cue-%1-again").arg(cue));
        ASSERT_LT(height, before.height());
        const QImage movedUp = before.copy(0, height, before.width(), before.height() - height);
        const QImage top = again.copy(0, 0, again.width(), again.height() - height);
        EXPECT_LE(differingPixels(movedUp, top), movedUp.width() * movedUp.height() / 200)
            << "the jump's picture, a line higher";
    }
    leave(p);
}

TEST_P(PromptingPlaceTest, ASettingsChangeWhilePausedKeepsTheLineTheSpeedAndTheTime)
{
    ZRB_Preferences::setBooleanValue("ShowTimer", true);
    ZRB_Preferences::setBooleanValue("ShowTimeRemaining", true);
    ZRB_Preferences::setIntegerValue("PrompterFontSize", 100);
    ZRB_Preferences::setIntegerValue("PrompterMargin", 30);
    ZRB_Preferences::setDoubleValue("LineSpacing", 1.0);
    winScriptEditor* editor = openLongScript();
    ASSERT_TRUE(editor);
    Prompter p = prompt(editor, 2, 40);
    ASSERT_TRUE(p.engine);
    clsPrompter& engine = *p.engine;
    // Run, a little faster than the stored speed, and pause mid-line.
    QTest::keyClick(p.window, Qt::Key_Space);
    QTest::keyClick(p.window, Qt::Key_Down);
    const double from = engine.Position();
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.Position() > from + 150; }));
    QTest::keyClick(p.window, Qt::Key_Space);
    ASSERT_TRUE(engine.IsStarted());
    ASSERT_FALSE(engine.IsRunning());
    const double speed = engine.Speed;
    ASSERT_NE(speed, 2.0);
    const double stripSpeed = engine.Toolbar()->CurrentSpeed();
    const std::shared_ptr<clsPrompterDoc> prompterDoc = p.container->PrompterDoc();
    const clsPrompterDoc::LinePlace cue = prompterDoc->LineAtPosition(engine.Position());
    ASSERT_EQ(cue.paragraph, 2);
    const int32_t atCue = prompterDoc->getParagraph(2)->getLine(cue.line)->getParagraphOffset() - 1;
    const double position = engine.Position();
    const int32_t seconds = engine.TimeBoxSeconds();
    ASSERT_GT(seconds, 0);
    EXPECT_GT(inkCount(frame(p, QStringLiteral("reload-before"))), 300);

    struct Change {
        const char* name;
        const char* key;
        double value;
    };
    const Change changes[] = {
        {"font-60", "PrompterFontSize", 60}, {"margin-90", "PrompterMargin", 90}, {"spacing-1.5", "LineSpacing", 1.5},
        {"font-100", "PrompterFontSize", 100}, {"margin-30", "PrompterMargin", 30}, {"spacing-1", "LineSpacing", 1},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        if (std::string(c.key) == "LineSpacing")
            ZRB_Preferences::setDoubleValue(c.key, c.value);
        else
            ZRB_Preferences::setIntegerValue(c.key, int32_t(c.value));
        // The program's announcement: every prompter window reloads, every
        // editor takes the settings.
        mPreferences::Update();
        const QImage shown = frame(p, QStringLiteral("reload-%1").arg(QLatin1String(c.name)));
        EXPECT_GT(inkCount(shown), 300) << "never a blank screen";
        EXPECT_FALSE(engine.IsRunning());
        EXPECT_DOUBLE_EQ(engine.Speed, speed) << "the operator's speed";
        EXPECT_DOUBLE_EQ(engine.Toolbar()->CurrentSpeed(), stripSpeed);
        const clsPrompterDoc::LinePlace now = p.container->PrompterDoc()->LineAtPosition(engine.Position());
        ASSERT_EQ(now.paragraph, 2);
        auto line = p.container->PrompterDoc()->getParagraph(2)->getLine(now.line);
        EXPECT_LE(line->getParagraphOffset() - 1, atCue) << "the same text at the cue";
        EXPECT_GT(line->getParagraphOffset() - 1 + line->getLength(), atCue) << "the same text at the cue";
        EXPECT_GE(engine.TimeBoxSeconds(), 0) << "the time left is a time";
    }
    EXPECT_NEAR(engine.Position(), position, 1.0) << "the settings back, the place back";
    EXPECT_NEAR(engine.TimeBoxSeconds(), seconds, 1) << "and the time";
    leave(p);
}

INSTANTIATE_TEST_SUITE_P(Paths, PromptingPlaceTest,
                         ::testing::Values(PathCase{"direct", false, false, false},
                                           PathCase{"direct_mirrored", false, true, true},
                                           PathCase{"opengl", true, false, false},
                                           PathCase{"opengl_mirrored", true, true, true}),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// The preview on the Setup page: when the editor comes back to the front it
// draws once more, takes the settings and shows the script afresh from the
// caret's line, with the text as it is now.
class MiniPrompterActivationTest : public EditorWindowFixture {};

TEST_F(MiniPrompterActivationTest, ComingBackToTheFrontTheSetupPreviewStartsAgainAtTheCaret)
{
    ZRB_Preferences::setStringValue("StyleFont", "Liberation Sans");
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor));
    editor->setText(U"One.\rTwo.\rThree.\rFour.");
    editor->RefreshScript();
    editor->SetTabPanel(2);
    ccPrompterDirect* mini = editor->MiniPrompter();
    ASSERT_TRUE(mini);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mini->ccPrompter()->PrompterDoc()->getParagraphCount() == 4; }));

    // Another window in front; meanwhile the script changes and the caret moves.
    QWidget other;
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(activate(&other));
    editor->setText(U"Alpha.\rBeta.\rGamma.\rDelta.\rEpsilon.\rZeta.");
    editor->getDoc()->setInsertionPoint(4, 2, true);
    const int64_t frames = mini->cvPrompter()->FramesRendered();

    ASSERT_TRUE(activate(editor));
    const auto shown = mini->ccPrompter()->PrompterDoc();
    ASSERT_EQ(shown->getParagraphCount(), 6) << "the text as it is now";
    EXPECT_EQ(TextUtil::toUtf8(shown->getParagraph(4)->getText(false)), "Epsilon.");
    const clsPrompterDoc::LinePlace cue = shown->LineAtPosition(mini->ccPrompter()->oPrompter().Position());
    EXPECT_EQ(cue.paragraph, 4) << "the caret's line at the cue";
    EXPECT_EQ(cue.line, 0);
    EXPECT_GT(mini->cvPrompter()->FramesRendered(), frames) << "drawn again";
    other.hide();
}
