// A storm of events on the real windows while long work runs, with the
// program's own start-up, two screens and a window manager: while a long
// script loads, while a full-screen show makes its copy and while Replace
// All runs, key presses and clicks (through the X server, as a keyboard and
// a mouse give them), the window manager's closes (through X, as a close box
// or Alt+F4 sends them), drops on the text and second starts of the real
// program handing files over arrive at moments a fixed random seed picks.
// Nothing crashes; every close, hand-over and drop either runs once the work
// is over or is refused (a drop during work changes nothing); no load is
// refused for other work; no text is lost; and a show ends on every screen
// when any one of its windows is closed.

#include "main/HandOver.h"
#include "main/twoscreens/OnAirShow.h"

#include "common/FrontWindow.h"
#include "common/WindowManagerClose.h"
#include "common/XInput.h"

#include "app/scripts/ScriptLoad.h"
#include "app/ui/ZRB.h"
#include "editor/view/ftcScriptEditor.h"
#include "editor/window/winScriptEditor.h"
#include "platform/text/Text.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::mt19937::result_type kSeed = 20261219;

// What the storm sends while long work is under way, at the moments and to
// the windows the seeded generator picks.
class Storm {
public:
    enum Kind { Key, Click, WindowManagerClose, Drop, HandOverKind, Kinds };

    Storm(HandOver& handOver, const QString& folder) : m_handOver(handOver), m_folder(folder)
    {
        m_timer.setInterval(15);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    // The windows whose close the storm may ask, the text views it drops
    // on, and the files it may hand over in this round.
    std::vector<QPointer<QWidget>> closable;
    std::vector<QPointer<QWidget>> dropTargets;
    QStringList toHandOver;

    // Runs the work with the storm blowing while long work is under way.
    void during(const std::function<void()>& work)
    {
        m_timer.start();
        work();
        m_timer.stop();
    }

    int sent[Kinds] = {};
    int dropsTaken = 0;
    QStringList handedOver;
    std::vector<QProcess*> starts;

private:
    void tick()
    {
        if (!WorkPulse::underWay())
            return;
        const Kind kind = Kind(m_random() % 10 < 6 ? m_random() % Kinds : unsigned(Kinds));
        switch (kind) {
        case Key: {
            static const xcb_keysym_t keys[] = {XInput::Left, XInput::Up, XInput::Right, XInput::Down, XInput::Shift};
            if (QWidget* w = anyWindow()) {
                m_input.key(w, keys[m_random() % std::size(keys)]);
                ++sent[Key];
            }
            break;
        }
        case Click:
            if (QWidget* w = anyWindow(); w && !qobject_cast<QProgressDialog*>(w)) {
                // Inside the window, away from its edges and its bars.
                m_input.click(w, QPoint(w->width() / 4 + int(m_random() % std::max(1, w->width() / 2)),
                                        w->height() / 3 + int(m_random() % std::max(1, w->height() / 3))));
                ++sent[Click];
            }
            break;
        case WindowManagerClose:
            if (QWidget* w = pick(closable); w && w->isVisible()) {
                sendWindowManagerClose(w);
                ++sent[WindowManagerClose];
            }
            break;
        case Drop:
            if (QWidget* view = pick(dropTargets); view && view->isVisible()) {
                auto* data = new QMimeData;
                data->setText(QStringLiteral("DROPPED"));
                const QPointF at(view->width() / 2.0, view->height() / 2.0);
                QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(view, &enter);
                QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(view, &drop);
                dropsTaken += drop.isAccepted() ? 1 : 0;
                delete data;
                ++sent[Drop];
            }
            break;
        case HandOverKind:
            if (!toHandOver.isEmpty()) {
                const QString file = toHandOver.takeFirst();
                starts.push_back(&m_handOver.secondStart({file}, m_folder));
                handedOver << file;
                ++sent[HandOverKind];
            }
            break;
        case Kinds:
            break;
        }
    }

    QWidget* anyWindow()
    {
        std::vector<QPointer<QWidget>> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup)
                shown.emplace_back(w);
        return pick(shown);
    }

    QWidget* pick(const std::vector<QPointer<QWidget>>& among)
    {
        return among.empty() ? nullptr : among[m_random() % among.size()].data();
    }

    HandOver& m_handOver;
    QString m_folder;
    std::mt19937 m_random{kSeed};
    XInput m_input;
    QTimer m_timer;
};

class LongWorkStormTest : public ::testing::Test, protected OnAirShow {
protected:
    LongWorkStormTest()
    {
        preferShow(ShowCase{"opengl_full_screen", true, true});
        ZRB::setAlertHandler([this](int, const QString& message, const QString&) {
            told << message;
            return 1;
        });
        // A changed script's close asks; the storm's closes are answered Cancel.
        savedSheet = winScriptEditor::sheetHook();
        winScriptEditor::sheetHook() = [this](QWidget*, int, const QString&, const QString&, const QString&,
                                               const QString&, const QString&) {
            ++questions;
            return 2;
        };
        app->Start({});
    }
    ~LongWorkStormTest() override
    {
        ccScriptPrompter::restyleStepHook() = {};
        ScriptLoad::restoreDefaults();
        winScriptEditor::sheetHook() = savedSheet;
        endProgram();
        ZRB::setAlertHandler({});
    }

    QString file(const QString& name, const QByteArray& bytes) { return HandOver::writeFile(folder, name, bytes); }

    // A native script of one paragraph.
    QString handOverFile(int n)
    {
        const QString name = QStringLiteral("Handed %1.vl5s").arg(n);
        file(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><FTDocument/><Paragraphs><FTParagraph>"
                   "<FTStyleRun f=\"Liberation Sans\" s=\"12\" t=\"handed\"/></FTParagraph></Paragraphs></root>");
        return name;
    }

    // An editor of its own with the lines, changed and unsaved.
    winScriptEditor* editorWith(int lines, const char* words)
    {
        app->ScriptManager().FileNewAction();
        const clsScriptList& list = app->ScriptManager().ScriptList();
        auto* editor = dynamic_cast<winScriptEditor*>(list.Item(list.ItemCount() - 1)->Editor());
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return nullptr;
        editor->setGeometry(120, 90, 900, 600);
        Text text;
        for (int i = 0; i < lines; ++i)
            text += TextUtil::fromUtf8(std::string(words) + " " + std::to_string(i) + "\r");
        editor->setText(text);
        editor->RefreshScript();
        editor->getDoc()->setInsertionPoint(0, 0, true);
        editor->Script()->setModified(true);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
        return editor;
    }

    // Every second start of the round ended with 0, and each file it
    // handed over opened once the work was over (a script of that name).
    void expectHandedOverOpened(Storm& storm)
    {
        for (QProcess* p : storm.starts)
            EXPECT_TRUE(HandOver::endedWithZero(*p));
        for (const QString& name : storm.handedOver)
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return app->ScriptManager().ScriptOfFile(folder.filePath(name)) != nullptr; }, 30000))
                << name.toStdString() << " did not open";
    }

    static bool holdsText(winScriptEditor* editor, const std::string& text)
    {
        return editor && editor->getDoc() && TextUtil::toUtf8(editor->getDoc()->getText()).find(text) != std::string::npos;
    }

    static QWidget* viewOf(winScriptEditor* editor)
    {
        return editor->findChild<FormattedText*>(QStringLiteral("ftcScript"));
    }

    QTemporaryDir folder;
    std::unique_ptr<HandOver> handOver;
    QStringList told;
    int questions = 0;
    winScriptEditor::SheetHook savedSheet;
};

TEST_F(LongWorkStormTest, EventsDuringALoadACopyAndReplaceAllRunAfterTheWorkOrAreRefused)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    handOver = std::make_unique<HandOver>(*app);
    ASSERT_TRUE(handOver->listening);
    ASSERT_TRUE(XInput().ready());
    Storm storm(*handOver, folder.path());
    int handedFiles = 0;
    const auto nextHandOvers = [&](int n) {
        QStringList files;
        for (int i = 0; i < n; ++i)
            files << handOverFile(++handedFiles);
        return files;
    };

    // 1. A long text loads (read slowly), beside a changed script.
    winScriptEditor* beside = editorWith(20, "beside");
    ASSERT_NE(beside, nullptr);
    QByteArray longText;
    int longLines = 0;
    while (longText.size() < (6 << 20)) {
        longText += "The quick brown fox jumps over the lazy dog, line after line.\n";
        ++longLines;
    }
    const QString longFile = file(QStringLiteral("Long.txt"), longText);
    ScriptLoad::sliceReader = [](QIODevice& f, char* into, qint64 most) -> qint64 {
        QThread::msleep(3);
        return f.read(into, std::min<qint64>(most, 16 * 1024));
    };
    storm.closable = {beside};
    storm.dropTargets = {viewOf(beside)};
    storm.toHandOver = nextHandOvers(2);
    storm.during([&] { app->ScriptManager().FileOpenRecentAction(longFile); });
    ScriptLoad::restoreDefaults();
    expectHandedOverOpened(storm);
    std::shared_ptr<clsScript> loaded;
    for (int32_t i = 0; i < app->ScriptManager().ScriptList().ItemCount(); ++i)
        if (app->ScriptManager().ScriptList().Item(i)->Title() == QStringLiteral("Long"))
            loaded = app->ScriptManager().ScriptList().Item(i);
    ASSERT_NE(loaded, nullptr) << "the long text loaded";
    ASSERT_NE(loaded->Editor(), nullptr);
    EXPECT_EQ(loaded->Editor()->getDoc()->getParagraphCount(), longLines + 1) << "the long text is whole";
    ASSERT_TRUE(beside->isVisible()) << "a changed script's close asked, and Cancel kept it";
    EXPECT_EQ(beside->getDoc()->getParagraphCount(), 21);

    // 2. A full-screen show makes its copy of a long changed script.
    winScriptEditor* onAir = editorWith(3000, "canoe mower vase");
    ASSERT_NE(onAir, nullptr);
    const std::shared_ptr<clsScript> onAirScript = onAir->Script();
    ASSERT_TRUE(bringToFront(onAir));
    // The copy goes slowly, and the show's windows join the storm's
    // targets once made.
    IPrompterWindow* prompter = nullptr;
    std::vector<QPointer<QWidget>> showWindows;
    ccScriptPrompter::restyleStepHook() = [&] {
        QThread::msleep(1);
        if (prompter || !onAirScript->Prompter())
            return;
        prompter = onAirScript->Prompter();
        auto* full = dynamic_cast<winPrompterFullScreen*>(prompter);
        if (!full)
            return;
        showWindows = {full, full->OutputWindow(), full->TalentScreen()};
        for (const QPointer<QWidget>& w : showWindows)
            storm.closable.push_back(w);
    };
    storm.closable = {onAir, beside};
    storm.dropTargets = {viewOf(onAir), viewOf(beside)};
    storm.toHandOver = nextHandOvers(2);
    storm.during([&] { onAir->BeginPrompting(); });
    ccScriptPrompter::restyleStepHook() = {};
    expectHandedOverOpened(storm);
    // A show still on: one of its windows closed ends it on every screen.
    if (IPrompterWindow* running = onAirScript->Prompter()) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !containerOf(running)->Building(); }, 30000));
        auto* full = dynamic_cast<winPrompterFullScreen*>(running);
        ASSERT_NE(full, nullptr);
        showWindows = {full, full->OutputWindow(), full->TalentScreen()};
        ASSERT_TRUE(QTest::qWaitForWindowExposed(full->TalentScreen()));
        sendWindowManagerClose(full->TalentScreen());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return onAirScript->Prompter() == nullptr; }, 30000)) << "the show ended";
    for (const QPointer<QWidget>& w : showWindows)
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, 30000)) << "on every screen";
    EXPECT_TRUE(QTest::qWaitFor([&] { return onAir->isVisible(); }, 30000)) << "the editor came back";
    EXPECT_EQ(onAir->getDoc()->getParagraphCount(), 3001) << "the script on air is whole";
    EXPECT_TRUE(onAirScript->Modified()) << "its changes are still unsaved, not lost";

    // 3. Replace All over a long changed script.
    winScriptEditor* replaced = editorWith(40000, "the quick fox");
    ASSERT_NE(replaced, nullptr);
    storm.closable = {replaced, beside, onAir};
    storm.dropTargets = {viewOf(replaced), viewOf(beside)};
    storm.toHandOver = nextHandOvers(2);
    int32_t count = 0;
    storm.during([&] { count = replaced->ReplaceAll(U"fox", U"cat"); });
    expectHandedOverOpened(storm);
    EXPECT_EQ(count, 40000);
    ASSERT_TRUE(replaced->isVisible());
    EXPECT_EQ(replaced->getDoc()->getParagraphCount(), 40001);
    EXPECT_EQ(TextUtil::toUtf8(replaced->getDoc()->getParagraph(39999)->getText(false)), "the quick cat 39999");

    // What the storm sent, and what came of it.
    std::printf("storm (seed %u): %d keys, %d clicks, %d window manager closes, %d drops, %d hand-overs; "
                "%d save questions\n",
                unsigned(kSeed), storm.sent[Storm::Key], storm.sent[Storm::Click],
                storm.sent[Storm::WindowManagerClose], storm.sent[Storm::Drop], storm.sent[Storm::HandOverKind],
                questions);
    for (int kind = 0; kind < Storm::Kinds; ++kind)
        EXPECT_GT(storm.sent[kind], 0) << "kind " << kind << " never sent";
    EXPECT_EQ(storm.dropsTaken, 0) << "a drop in the middle of the work was taken";
    for (winScriptEditor* editor : {beside, onAir, replaced})
        EXPECT_FALSE(holdsText(editor, "DROPPED"));
    for (const QString& message : told)
        EXPECT_FALSE(message.contains(QStringLiteral("under way"))) << message.toStdString();
}

} // namespace
