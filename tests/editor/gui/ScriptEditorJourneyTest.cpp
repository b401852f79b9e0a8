// The whole way a user takes with a script, on real windows: a file given on
// the command line opens in its editor, the Setup tab previews it in the mini
// prompter, Prompt plays it in a prompter window, Escape brings the editor
// back where prompting stopped, and Save As writes what a reopening reads.
// Once on an RTF file written by a word processor, once on a saved script.

#include "CloseEditors.h"
#include "app/recents/mRecents.h"
#include "app/application/Velorin.h"
#include "app/files/VelorinFileTypes.h"
#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/ScriptDialogs.h"
#include "app/scripts/ScriptWindows.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "app/scripts/mPrompter.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/ui/ZRB.h"
#include "editor/controls/cCustomTabs.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/window/winScriptEditor.h"
#include "prompter/windows/PrompterWindows.h"
#include "prompter/windows/ccPrompterDirect.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/windows/winPrompterDirect.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/view/FormattedText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

bool journeyWait(const std::function<bool()>& condition, int ms = 4000)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        QTest::qWait(10);
    return condition();
}

QImage journeyShot(QWidget* widget, const QString& name)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

// Pixels within the area whose colour is within the tolerance of rgb.
int journeyCount(const QImage& image, const QRect& area, uint32_t rgb, int tolerance)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - int((rgb >> 16) & 0xFF)) <= tolerance &&
                std::abs(qGreen(p) - int((rgb >> 8) & 0xFF)) <= tolerance &&
                std::abs(qBlue(p) - int(rgb & 0xFF)) <= tolerance)
                ++n;
        }
    return n;
}

QByteArray journeyRead(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct JourneyCase {
    const char* name;
    const char* file;  // under tests/data
};

class ScriptEditorJourneyTest : public ::testing::TestWithParam<JourneyCase> {
protected:
    ScriptEditorJourneyTest()
    {
        ZRB_Preferences::Reset();
        VelorinFileTypes::initialize();
        winScriptEditor::registerFactory();
        PrompterWindows::registerFactory();
        mPrompter::setStandByHooks([](QWidget*) {}, [] {});
        saved = Velorin::services();
        Velorin::Services& s = Velorin::services();
        s.showSplash = [] {};
        s.checkForUpdates = [](bool) { return QString(); };
        s.setUserDictionary = [](const QString&) {};
        s.setIgnoreDictionary = [](const QString&) {};
        s.writeOutUserDictionary = [] {};
        s.quit = [] {};
        s.reportBug = [this](const std::exception_ptr&) { ++reports; };
        ZRB::setAlertHandler([this](int, const QString& message, const QString&) {
            alerts << message;
            return 1;
        });
        app.AddMenuHandlers();
    }
    ~ScriptEditorJourneyTest() override
    {
        closeEveryEditor(app.ScriptManager());
        // Files opened through the recent list leave their menu items behind.
        mRecents::ClearRecentsMenu_Action(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScriptDialogs::restoreDefaults();
        ZRB::setAlertHandler({});
        mPrompter::setStandByHooks({}, {});
        ScriptWindows::setEditorFactory({});
        ScriptWindows::setPrompterFactory({});
        Velorin::services() = saved;
        ZRB_Preferences::Reset();
    }

    winScriptEditor* editorAt(int32_t index)
    {
        const auto& list = app.ScriptManager().ScriptList();
        if (index >= list.ItemCount())
            return nullptr;
        return dynamic_cast<winScriptEditor*>(list.Item(index)->Editor());
    }

    static bool activate(QWidget* window)
    {
        window->raise();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

    // A real click on a tab of the strip (three tabs of 90 after a 25 lead).
    static void clickTab(winScriptEditor* editor, int tab)
    {
        QTest::mouseClick(editor->ccTabMain, Qt::LeftButton, {}, QPoint(25 + 90 * tab + 45, 16));
    }

    static QRect inContent(winScriptEditor* editor, QWidget* control)
    {
        return QRect(control->mapTo(editor->content(), QPoint(0, 0)), control->size());
    }

    Velorin app;
    Velorin::Services saved;
    int reports = 0;
    QStringList alerts;
    QTemporaryDir folder;
};

TEST_P(ScriptEditorJourneyTest, OpenPreviewPromptReturnAndSaveAs)
{
    const JourneyCase& c = GetParam();
    const QString name = QLatin1String(c.name);
    const QString file = QStringLiteral(VELORIN_TEST_DATA_DIR) + QLatin1Char('/') + QLatin1String(c.file);

    // The command line's file, as main hands it over.
    app.Start({file});
    ASSERT_TRUE(alerts.isEmpty()) << alerts.join(" | ").toStdString();
    ASSERT_EQ(app.ScriptManager().ScriptList().ItemCount(), 1) << "the file, not a new script";
    winScriptEditor* editor = editorAt(0);
    ASSERT_TRUE(editor);
    const std::shared_ptr<clsScript> script = editor->Script();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    ASSERT_TRUE(activate(editor));
    // A windowed prompter drawn without OpenGL, read back with grab(); a
    // speed that moves the text visibly within a second.
    ZRB_Preferences::setBooleanValue("FullScreenMode", false);
    ZRB_Preferences::setBooleanValue("OpenGL", false);
    ZRB_Preferences::setBooleanValue("HorizontalMirror", false);
    ZRB_Preferences::setBooleanValue("VerticalMirror", false);
    ZRB_Preferences::setBooleanValue("ShowTimer", false);
    ZRB_Preferences::setDoubleValue("LastSpeed", 2.0);
    ZRB_Preferences::setStringValue("StyleFont", "Liberation Sans");

    auto* view = editor->findChild<FormattedText*>(QStringLiteral("ftcScript"));
    ASSERT_TRUE(view);
    const auto doc = editor->getDoc();
    ASSERT_GT(doc->getText().size(), 20u);
    EXPECT_EQ(editor->ccTabMain->Value(), 1);
    QTest::qWait(50);
    QImage shot = journeyShot(editor->content(), QStringLiteral("journey-%1-editor").arg(name));
    // Black text on the view's blue-grey page.
    const QRect textArea = inContent(editor, view).adjusted(8, 8, -24, -24);
    EXPECT_GT(journeyCount(shot, textArea, 0x000000, 60), 100) << "the script's text is shown";

    // The Setup tab by a real click: the mini prompter previews the text in
    // the prompter's colours and animates.
    clickTab(editor, 2);
    ASSERT_EQ(editor->ccTabMain->Value(), 2);
    ASSERT_EQ(editor->ppMain->currentIndex(), 2);
    ccPrompterDirect* mini = editor->MiniPrompter();
    ASSERT_TRUE(mini);
    ASSERT_TRUE(mini->isVisible());
    EXPECT_TRUE(mini->ccPrompter()->Timer()) << "the preview draws the script";
    // Frames go on while the preview moves; a still one draws the script once
    // and then rests (its timer idles or stops).
    const auto drawn = [mini](int64_t frames, int64_t ticks) {
        const int64_t now = mini->cvPrompter()->FramesRendered();
        return now > frames + 2
               || (now > frames && !mini->ccPrompter()->Timer())
               || (now > 0 && mini->ccPrompter()->AnimationTicks() > ticks + 1 && mini->ccPrompter()->AnimationResting());
    };
    const int64_t miniFrames = mini->cvPrompter()->FramesRendered();
    const int64_t miniTicks = mini->ccPrompter()->AnimationTicks();
    ASSERT_TRUE(journeyWait([&] { return drawn(miniFrames, miniTicks); }));
    shot = journeyShot(editor->content(), QStringLiteral("journey-%1-setup").arg(name));
    const QRect miniArea = inContent(editor, mini);
    EXPECT_GT(miniArea.width(), 1000);
    EXPECT_GT(journeyCount(shot, miniArea, 0x000000, 8), miniArea.width() * miniArea.height() / 2)
        << "the prompter's black background";
    EXPECT_GT(journeyCount(shot, miniArea, 0xC0C0C0, 40), 100) << "text in the prompter's text colour";

    // Prompt by a real click: a prompter window plays the script and the
    // preview stops.
    QTest::mouseClick(editor->btnPrompt, Qt::LeftButton, {}, editor->btnPrompt->rect().center());
    IPrompterWindow* prompter = script->Prompter();
    ASSERT_TRUE(prompter);
    auto* window = dynamic_cast<winPrompterDirect*>(prompter);
    ASSERT_TRUE(window) << "the windowed direct prompter the settings choose";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_FALSE(mini->ccPrompter()->Timer()) << "the preview waits while the prompter plays";
    ASSERT_TRUE(activate(window));
    clsPrompter& engine = window->ccPrompter()->oPrompter();
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(engine.IsRunning());
    const double start = engine.Position();
    ASSERT_TRUE(journeyWait([&] { return engine.Position() > start + 40; })) << "the text scrolls";
    const int64_t frames = window->cvPrompter()->FramesRendered();
    ASSERT_TRUE(journeyWait([&] { return window->cvPrompter()->FramesRendered() > frames + 1; }));
    shot = journeyShot(window->cvPrompter(), QStringLiteral("journey-%1-prompter").arg(name));
    const QRect all = shot.rect();
    EXPECT_GT(journeyCount(shot, all, 0x000000, 8), all.width() * all.height() / 2) << "black background";
    EXPECT_GT(journeyCount(shot, all, 0xC0C0C0, 40), 200) << "text in the prompter's text colour";

    // Escape stops, Escape again leaves: the editor is back on Home with the
    // caret where the prompter stood, in view, and the preview animates.
    std::optional<FTInsertionOffset> reported;
    const auto scrollToOffset = editor->onScrollToOffset;
    editor->onScrollToOffset = [&](const FTInsertionOffset& offset) {
        reported = offset;
        scrollToOffset(offset);
    };
    QPointer<QWidget> prompterWidget(window);
    const int64_t previewFrames = mini->cvPrompter()->FramesRendered();
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(engine.IsStarted());
    QTest::keyClick(window, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(prompterWidget.isNull()) << "the prompter window closed";
    EXPECT_EQ(script->Prompter(), nullptr);
    ASSERT_TRUE(reported.has_value());
    EXPECT_FALSE(reported->isBeginning()) << "prompting moved on before it stopped";
    EXPECT_EQ(editor->ccTabMain->Value(), 1);
    EXPECT_EQ(editor->ppMain->currentIndex(), 1);
    const FTInsertionOffset caret = doc->getInsertionPoint()->getOffset();
    EXPECT_EQ(caret.paragraph, reported->paragraph);
    EXPECT_EQ(caret.offset, reported->offset);
    const auto slice = doc->getInsertionPoint()->getCurrentProxyParagraph();
    ASSERT_TRUE(slice);
    const double caretBottom = slice->getYPosition() + slice->findLineHeightToOffset(caret.offset, false, view->getScale());
    EXPECT_GE(caretBottom, std::abs(view->getYDisplayPosition()));
    EXPECT_LE(caretBottom, std::abs(view->getYDisplayPosition()) + view->getDisplayHeight());
    EXPECT_TRUE(journeyWait([&] { return mini->cvPrompter()->FramesRendered() > previewFrames; }))
        << "the preview draws again";
    ASSERT_TRUE(activate(editor));
    QTest::qWait(50);
    journeyShot(editor->content(), QStringLiteral("journey-%1-back").arg(name));
    clickTab(editor, 2);
    const int64_t again = mini->cvPrompter()->FramesRendered();
    const int64_t againTicks = mini->ccPrompter()->AnimationTicks();
    ASSERT_TRUE(journeyWait([&] { return drawn(again, againTicks); }));
    shot = journeyShot(editor->content(), QStringLiteral("journey-%1-back-setup").arg(name));
    EXPECT_GT(journeyCount(shot, inContent(editor, mini), 0xC0C0C0, 40), 100);
    EXPECT_EQ(reports, 0);

    // Save As through the scripted file dialog; reopened, the same XML.
    const QString target = folder.filePath(name + QStringLiteral(".vl5s"));
    ScriptDialogs::saveFile = [&](QWidget*, const QString&, const QString&, const QString&, const QString&) {
        return target;
    };
    const std::string xml = editor->getXML();
    editor->runCommand(QStringLiteral("oFileMenu_SaveAs"));
    script->FinishSaving();  // written on the script's writer thread
    ASSERT_EQ(journeyRead(target).toStdString(), xml);
    EXPECT_FALSE(script->Modified());
    EXPECT_EQ(script->File(), QFileInfo(target).absoluteFilePath());
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(app.ScriptManager().ScriptList().ItemCount(), 0);
    app.Event_OpenDocument(target);
    winScriptEditor* reopened = editorAt(0);
    ASSERT_TRUE(reopened);
    // Reopened, the script writes what was saved; the spelling marks its
    // background check puts on the words are no part of it.
    EXPECT_TRUE(journeyWait([&] { return reopened->getXML() == xml; }, 10000));
    EXPECT_EQ(reopened->getXML(), xml);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, ScriptEditorJourneyTest,
                         ::testing::Values(JourneyCase{"word-processor-rtf", "rtf/libreoffice-cyrillic.rtf"},
                                           JourneyCase{"saved-script", "editor/evening-news.vl5s"}),
                         [](const ::testing::TestParamInfo<JourneyCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == '-')
                                     ch = '_';
                             return n;
                         });

} // namespace
