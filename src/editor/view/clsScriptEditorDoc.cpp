#include "editor/view/clsScriptEditorDoc.h"

#include <algorithm>

namespace {

bool isXmlChar(char32_t c)
{
    return (c >= 0x20 && c <= 0xD7FF) || c == 0x9 || c == 0xA || c == 0xD || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

// The model's text is code points already: there is no encoding to convert
// before the filter.
void clsScriptEditorDoc::insertString(const Text& text, const FTCharacterStyle* style)
{
    FTDocument::insertString(StripIllegalChars(text), style);
}

void clsScriptEditorDoc::setText(const Text& text) { FTDocument::setText(StripIllegalChars(text)); }

Text clsScriptEditorDoc::StripIllegalChars(const Text& text)
{
    Text kept;
    kept.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept), isXmlChar);
    return kept;
}
