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

void clsScriptEditorDoc::setText(const Text& text)
{
    // A big text is seldom anything but legal: it is copied only when
    // something must go (a 200 MB file is 800 MB as code points).
    if (std::all_of(text.begin(), text.end(), isXmlChar))
        FTDocument::setText(text);
    else
        FTDocument::setText(StripIllegalChars(text));
}

void clsScriptEditorDoc::setText(std::string_view utf8)
{
    // Filtered a line at a time as the lines are decoded.
    setTextKeeping(utf8, isXmlChar);
}

void clsScriptEditorDoc::setTextFrom(const std::function<std::string_view()>& next)
{
    setTextKeeping(next, isXmlChar);
}

Text clsScriptEditorDoc::StripIllegalChars(const Text& text)
{
    Text kept;
    kept.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept), isXmlChar);
    return kept;
}
