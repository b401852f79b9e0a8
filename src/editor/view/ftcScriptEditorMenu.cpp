// The script editor view's context menu: spelling suggestions for the word at
// the caret, or the edit commands.

#include "editor/spelling/SpellCheckUtilities.h"
#include "editor/spelling/SSCESuggestionList.h"
#include "editor/spelling/SpellingWords.h"
#include "editor/view/ftcScriptEditor.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"

#include <charconv>
#include <string>

namespace {

// A tag of 0 leaves the item's tag text empty, which tagOf later reads back as 0.
Canvas::MenuItem menuItem(const Text& caption, int tag, bool enabled = true)
{
    Canvas::MenuItem item;
    item.text = caption;
    if (tag > 0)
        item.tag = std::to_string(tag);
    item.enabled = enabled;
    return item;
}

Canvas::MenuItem menuSeparator()
{
    Canvas::MenuItem item;
    item.text.assign(1, U'-');
    item.separator = true;
    return item;
}

// The item's tag as a number; 0 for none or one that is not a number.
int tagOf(const Canvas::MenuItem& item)
{
    int tag = 0;
    const char* first = item.tag.data();
    const char* last = first + item.tag.size();
    const auto result = std::from_chars(first, last, tag);
    // The whole text must be a number: "12x" stops before the end and gives 0, as does an empty
    // tag. No command has tag 0, so such an item does nothing when chosen.
    return result.ec == std::errc() && result.ptr == last ? tag : 0;
}

} // namespace

bool ftcScriptEditor::raiseConstructContextualMenu(std::vector<Canvas::MenuItem>& menu, int, int)
{
    // The spelling menu replaces the edit commands. When it answers false it has added nothing, so
    // the list below starts clean.
    if (ConstructSpellCheckMenu(menu))
        return true;
    menu.push_back(menuItem(U"Undo", TagUndo, isEditCommandEnabled(TagUndo)));
    menu.push_back(menuItem(U"Redo", TagRedo, isEditCommandEnabled(TagRedo)));
    menu.push_back(menuSeparator());
    menu.push_back(menuItem(U"Cut", TagCut, isEditCommandEnabled(TagCut)));
    menu.push_back(menuItem(U"Copy", TagCopy, isEditCommandEnabled(TagCopy)));
    menu.push_back(menuItem(U"Paste", TagPaste, isEditCommandEnabled(TagPaste)));
    menu.push_back(menuItem(U"Delete", TagDelete, isEditCommandEnabled(TagDelete)));
    menu.push_back(menuSeparator());
    menu.push_back(menuItem(U"Select All", TagSelectAll, isEditCommandEnabled(TagSelectAll)));
    return true;
}

bool ftcScriptEditor::ConstructSpellCheckMenu(std::vector<Canvas::MenuItem>& menu)
{
    const auto doc = getDoc();
    if (!doc)
        return false;
    // The word at the caret is found as the spell check finds its words
    // (Unicode's word boundaries), so the menu offers what was marked: one
    // word of a Japanese or Thai sentence, never the sentence.
    const FTInsertionOffset caret = doc->getInsertionOffset();
    FTInsertionOffset start = FTInsertionOffset::unset(doc);
    FTInsertionOffset end = FTInsertionOffset::unset(doc);
    Text word;
    const auto paragraph = doc->getParagraph(caret.paragraph);
    // Offset 0 can never lie inside a word, since wordAround wants a start before the caret. The
    // test also keeps a negative offset from the cast to size_t.
    if (paragraph && caret.offset > 0) {
        const Text text = paragraph->getText(false);
        // In "a wrod" with the caret at 4, the word found starts at 2 and ends at 6, giving
        // "wrod".
        if (const auto found = SpellingWords::wordAround(text, static_cast<size_t>(caret.offset))) {
            start = FTInsertionOffset(doc, caret.paragraph, static_cast<int32_t>(found->start), false);
            end = FTInsertionOffset(doc, caret.paragraph, static_cast<int32_t>(found->end()), false);
            word = text.substr(found->start, found->length);
        }
    }
    // With no word found, word is still empty and the lookup answers null, which leads to the edit
    // commands. Caret and selection are not touched before this point.
    const auto suggestions = LookupSpellingSuggestions(word);
    if (!suggestions)
        return false;

    // Remembered because Ignore and Learn Word run later and receive only the menu item, not the
    // word.
    sSelectedWord = word;
    doc->deselectAll();
    // Selecting the word marks what a chosen suggestion will replace: ReplaceWord works on the
    // selection, not on sSelectedWord.
    doc->selectSegment(start.paragraph, start.offset, end.paragraph, end.offset);
    update(true, true);

    // An empty list differs from a null one: the word is misspelled but has no proposals, so
    // Ignore and Learn Word are still offered.
    if (suggestions->count() > 0) {
        for (int32_t i = 0; i < suggestions->count(); ++i)
            menu.push_back(menuItem(suggestions->item(i), TagSuggestion));
    } else {
        menu.push_back(menuItem(U"<No Suggestions>", 0));
    }
    menu.push_back(menuSeparator());
    menu.push_back(menuItem(U"Ignore", TagIgnore));
    menu.push_back(menuItem(U"Learn Word", TagLearnWord));
    return true;
}

std::shared_ptr<SSCESuggestionList> ftcScriptEditor::LookupSpellingSuggestions(const Text& word)
{
    SSCESpellChecker& checker = SpellCheckUtilities::getSpellChecker();
    // The empty test comes first, so the checker is never asked about an empty word.
    if (word.empty() || checker.checkWord(word))
        return nullptr;
    std::shared_ptr<SSCESuggestionList> suggestions;
    checker.Suggest(word, 25, suggestions);
    return suggestions;
}

bool ftcScriptEditor::raiseContextualMenuAction(const Canvas::MenuItem& item)
{
    switch (const int tag = tagOf(item)) {
    case TagLearnWord:
        SpellCheckUtilities::learnWord(sSelectedWord);
        break;
    case TagIgnore:
        SpellCheckUtilities::ignoreWord(sSelectedWord);
        break;
    case TagSuggestion:
        // All suggestions share one tag, so the caption itself carries the replacement text.
        ReplaceWord(item.text);
        break;
    default:
        // Select All from the menu selects even a document of one empty
        // paragraph: it runs the command itself, not EditSelectAllAction.
        runEditCommand(tag);
        break;
    }
    return true;
}

void ftcScriptEditor::ReplaceWord(const Text& word)
{
    const auto doc = getDoc();
    // A read-only view keeps its text, as with every other edit.
    if (!doc || ReadOnly)
        return;
    FTInsertionOffset start = doc->getInsertionOffset();
    // Without a selection start and end both stay at the caret and replaced stays empty, which
    // records a pure insertion.
    FTInsertionOffset end = start.clone();
    std::string replaced;
    if (doc->isSelected()) {
        doc->getSelectionRange(start, end);
        // The old content must be read before insertText takes its place, or undo would have
        // nothing to put back.
        replaced = doc->getXML(start, end);
    }
    // The paragraph's attributes are likewise taken before the insertion, so the undo step holds
    // their earlier state.
    const auto paragraph = doc->getParagraph(start.paragraph);
    const FTUtilities::ParagraphAttributes attributes =
        paragraph ? paragraph->getParagraphAttributes() : FTUtilities::ParagraphAttributes();

    insertText(word);

    // The caret after the insertion is taken as the end of the new text. Replacing "wrod" at 2 to
    // 6 with "sword" gives 7, so the step records old end 6 and new end 7.
    const FTInsertionOffset newEnd = doc->getInsertionOffset();
    const std::string inserted = doc->getXML(start, newEnd);
    // Without an undo manager the replacement still stands and is still announced; it just leaves
    // no undo step.
    if (FTCUndoManager* manager = getUndoManager())
        manager->savePaste(start, end, newEnd, replaced, inserted, attributes);
    callTextChanged();
}
