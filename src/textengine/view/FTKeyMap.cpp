/*
 * Turns a key press into an action without keeping anything between calls. The key is looked up in
 * the table first, and only a key without a row can become typed text; this order matters because
 * Return, Tab and Backspace also carry control characters as their text. A key that yields neither
 * comes back as a default Action, whose kind None leaves it to the menus and the parent.
 */
#include "textengine/view/FTKeyMap.h"

namespace {

using Kind = FTKeyMap::Kind;

// One row per editing key: its selectors without a modifier, with Shift,
// with Ctrl and with Shift+Ctrl. An empty selector is a move of its own
// (Home, End, Ctrl+End) given by the row's kinds.
struct KeyRow {
    int key;
    const char* plain;
    const char* shift;
    const char* ctrl;
    const char* shiftCtrl;
};

// The search takes the first row whose key matches, so a key needs exactly one row. Where a
// modifier makes no difference the selector is repeated, because an empty cell is read as a caret
// move and not as "same as plain".
const KeyRow KeyRows[] = {
    {Qt::Key_Left, "moveLeft:", "moveLeftAndModifySelection:", "moveWordLeft:", "moveWordLeftAndModifySelection:"},
    {Qt::Key_Right, "moveRight:", "moveRightAndModifySelection:", "moveWordRight:",
     "moveWordRightAndModifySelection:"},
    {Qt::Key_Up, "moveUp:", "moveUpAndModifySelection:", "moveToBeginningOfParagraph:",
     "moveToBeginningOfParagraphAndModifySelection:"},
    {Qt::Key_Down, "moveDown:", "moveDownAndModifySelection:", "moveToEndOfParagraph:",
     "moveToEndOfParagraphAndModifySelection:"},
    {Qt::Key_Home, "", "", "scrollToBeginningOfDocument:", "moveToBeginningOfDocumentAndModifySelection:"},
    {Qt::Key_End, "", "", "", "moveToEndOfDocumentAndModifySelection:"},
    {Qt::Key_PageUp, "pageUp:", "pageUpAndModifySelection:", "scrollPageUp:", "scrollPageUp:"},
    {Qt::Key_PageDown, "pageDown:", "pageDownAndModifySelection:", "scrollPageDown:", "scrollPageDown:"},
    {Qt::Key_Backspace, "deleteBackward:", "deleteBackward:", "deleteWordBackward:", "deleteWordBackward:"},
    {Qt::Key_Delete, "deleteForward:", "deleteForward:", "deleteWordForward:", "deleteWordForward:"},
    {Qt::Key_Return, "insertNewline:", "insertNewline:", "insertNewline:", "insertNewline:"},
    {Qt::Key_Enter, "insertNewline:", "insertNewline:", "insertNewline:", "insertNewline:"},
    {Qt::Key_Tab, "insertTab:", "insertTab:", "insertTab:", "insertTab:"},
    {Qt::Key_Backtab, "insertBacktab:", "insertBacktab:", "insertBacktab:", "insertBacktab:"},
    {Qt::Key_Escape, "cancelOperation:", "cancelOperation:", "cancelOperation:", "cancelOperation:"},
    {Qt::Key_Insert, "toggleOverwrite:", "toggleOverwrite:", "toggleOverwrite:", "toggleOverwrite:"},
};

// One control character anywhere rejects the whole text. The ranges are those below 0x20, and 0x7F
// to 0x9F; 0xA0, the no-break space, passes.
bool isControlText(const Text& text)
{
    for (char32_t c : text)
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            return true;
    return false;
}

} // namespace

// Works in one pass: "a", CR, LF, "b", LF, "c" becomes "a", CR, "b", CR, "c". A CR standing alone
// is copied by the last branch.
Text FTKeyMap::normaliseLineEndings(const Text& text)
{
    Text out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') {
            out += U'\r';
            // Skips the LF of the pair, which would otherwise add a second CR.
            ++i;
        } else if (text[i] == U'\n') {
            out += U'\r';
        } else {
            out += text[i];
        }
    }
    return out;
}

FTKeyMap::Action FTKeyMap::map(int key, Qt::KeyboardModifiers modifiers, const Text& text)
{
    Action a;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier) || modifiers.testFlag(Qt::MetaModifier);
    // LineStart and LineEnd have no selector to say that the selection extends, so their handler
    // needs this flag.
    a.shift = shift;

    for (const KeyRow& row : KeyRows) {
        if (row.key != key)
            continue;
        // Alt with an editing key belongs to the menus and the window.
        if (alt)
            return {};
        // Shift+Ctrl+Left gives moveWordLeftAndModifySelection:, while Ctrl+Left gives
        // moveWordLeft:.
        const char* selector = shift ? (ctrl ? row.shiftCtrl : row.shift) : (ctrl ? row.ctrl : row.plain);
        // Ctrl+Home and Ctrl+End mean the document: Option reads false there.
        const bool documentKey = key == Qt::Key_Home || key == Qt::Key_End;
        a.option = ctrl && !documentKey;
        if (*selector) {
            a.kind = Kind::Command;
            a.selector = selector;
        } else if (key == Qt::Key_Home) {
            a.kind = Kind::LineStart;
        } else if (ctrl) {
            // Ctrl with an empty selector can only be Ctrl+End here: both Ctrl cells of Home are
            // filled, and so is End's cell for Shift+Ctrl.
            a.kind = Kind::DocumentEnd;
        } else {
            a.kind = Kind::LineEnd;
        }
        return a;
    }

    // A character key with Ctrl or Alt is a menu shortcut.
    if (ctrl || alt || text.empty() || isControlText(text))
        return {};
    a.kind = Kind::InsertText;
    a.text = normaliseLineEndings(text);
    return a;
}

FTKeyMap::Action FTKeyMap::map(const QKeyEvent& event)
{
    return map(event.key(), event.modifiers(), TextUtil::fromQString(event.text()));
}
