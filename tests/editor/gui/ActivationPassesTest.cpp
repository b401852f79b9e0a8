// The passes that run on an editor window's activation, focus and timers
// (the menu enabling pass, the interface update, the tabs and the Setup
// preview, the script list, the spelling and font-size timers, the
// announced settings) meet the text in every state a user can catch it
// in: at every step of a long load (a text file's slices as they are read
// and its paragraphs as they are laid out; every pause of a native script's
// load), emptied, and replaced by a document of its own. None of them may crash or fail, and the load ends whole.

#include "ScriptLoadFixture.h"

#include "app/menus/VelorinMenuBar.h"
#include "editor/window/ccScriptList.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FormattedText.h"

#include <QAction>
#include <QTimer>

namespace {

class ActivationPassesTest : public ScriptLoadProgressTest {
protected:
    static std::vector<QPointer<winScriptEditor>> editors()
    {
        std::vector<QPointer<winScriptEditor>> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<winScriptEditor*>(w); editor && editor->Script())
                found.emplace_back(editor);
        return found;
    }

    // Every pass on every editor window, as the event loop would run them:
    // activation and deactivation, the menu bar's pass, the interface
    // timer, the tabs (the Setup page makes and refreshes the preview), the
    // script list, the timers, the announced settings.
    void runEveryPass(const char* when)
    {
        SCOPED_TRACE(when);
        ++rounds;
        const auto windows = editors();
        for (const QPointer<winScriptEditor>& editor : windows) {
            if (!editor)
                continue;
            EXPECT_NO_THROW({
                QApplication::setActiveWindow(editor);
                editor->runCommand(QStringLiteral("EnableMenuItems"));
                VelorinMenuBar::instance().enableMenuItems();
                editor->UpdateUI();
                editor->UpdateUITimerAction();
                editor->UpdateStyleControls();
                editor->RefreshScriptList();
                editor->SetTabPanel(2);
                editor->SetTabPanel(1);
                editor->SpellCheckTimerAction();
                editor->FontSizeTimerAction();
                editor->PreferencesChanged();
                editor->setWindowTitle(editor->windowTitle());
                for (const QPointer<winScriptEditor>& other : windows)
                    if (other && other != editor)
                        QApplication::setActiveWindow(other);
            });
        }
    }

    int rounds = 0;
};

TEST_F(ActivationPassesTest, EveryPassAtEveryStepOfALongLoad)
{
    winScriptEditor* first = openScript();
    ASSERT_TRUE(first);
    // While the file's slices are read (the document empty, then half built)...
    const auto read = ScriptLoad::sliceReader;
    ScriptLoad::sliceReader = [&](QIODevice& file, char* into, qint64 most) -> qint64 {
        if (slicesRead % 16 == 0)
            runEveryPass("reading");
        return read(file, into, most);
    };
    // ...and while its paragraphs are laid out.
    int composed = 0;
    FTDocument::composeStepHook() = [&] {
        if (++composed % 25000 == 0)
            runEveryPass("laying out");
    };
    manager.FileOpenRecentAction(bigFile);
    FTDocument::composeStepHook() = {};
    EXPECT_GE(rounds, 10);
    EXPECT_GE(composed, 25000) << "the passes also ran while the text was laid out";

    // The file opened whole in a window of its own.
    ASSERT_EQ(manager.ScriptList().ItemCount(), 2);
    auto* loaded = dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(1)->Editor());
    ASSERT_TRUE(loaded);
    QFile big(bigFile);
    ASSERT_TRUE(big.open(QIODevice::ReadOnly));
    EXPECT_EQ(loaded->getDoc()->getParagraphCount(), big.readAll().count('\n') + 1);
    EXPECT_EQ(loaded->getDoc()->getParagraph(0)->getText(false),
              U"The quick brown fox jumps over the lazy dog, line after line.");
    EXPECT_EQ(view(loaded)->getUndoManager()->getUndoCount(), 0) << "no pass edited the text being built";
    runEveryPass("after the load");

    // A native script: every time the load lets the event loop run (as a
    // timer, an activation or a focus change reaches the windows), while
    // the XML is read and while it is laid out.
    ScriptLoad::sliceReader = read;
    const int before = rounds;
    QTimer pulse;
    pulse.setInterval(0);
    int pulses = 0;
    QObject::connect(&pulse, &QTimer::timeout, [&] {
        if (++pulses % 8 == 0)
            runEveryPass("a native load");
    });
    pulse.start();
    manager.FileOpenRecentAction(longScript(150000));
    pulse.stop();
    EXPECT_GE(rounds - before, 5) << "the passes ran while the native script loaded";
    ASSERT_EQ(manager.ScriptList().ItemCount(), 3);
    auto* native = dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(2)->Editor());
    ASSERT_TRUE(native);
    EXPECT_EQ(native->getDoc()->getParagraphCount(), 150000);
    EXPECT_FALSE(native->Script()->Modified()) << "no pass changed the script being opened";
    EXPECT_EQ(view(native)->getUndoManager()->getUndoCount(), 0);
}

TEST_F(ActivationPassesTest, EveryPassOnAnEmptiedAndOnAReplacedDocument)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    FormattedText* text = view(editor);
    const std::shared_ptr<FTDocument> original = editor->getDoc();

    // Emptied: no paragraph at all, with the caret and a selection named
    // before.
    original->selectAll();
    original->clearParagraphs();
    ASSERT_EQ(original->getParagraphCount(), 0);
    runEveryPass("emptied");
    EXPECT_EQ(original->getParagraphCount(), 0) << "no pass edits a document it cannot read";

    // Replaced: the view holds a new document that has no text yet.
    auto replacement = std::make_shared<FTDocument>(text);
    text->setDoc(replacement);
    runEveryPass("replaced");

    // The text comes back; everything works on it again.
    text->setDoc(original);
    editor->setText(std::string_view("Back again\nA second line"));
    runEveryPass("whole again");
    EXPECT_EQ(editor->getDoc()->getParagraphCount(), 2);
    QAction* single = VelorinMenuBar::instance().item(QStringLiteral("LineSpacing_1"));
    ASSERT_TRUE(single);
    QApplication::setActiveWindow(editor);
    editor->runCommand(QStringLiteral("EnableMenuItems"));
    EXPECT_EQ(single->isChecked(), editor->getDoc()->getParagraph(0)->getLineSpacing() == 1.0);
}

} // namespace
