#pragma once
// The script editor's text view. On top of the formatted-text view it gives
// every view a clsScriptEditorDoc, checks spelling paragraph by paragraph
// through the process's shared spell checker, builds its own context menu
// (spelling suggestions with "Ignore" and "Learn Word" when the caret sits in
// a misspelled word, the edit commands otherwise), leaves a document of one
// empty paragraph alone on Select All and keeps the vertical bar inside the
// view's frame. It answers four of the base's events itself (NewDocument,
// SpellCheckParagraph, ConstructContextualMenu, ContextualMenuAction), so
// the owner never receives them.
//
// Implementation: ftcScriptEditor.cpp (document, spelling, select all, scroll
// bars, edit command bindings), ftcScriptEditorMenu.cpp (the context menu,
// suggestions and the replacement of a word).

#include "textengine/view/FormattedText.h"

#include <array>
#include <functional>
#include <memory>

class SSCESuggestionList;

class ftcScriptEditor : public FormattedText {
public:
    explicit ftcScriptEditor(QWidget* parent = nullptr);

    // --- context-menu tags ------------------------------------------------------------
    // Each menu item carries one of these as its tag (decimal text); the
    // "<No Suggestions>" item and the separators carry none.
    enum MenuTag : int {
        TagLearnWord = 1,
        TagIgnore = 2,
        TagSuggestion = 3,
        TagUndo = 4,
        TagRedo = 5,
        TagCut = 6,
        TagCopy = 7,
        TagPaste = 8,
        TagDelete = 9,
        TagSelectAll = 10,
    };

    // --- spelling ---------------------------------------------------------------------
    // False: no paragraph is reported misspelled. The spelling menu is offered
    // either way.
    bool SpellCheckEnabled = true;

    // --- select all -------------------------------------------------------------------
    // Selects the whole document unless it is one empty paragraph.
    void EditSelectAllAction();
    // The Edit menu's Select All while the view has the focus: handled.
    bool _EditSelectAll_Action();

    // --- the edit commands the menu runs ------------------------------------------------
    // The menu's Undo ... Select All (tags 4 to 10) run through these
    // bindings: an item is enabled when its command is bound and available.
    // Undo and Redo are bound to the view's undo manager and Select All to the
    // document's select-all; Cut, Copy, Paste and Delete need the view's
    // clipboard commands and stay unbound (their items disabled) until the
    // owner binds them with setEditCommand.
    struct EditCommand {
        std::function<void()> run;
        // Empty means always available.
        std::function<bool()> available;
    };
    // A tag outside 4..10 is ignored.
    void setEditCommand(int tag, EditCommand command);
    bool isEditCommandEnabled(int tag) const;
    void runEditCommand(int tag);

    // The word the spelling menu was last built for.
    const Text& selectedWord() const { return sSelectedWord; }
    // Changes with the spell checker's lexicons and with SpellCheckEnabled.
    std::optional<uint64_t> spellCheckVersion() const override;

protected:
    // --- the base's events, answered here -----------------------------------------------
    std::shared_ptr<FTDocument> raiseNewDocument() override;
    // The misspelled ranges of one paragraph's text; none while
    // SpellCheckEnabled is false.
    std::vector<FTSpellCheckWord> raiseSpellCheckParagraph(const Text& text) override;
    // The spelling menu when the caret lies in a misspelled word, otherwise
    // the edit commands with their enabled states. Always true.
    bool raiseConstructContextualMenu(std::vector<Canvas::MenuItem>& menu, int x, int y) override;
    // Acts on the item's tag; true for every item.
    bool raiseContextualMenuAction(const Canvas::MenuItem& item) override;

    // The base's placement, then a vertical bar as tall as the view is made
    // 2 shorter, so it stays inside the frame.
    void adjustScrollbars() override;

private:
    bool ConstructSpellCheckMenu(std::vector<Canvas::MenuItem>& menu);
    // Null for an empty or correct word, or when the checker has nothing.
    std::shared_ptr<SSCESuggestionList> LookupSpellingSuggestions(const Text& word);
    // Puts the word in place of the selection (or at the caret) as one
    // "Paste" step.
    void ReplaceWord(const Text& word);
    void bindDefaultEditCommands();

    Text sSelectedWord;
    std::array<EditCommand, TagSelectAll - TagUndo + 1> m_editCommands;
};
