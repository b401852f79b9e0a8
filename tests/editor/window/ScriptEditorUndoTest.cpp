// The editor's undo history as a user relies on it: a file opens with none,
// and Replace All and Line Spacing are one step each that brings the text
// back exactly while the steps before them stay.

#include "CloseEditors.h"
#include "app/convert/mWord.h"
#include "app/files/ImageFileTypes.h"
#include "app/files/ImportFileTypes.h"
#include "app/files/VelorinFileTypes.h"
#include "app/recents/mRecents.h"
#include "app/scripts/ScriptDialogs.h"
#include "app/scripts/ScriptWindows.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "app/scripts/mPrompter.h"
#include "app/settings/ZRB_Preferences.h"
#include "editor/view/ftcScriptEditor.h"
#include "editor/window/winScriptEditor.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives editor windows through the script manager and compares the document's XML before and
// after undo and redo, so that lost formatting shows as well as lost text. newScript points the
// shared view at the newest editor, and the other helpers read that view, so it has to be called
// before them. roundTrip carries the main check and the tests hand it the command to try. Alerts
// are collected in a list instead of being shown, so a failed file opening cannot stop a test on a
// dialog.
class ScriptEditorUndoTest : public ::testing::Test {
protected:
    ScriptEditorUndoTest()
    {
        ZRB_Preferences::Reset();
        ImportFileTypes::initialize();
        VelorinFileTypes::initialize();
        ImageFileTypes::initialize();
        winScriptEditor::registerFactory();
        mPrompter::setStandByHooks([](QWidget*) {}, [] {});
        // Answers 1 at once and keeps the message. The lambda holds this fixture's address, so the
        // destructor has to put the default dialogs back before the fixture is gone.
        ScriptDialogs::alert = [this](int, const QString& message, const QString&, const QString&, const QString&,
                                      const QString&) {
            alerts << message;
            return 1;
        };
    }

    ~ScriptEditorUndoTest() override
    {
        closeEveryEditor(manager);
        // The opening test leaves files of a temporary folder in the recent list; they are dropped
        // so that they do not reach the next test.
        mRecents::ClearRecentsMenu_Action(nullptr);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScriptDialogs::restoreDefaults();
        ScriptWindows::setEditorFactory({});
        mPrompter::setStandByHooks({}, {});
        // The program that was set lies in the temporary folder, which is removed with the
        // fixture.
        mWord::setConverterProgram({});
        ZRB_Preferences::Reset();
    }

    // A new script holding the text (paragraphs split at '\r'), with no history.
    winScriptEditor* newScript(const Text& text)
    {
        manager.FileNewAction();
        const int32_t n = manager.ScriptList().ItemCount();
        auto* editor = n > 0 ? dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(n - 1)->Editor()) : nullptr;
        if (!editor)
            return nullptr;
        // From here on the helpers work on this editor; a second call moves them to the newer one.
        view = editor->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"));
        editor->setText(text);
        view->update(true, true);
        return editor;
    }

    // Dereferences the view, which is null until newScript has succeeded.
    FTCUndoManager& undo() { return *view->getUndoManager(); }
    std::string xml() { return view->getDoc()->getXML(); }
    std::string undoName() { return TextUtil::toUtf8(undo().getUndoName()); }

    // An earlier edit of the user's: the first word made bold.
    void boldFirstWord()
    {
        // Three characters are the whole first word in the texts used here, "The" and "one".
        view->selectSegment(0, 0, 0, 3);
        view->changeBoldStyle();
        // Leaves no selection behind, so the command under test does not start from the bold word.
        view->deselectAll();
    }

    // The round trip: the earlier edit, then the command as one step
    // (undone to exactly the text before it, redone to exactly the text
    // after it), and the earlier edit still undoable after it.
    void roundTrip(const std::function<void()>& command, const char* name)
    {
        const std::string original = xml();
        boldFirstWord();
        const std::string beforeCommand = xml();
        // Without a visible change here the comparisons after undo would pass without proving
        // anything; the same holds for the check after the command.
        ASSERT_NE(beforeCommand, original);
        command();
        const std::string afterCommand = xml();
        ASSERT_NE(afterCommand, beforeCommand);
        EXPECT_EQ(undoName(), name);

        view->editUndoAction();
        EXPECT_EQ(xml(), beforeCommand);
        // The name of the next step to undo is again the earlier edit's, so the command took up
        // one step and not several.
        EXPECT_EQ(undoName(), "Bold");
        view->editUndoAction();
        EXPECT_EQ(xml(), original);
        // Two undos empty the history, which shows that it held exactly the bold edit and the
        // command. This needs a script that began with no history.
        EXPECT_FALSE(undo().isUndoable());

        view->editRedoAction();
        EXPECT_EQ(xml(), beforeCommand);
        view->editRedoAction();
        EXPECT_EQ(xml(), afterCommand);
        EXPECT_FALSE(undo().isRedoable());
    }

    // Declared before the manager and so destroyed after it: the folder outlives the scripts
    // opened from it.
    QTemporaryDir temp;
    clsScriptManager manager;
    ftcScriptEditor* view = nullptr;
    QStringList alerts;
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    // A file that cannot be opened gives empty bytes; the RTF sample would then fail the later
    // check on the length of the opened text.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(ScriptEditorUndoTest, AnOpenedFileStartsWithNoHistory)
{
    const QString rtfSample = QStringLiteral(VELORIN_TEST_DATA_DIR "/convert/sample.rtf");
    // A stand-in converter: the sample RTF as the Word document's conversion.
    const QString converter = temp.filePath("converter");
    // The script picks the folder that follows --outdir and, once the loop ends, still has the
    // last argument in a, which it takes as the input file. For speech.docx it copies the sample
    // to speech.rtf in that folder, so the content of the .docx is never read.
    writeFile(converter, "#!/bin/sh\noutdir=''; prev=''\nfor a in \"$@\"; do\n"
                         "  [ \"$prev\" = --outdir ] && outdir=\"$a\"\n  prev=\"$a\"\ndone\n"
                         "name=$(basename \"$a\"); cp '" + rtfSample.toUtf8() + "' \"$outdir/${name%.*}.rtf\"\n");
    // The program is started as a file of its own, so it needs the right to execute.
    QFile::setPermissions(converter, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    mWord::setConverterProgram(converter);

    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"speech.rtf", readFile(rtfSample)},
        {"speech.txt", "Good evening.\nHere is the news."},
        {"speech.docx", "stands in for a Word document"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString path = temp.filePath(f.name);
        writeFile(path, f.bytes);
        // The count before opening is also the index of the script about to be added.
        const int32_t before = manager.ScriptList().ItemCount();
        manager.FileOpenRecentAction(path);
        ASSERT_EQ(manager.ScriptList().ItemCount(), before + 1);
        auto* editor = dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(before)->Editor());
        ASSERT_TRUE(editor);
        FormattedText* opened = editor->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"));
        ASSERT_TRUE(opened);
        // The text arrived, shown with the editor's margins, and no step waits.
        EXPECT_GT(opened->getDoc()->getText().size(), 10u);
        // The margin is set on the document while the file is opened, and the checks after it make
        // sure that this left no step either.
        EXPECT_DOUBLE_EQ(opened->getDoc()->getLeftMargin(), 0.1);
        EXPECT_FALSE(opened->getUndoManager()->isUndoable());
        EXPECT_FALSE(opened->isUndoActionAvailable());
    }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(" | ").toStdString();
}

TEST_F(ScriptEditorUndoTest, ReplaceAllIsOneStepThatBringsEveryReplacedTextBack)
{
    // Matching ignores letter case, so "cat" finds three places, CAT among them. "cat " with its
    // space finds two, since CAT is followed by a full stop. Replacing "cat" with "cats" also
    // counts 3: the inserted text is not searched again. A '\r' in the replacement splits the
    // paragraph, and undo has to join it again.
    const struct {
        const char* what;
        const char32_t* term;
        const char32_t* replacement;
        int count;
        const char* after;
    } cases[] = {
        {"longer, across paragraphs", U"cat", U"tiger", 3, "The tiger sat.\rNo animal here.\rA tiger and a tiger."},
        {"shorter, letter case ignored", U"CAT", U"ox", 3, "The ox sat.\rNo animal here.\rA ox and a ox."},
        {"empty: the occurrences go", U"cat ", U"", 2, "The sat.\rNo animal here.\rA and a CAT."},
        {"holding the term", U"cat", U"cats", 3, "The cats sat.\rNo animal here.\rA cats and a cats."},
        {"one paragraph only", U"animal", U"beast", 1, "The cat sat.\rNo beast here.\rA cat and a CAT."},
        {"a new paragraph in each", U"sat", U"sat\rdown", 1, "The cat sat\rdown.\rNo animal here.\rA cat and a CAT."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a script of its own, because the round trip expects a history that starts
        // empty.
        winScriptEditor* editor = newScript(U"The cat sat.\rNo animal here.\rA cat and a CAT.");
        ASSERT_TRUE(editor);
        roundTrip(
            [&] {
                EXPECT_EQ(editor->ReplaceAll(c.term, c.replacement), c.count);
                EXPECT_EQ(TextUtil::toUtf8(view->getDoc()->getText()), c.after);
            },
            "Replace All");
    }
    // Nothing found: no step.
    winScriptEditor* editor = newScript(U"The cat sat.");
    ASSERT_TRUE(editor);
    boldFirstWord();
    EXPECT_EQ(editor->ReplaceAll(U"dog", U"cow"), 0);
    // The bold edit is still the latest step, so the search without a match added nothing.
    EXPECT_EQ(undoName(), "Bold");
}

TEST_F(ScriptEditorUndoTest, LineSpacingIsOneStepThatBringsEachParagraphsSpacingBack)
{
    winScriptEditor* editor = newScript(U"one\rtwo words\rthree");
    ASSERT_TRUE(editor);
    // Paragraphs of different spacings, as a file may bring them.
    view->getDoc()->getParagraph(1)->setLineSpacing(1.5);
    view->update(true, true);
    // The middle paragraph starts at 1.5 and differs from its neighbours, so undo has to give each
    // paragraph its own old value; one common value would not bring the same XML back.
    roundTrip([&] { EXPECT_TRUE(editor->runCommand(QStringLiteral("_LineSpacing_25_Action"))); }, "Line Spacing");

    // A spacing every paragraph has already is no step.
    editor = newScript(U"one\rtwo");
    ASSERT_TRUE(editor);
    boldFirstWord();
    // Both paragraphs of the new script have the same spacing, so the first one's value is what
    // the second has too.
    editor->setLineSpacing(view->getDoc()->getParagraph(0)->getLineSpacing());
    EXPECT_EQ(undoName(), "Bold");
}

} // namespace
