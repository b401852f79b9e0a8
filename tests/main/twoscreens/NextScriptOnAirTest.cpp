// The strip's next-script and previous-script buttons in a full-screen show
// on two screens, with the program's own start-up and a window manager: the
// show moves to the next open script and back, both screens show the script
// it moved to, the keyboard stays with the operator's window, and Esc brings
// back the editor of the script shown last. On both render paths.

#include "common/FocusKeys.h"
#include "main/twoscreens/OnAirShow.h"

#include "common/FrontWindow.h"

#include "editor/window/winScriptEditor.h"
#include "platform/text/Text.h"
#include "prompter/engine/clsPrompter.h"
#include "prompter/strip/clsPrompterButton.h"
#include "prompter/strip/clsPrompterToolbar.h"
#include "textengine/document/FTDocument.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

class NextScriptOnAirTest : public ::testing::TestWithParam<ShowCase>, protected OnAirShow {
protected:
    NextScriptOnAirTest()
    {
        preferShow(GetParam());
        ZRB_Preferences::setIntegerValue("PrompterFontSize", 60);
        app->Start({});
    }

    // The lines of text the screen shows from the row given down, away from
    // the bottom edge (the OpenGL talent window stands a pixel inside its
    // screen): the scripts' words have no ascenders or descenders.
    static int linesShown(const QImage& image, int top)
    {
        return int(inkBands(image, top, image.height() - 2).size());
    }

    // An editor showing that many one-line paragraphs.
    static void fill(winScriptEditor* editor, int lines)
    {
        static const char* const words[] = {"a sea run", "our crew came over", "canoe mower vase"};
        Text text;
        for (int i = 0; i < lines; ++i)
            text += TextUtil::fromUtf8(std::string(words[i % 3]) + "\r");
        editor->setText(text);
        editor->RefreshScript();
        editor->getDoc()->setInsertionPoint(0, 0, true);
    }
};

TEST_P(NextScriptOnAirTest, TheStripMovesTheShowToTheNextScriptAndBackOnBothScreens)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    winScriptEditor* first = onlyEditor();
    ASSERT_NE(first, nullptr);
    first->setGeometry(100, 80, 900, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
    fill(first, 1);
    app->ScriptManager().FileNewAction();
    ASSERT_EQ(app->ScriptManager().ScriptList().ItemCount(), 2);
    const std::shared_ptr<clsScript> scripts[] = {first->Script(), app->ScriptManager().ScriptList().Item(1)};
    auto* second = dynamic_cast<winScriptEditor*>(scripts[1]->Editor());
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second));
    fill(second, 3);
    // The new window has taken the keyboard, and its start step (which
    // brings it to the front once more) has run; then the first comes to
    // the front.
    ASSERT_TRUE(QTest::qWaitForWindowActive(second));
    for (winScriptEditor* editor : {first, second})
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->tmrStart->mode() == Timer::Mode::Off; }, 10000));
    ASSERT_TRUE(bringToFront(first));
    first->BeginPrompting();
    IPrompterWindow* prompter = scripts[0]->Prompter();
    ASSERT_NE(prompter, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(prompter); }, 30000)) << "the first script's show";

    const QString path = QLatin1String(GetParam().name);
    const int strip = containerOf(prompter)->oPrompter().ControlsHeight();
    // Both screens show the script's lines, the operator's below the strip.
    const auto expectLines = [&](int lines, const QString& shot) {
        int onOperator = 0;
        int onTalent = 0;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                onOperator = linesShown(screenShot(operatorScreen(), shot + QStringLiteral("-operator")), strip + 4);
                onTalent = linesShown(screenShot(talentScreen(), shot + QStringLiteral("-talent")), 4);
                return onOperator == lines && onTalent == lines;
            },
            10000))
            << shot.toStdString() << ": " << onOperator << " lines on the operator's screen, " << onTalent
            << " on the talent's, " << lines << " expected";
    };
    expectLines(1, QStringLiteral("next-%1-first").arg(path));

    struct Step {
        const char* name;
        bool next;
        int shows; // the script shown afterwards
        int lines;
    };
    const Step steps[] = {{"next", true, 1, 3}, {"previous", false, 0, 1}, {"next again", true, 1, 3}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        clsPrompterToolbar* toolbar = containerOf(prompter)->oPrompter().Toolbar();
        ASSERT_NE(toolbar, nullptr);
        QTest::mouseClick(outputOf(prompter), Qt::LeftButton, Qt::NoModifier,
                          middleOf(step.next ? toolbar->NextScriptButton() : toolbar->PrevScriptButton()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return scripts[step.shows]->Prompter() != nullptr; }, 10000));
        EXPECT_EQ(scripts[1 - step.shows]->Prompter(), nullptr) << "one script plays at a time";
        prompter = scripts[step.shows]->Prompter();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown(prompter); }, 30000)) << "the show went on with the keyboard";
        expectLines(step.lines, QStringLiteral("next-%1-%2").arg(path, QString::fromLatin1(step.name).replace(' ', '-')));
        // The keys reach the prompter.
        clsPrompter& engine = containerOf(prompter)->oPrompter();
        EXPECT_TRUE(spaceRunsAndPauses(engine));
    }

    // Esc stops, Esc again brings back the editor of the script shown last.
    keyToFocus(Qt::Key_Escape);
    keyToFocus(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scripts[1]->Prompter() && second->isVisible(); }, 10000));
    EXPECT_TRUE(QTest::qWaitForWindowActive(second));
    EXPECT_FALSE(scripts[0]->Prompter());
}

INSTANTIATE_TEST_SUITE_P(Paths, NextScriptOnAirTest,
                         ::testing::Values(ShowCase{"opengl", true}, ShowCase{"direct", false}), showCaseName);

} // namespace
