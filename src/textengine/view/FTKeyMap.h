#pragma once
// How a key press reaches the text view on this platform: one table turns a
// Qt key with its modifiers into a text command (a selector for the view's
// command table), into typed text, or into one of the few moves that have no
// selector (Home and End within a line, Ctrl+End to the document's end).
//
// Modifiers: Ctrl is Option for the editing keys (word and paragraph moves,
// word delete); Ctrl or Alt with a character key leaves the key to the menus;
// AltGr text is text.

#include "platform/text/Text.h"

#include <QKeyEvent>
#include <string>

class FTKeyMap {
public:
    enum class Kind {
        None,         // not the view's key: left to the menus and the parent
        Command,      // a text command: 'selector'
        InsertText,   // typed text: 'text' (line endings already a CR)
        LineStart,    // Home: the caret to its line's start
        LineEnd,      // End: the caret to its line's end
        DocumentEnd,  // Ctrl+End: the caret to the document's end
    };

    struct Action {
        Kind kind = Kind::None;
        std::string selector;
        Text text;
        // The modifier state the handlers read for this key.
        bool shift = false;
        bool option = false;
        bool command = false;
    };

    // The action for a key; text is what the key types.
    static Action map(int key, Qt::KeyboardModifiers modifiers, const Text& text);
    static Action map(const QKeyEvent& event);
    // CR LF and LF become CR.
    static Text normaliseLineEndings(const Text& text);
};
