// A click on Prompt while the Setup page still prepares its preview of a
// long script, as the program meets it (its own start-up, real windows,
// clicks through the X server).

#include "common/Inked.h"
#include "common/ScriptFonts.h"
#include "common/XInput.h"
#include "main/StartedProgram.h"

#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/ScriptLoad.h"
#include "app/settings/ZRB_Preferences.h"
#include "editor/controls/cCustomTabs.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/window/winScriptEditor.h"
#include "platform/system/WorkPulse.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/windows/winPrompterDirect.h"
#include "platform/text/Text.h"
#include "textengine/document/FTDocument.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QThread>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include <zlib.h>

namespace {

// Hindi words, each one new: syllables of a consonant and a vowel sign, in
// twos and threes, paragraphs of forty words.
Text distinctHindiWords(int words)
{
    static const char32_t consonants[] = {U'क', U'ख', U'ग', U'घ', U'च', U'छ', U'ज', U'झ', U'ट', U'ठ', U'ड',
                                          U'ढ', U'त', U'थ', U'द', U'ध', U'न', U'प', U'फ', U'ब', U'भ', U'म',
                                          U'य', U'र', U'ल', U'व', U'श', U'ष', U'स', U'ह'};
    static const char32_t signs[] = {0, U'ा', U'ि', U'ी', U'ु', U'ू', U'े', U'ै', U'ो', U'ौ', U'ं'};
    constexpr int kConsonants = int(std::size(consonants));
    constexpr int kSigns = int(std::size(signs));
    constexpr int kSyllables = kConsonants * kSigns;
    const auto syllable = [&](Text& into, int n) {
        into += consonants[n % kConsonants];
        if (const char32_t sign = signs[(n / kConsonants) % kSigns])
            into += sign;
    };
    Text text;
    for (int w = 0; w < words; ++w) {
        if (w > 0)
            text += w % 40 == 0 ? U'\r' : U' ';
        // Every number below kSyllables³ is written once, its syllables its digits.
        int n = w;
        const int length = w < kSyllables * kSyllables ? 2 : 3;
        for (int s = 0; s < length; ++s, n /= kSyllables)
            syllable(text, n % kSyllables);
    }
    return text;
}

QString promptClickSnapshot(const QString& name)
{
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

class PromptClickDuringWork : public ::testing::Test, protected StartedProgram {
protected:
    PromptClickDuringWork()
    {
        ZRB_Preferences::setBooleanValue("FullScreenMode", false);
        ZRB_Preferences::setBooleanValue("DualScreenMode", false);
        ZRB_Preferences::setBooleanValue("OpenGL", false);
        ZRB_Preferences::setBooleanValue("ShowTimer", false);
        app->Start({});
    }
    ~PromptClickDuringWork() override { ccScriptPrompter::restyleStepHook() = {}; }

    ScriptFontsScope fonts;
};

TEST_F(PromptClickDuringWork, APromptClickedWhileTheSetupPagePreparesItsPreviewStartsTheShow)
{
    ASSERT_TRUE(fonts.complete());
    winScriptEditor* editor = onlyEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    editor->SetTabPanel(winScriptEditor::kHomePage);
    editor->setText(distinctHindiWords(37000));
    editor->RefreshScript();
    editor->getDoc()->setInsertionPoint(0, 0, true);
    const std::shared_ptr<clsScript> script = editor->Script();

    // The preview's copy holds at its first paragraph, the event loop
    // running as between paragraphs, until the progress window shows after
    // Prompt was clicked: the click comes while the input is held back and
    // is still waiting when the progress window comes, however fast or slow
    // the machine.
    bool released = false;
    ccScriptPrompter::restyleStepHook() = [&] {
        QElapsedTimer held;
        held.start();
        while (!released && held.elapsed() < 60000) {
            QThread::msleep(5);
            WorkPulse::tick();
        }
    };

    XInput input;
    ASSERT_TRUE(input.ready());
    // The Setup tab, the third of the strip, clicked as a user clicks it.
    cCustomTabs* tabs = editor->ccTabMain;
    int x = 25;
    for (int i = 0; i < winScriptEditor::kSetupPage; ++i)
        x += int(tabs->m_arpSelected[size_t(i)].pointWidth());
    x += int(tabs->m_arpSelected[size_t(winScriptEditor::kSetupPage)].pointWidth()) / 2;

    bool clicked = false;
    bool progressAtClick = true;
    QImage pageAtClick;
    QTimer steps;
    steps.setInterval(10);
    QObject::connect(&steps, &QTimer::timeout, [&] {
        if (!clicked && WorkPulse::underWay() && editor->ppMain->currentIndex() == winScriptEditor::kSetupPage &&
            editor->btnPrompt->isVisible()) {
            clicked = true;
            progressAtClick = ScriptLoad::progressWindow() != nullptr;
            pageAtClick = editor->grab().toImage();
            input.clickOn(editor->btnPrompt);
            // A round trip: the X server has queued the click for us.
            (void)input.inputFocus();
            return;
        }
        if (clicked && ScriptLoad::progressWindow() && ScriptLoad::progressWindow()->isVisible())
            released = true;
    });
    steps.start();
    input.click(tabs->window(), tabs->mapTo(tabs->window(), QPoint(x, tabs->height() / 2)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return released; }, 60000)) << "Prompt clicked during the preview's copy";
    EXPECT_FALSE(progressAtClick) << "clicked before the progress window showed";
    pageAtClick.save(promptClickSnapshot(QStringLiteral("prompt-click-during-work-setup")));

    // The show comes once the preview is done, and shows the script.
    winPrompterDirect* show = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            show = dynamic_cast<winPrompterDirect*>(script->Prompter());
            return show && show->isVisible() && show->cvPrompter()->FramesRendered() > 0;
        },
        60000))
        << "the show came up";
    steps.stop();
    ccScriptPrompter::restyleStepHook() = {};
    ASSERT_NE(show, nullptr);
    const QImage shown = show->cvPrompter()->grab().toImage();
    shown.save(promptClickSnapshot(QStringLiteral("prompt-click-during-work-show")));
    EXPECT_GT(textPixels(shown), 500) << "the show's picture holds the script's text";
    EXPECT_EQ(editor->ppMain->currentIndex(), winScriptEditor::kSetupPage);
    script->StopPrompting();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A script of real words: one of the benchmarks' texts (20,000 words of
// one writing system, bench/texts), taken twice over, its paragraphs of
// forty words; the round's number first, so that each round's script is new
// to the Setup page.
std::string realWordsScript(const char* name, int round)
{
    const std::string path = std::string(VELORIN_BENCH_TEXTS_DIR) + "/" + name + ".txt.gz";
    gzFile file = gzopen(path.c_str(), "rb");
    std::string text;
    if (!file)
        return text;
    char chunk[65536];
    for (int n = 0; (n = gzread(file, chunk, sizeof chunk)) > 0;)
        text.append(chunk, size_t(n));
    gzclose(file);
    std::string script = "Round " + std::to_string(round) + "\n";
    int words = 0;
    for (int copy = 0; copy < 2; ++copy) {
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find_first_of(" \n", at);
            const size_t stop = end == std::string::npos ? text.size() : end;
            if (stop > at) {
                script.append(text, at, stop - at);
                script += ++words % 40 == 0 ? '\n' : ' ';
            }
            at = stop + 1;
        }
    }
    return script;
}

// Prompt clicked through the X server at several moments after the Setup
// tab, while the Setup page prepares its preview of a long script in
// Tamil, Hindi and Arabic (the progress window up or not yet): every
// click starts the show once the preparation is done.
TEST_F(PromptClickDuringWork, APromptClickedAtAnyMomentOfTheSetupPagesPreparationStartsTheShow)
{
    ASSERT_TRUE(fonts.complete());
    winScriptEditor* editor = onlyEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    const std::shared_ptr<clsScript> script = editor->Script();
    XInput input;
    ASSERT_TRUE(input.ready());
    cCustomTabs* tabs = editor->ccTabMain;
    int x = 25;
    for (int i = 0; i < winScriptEditor::kSetupPage; ++i)
        x += int(tabs->m_arpSelected[size_t(i)].pointWidth());
    x += int(tabs->m_arpSelected[size_t(winScriptEditor::kSetupPage)].pointWidth()) / 2;
    const QPoint setupTab = tabs->mapTo(tabs->window(), QPoint(x, tabs->height() / 2));

    int round = 0;
    for (const char* writing : {"tamil", "hindi", "arabic"})
        for (const int afterMs : {300, 600, 1000}) {
            SCOPED_TRACE(std::string(writing) + ", Prompt " + std::to_string(afterMs) + " ms after Setup");
            editor->SetTabPanel(winScriptEditor::kHomePage);
            const std::string words = realWordsScript(writing, ++round);
            ASSERT_FALSE(words.empty()) << "the benchmark's text";
            editor->setText(words);
            editor->RefreshScript();
            editor->getDoc()->setInsertionPoint(0, 0, true);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !WorkPulse::underWay(); }, 60000));
            ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
            // Where the Prompt button stands on the Setup page, as a user
            // who knows the page clicks it: at that moment, whatever shows.
            QTimer::singleShot(afterMs, editor, [&] {
                const QWidget* window = editor->btnPrompt->window();
                const QPoint at = editor->btnPrompt->mapTo(window, editor->btnPrompt->rect().center());
                input.click(editor->btnPrompt->window(), at);
            });
            input.click(tabs->window(), setupTab);
            IPrompterWindow* show = nullptr;
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    show = script->Prompter();
                    auto* direct = dynamic_cast<winPrompterDirect*>(show);
                    return direct && direct->isVisible() && direct->cvPrompter()->FramesRendered() > 0
                           && !direct->ccPrompter()->Building();
                },
                60000))
                << "the show came up";
            if (auto* direct = dynamic_cast<winPrompterDirect*>(show)) {
                const QImage shown = direct->cvPrompter()->grab().toImage();
                shown.save(promptClickSnapshot(
                    QStringLiteral("prompt-click-%1-%2ms").arg(QLatin1String(writing)).arg(afterMs)));
                EXPECT_GT(textPixels(shown), 500) << "the show's picture holds the script's text";
            }
            if (script->Prompter())
                script->StopPrompting();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !script->Prompter() && !WorkPulse::underWay(); }, 60000));
        }
}

} // namespace
