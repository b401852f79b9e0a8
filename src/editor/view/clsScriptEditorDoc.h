#pragma once
// The script editor's document. Plain text enters it only as characters that
// an XML document may hold: the script file is the document's XML form, so a
// control character typed, pasted as text or set from code would make a file
// that cannot be read back. Content that arrives as XML or RTF (loading a
// script, the document's own clipboard flavour, RTF import) is not filtered.

#include "textengine/document/FTDocument.h"

class clsScriptEditorDoc : public FTDocument {
public:
    using FTDocument::FTDocument;

    // The text without the characters XML forbids, then the base's insertion.
    void insertString(const Text& text, const FTCharacterStyle* style) override;
    // The text without the characters XML forbids, then the base's setText.
    void setText(const Text& text) override;
    void setText(std::string_view utf8) override;
    void setTextFrom(const std::function<std::string_view()>& next) override;

    // Keeps exactly the code points of XML's Char production: tab, line
    // feed, carriage return, 0x20-0xD7FF, 0xE000-0xFFFD and 0x10000-0x10FFFF.
    // Dropped characters leave no trace; the others keep their order.
    static Text StripIllegalChars(const Text& text);
};
