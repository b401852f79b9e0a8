#pragma once
// A canvas that also takes the system's text input, as the framework's
// text-input canvas does. Keys arrive in two forms:
// - a text command by selector ("moveLeft:", "insertNewline:",
//   "deleteBackward:", ...) for the editing keys (arrows, Home, End, the page
//   keys, Return, Tab, Backspace, Delete, Escape), through Event_DoCommand;
// - typed text through Event_InsertText with no range.
// Input methods arrive as marked text: Event_SetIncompleteText while text
// is being composed, Event_InsertText with the committed text, or
// Event_DiscardIncompleteText when the composition is abandoned; the input
// method's questions about the text are answered by the Event_* queries.
//
// Ranges (TextRange) count characters from 0 over the view's whole text.
// The selection passed with marked text counts from 0 within that text.
//
// Keys and the menus: a key that the canvas turns into a text command or
// typed text is claimed before the menus see it, so a menu shortcut on the
// same key never fires while the canvas has the focus. Keys with Ctrl (other
// than those the command table maps) or Alt are left to the menus.

#include "platform/draw/Canvas.h"
#include "platform/draw/TextRange.h"

#include <optional>
#include <string>

class QInputMethodEvent;
class QKeyEvent;

class TextInputCanvas : public Canvas {
    Q_OBJECT
public:
    // A rectangle in the canvas's pixels.
    struct Rect {
        int Left = 0;
        int Top = 0;
        int Width = 0;
        int Height = 0;
    };

    explicit TextInputCanvas(QWidget* parent = nullptr);
    ~TextInputCanvas() override;

    // The selector of the text command that a key gives, "" for none. The
    // key is a Qt key code; the modifiers are those of the key event.
    static std::string commandForKey(int key, bool shift, bool option, bool command);

    // --- text and commands --------------------------------------------------
    // Typed or committed text; the range is the text it replaces, none for
    // the selection, the caret or (while composing) the marked text.
    virtual void Event_InsertText(const Text& text, std::optional<TextRange> range) {}
    // A text command; true = handled.
    virtual bool Event_DoCommand(const std::string& command) { return false; }
    virtual bool Event_IsEditable() { return true; }

    // --- marked text ------------------------------------------------------------
    // Text being composed; it replaces the replacement range (none: the
    // marked text pending, else the selection). The selection lies within
    // the text.
    virtual void Event_SetIncompleteText(const Text& text, std::optional<TextRange> replacement,
                                         std::optional<TextRange> selection)
    {
    }
    virtual void Event_DiscardIncompleteText() {}
    virtual std::optional<TextRange> Event_IncompleteTextRange() { return std::nullopt; }

    // --- questions about the text ---------------------------------------------
    virtual int Event_TextLength() { return 0; }
    // The selection, or the caret as a range of length 0.
    virtual TextRange Event_SelectedRange() { return {}; }
    virtual Text Event_TextForRange(std::optional<TextRange> range) { return {}; }
    // Where the range stands on the canvas; may shorten the range to the
    // part that one rectangle covers. None when there is no such place.
    virtual std::optional<Rect> Event_RectForRange(TextRange& range) { return std::nullopt; }
    // The character at a point of the canvas, -1 for none.
    virtual int Event_CharacterAtPoint(int x, int y) { return -1; }
    virtual int Event_BaselineAtIndex(int index) { return 0; }
    // The font of the character at an index; "" and 0 for none.
    virtual Text Event_FontNameAtLocation(int index) { return {}; }
    virtual int Event_FontSizeAtLocation(int index) { return 0; }

    // Tells the input method that the caret, the selection or the text
    // changed, so that it asks its questions again.
    void textInputStateChanged();

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Hands the key on as a command or text; true when it was handled.
    bool handleKey(QKeyEvent* event);
    // The key gives a text command or typed text.
    static bool claimsKey(const QKeyEvent* event);

    // Marked text was handed on and is neither committed nor discarded yet.
    bool m_composing = false;
};
