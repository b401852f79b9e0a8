// A script open in its editor and nobody touching anything: once the editor
// has settled (the first spell check has passed over the text), nothing is
// composed, the view repaints the caret's rectangle only as it blinks, and
// the mini prompter on the Setup page shows the script without drawing frame
// after frame; a change (a speed from the slider) still gets its frame.

#include "CloseEditors.h"
#include "common/FrontWindow.h"
#include "app/application/Velorin.h"
#include "app/files/VelorinFileTypes.h"
#include "app/menus/VelorinMenuBar.h"
#include "app/recents/mRecents.h"
#include "app/scripts/ScriptDialogs.h"
#include "app/scripts/ScriptWindows.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "app/scripts/mPrompter.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/ui/ZRB.h"
#include "editor/controls/cCustomTabs.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/controls/clsScriptEditorToolbar.h"
#include "editor/controls/clsToolbarItem.h"
#include "editor/window/ccScriptFileMenu.h"
#include "editor/window/winScriptEditor.h"
#include "prompter/windows/PrompterWindows.h"
#include "prompter/windows/ccPrompterDirect.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "textengine/document/FTDocument.h"
#include "textengine/document/FTSpellCheckTimer.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Paragraphs of prose in the program's own file format, a few words in each
// unknown to the dictionary (so the spell checker has marks to show).
QByteArray idleScript(int paragraphs)
{
    static const char* const words[] = {"the", "prompter", "scrolls", "while", "talent", "reads", "every",
                                        "line", "smoothly", "camera", "cue", "pause", "Okonkwo", "recieve"};
    QFile sample(QStringLiteral(VELORIN_TEST_DATA_DIR) + QStringLiteral("/editor/evening-news.vl5s"));
    if (!sample.open(QIODevice::ReadOnly))
        return {};
    // The sample's head (its settings and styles), then paragraphs of our own.
    const QByteArray head = sample.readAll();
    QByteArray xml = head.left(head.indexOf("<Paragraphs>") + 12);
    unsigned seed = 3;
    for (int p = 0; p < paragraphs; ++p) {
        std::string text = "Paragraph";
        for (int w = 0; w < 40; ++w) {
            seed = seed * 1103515245u + 12345u;
            text += ' ';
            text += words[(seed >> 16) % (sizeof words / sizeof words[0])];
        }
        text += '.';
        xml += "<FTParagraph as=\"0.15\" ls=\"1\" a=\"1\" ps=\"\"><FTStyleRun cuto=\"0\" f=\"Liberation Sans\" "
               "s=\"24\" os=\"0\" te=\"true\" t=\"" +
               QByteArray::fromStdString(text).toBase64() + "\"/></FTParagraph>";
    }
    return xml + "</Paragraphs></root>";
}

// The rectangles a widget repaints.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    std::vector<QRect> rects;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

// Counts, over the whole program, the notices the menus and bars get of a
// changed item, and the paintings of the widgets of one window.
class TouchWatch : public QObject {
public:
    explicit TouchWatch(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~TouchWatch() override { qApp->removeEventFilter(this); }
    int menuNotices = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ActionChanged && (qobject_cast<QMenu*>(watched) || qobject_cast<QMenuBar*>(watched)))
            ++menuNotices;
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_window)
            ++paints;
        return false;
    }

private:
    QWidget* m_window;
};

class IdleEditorTest : public ::testing::Test {
protected:
    IdleEditorTest()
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
        ZRB::setAlertHandler([](int, const QString&, const QString&) { return 1; });
        app.AddMenuHandlers();
    }
    ~IdleEditorTest() override
    {
        closeEveryEditor(app.ScriptManager());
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

    // True once the background spell check has nothing left to do.
    static bool settled(const std::shared_ptr<FTDocument>& doc)
    {
        if (FTSpellCheckTimer* timer = doc->getSpellCheckTimer(); timer && timer->mode() != Timer::Mode::Off)
            return false;
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
            if (doc->getParagraph(i)->getLength() > 0 && !doc->getParagraph(i)->isSpellCheckCurrent())
                return false;
        return true;
    }

    // Opens a script of that many paragraphs through the program's start-up,
    // in front with the keys in its text; null when that fails.
    winScriptEditor* openIdleScript(int paragraphs)
    {
        const QString file = folder.filePath(QStringLiteral("idle.vl5s"));
        {
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly))
                return nullptr;
            out.write(idleScript(paragraphs));
        }
        ZRB_Preferences::setBooleanValue("OpenGL", false);
        app.Start({file});
        if (app.ScriptManager().ScriptList().ItemCount() != 1)
            return nullptr;
        auto* editor = dynamic_cast<winScriptEditor*>(app.ScriptManager().ScriptList().Item(0)->Editor());
        if (!shownInFront(editor))
            return nullptr;
        auto* view = editor->findChild<FormattedText*>(QStringLiteral("ftcScript"));
        if (!view)
            return nullptr;
        view->setFocus(Qt::OtherFocusReason);
        if (!QTest::qWaitFor([view] { return view->getFocusState(); }, 10000))
            return nullptr;
        return editor;
    }

    Velorin app;
    Velorin::Services saved;
    int reports = 0;
    QTemporaryDir folder;
};

TEST_F(IdleEditorTest, NothingIsComposedOrDrawnWhileNothingChanges)
{
    winScriptEditor* editor = openIdleScript(120);
    ASSERT_TRUE(editor);
    auto* view = editor->findChild<FormattedText*>(QStringLiteral("ftcScript"));
    const auto doc = editor->getDoc();
    ASSERT_EQ(doc->getParagraphCount(), 120);

    // The first check marks the unknown words (nearly every paragraph has
    // some), laying the view out a few times in all, not once a paragraph;
    // after it the text rests.
    const uint64_t beforeCheck = FTDocument::compositionCount();
    QTRY_VERIFY_WITH_TIMEOUT(settled(doc), 20000);
    EXPECT_LT(FTDocument::compositionCount() - beforeCheck, 30u);
    int32_t marked = 0;
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
        for (int32_t k = 0; k < doc->getParagraph(i)->getItemCount(); ++k)
            if (const auto* run = dynamic_cast<const FTStyleRun*>(doc->getParagraph(i)->getItem(k).get());
                run && run->misspelled) {
                ++marked;
                break;
            }
    EXPECT_GT(marked, 100) << "the paragraphs with unknown words show their marks";
    EXPECT_FALSE(doc->hasDirtyParagraphs()) << "every mark is laid out";
    QTRY_VERIFY_WITH_TIMEOUT(!view->updateFlag, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(view->caretOnDisplay().has_value(), 10000);
    // The check's last drawing (at the end of its pass) reaches the screen.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    // Two seconds at rest on the Home page: several blinks, each repainting
    // the caret's rectangle and nothing else; no composition at all.
    PaintWatch paints(view);
    const uint64_t compositions = FTDocument::compositionCount();
    QTest::qWait(2000);
    EXPECT_EQ(FTDocument::compositionCount(), compositions) << "an editor at rest composes nothing";
    EXPECT_GE(paints.rects.size(), 2u) << "the caret blinks";
    const QRect caret = view->caretWidgetRect();
    EXPECT_FALSE(caret.isEmpty());
    for (const QRect& r : paints.rects)
        EXPECT_TRUE(caret.contains(r)) << "a blink repaints " << r.x() << "," << r.y() << " " << r.width() << "x"
                                       << r.height() << ", the caret is " << caret.x() << "," << caret.y() << " "
                                       << caret.width() << "x" << caret.height();

    // The Setup page: the mini prompter shows the script, then stands still.
    QTest::mouseClick(editor->ccTabMain, Qt::LeftButton, {}, QPoint(25 + 90 * 2 + 45, 16));
    ASSERT_EQ(editor->ppMain->currentIndex(), 2);
    ccPrompterDirect* mini = editor->MiniPrompter();
    ASSERT_TRUE(mini);
    QTRY_VERIFY_WITH_TIMEOUT(mini->cvPrompter()->FramesRendered() > 0 && !mini->ccPrompter()->Timer(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(settled(doc), 20000);
    const int64_t frames = mini->cvPrompter()->FramesRendered();
    const uint64_t before = FTDocument::compositionCount();
    QTest::qWait(2000);
    EXPECT_EQ(FTDocument::compositionCount(), before) << "the Setup page at rest composes nothing";
    EXPECT_EQ(mini->cvPrompter()->FramesRendered(), frames) << "a preview at rest draws no frames";

    // What the preview shows stays on screen: the prompter's black page with
    // the script's text in the prompter's colour.
    const QImage shot = editor->content()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    shot.save(dir + QStringLiteral("/idle-setup.png"));
    const QRect area(mini->mapTo(editor->content(), QPoint(0, 0)), mini->size());
    int dark = 0, light = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            const QRgb p = shot.pixel(x, y);
            if (qGray(p) < 16)
                ++dark;
            else if (qGray(p) > 120)
                ++light;
        }
    EXPECT_GT(dark, light) << "the prompter's black page";
    EXPECT_GT(light, 50) << "the script's text";

    // A change gets its frame, and the preview rests again.
    mini->ChangeSpeed(3);
    QTRY_VERIFY_WITH_TIMEOUT(mini->cvPrompter()->FramesRendered() > frames, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!mini->ccPrompter()->Timer(), 10000);
    EXPECT_EQ(reports, 0);
}

TEST_F(IdleEditorTest, AnEditorAtRestTouchesNoControlAndNoMenuItemUntilSomethingWakesIt)
{
    winScriptEditor* editor = openIdleScript(40);
    ASSERT_TRUE(editor);
    auto* view = editor->findChild<FormattedText*>(QStringLiteral("ftcScript"));
    const auto doc = editor->getDoc();
    QTRY_VERIFY_WITH_TIMEOUT(settled(doc), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!view->updateFlag, 10000);
    VelorinMenuBar& bar = VelorinMenuBar::instance();

    // Runs that find nothing to write, with nothing happening: the interface
    // timer rests.
    QTRY_VERIFY_WITH_TIMEOUT(editor->UpdateUIResting(), 10000);
    EXPECT_EQ(editor->tmrUpdateUI->mode(), Timer::Mode::Off);
    QCoreApplication::sendPostedEvents();

    // A minute of ticks at rest, run by hand: 240 interface runs and 30
    // looks of the spell check. Nothing is composed, drawn or written, no
    // menu-enabling pass runs and no menu hears of an item.
    {
        TouchWatch touches(editor);
        const int passes = bar.enablingPasses();
        const uint64_t compositions = FTDocument::compositionCount();
        for (int tick = 0; tick < 240; ++tick) {
            editor->tmrUpdateUI->action();
            if (tick % 8 == 0)
                editor->tmrSpellCheck->action();
            QCoreApplication::sendPostedEvents();
        }
        EXPECT_EQ(bar.enablingPasses(), passes);
        EXPECT_EQ(touches.menuNotices, 0);
        EXPECT_EQ(touches.paints, 0);
        EXPECT_EQ(FTDocument::compositionCount(), compositions);
        EXPECT_TRUE(editor->UpdateUIResting());
    }

    // Whatever may change what the window shows wakes it: the next run
    // brings the menus up to date as well.
    const bool loop = ZRB_Preferences::BooleanValue("ContinuousLoop", false);
    const struct {
        const char* what;
        std::function<void()> wake;
    } wakes[] = {
        {"a key in the text", [&] { QTest::keyClick(view, Qt::Key_Right); }},
        {"a click in the text", [&] { QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(80, 40)); }},
        {"a setting written", [&] { ZRB_Preferences::setBooleanValue("ContinuousLoop", !loop); }},
        {"the clipboard", [] { QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere")); }},
        {"a menu command", [&] { editor->MenuCommand(QStringLiteral("EditSelectAll")); }},
    };
    for (const auto& w : wakes) {
        SCOPED_TRACE(w.what);
        QTRY_VERIFY_WITH_TIMEOUT(editor->UpdateUIResting(), 10000);
        w.wake();
        EXPECT_FALSE(editor->UpdateUIResting());
        EXPECT_EQ(editor->tmrUpdateUI->mode(), Timer::Mode::Multiple);
        const int passes = bar.enablingPasses();
        editor->tmrUpdateUI->action();
        EXPECT_GT(bar.enablingPasses(), passes);
    }
    EXPECT_EQ(editor->btnLooping->Value(), !loop) << "the setting shows";

    // What waking is for: a typed character modifies the script, and the
    // next run enables Save on the File page and in the File menu.
    QTest::keyClick(view, Qt::Key_End);
    ASSERT_FALSE(editor->Script()->Modified());
    editor->tmrUpdateUI->action();
    EXPECT_FALSE(editor->oFileMenu->btnSave->isEnabled());
    EXPECT_FALSE(bar.item(QStringLiteral("FileSave"))->isEnabled());
    QTest::keyClick(view, Qt::Key_A);
    editor->tmrUpdateUI->action();
    EXPECT_TRUE(editor->oFileMenu->btnSave->isEnabled());
    EXPECT_TRUE(bar.item(QStringLiteral("FileSave"))->isEnabled());

    // Minimised, the window runs neither timer and the caret does not blink
    // (no painting at all in a second, three blinks' time); back, it does.
    // The typed character is drawn first.
    QTRY_VERIFY_WITH_TIMEOUT(!view->updateFlag, 10000);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    editor->showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(editor->isMinimized(), 10000);
    EXPECT_EQ(editor->tmrUpdateUI->mode(), Timer::Mode::Off);
    EXPECT_EQ(editor->tmrSpellCheck->mode(), Timer::Mode::Off);
    {
        PaintWatch minimised(view);
        QTest::qWait(1000);
        EXPECT_TRUE(minimised.rects.empty()) << minimised.rects.size() << " paintings";
    }
    editor->showNormal();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    PaintWatch restored(view);
    QTRY_VERIFY_WITH_TIMEOUT(restored.rects.size() >= 2, 10000);
    EXPECT_EQ(editor->tmrUpdateUI->mode(), Timer::Mode::Multiple);
    EXPECT_EQ(editor->tmrSpellCheck->mode(), Timer::Mode::Multiple);
    EXPECT_EQ(reports, 0);
}

// The script's state can change with no key, click or command reaching the
// window: long work (a save running while the event loop goes on) ends, or
// code marks the script changed. Each such change wakes a resting interface
// update, and the File page's Save and Revert and the toolbar's Save follow.
TEST_F(IdleEditorTest, TheScriptsSavedStateChangedByCodeWakesTheRestingUpdate)
{
    winScriptEditor* editor = openIdleScript(5);
    ASSERT_TRUE(editor);
    auto* view = editor->findChild<FormattedText*>(QStringLiteral("ftcScript"));
    QTRY_VERIFY_WITH_TIMEOUT(settled(editor->getDoc()), 20000);
    const auto script = editor->Script();
    ASSERT_TRUE(script->IsSaved());

    // Typed, the script is changed: Save and Revert are offered.
    QTest::keyClick(view, Qt::Key_End);
    QTest::keyClick(view, Qt::Key_A);
    QTRY_VERIFY_WITH_TIMEOUT(editor->oFileMenu->btnSave->isEnabled(), 10000);

    const struct {
        const char* what;
        std::function<void()> change;
        bool modified;
    } changes[] = {
        {"a save ending after the update went to rest", [&] { EXPECT_TRUE(script->Save()); }, false},
        {"the script marked changed by code", [&] { script->setModified(true); }, true},
        {"the script marked unchanged by code", [&] { script->setModified(false); }, false},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        QTRY_VERIFY_WITH_TIMEOUT(editor->UpdateUIResting(), 10000);
        c.change();
        ASSERT_EQ(script->Modified(), c.modified);
        EXPECT_FALSE(editor->UpdateUIResting()) << "the change wakes the update";
        // The update's next runs, through the event loop.
        QTRY_COMPARE_WITH_TIMEOUT(editor->oFileMenu->btnSave->isEnabled(), c.modified, 10000);
        EXPECT_EQ(editor->oFileMenu->btnRevert->isEnabled(), c.modified);
        EXPECT_EQ(editor->tbr->tiSave->Enabled(), c.modified);
        // The File menu agrees when the user opens it.
        QMenu* file = VelorinMenuBar::instance().menu(QStringLiteral("FileMenu"));
        ASSERT_TRUE(file);
        emit file->aboutToShow();
        EXPECT_EQ(VelorinMenuBar::instance().item(QStringLiteral("FileSave"))->isEnabled(), c.modified);
    }
    EXPECT_EQ(reports, 0);
}

} // namespace
