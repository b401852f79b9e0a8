// Text view: the table of text commands. Each selector goes to one group of
// handlers; the handlers read the modifiers of the key being handled, not the
// selector, so some selectors take another key's route on purpose
// ("moveToBeginningOfDocument:" moves one line up like "moveUp:").

#include "textengine/view/FormattedText.h"

#include "textengine/view/FormattedTextKeyHold.h"

#include <string_view>

namespace {

// Turns a text command selector into an action on the view by looking it up in a fixed table and
// switching on the group found there. A row holds the group and two flags; the group picks the
// handler, while the flags adjust scrolling and the shift state around it. A key hold is entered
// before the lookup, and its saved value is handed to the page, scroll, Home and End branches. A
// known command ends by finishing the hold, an unknown one by restoring it.
enum class Group {
    Left,
    Right,
    Down,
    Up,
    DeleteBackward,
    DeleteForward,
    WordRightExtend,
    WordLeftExtend,
    Ignored,
    Newline,
    Tab,
    PageDown,
    PageUp,
    ScrollPageDown,
    ScrollPageUp,
    Home,
    End,
    Cancel,
};

// The flags are positional in the table: a third value sets keepScroll, a fourth extend. A row
// that needs only extend must therefore spell out false first, as "pageDownAndModifySelection:"
// does.
struct CommandRow {
    std::string_view selector;
    Group group;
    // The update timer does not scroll back to the caret afterwards.
    bool keepScroll = false;
    // The page moves: the selection extends (true) or goes (false),
    // whichever modifiers the key had.
    bool extend = false;
};

const CommandRow Commands[] = {
    {"moveLeft:", Group::Left},
    {"moveWordLeft:", Group::Left},
    {"moveLeftAndModifySelection:", Group::Left},
    {"moveRight:", Group::Right},
    {"moveWordRight:", Group::Right},
    {"moveRightAndModifySelection:", Group::Right},
    {"moveDown:", Group::Down},
    {"moveToEndOfLine:", Group::Down},
    {"moveToEndOfParagraph:", Group::Down},
    {"moveToRightEndOfLine:", Group::Down},
    {"moveForward:", Group::Down},
    {"moveDownAndModifySelection:", Group::Down},
    {"moveToEndOfLineAndModifySelection:", Group::Down},
    {"moveToEndOfParagraphAndModifySelection:", Group::Down},
    {"moveToRightEndOfLineAndModifySelection:", Group::Down},
    {"moveUp:", Group::Up},
    {"moveToBeginningOfLine:", Group::Up},
    {"moveToLeftEndOfLine:", Group::Up},
    {"moveToBeginningOfDocument:", Group::Up},
    {"moveToBeginningOfParagraph:", Group::Up},
    {"moveBackward:", Group::Up},
    {"moveUpAndModifySelection:", Group::Up},
    {"moveToBeginningOfLineAndModifySelection:", Group::Up},
    {"moveToLeftEndOfLineAndModifySelection:", Group::Up},
    {"moveToBeginningOfParagraphAndModifySelection:", Group::Up},
    {"deleteBackward:", Group::DeleteBackward},
    {"deleteWordBackward:", Group::DeleteBackward},
    {"deleteForward:", Group::DeleteForward},
    {"deleteWordForward:", Group::DeleteForward},
    {"moveWordRightAndModifySelection:", Group::WordRightExtend},
    {"moveWordLeftAndModifySelection:", Group::WordLeftExtend},
    {"deleteToEndOfLine:", Group::Ignored},
    {"deleteToEndOfParagraph:", Group::Ignored},
    {"deleteToBeginningOfLine:", Group::Ignored},
    {"deleteToBeginningOfParagraph:", Group::Ignored},
    {"yank:", Group::Ignored},
    // The canvas's own command for the Insert key.
    {"toggleOverwrite:", Group::Ignored},
    {"insertNewline:", Group::Newline},
    {"insertNewlineIgnoringFieldEditor:", Group::Newline},
    {"insertTab:", Group::Tab},
    {"insertTabIgnoringFieldEditor:", Group::Tab},
    {"scrollPageDown:", Group::ScrollPageDown, true},
    {"pageDown:", Group::PageDown},
    {"pageDownAndModifySelection:", Group::PageDown, false, true},
    {"scrollPageUp:", Group::ScrollPageUp, true},
    {"pageUp:", Group::PageUp},
    {"pageUpAndModifySelection:", Group::PageUp, false, true},
    {"scrollToBeginningOfDocument:", Group::Home, true},
    {"moveToBeginningOfDocumentAndModifySelection:", Group::Home, true},
    {"scrollToEndOfDocument:", Group::End, true},
    {"moveToEndOfDocument:", Group::End},
    {"moveToEndOfDocumentAndModifySelection:", Group::End, true},
    {"cancelOperation:", Group::Cancel},
};

// The array takes its size from its rows, so adding or removing one stops the build until this
// count is changed too.
static_assert(std::size(Commands) == 53);

// Matches the whole selector, case and trailing colon included, so "moveLeft" finds nothing. The
// first match wins, which means a second row with the same selector would never be reached.
const CommandRow* findCommand(std::string_view selector)
{
    for (const CommandRow& row : Commands)
        if (row.selector == selector)
            return &row;
    return nullptr;
}

} // namespace

// Returns true when the command counts as handled, even if nothing was done for it, and false when
// the hold was not entered or the selector is not in the table.
bool FormattedText::TIC_DoCommand(const std::string& command)
{
    // Tested before the hold is created, so this exit has nothing to undo.
    if (inMouseDownEvent)
        return true;
    KeyHold hold(*this);
    if (!hold.entered())
        return false;
    const CommandRow* row = findCommand(command);
    if (!row) {
        // The hold has already been entered here, so it is given back before the command is
        // refused.
        hold.restore();
        return false;
    }
    bool selectionChanged = false;
    switch (row->group) {
    case Group::Left:
    case Group::WordLeftExtend:
        handleLeftArrowKey();
        selectionChanged = true;
        break;
    case Group::Right:
    case Group::WordRightExtend:
        handleRightArrowKey();
        selectionChanged = true;
        break;
    case Group::Down:
        handleDownArrowKey();
        selectionChanged = true;
        break;
    case Group::Up:
        handleUpArrowKey();
        selectionChanged = true;
        break;
    case Group::DeleteBackward:
        handleBackwardDelete();
        break;
    case Group::DeleteForward:
        handleForwardDelete();
        break;
    // These do nothing but still reach finish() and return true, unlike a selector missing from
    // the table, which returns false.
    case Group::Ignored:
    case Group::Cancel:
        break;
    case Group::Newline:
        callKeyDown(U"\r");
        break;
    case Group::Tab:
        if (AutoComplete)
            handleAutoCompleteKey();
        else
            TIC_InsertText(U"\t", std::nullopt);
        break;
    case Group::PageDown:
    case Group::PageUp: {
        // The page handlers take no extend argument, so the row's choice is passed through the
        // shared shift flag. With "pageDown:" and Shift held, shift is false during the call and
        // true again afterwards.
        const bool shift = keyContext.shift;
        keyContext.shift = row->extend;
        try {
            if (row->group == Group::PageDown)
                HandlePageDown(hold.saved());
            else
                HandlePageUp(hold.saved());
        } catch (...) {
            // keyContext outlives this call, so the real shift state has to go back on the
            // exception path as well.
            keyContext.shift = shift;
            throw;
        }
        keyContext.shift = shift;
        break;
    }
    case Group::ScrollPageDown:
        scrollPage(1, hold.saved());
        break;
    case Group::ScrollPageUp:
        scrollPage(-1, hold.saved());
        break;
    case Group::Home:
        // The saved setting is put back before the key handler runs, not left until finish().
        setInhibitUpdates(hold.saved());
        handleHomeKey();
        break;
    case Group::End:
        setInhibitUpdates(hold.saved());
        handleEndKey();
        break;
    }
    // Only the four arrow branches set this; it runs after the handler, so listeners are called
    // once the move is done, and before the hold is finished.
    if (selectionChanged)
        callSelectionChangedEvent();
    // The flag is inverted: "scrollPageDown:" has keepScroll true and passes false, "pageDown:"
    // passes true.
    hold.finish(!row->keepScroll);
    return true;
}
