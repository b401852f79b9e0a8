/*
 * Adapts the formatted text view for scripts: it supplies the document, answers spelling requests
 * and keeps a table of edit commands indexed by tag. The constructor fills in Undo, Redo and
 * Select All, and setEditCommand can later replace or add entries. Menu items and the Select All
 * action both run through this table, so a replaced binding serves both.
 */
#include "editor/view/ftcScriptEditor.h"

#include "editor/spelling/SpellCheckUtilities.h"
#include "editor/view/clsScriptEditorDoc.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTScrollbar.h"

ftcScriptEditor::ftcScriptEditor(QWidget* parent) : FormattedText(parent) { bindDefaultEditCommands(); }

std::shared_ptr<FTDocument> ftcScriptEditor::raiseNewDocument()
{
    return std::make_shared<clsScriptEditorDoc>(this, BackgroundColor);
}

std::vector<FTSpellCheckWord> ftcScriptEditor::raiseSpellCheckParagraph(const Text& text)
{
    if (!SpellCheckEnabled)
        return {};
    return SpellCheckUtilities::misspelledWords(SpellCheckUtilities::getSpellChecker(), text);
}

std::optional<uint64_t> ftcScriptEditor::spellCheckVersion() const
{
    // The lowest bit carries the switch and the rest the lexicon count, so a change in either
    // gives a new number: count 3 gives 7 when enabled and 6 when disabled.
    return SSCEngine::lexiconChanges() * 2 + (SpellCheckEnabled ? 1 : 0);
}

void ftcScriptEditor::EditSelectAllAction()
{
    const auto doc = getDoc();
    if (!doc)
        return;
    if (doc->getParagraphCount() == 1) {
        const auto only = doc->getParagraph(0);
        if (only && only->getLength() == 0)
            return;
    }
    runEditCommand(TagSelectAll);
}

bool ftcScriptEditor::_EditSelectAll_Action()
{
    EditSelectAllAction();
    return true;
}

void ftcScriptEditor::adjustScrollbars()
{
    FormattedText::adjustScrollbars();
    FTScrollbar* bar = getVScrollbar();
    // A bar of full height 300 becomes 298. A bar of another height is left alone, so a second
    // pass does not shorten it again.
    if (bar && bar->height() == height())
        bar->resize(bar->width(), height() - 2);
}

// --- edit command bindings ----------------------------------------------------------

void ftcScriptEditor::bindDefaultEditCommands()
{
    // Checks its conditions again when run, because runEditCommand does not ask whether the
    // command is available.
    auto undoOrRedo = [this](bool redo) {
        FTCUndoManager* manager = getUndoManager();
        if (ReadOnly || !manager || !getDoc())
            return;
        if (redo)
            manager->redo();
        else
            manager->undo();
        callTextChanged();
        update(true, true);
    };
    auto canUndoOrRedo = [this](bool redo) {
        const FTCUndoManager* manager = getUndoManager();
        return !ReadOnly && manager && (redo ? manager->canRedo() : manager->canUndo());
    };
    // Captured by copy because undoOrRedo and canUndoOrRedo are locals that end with this
    // function, while the stored commands live on.
    setEditCommand(TagUndo, {[=] { undoOrRedo(false); }, [=] { return canUndoOrRedo(false); }});
    setEditCommand(TagRedo, {[=] { undoOrRedo(true); }, [=] { return canUndoOrRedo(true); }});
    setEditCommand(TagSelectAll, {[this] {
                                      if (const auto doc = getDoc()) {
                                          doc->selectAll();
                                          update(true, true);
                                      }
                                  },
                                  {}});
}

void ftcScriptEditor::setEditCommand(int tag, EditCommand command)
{
    // Tags 4 to 10 map to slots 0 to 6; the range check keeps the index inside the array.
    if (tag >= TagUndo && tag <= TagSelectAll)
        m_editCommands[size_t(tag - TagUndo)] = std::move(command);
}

bool ftcScriptEditor::isEditCommandEnabled(int tag) const
{
    if (tag < TagUndo || tag > TagSelectAll)
        return false;
    const EditCommand& command = m_editCommands[size_t(tag - TagUndo)];
    // An unbound command counts as disabled whatever its available function would say.
    return command.run && (!command.available || command.available());
}

void ftcScriptEditor::runEditCommand(int tag)
{
    if (tag < TagUndo || tag > TagSelectAll)
        return;
    const EditCommand& command = m_editCommands[size_t(tag - TagUndo)];
    if (command.run)
        command.run();
}
