// The editor window's document and file commands on real windows: loading
// (a rejected document, the default margins), the file commands from the
// file panel and the toolbar, printing to PDF, the edit buttons, and the
// save question before a modified script's window closes, also on Quit.

#include "EditorWindowFixture.h"
#include "ModalDialogSteps.h"
#include "QuestionAnswers.h"

#include "app/application/Velorin.h"
#include "app/scripts/ScriptDialogs.h"
#include "app/ui/ZRB.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/controls/clsScriptEditorToolbar.h"
#include "editor/view/ftcScriptEditor.h"
#include "editor/window/ccScriptFileMenu.h"
#include "editor/window/ccScriptList.h"
#include "platform/system/Errors.h"
#include "textengine/document/FTDocument.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FormattedText.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// One call of the sheet hook, kept for the tests to read afterwards. The fixture fills it from a
// brace list, so the members must stay in the order in which the hook passes its arguments.
struct SheetCall {
    QWidget* window = nullptr;
    int kind = -1;
    QString message, explanation, action, cancel, alternate;
};

// Runs the editor's file commands without a blocking dialog: the constructor puts recording
// functions in place of the sheet, the print dialog and the file dialogs, and they answer from the
// fields below. A test sets the answer, triggers the command, then reads what was recorded. Tests
// about the real save question put realSheet back first.
class ScriptEditorDocumentTest : public EditorWindowFixture {
protected:
    ScriptEditorDocumentTest()
    {
        // The hooks are static and outlast this object, while the replacements capture it. The
        // real ones are kept here so that the destructor can put them back.
        realSheet = winScriptEditor::sheetHook();
        realPrint = winScriptEditor::printDialogHook();
        winScriptEditor::sheetHook() = [this](QWidget* window, int kind, const QString& message,
                                              const QString& explanation, const QString& action,
                                              const QString& cancel, const QString& alternate) {
            sheets.push_back({window, kind, message, explanation, action, cancel, alternate});
            // Read when the question comes, not when the hook is set, so a test can change the
            // answer between two closes: 1 is Save, 2 Cancel, 3 Don't Save.
            return sheetAnswer;
        };
        winScriptEditor::printDialogHook() = [this](QWidget* parent, QPrinter& printer) {
            printParents.push_back(parent);
            // Noted before anything is set on the printer, so it is the orientation the editor
            // handed over.
            printOrientations.push_back(printer.pageLayout().orientation());
            // An empty path plays a cancelled dialog. With a path, the printer is turned to PDF
            // output and true confirms the print.
            if (printTo.isEmpty())
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printTo);
            return true;
        };
        // While saveTo is empty this acts as a cancelled Save As. The count shows that the dialog
        // was asked for at all.
        ScriptDialogs::saveFile = [this](QWidget*, const QString&, const QString&, const QString&, const QString&) {
            ++saveDialogs;
            return saveTo;
        };
        // No file is ever chosen here; the count alone shows that the Open command got this far.
        ScriptDialogs::openFile = [this](QWidget*, const QString&) {
            ++openDialogs;
            return QString();
        };
        // The message text is kept because the routes test recognises the revert question by how
        // it begins.
        ScriptDialogs::alert = [this](int, const QString& message, const QString&, const QString&, const QString&,
                                      const QString&) {
            alerts << message;
            return 2;
        };
    }
    // The order matters: the windows close while the replaced dialogs are still in place, and the
    // real ones return last. Scripts are marked unmodified first, since an unmodified script
    // closes without a question. The loop runs backwards because a closed script leaves the list
    // and would shift those after it.
    ~ScriptEditorDocumentTest() override
    {
        // Closed without questions, then the real dialogs come back.
        for (int32_t i = manager.ScriptList().ItemCount() - 1; i >= 0; --i) {
            const auto script = manager.ScriptList().Item(i);
            script->setModified(false);
            if (IScriptEditorWindow* editor = script->Editor())
                editor->widget()->close();
        }
        // No event loop runs at this point, so objects waiting on deleteLater() are deleted by
        // hand before the hooks change back.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        winScriptEditor::sheetHook() = realSheet;
        winScriptEditor::printDialogHook() = realPrint;
        ScriptDialogs::restoreDefaults();
    }

    // A copy of the evening-news script that the test may overwrite.
    QString scriptCopy()
    {
        const QString copy = folder.filePath(QStringLiteral("news.vl5s"));
        // QFile::copy does not overwrite, and one test may ask for the copy several times, so the
        // earlier one goes first.
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(fixture("evening-news.vl5s"), copy));
        // QFile::copy takes over the permissions of its source; with a read-only fixture the
        // script could not be saved.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        return copy;
    }
    winScriptEditor* openCopy()
    {
        // The user's way in (open, recent files, the command line).
        manager.FileOpenRecentAction(scriptCopy());
        return lastEditor();
    }
    winScriptEditor* newScript()
    {
        manager.FileNewAction();
        return lastEditor();
    }
    // Relies on a new script being added at the end of the list. Gives null when the list is empty
    // or the last editor is of another class, which is why callers assert on the result. The wait
    // makes sure the window is on the screen before a test sends it keys or grabs it.
    winScriptEditor* lastEditor()
    {
        const int32_t n = manager.ScriptList().ItemCount();
        auto* editor = n > 0 ? dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(n - 1)->Editor()) : nullptr;
        if (editor) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
        }
        return editor;
    }
    // Finds the view by its object name. The result is null if that name changes, and the callers
    // use it unchecked.
    static FormattedText* view(winScriptEditor* editor)
    {
        return editor->findChild<FormattedText*>(QStringLiteral("ftcScript"));
    }
    // An edit of the user's: the view reports the change as typing does.
    static void typeInto(winScriptEditor* editor, const Text& text)
    {
        view(editor)->insertText(text);
    }

    // Deleted with its contents when the fixture goes, so the scripts, PDFs and saved copies
    // written into it need no clean-up of their own.
    QTemporaryDir folder;
    winScriptEditor::SheetHook realSheet;
    winScriptEditor::PrintDialogHook realPrint;
    std::vector<SheetCall> sheets;
    // Cancel by default: a question that a test did not prepare for leaves the window open instead
    // of dropping changes.
    int sheetAnswer = 2;
    QString printTo;
    std::vector<QWidget*> printParents;
    std::vector<QPageLayout::Orientation> printOrientations;
    QString saveTo;
    int saveDialogs = 0;
    int openDialogs = 0;
    QStringList alerts;
};

// --- loading ----------------------------------------------------------------------------

TEST_F(ScriptEditorDocumentTest, RejectedXmlEmptiesTheEditorRestoresTheInhibitionAndLeavesTheTimerOff)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    FormattedText* text = view(editor);
    // Both states are tried because a load that simply switched the inhibition off at its end
    // would pass with false and fail with true.
    for (const bool inhibitedBefore : {false, true}) {
        SCOPED_TRACE(inhibitedBefore);
        // Set running first; otherwise finding it off after the failed load would show nothing.
        editor->tmrUpdateUI->setMode(Timer::Mode::Multiple);
        text->setInhibitUpdates(inhibitedBefore);
        // The text breaks off with three elements still open, so it is not well-formed and the
        // parser has to refuse it.
        EXPECT_THROW(editor->setXML("<root><FTDocument lm=\"1\"/><Paragraphs><FTParagraph>"), XmlException);
        // The setter returns the state it replaces. The one call therefore reads the inhibition
        // left by setXML and clears it for the good load below.
        EXPECT_EQ(text->setInhibitUpdates(false), inhibitedBefore) << "the inhibition as it was";
        EXPECT_EQ(editor->tmrUpdateUI->mode(), Timer::Mode::Off);
        // An empty document still has one paragraph, so the count to expect is 1 and not 0.
        EXPECT_EQ(editor->getDoc()->getParagraphCount(), 1);
        EXPECT_TRUE(editor->getDoc()->getText().empty()) << "nothing of the rejected document stays";
        // A good document loads again afterwards, and the timer runs.
        editor->setRTF("{\\rtf1 Back again\\par}");
        EXPECT_EQ(editor->tmrUpdateUI->mode(), Timer::Mode::Multiple);
        EXPECT_NE(editor->getDoc()->getText().find(U"Back again"), Text::npos);
    }
}

TEST_F(ScriptEditorDocumentTest, LoadingSetsTheDefaultMarginsAndLeavesNoUndoStep)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    FormattedText* text = view(editor);
    const auto doc = editor->getDoc();
    const auto margins = [&] {
        return std::vector<double>{doc->getLeftMargin(), doc->getRightMargin(), doc->getTopMargin(),
                                   doc->getBottomMargin()};
    };
    // Four values, in the order left, right, top, bottom. The vectors are compared exactly,
    // without a tolerance.
    const std::vector<double> tenth(4, 0.1);
    // The file's margins are 1 inch: shown at 0.1 inch, and no step to undo.
    EXPECT_EQ(margins(), tenth);
    EXPECT_EQ(text->getUndoManager()->getUndoCount(), 0);
    EXPECT_FALSE(text->isUndoActionAvailable());
    // The same document is written out twice, at 0.1 inch and then at 1 inch, so the two XML loads
    // below differ in the margins they bring.
    const std::string atTenth = editor->getXML();
    doc->setMargins(1.0, 1.0, 1.0, 1.0);
    const std::string atOne = editor->getXML();

    // One way of loading. The functions hold the test's locals by reference, so they may run only
    // inside this test.
    struct Load {
        const char* name;
        std::function<void()> run;
    };
    // RTF gives margins in twips, 1440 to the inch, so the third row brings the same 1 inch as the
    // first. The plain text row brings no margins, and the 1 inch set before the load has to give
    // way.
    const Load loads[] = {
        {"xml with 1 inch", [&] { editor->setXML(atOne); }},
        {"xml with 0.1 inch", [&] { editor->setXML(atTenth); }},
        {"rtf with 1 inch", [&] { editor->setRTF("{\\rtf1\\margl1440\\margr1440\\margt1440\\margb1440 A\\par}"); }},
        {"text", [&] { editor->setText(U"Plain words"); }},
    };
    for (const Load& load : loads) {
        SCOPED_TRACE(load.name);
        // Whatever came before, the load starts from 1 inch and a step in the history.
        doc->setMargins(1.0, 1.0, 1.0, 1.0);
        // Makes a real undo step, which the next line confirms. Without it, a count of 0 after the
        // load would also hold if loading cleared nothing.
        text->InsertTextWithUndo(U"x");
        ASSERT_TRUE(text->isUndoActionAvailable());
        load.run();
        EXPECT_EQ(margins(), tenth);
        EXPECT_EQ(text->getUndoManager()->getUndoCount(), 0);
        EXPECT_FALSE(text->getUndoManager()->isRedoable());
        EXPECT_EQ(editor->tmrUpdateUI->mode(), Timer::Mode::Multiple);
    }
}

// --- file commands ------------------------------------------------------------------------

TEST_F(ScriptEditorDocumentTest, TheFilePanelAndTheToolbarReachTheFileCommands)
{
    Velorin app;  // the print dialog starts from its page set-up
    // A new printer is portrait, so the landscape seen later in the print hook can only have come
    // from this page set-up.
    app.oPageSetupDialog = std::make_unique<QPrinter>(QPrinter::HighResolution);
    app.oPageSetupDialog->setPageOrientation(QPageLayout::Landscape);
    winScriptEditor* editor = openCopy();
    ASSERT_TRUE(editor);
    const std::shared_ptr<clsScript> script = editor->Script();
    clsScriptEditorToolbar* bar = editor->tbr;
    // Makes a function that presses one toolbar item. tbr_Action wants an index, so the item is
    // looked up by pointer at the time of the press. An item missing from the bar triggers
    // nothing, and its row then fails because nothing was reached. The captures are by value
    // because the returned function outlives this call.
    const auto toolbar = [editor, bar](const std::shared_ptr<clsToolbarItem>& item) {
        return [editor, bar, item] {
            for (int32_t i = 0; i < bar->Count(); ++i)
                if (bar->Item(i) == item)
                    editor->tbr_Action(i);
        };
    };
    ccScriptFileMenu* panel = editor->oFileMenu;
    // One way to a command and the one effect expected of it, named by a label that the loop below
    // works out from the recorded calls.
    struct Route {
        const char* source;
        std::function<void()> trigger;
        const char* reached;
    };
    const Route routes[] = {
        {"panel Save", [panel] { panel->Save(panel); }, "saved"},
        {"panel Save As", [panel] { panel->SaveAs(panel); }, "save dialog"},
        {"panel Revert", [panel] { panel->Revert(panel); }, "revert question"},
        {"panel Print", [panel] { panel->PrintScript(panel); }, "print dialog"},
        {"panel New", [panel] { panel->NewScript(panel); }, "new script"},
        {"panel Open", [panel] { panel->OpenFile(panel); }, "open dialog"},
        {"toolbar Save", toolbar(bar->tiSave), "saved"},
        {"toolbar Save As", toolbar(bar->tiSaveAs), "save dialog"},
        {"toolbar Revert", toolbar(bar->tiRevert), "revert question"},
        {"toolbar Print", toolbar(bar->tiPrint), "print dialog"},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.source);
        // Each round needs a changed script, because a save is recognised by the modified mark
        // going away.
        typeInto(editor, U"x");
        ASSERT_TRUE(script->Modified());
        saveDialogs = openDialogs = 0;
        alerts.clear();
        printParents.clear();
        // Taken before the trigger: a higher count afterwards means that New made a script.
        const int32_t scripts = manager.ScriptList().ItemCount();
        route.trigger();
        script->FinishSaving();  // a save is written on the script's writer thread
        // All effects are collected rather than the first one found, so a route that set off two
        // commands gives two labels and fails against the single one expected.
        QStringList reached;
        if (saveDialogs)
            reached << "save dialog";
        if (openDialogs)
            reached << "open dialog";
        if (!printParents.empty())
            reached << "print dialog";
        for (const QString& alert : alerts)
            if (alert.startsWith("Do you want to revert"))
                reached << "revert question";
        if (manager.ScriptList().ItemCount() > scripts)
            reached << "new script";
        // A save leaves no dialog behind, so it is inferred: nothing else happened and the mark is
        // gone. Save As with a cancelled dialog does not get here, as "save dialog" is already in
        // the list.
        if (reached.isEmpty() && !script->Modified())
            reached << "saved";
        EXPECT_EQ(reached, QStringList{route.reached});
        if (!printParents.empty()) {
            EXPECT_EQ(printParents.front(), editor);
            EXPECT_EQ(printOrientations.front(), QPageLayout::Landscape) << "the application's page set-up";
        }
        // The new script's window is not the one under test.
        while (manager.ScriptList().ItemCount() > scripts)
            manager.ScriptList().Item(manager.ScriptList().ItemCount() - 1)->Editor()->widget()->close();
        // The routes hold plain pointers to this editor's panel and toolbar, so the test must not
        // go on once its window has closed.
        ASSERT_TRUE(editor->isVisible());
    }
    // Saving wrote the editor's XML to the file.
    script->Save();
    QFile saved(script->File());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), editor->getXML());
}

TEST_F(ScriptEditorDocumentTest, PrintWritesThePagesOnTheConfirmedPrinterAndNothingWhenCancelled)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    const QString pdf = folder.filePath(QStringLiteral("script.pdf"));
    // printTo is still empty, so the hook answers as if the dialog had been cancelled, and no file
    // may appear.
    editor->runCommand(QStringLiteral("FilePrintAction"));
    EXPECT_EQ(printParents.size(), 1u);
    EXPECT_FALSE(QFile::exists(pdf)) << "cancelled";

    printTo = pdf;
    const auto doc = editor->getDoc();
    // Read between the two prints, so that a margin changed for the printed pages and not put back
    // would show.
    const double left = doc->getLeftMargin();
    editor->runCommand(QStringLiteral("FilePrintAction"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Type /Page")) << "at least one page";
    EXPECT_EQ(doc->getLeftMargin(), left) << "the view is as it was";
    EXPECT_TRUE(view(editor)->isEditViewMode());
}

TEST_F(ScriptEditorDocumentTest, EditButtonsRunTheViewsCommandsAndADisabledOneIgnoresAPress)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    const auto doc = editor->getDoc();
    const Text original = doc->getText();
    // Copy and Cut work on the selection, so the whole text is selected before the first row.
    editor->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"))->_EditSelectAll_Action();
    ASSERT_TRUE(doc->isSelected());
    // One press of a button. The rows form a sequence, so textAfter depends on the rows before it
    // as well as on the row's own command.
    struct Press {
        clsEditorPictureButton* button;
        const char* handler;
        bool enabled;
        bool textAfter;  // the original text is there afterwards (else empty)
    };
    // Traced through: Copy keeps the text, Cut empties it, the disabled Undo leaves it empty, Undo
    // brings it back, Redo empties it again, the disabled Paste changes nothing and the last Paste
    // restores the text from the clipboard. Moving a row changes what the later ones must expect.
    const Press presses[] = {
        {editor->btnCopy, "btnCopy_Action", true, true},  {editor->btnCut, "btnCut_Action", true, false},
        {editor->btnUndo, "btnUndo_Action", false, false}, {editor->btnUndo, "btnUndo_Action", true, true},
        {editor->btnRedo, "btnRedo_Action", true, false},  {editor->btnPaste, "btnPaste_Action", false, false},
        {editor->btnPaste, "btnPaste_Action", true, true},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(std::string(press.handler) + (press.enabled ? "" : " disabled"));
        press.button->setEnabled(press.enabled);
        // The command is expected to be accepted for a disabled button too; whether it did
        // anything is seen in the text.
        EXPECT_TRUE(editor->runCommand(QLatin1String(press.handler)));
        press.button->setEnabled(true);
        EXPECT_EQ(doc->getText() == original, press.textAfter);
        // Being different from the original is not enough: this rules out a text that is only
        // partly removed.
        if (!press.textAfter) {
            EXPECT_TRUE(doc->getText().empty());
        }
    }
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Good evening")));
    EXPECT_TRUE(editor->Script()->Modified()) << "the view's changes mark the script";

    // The toolbar's edit items run the same commands.
    clsScriptEditorToolbar* bar = editor->tbr;
    // Cleared so that the words found on it at the end were put there by the toolbar's items and
    // not by the buttons above.
    QGuiApplication::clipboard()->clear();
    editor->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"))->_EditSelectAll_Action();
    // Again a sequence. After Paste, the first Undo takes the pasted text away and the second
    // takes back the Cut, so the text is there again for Delete to remove.
    const std::pair<std::shared_ptr<clsToolbarItem>, bool> items[] = {
        {bar->tiCopy, true}, {bar->tiCut, false},  {bar->tiUndo, true},   {bar->tiRedo, false},
        {bar->tiPaste, true}, {bar->tiUndo, false}, {bar->tiUndo, true}, {bar->tiDelete, false},
    };
    for (const auto& [item, textAfter] : items) {
        // Stays -1 when the item is not on the bar, and the assertion stops the test before that
        // is used as an index.
        int32_t index = -1;
        for (int32_t i = 0; i < bar->Count(); ++i)
            if (bar->Item(i) == item)
                index = i;
        ASSERT_GE(index, 0);
        SCOPED_TRACE(index);
        // Delete needs a selection, and the undo steps before it are not relied on to leave one.
        if (item == bar->tiDelete)
            editor->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"))->_EditSelectAll_Action();
        editor->tbr_Action(index);
        EXPECT_EQ(doc->getText() == original, textAfter);
    }
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Good evening")));
}

// --- closing ----------------------------------------------------------------------------

TEST_F(ScriptEditorDocumentTest, TheSaveQuestionKeepsTheWindowUnlessSavedOrDontSave)
{
    // One close of a window: the script's state, the answers given and whether the window must
    // survive. dialogGivesFile matters only for a script without a file, as Save on one with a
    // file opens no dialog.
    struct Case {
        const char* name;
        bool saved;        // opened from a file, else a new script
        bool modified;
        int answer;        // 1 Save, 2 Cancel, 3 Don't Save, 0 the sheet ended otherwise
        bool dialogGivesFile;
        bool staysOpen;
    };
    // The two rows for Save on a new script differ only in the dialog. When it is cancelled
    // nothing has been written, so the window must stay; when it gives new.vl5s the script is
    // written there and the window closes.
    const Case cases[] = {
        {"unmodified: no question", true, false, 2, false, false},
        {"new, Cancel", false, true, 2, false, true},
        {"new, Save, dialog cancelled", false, true, 1, false, true},
        {"new, Save, file chosen", false, true, 1, true, false},
        {"saved, Save", true, true, 1, false, false},
        {"saved, Don't Save", true, true, 3, false, false},
        {"saved, Escape or closed otherwise", true, true, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Another window's script list shows whether the script left.
        // (Touched, so that opening a file does not reuse it.)
        winScriptEditor* other = newScript();
        ASSERT_TRUE(other);
        typeInto(other, U"Other");
        winScriptEditor* editor = c.saved ? openCopy() : newScript();
        ASSERT_TRUE(editor);
        // Shared ownership keeps the script alive after its window and its place in the list are
        // gone, so the checks below can still ask it for its file and editor.
        const std::shared_ptr<clsScript> script = editor->Script();
        const QString file = script->File();
        // The file as it was before the edit, for the Don't Save check. A new script has no file,
        // so this stays empty.
        const QByteArray before = file.isEmpty() ? QByteArray() : [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        if (c.modified)
            typeInto(editor, U"Breaking: ");
        ASSERT_EQ(script->Modified(), c.modified);
        const QString title = script->Title();
        // Taken before the close, because afterwards the editor may no longer exist to give it.
        const std::string xml = editor->getXML();
        // Closing the other window at the end of the previous case asked a question too, and that
        // one must not be counted here.
        sheets.clear();
        sheetAnswer = c.answer;
        saveTo = c.dialogGivesFile ? folder.filePath(QStringLiteral("new.vl5s")) : QString();
        // Turns null when the window is deleted, so the state after the close can be read without
        // touching a dead widget.
        QPointer<winScriptEditor> guard(editor);
        editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        if (!c.modified) {
            EXPECT_TRUE(sheets.empty());
        } else {
            ASSERT_EQ(sheets.size(), 1u);
            const SheetCall& s = sheets.front();
            // Compared as an address only, since the window may already be deleted by now.
            EXPECT_EQ(s.window, editor);
            EXPECT_EQ(s.kind, int(ZRB::Question));
            EXPECT_EQ(s.message, QStringLiteral("Do you want to save your changes to \"") + title +
                                     QStringLiteral("\"?"));
            EXPECT_EQ(s.explanation, QStringLiteral("Your changes will be lost if you do not save."));
            // The dots tell the user that Save will go on to ask for a file name.
            EXPECT_EQ(s.action, c.saved ? QStringLiteral("&Save") : QStringLiteral("&Save..."));
            EXPECT_EQ(s.cancel, QStringLiteral("Cancel"));
            EXPECT_EQ(s.alternate, QStringLiteral("&Don't Save"));
        }
        const bool open = guard && guard->isVisible();
        EXPECT_EQ(open, c.staysOpen);
        const QStringList titles = other->oScriptList->titles();
        // Looked up by identity and not by title, as two scripts could share a title.
        bool listed = false;
        for (int32_t i = 0; i < manager.ScriptList().ItemCount(); ++i)
            listed |= manager.ScriptList().Item(i) == script;
        EXPECT_EQ(listed, c.staysOpen);
        if (c.staysOpen) {
            EXPECT_TRUE(script->Modified()) << "the changes are kept";
            EXPECT_TRUE(titles.contains(title)) << titles.join(", ").toStdString();
        } else {
            EXPECT_EQ(script->Editor(), nullptr);
        }
        // The name is asked of the script again because a new one got its file only through the
        // Save As dialog; the name read before the close was empty.
        if (c.answer == 1 && !c.staysOpen) {
            QFile f(script->File());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll().toStdString(), xml) << "the change was saved";
        }
        if (c.answer == 3 && c.saved) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), before) << "Don't Save leaves the file";
        }
        // Clean up quietly for the next case.
        sheetAnswer = 3;
        for (int32_t i = manager.ScriptList().ItemCount() - 1; i >= 0; --i)
            manager.ScriptList().Item(i)->Editor()->widget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The next case starts from an empty list, so nothing left from this one can be counted or
        // reused.
        ASSERT_EQ(manager.ScriptList().ItemCount(), 0);
    }
}

TEST_F(ScriptEditorDocumentTest, TheRealSheetIsWindowModalOnTheEditorAndEscapeKeepsTheWindow)
{
    // Only the sheet becomes real again; the file and print dialogs stay replaced.
    winScriptEditor::sheetHook() = realSheet;
    winScriptEditor* editor = openCopy();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor));
    typeInto(editor, U"Breaking: ");
    // These are filled while the box is open, since after close() returns the box can no longer be
    // relied on to exist.
    bool shown = false;
    QWidget* parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    QString message, explanation;
    QStringList buttons;
    // The close below does not return until the box is answered, so the answer has to come from a
    // timer that fires in the box's own event loop.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = editor->findChild<QMessageBox*>();
        if (!box || !box->isVisible())
            return;
        // Stopped before the key is sent, so that no later tick answers or records a second time.
        poll.stop();
        shown = true;
        parent = box->parentWidget();
        modality = box->windowModality();
        message = box->text();
        explanation = box->informativeText();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    poll.start();
    editor->close();
    poll.stop();
    // If no box came, the values above are still the initial ones and comparing them would tell
    // nothing.
    ASSERT_TRUE(shown);
    EXPECT_EQ(parent, editor);
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_EQ(message, QStringLiteral("Do you want to save your changes to \"news.vl5s\"?"));
    EXPECT_EQ(explanation, QStringLiteral("Your changes will be lost if you do not save."));
    // The order of the buttons in a message box depends on the platform, so they are compared
    // sorted; the ampersand sorts before the letters.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"&Don't Save", "&Save", "Cancel"}));
    EXPECT_TRUE(editor->isVisible()) << "Escape keeps the window";
    EXPECT_TRUE(editor->Script()->Modified());
}

TEST_F(ScriptEditorDocumentTest, QuitAsksTheSameQuestionAndCancelStopsTheQuit)
{
    Velorin app;
    // The services are shared by the whole program, so the old ones are kept and put back at the
    // end. In between, quit only counts and does not end the test process.
    const Velorin::Services saved = Velorin::services();
    int quits = 0;
    Velorin::services().quit = [&] { ++quits; };
    winScriptEditor* editor = openCopy();
    ASSERT_TRUE(editor);
    typeInto(editor, U"Breaking: ");
    QPointer<winScriptEditor> guard(editor);

    sheetAnswer = 2;
    app._FileQuit_Action();
    EXPECT_EQ(sheets.size(), 1u);
    EXPECT_EQ(quits, 0) << "Cancel stops the quit";
    EXPECT_TRUE(guard && guard->isVisible());

    sheetAnswer = 3;
    app._FileQuit_Action();
    // Two in all, as the list was not cleared: the second quit asked again and did not reuse the
    // Cancel.
    EXPECT_EQ(sheets.size(), 2u);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(!guard || !guard->isVisible());
    EXPECT_EQ(manager.ScriptList().ItemCount(), 0);
    Velorin::services() = saved;
}

// A script another program changed on disk: Ctrl+S asks first, in the real
// dialog, and neither Return nor Escape overwrites the other version; only
// the Overwrite button does.
TEST_F(ScriptEditorDocumentTest, ReturnOnTheChangedOnDiskQuestionKeepsTheOtherVersion)
{
    winScriptEditor* editor = openCopy();
    ASSERT_TRUE(editor);
    const QString file = editor->Script()->File();
    typeInto(editor, U"Our words. ");
    // Another program writes its own version beside it and renames it over.
    const QByteArray theirs = QByteArray("<?xml version=\"1.0\"?><root>their version, FTDocument</root>");
    {
        QFile other(folder.filePath(QStringLiteral("other.tmp")));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write(theirs);
    }
    // The system call is used because it replaces an existing file in one step, while
    // QFile::rename refuses when the target exists.
    ASSERT_EQ(::rename(QFile::encodeName(folder.filePath(QStringLiteral("other.tmp"))).constData(),
                       QFile::encodeName(file).constData()),
              0);
    // Opens the file anew at each call, so it gives what is on disk now and not what an earlier
    // row saw.
    const auto onDisk = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    // The Overwrite row has to stay last: it replaces the other version and clears the modified
    // mark, both of which the rows before it need for the question to come up.
    const struct {
        const char* what;
        std::function<void(QMessageBox&)> answer;
        bool overwrites;
    } rows[] = {
        {"Return", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, false},
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Enter); }, false},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {"the Overwrite button",
         [](QMessageBox& box) {
             for (QAbstractButton* b : box.buttons())
                 if (b->text() == QStringLiteral("Overwrite"))
                     QTest::mouseClick(b, Qt::LeftButton);
         },
         true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // The dialog of the row before took the activation, and Ctrl+S is sent as a key to the
        // view, so the editor is made active again.
        ASSERT_TRUE(activate(editor));
        QString defaultCaption, focused;
        QStringList buttons;
        // The first function brings up the dialog, the second inspects it while it is open. Its
        // reading has to come before the answer, which closes the box.
        runOnModalDialog<QMessageBox>(
            [&] { QTest::keyClick(view(editor), Qt::Key_S, Qt::ControlModifier); },
            [&](QMessageBox& box) {
                buttons.clear();
                for (QAbstractButton* b : box.buttons())
                    buttons << b->text();
                defaultCaption = box.defaultButton() ? box.defaultButton()->text() : QString();
                // The focus widget is known only as a plain QWidget, so its caption is read
                // through the property system.
                focused = box.focusWidget() ? box.focusWidget()->property("text").toString() : QString();
                const QImage shot = box.grab().toImage();
                shot.save(outputPath(QStringLiteral("changed-on-disk-question.png")));
                // The default button is drawn as the default: its frame is
                // not the one of the Overwrite button beside it.
                QPushButton* cancel = box.defaultButton();
                QAbstractButton* overwrite = nullptr;
                for (QAbstractButton* b : box.buttons())
                    if (b->text() == QStringLiteral("Overwrite"))
                        overwrite = b;
                // Without a default button or an Overwrite button the drawing cannot be compared.
                // The checks on the captions below report that instead.
                if (cancel && overwrite) {
                    const QImage c = cancel->grab().toImage(), o = overwrite->grab().toImage();
                    // Samples the second pixel row at the middle of the top edge, clear of corners
                    // and caption: for a button 80 pixels wide that is the point 40, 1.
                    EXPECT_NE(c.pixel(c.width() / 2, 1), o.pixel(o.width() / 2, 1))
                        << "the default button's frame is drawn apart";
                }
                r.answer(box);
            });
        // The file is written on the script's writer thread: its end first.
        editor->Script()->FinishSaving();
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"Cancel", "Overwrite", "Save Elsewhere"}));
        EXPECT_EQ(defaultCaption, QStringLiteral("Cancel"));
        EXPECT_EQ(focused, QStringLiteral("Cancel")) << "Return presses the focused button";
        // The fixture's saveFile counts its calls, so 0 shows that no key was taken for Save
        // Elsewhere.
        EXPECT_EQ(saveDialogs, 0) << "no Save Elsewhere either";
        if (r.overwrites) {
            EXPECT_NE(onDisk(), theirs);
            EXPECT_EQ(onDisk().toStdString(), editor->getXML()) << "ours is written";
            EXPECT_FALSE(editor->Script()->Modified());
        } else {
            EXPECT_EQ(onDisk(), theirs) << "the other program's version stays";
            EXPECT_TRUE(editor->Script()->Modified());
        }
    }
}

// Quit asks about every changed script before it closes any window: Cancel
// on a question leaves every window open, the unchanged ones too, and an
// answer given before the Cancel is forgotten with it.
TEST_F(ScriptEditorDocumentTest, QuitThenCancelLeavesEveryWindowOpen)
{
    // QuestionAnswers presses buttons on real message boxes, so the recording sheet must not stand
    // in front of them.
    winScriptEditor::sheetHook() = realSheet;
    Velorin app;
    const Velorin::Services saved = Velorin::services();
    int quits = 0;
    Velorin::services().quit = [&] { ++quits; };

    // One changed window among unchanged ones (the file first: an open
    // reuses an untouched untitled window).
    std::vector<QPointer<winScriptEditor>> windows;
    winScriptEditor* changed = openCopy();
    ASSERT_TRUE(changed);
    typeInto(changed, U"Breaking: ");
    windows.emplace_back(changed);
    for (int i = 0; i < 5; ++i)
        windows.emplace_back(newScript());
    for (const auto& w : windows)
        ASSERT_TRUE(w && w->isVisible());
    // A window that was deleted counts as closed, as does one that is merely hidden.
    const auto everyWindowOpen = [&] {
        for (const auto& w : windows)
            if (!w || !w->isVisible())
                return false;
        return true;
    };

    {
        QuestionAnswers answers({QStringLiteral("Cancel")});
        app._FileQuit_Action();
        // Comparing the whole list also shows that none of the five unchanged windows was asked
        // about.
        EXPECT_EQ(answers.asked, QStringList{QStringLiteral("Do you want to save your changes to \"news.vl5s\"?")});
    }
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(everyWindowOpen()) << "Cancel leaves every window as it was";
    EXPECT_TRUE(changed->Script()->Modified());
    EXPECT_EQ(manager.ScriptList().ItemCount(), int32_t(windows.size()));

    // Two changed scripts: Don't Save for one, Cancel for the other. Both
    // windows stay, both changed, and the first asks again on its close.
    winScriptEditor* second = newScript();
    ASSERT_TRUE(second);
    typeInto(second, U"More news. ");
    windows.emplace_back(second);
    {
        // The captions are used in the order in which the questions come, so the Cancel meets a
        // quit that already holds one answer.
        QuestionAnswers answers({QStringLiteral("&Don't Save"), QStringLiteral("Cancel")});
        app._FileQuit_Action();
        EXPECT_EQ(answers.asked.size(), 2);
    }
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(everyWindowOpen());
    EXPECT_TRUE(changed->Script()->Modified());
    EXPECT_TRUE(second->Script()->Modified());
    {
        QuestionAnswers answers({QStringLiteral("Cancel")});
        // If the Don't Save of the stopped quit were still remembered, this window would close
        // without a question and lose its text.
        changed->close();
        EXPECT_EQ(answers.asked.size(), 1) << "the answer of the stopped quit is forgotten";
    }
    EXPECT_TRUE(changed->isVisible());

    // Don't Save for both: every window closes and the program quits.
    {
        QuestionAnswers answers({QStringLiteral("&Don't Save"), QStringLiteral("&Don't Save")});
        app._FileQuit_Action();
        EXPECT_EQ(answers.asked.size(), 2) << "each asked once";
    }
    EXPECT_EQ(quits, 1);
    for (const auto& w : windows)
        EXPECT_TRUE(!w || !w->isVisible());
    Velorin::services() = saved;
}

// Save As starts in the folder of the file a script came from: an imported
// text or RTF file's, an opened script's.
TEST_F(ScriptEditorDocumentTest, SaveAsStartsInTheFolderTheFileCameFrom)
{
    QString startedIn;
    // Takes the place of the fixture's function and notes the folder offered. The empty result
    // cancels, so no script gains a file on the way.
    ScriptDialogs::saveFile = [&](QWidget*, const QString&, const QString& folderShown, const QString&,
                                  const QString&) {
        startedIn = folderShown;
        return QString();  // cancelled
    };
    // A folder of its own below the one that openCopy() uses, so the imported files and the opened
    // script must lead to different places.
    const QString sources = folder.filePath(QStringLiteral("sources"));
    ASSERT_TRUE(QDir().mkpath(sources));
    const struct {
        const char* name;
        QByteArray content;
    } rows[] = {
        {"notes.txt", "Plain words to import.\nA second line.\n"},
        {"notes.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 Formatted words\\par}"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QString file = QDir(sources).filePath(QLatin1String(r.name));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(r.content);
        // Closed before the import, so that the content is out of the buffer and on disk when the
        // program reads it.
        f.close();
        const int32_t before = manager.ScriptList().ItemCount();
        manager.FileOpenRecentAction(file);
        // Each import must add a script of its own: the count goes from 0 to 1 for the text file
        // and from 1 to 2 for the RTF file.
        ASSERT_EQ(manager.ScriptList().ItemCount(), before + 1);
        winScriptEditor* editor = lastEditor();
        ASSERT_TRUE(editor);
        // An imported script has no file to take the folder from, so the place the import came
        // from must have been remembered separately.
        ASSERT_FALSE(editor->Script()->IsSaved()) << "imported";
        // Cleared so that a dialog that does not open shows as an empty folder and not as the
        // right one left from the row before.
        startedIn.clear();
        ASSERT_TRUE(activate(editor));
        editor->FileSaveAsAction();
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link, and the two spellings could then differ for the same place.
        EXPECT_EQ(QFileInfo(startedIn).canonicalFilePath(), QFileInfo(sources).canonicalFilePath());
    }
    winScriptEditor* opened = openCopy();
    ASSERT_TRUE(opened);
    startedIn.clear();
    opened->FileSaveAsAction();
    EXPECT_EQ(QFileInfo(startedIn).canonicalFilePath(), QFileInfo(folder.path()).canonicalFilePath());
}

} // namespace
