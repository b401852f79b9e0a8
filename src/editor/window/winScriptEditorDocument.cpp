// winScriptEditor: loading, saving, reverting, printing and closing the script.

#include "editor/window/winScriptEditor.h"

#include "app/application/Velorin.h"
#include "app/scripts/ScriptLoad.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "app/ui/ZRB.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/view/ftcScriptEditor.h"
#include "platform/system/Errors.h"
#include "platform/draw/Printer.h"
#include "textengine/document/FTDocument.h"
#include "textengine/undo/FTCUndoManager.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <exception>
#include <new>
#include <optional>
#include <tuple>

namespace {

int windowModalSheet(QWidget* window, int kind, const QString& message, const QString& explanation,
                const QString& action, const QString& cancel, const QString& alternate)
{
    QMessageBox box(window);
    box.setWindowModality(Qt::WindowModal);
    switch (kind) {
    case ZRB::Stop: box.setIcon(QMessageBox::Critical); break;
    case ZRB::Note: box.setIcon(QMessageBox::Information); break;
    case ZRB::Caution: box.setIcon(QMessageBox::Warning); break;
    case ZRB::Question: box.setIcon(QMessageBox::Question); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    box.setText(message);
    box.setInformativeText(explanation);
    QPushButton* actionButton =
        box.addButton(action.isEmpty() ? QStringLiteral("OK") : action, QMessageBox::AcceptRole);
    box.setDefaultButton(actionButton);
    QPushButton* cancelButton = nullptr;
    if (!cancel.isEmpty()) {
        cancelButton = box.addButton(cancel, QMessageBox::RejectRole);
        box.setEscapeButton(cancelButton);
    }
    QPushButton* alternateButton = nullptr;
    if (!alternate.isEmpty())
        alternateButton = box.addButton(alternate, QMessageBox::DestructiveRole);
    box.exec();
    const QAbstractButton* pressed = box.clickedButton();
    if (pressed == nullptr)
        return 0;
    if (pressed == actionButton)
        return 1;
    if (cancelButton != nullptr && pressed == cancelButton)
        return 2;
    if (alternateButton != nullptr && pressed == alternateButton)
        return 3;
    return 0;
}

bool systemPrintDialog(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

winScriptEditor::SheetHook& winScriptEditor::sheetHook()
{
    static SheetHook hook = windowModalSheet;
    return hook;
}

winScriptEditor::PrintDialogHook& winScriptEditor::printDialogHook()
{
    static PrintDialogHook hook = systemPrintDialog;
    return hook;
}

void winScriptEditor::bindDocumentCommands()
{
    setCommand(QStringLiteral("FileSaveAction"), [this] { FileSaveAction(); });
    setCommand(QStringLiteral("FileSaveAsAction"), [this] { FileSaveAsAction(); });
    setCommand(QStringLiteral("FileRevertAction"), [this] { FileRevertAction(); });
    setCommand(QStringLiteral("FilePrintAction"), [this] { FilePrintAction(); });
    setCommand(QStringLiteral("oFileMenu_Save"), [this] { FileSaveAction(); });
    setCommand(QStringLiteral("oFileMenu_SaveAs"), [this] { FileSaveAsAction(); });
    setCommand(QStringLiteral("oFileMenu_Revert"), [this] { FileRevertAction(); });
    setCommand(QStringLiteral("oFileMenu_PrintScript"), [this] { FilePrintAction(); });
    setCommand(QStringLiteral("oFileMenu_NewScript"), [this] {
        if (clsScriptManager* manager = ScriptManager())
            manager->FileNewAction();
    });
    setCommand(QStringLiteral("oFileMenu_OpenFile"), [this] {
        if (clsScriptManager* manager = ScriptManager())
            manager->FileOpenAction();
    });

    // The Home page's edit buttons, and the toolbar's edit items, run the
    // text view's own commands; a button that is disabled ignores a press.
    const auto bindEdit = [this](clsEditorPictureButton* button, const char* handler, const char* item,
                                 std::function<void(FormattedText&)> command) {
        if (button)
            setCommand(QLatin1String(handler), [this, button, command] {
                if (button->isEnabled())
                    command(*m_ftcScript);
            });
        setCommand(QLatin1String(item), [this, command] { command(*m_ftcScript); });
    };
    bindEdit(btnUndo, "btnUndo_Action", "EditUndo", [](FormattedText& view) { view.editUndoAction(); });
    bindEdit(btnRedo, "btnRedo_Action", "EditRedo", [](FormattedText& view) { view.editRedoAction(); });
    bindEdit(btnCut, "btnCut_Action", "EditCut", [](FormattedText& view) { view.editCutAction(); });
    bindEdit(btnCopy, "btnCopy_Action", "EditCopy", [](FormattedText& view) { view.editCopyAction(); });
    bindEdit(btnPaste, "btnPaste_Action", "EditPaste", [](FormattedText& view) { view.editPasteAction(); });
    bindEdit(nullptr, nullptr, "EditClear", [](FormattedText& view) { view.editClearAction(); });

    CancelClose = [this](bool) { return AskSaveChanges(); };
}

bool winScriptEditor::IsFileSaveActionAvailable() const
{
    if (!m_oScript)
        return false;
    return !m_oScript->IsSaved() || m_oScript->Modified();
}

bool winScriptEditor::IsFileSaveAsActionAvailable() const { return m_oScript != nullptr; }

bool winScriptEditor::IsFileRevertActionAvailable() const
{
    return m_oScript && m_oScript->IsSaved() && m_oScript->Modified();
}

// --- the document in and out ------------------------------------------------------------

std::shared_ptr<FTDocument> winScriptEditor::getDoc() { return m_ftcScript->getDoc(); }

std::shared_ptr<FTDocument> winScriptEditor::ReadableDoc() const
{
    if (m_ftcScript == nullptr || Loading())
        return nullptr;
    std::shared_ptr<FTDocument> doc = m_ftcScript->getDoc();
    if (!doc || doc->getParagraphCount() == 0 || doc->isHeldFromLayout())
        return nullptr;
    return doc;
}

std::string winScriptEditor::getXML() { return getDoc()->getXML(); }

void winScriptEditor::SetDefaultMargins() { m_ftcScript->setMargins(0.1, 0.1, 0.1, 0.1); }

namespace {

// The margins a loaded text is shown with are no edit of the user's: a file
// opens with an empty history.
void forgetLoadingSteps(FormattedText& view)
{
    if (FTCUndoManager* undo = view.getUndoManager())
        undo->clear();
}

// Counts a load of the window for its lifetime; a window deleted from the
// event loop of the load is not touched again.
class LoadMark {
public:
    LoadMark(winScriptEditor& window, int& depth) : m_window(&window), m_depth(depth) { ++m_depth; }
    ~LoadMark()
    {
        if (m_window)
            --m_depth;
    }
    LoadMark(const LoadMark&) = delete;
    LoadMark& operator=(const LoadMark&) = delete;

private:
    QPointer<winScriptEditor> m_window;
    int& m_depth;
};

} // namespace

void winScriptEditor::RefreshScript() { m_ftcScript->update(true, true); }

void winScriptEditor::setXML(std::string_view xml)
{
    StopUpdateUI();
    auto loading = std::make_unique<LoadMark>(*this, m_loadDepth);
    m_ftcScript->deleteAll();
    // The view neither lays out nor draws the new text here: the caller
    // refreshes once the script has taken the file.
    const bool inhibited = m_ftcScript->setInhibitUpdates(true);
    try {
        m_ftcScript->setXML(xml);
        SetDefaultMargins();
        forgetLoadingSteps(*m_ftcScript);
        composeHeld();
    } catch (const XmlException&) {
        // Nothing of a rejected document stays in the editor.
        m_ftcScript->setInhibitUpdates(inhibited);
        m_ftcScript->deleteAll();
        throw;
    } catch (...) {
        m_ftcScript->setInhibitUpdates(inhibited);
        throw;
    }
    m_ftcScript->setInhibitUpdates(inhibited);
    loading.reset();
    StartUpdateUI();
}

void winScriptEditor::setRTF(std::string_view rtf)
{
    loadWithoutUpdates([&] { m_ftcScript->setRTF(rtf); });
}

void winScriptEditor::setText(std::string_view utf8)
{
    loadWithoutUpdates([&] { m_ftcScript->setText(utf8); });
}

void winScriptEditor::setTextFrom(const std::function<std::string_view()>& next)
{
    loadWithoutUpdates([&] { m_ftcScript->setTextFrom(next); });
}

void winScriptEditor::setText(const Text& text)
{
    loadWithoutUpdates([&] { m_ftcScript->setText(text); });
}

void winScriptEditor::loadWithoutUpdates(const std::function<void()>& load)
{
    StopUpdateUI();
    auto loading = std::make_unique<LoadMark>(*this, m_loadDepth);
    m_ftcScript->deleteAll();
    // A big text loads while the event loop runs (the windows paint on): the
    // view neither lays out nor draws the part-built text meanwhile.
    const bool inhibited = m_ftcScript->setInhibitUpdates(true);
    const QPointer<winScriptEditor> self(this);
    try {
        load();
        SetDefaultMargins();
        forgetLoadingSteps(*m_ftcScript);
        composeHeld();
    } catch (...) {
        // Also a layout that failed or was cancelled (a load's Cancel while
        // the text is laid out): the view lays out and draws again, and the
        // interface follows it, whatever text the caller leaves in it. A
        // window gone from the event loop of the work is not touched.
        if (self) {
            m_ftcScript->setInhibitUpdates(inhibited);
            loading.reset();
            StartUpdateUI();
        }
        throw;
    }
    m_ftcScript->setInhibitUpdates(inhibited);
    loading.reset();
    m_ftcScript->update(true, true);
    StartUpdateUI();
}

void winScriptEditor::composeHeld()
{
    // The whole text is laid out while the view's updates are still held:
    // the event loop may run between paragraphs (a big text) without the
    // view drawing, or laying out again, a text half laid out.
    const std::shared_ptr<FTDocument> doc = getDoc();
    doc->markAllParagraphsDirty();
    doc->compose();
}

void winScriptEditor::LayOutLongText(const std::function<void()>& layOut)
{
    ScriptLoad load{QString()};
    load.setTitle(QStringLiteral("Laying Out"));
    // The view may go from the event loop the layout runs (its window
    // deleted): the layout stops at its next pause, and nothing touches the
    // view or this window again.
    load.stillWanted = [view = QPointer<FormattedText>(m_ftcScript)] { return !view.isNull(); };
    const QString title = m_oScript && !m_oScript->Title().isEmpty() ? m_oScript->Title() : windowTitle();
    // The layout's own failure goes on to the caller as it is.
    std::exception_ptr failure;
    const ScriptLoad::Outcome outcome = load.run(
        [&] {
            try {
                layOut();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        false, QStringLiteral("Laying out \u201C%1\u201D\u2026").arg(title));
    if (failure)
        std::rethrow_exception(failure);
    if (outcome == ScriptLoad::Outcome::OutOfMemory)
        throw std::bad_alloc();
}

// --- file commands ------------------------------------------------------------------------

void winScriptEditor::FileSaveAction()
{
    // The file is written on the script's writer thread: the window goes
    // on painting and taking keys meanwhile.
    if (const auto script = m_oScript)
        script->StartSave();
}

void winScriptEditor::FileSaveAsAction()
{
    if (const auto script = m_oScript)
        script->StartSaveAs();
}

void winScriptEditor::FileRevertAction()
{
    if (const auto script = m_oScript)
        script->Revert();
}

void winScriptEditor::FilePrintAction()
{
    Printer job;
    QPrinter* printer = job.qprinter();
    // The dialog starts from the page set-up the user chose (File > Page Setup).
    if (Velorin* app = App())
        if (const QPrinter* setup = app->PageSetup())
            printer->setPageLayout(setup->pageLayout());
    if (!printDialogHook() || !printDialogHook()(this, *printer))
        return;
    m_ftcScript->print(&job, -1, -1);
    job.finish();
}

// --- closing ------------------------------------------------------------------------------

bool winScriptEditor::AskBeforeQuit()
{
    if (AskSaveChanges())
        return false;
    // Saved, or Don't Save: the close that follows asks nothing more.
    if (m_oScript && m_oScript->Modified())
        m_oScript->setChangesLetGo(true);
    return true;
}

void winScriptEditor::ForgetQuitAnswer()
{
    if (m_oScript)
        m_oScript->setChangesLetGo(false);
}

bool winScriptEditor::AskSaveChanges()
{
    const auto script = m_oScript;
    // A save under way ends first (closing and quitting wait for it, the
    // progress window saying so once it lasts): what it leaves unsaved is
    // asked about.
    if (script)
        script->FinishSaving();
    if (!script || !script->Modified() || script->ChangesLetGo())
        return false;
    const QString message =
        QStringLiteral("Do you want to save your changes to \"") + script->Title() + QStringLiteral("\"?");
    const QString action = script->IsSaved() ? QStringLiteral("&Save") : QStringLiteral("&Save...");
    // The question brings this window to the front: when the window stays,
    // the one that was in front before (a show playing full screen, whose
    // Quit asked) takes the front and the keyboard back.
    const QPointer<QWidget> front = QApplication::activeWindow();
    Show();
    const int answer = sheetHook() ? sheetHook()(this, ZRB::Question, message,
                                                 QStringLiteral("Your changes will be lost if you do not save."),
                                                 action, QStringLiteral("Cancel"), QStringLiteral("&Don't Save"))
                                   : 0;
    bool keep = true; // Cancel, Escape, or the sheet closed some other way: nothing is lost.
    if (answer == 1)
        keep = !script->Save(); // a failed write or a cancelled file dialog keeps the window and the changes
    else if (answer == 3)
        keep = false;
    if (keep && front && front != this && front->isVisible()) {
        front->raise();
        front->activateWindow();
    }
    return keep;
}
