// Text view: what the selection carries (or, without one, what typing at the
// caret would get), answered by the document's queries.

#include "textengine/view/FormattedText.h"

#include "textengine/document/FTDocument.h"

// The queries here leave the answer to the document and supply one themselves only when there is
// none, so they can be called before a document is set. The substitutes are fixed: alignment, font
// size and opacity 0, line spacing 1.0, an empty text, and false for the style tests. The -1
// handed to the document is not what a view without one returns.
int32_t FormattedText::selectionAlignment() { return m_doc ? m_doc->selectionAlignment(-1) : 0; }

double FormattedText::selectionLineSpacing() { return m_doc ? m_doc->selectionLineSpacing(-1.0) : 1.0; }

Text FormattedText::selectionFontName() { return m_doc ? m_doc->selectionFontName(Text()) : Text(); }

int32_t FormattedText::selectionFontSize() { return m_doc ? m_doc->selectionFontSize(-1) : 0; }

double FormattedText::SelectionOpacity() { return m_doc ? static_cast<double>(m_doc->selectionOpacity(-1)) : 0.0; }

Color FormattedText::selectionFontColor(bool& uniform)
{
    // The flag is written on this path too, so the caller can read it after the call whether or
    // not there is a document.
    if (!m_doc) {
        uniform = false;
        return Color(0);
    }
    return m_doc->selectionFontColor(uniform);
}

Color FormattedText::selectionBackgroundColor(bool& uniform)
{
    if (!m_doc) {
        uniform = false;
        // 0xFFFFFF here goes with the 0 that selectionFontColor returns in the same case.
        return Color(0xFFFFFF);
    }
    return m_doc->selectionBackgroundColor(uniform);
}

// selectionBackgroundColor returns a colour in every case, so its result alone does not tell
// whether a background is set; this query does.
bool FormattedText::selectionHasBackgroundColor(bool& uniform)
{
    if (!m_doc) {
        uniform = false;
        return false;
    }
    return m_doc->selectionIsBackgroundColorDefined(uniform);
}

bool FormattedText::selectionBold(bool any) { return m_doc && m_doc->selectionBold(any); }

bool FormattedText::selectionItalic(bool any) { return m_doc && m_doc->selectionItalic(any); }

bool FormattedText::selectionUnderline(bool any) { return m_doc && m_doc->selectionUnderline(any); }

bool FormattedText::selectionStrikethrough(bool any) { return m_doc && m_doc->selectionStrikethrough(any); }

bool FormattedText::selectionSubscript(bool any) { return m_doc && m_doc->selectionSubscript(any); }

bool FormattedText::selectionSuperscript(bool any) { return m_doc && m_doc->selectionSuperscript(any); }

bool FormattedText::selectionMarked(bool any) { return m_doc && m_doc->selectionMarked(any); }

// Without a document inNewWindow keeps the value the caller gave it, so it should be set before
// the call.
Text FormattedText::selectionHyperLink(bool& inNewWindow)
{
    return m_doc ? m_doc->selectionHyperLink(inNewWindow) : Text();
}

// False without a document, and then none of the eight outputs has been written.
bool FormattedText::selectionHyperLinkColor(Color& normal, Color& rollover, Color& visited, Color& disabled,
                                            bool& underlineNormal, bool& underlineRollover, bool& underlineVisited,
                                            bool& underlineDisabled)
{
    return m_doc && m_doc->selectionHyperLinkColor(normal, rollover, visited, disabled, underlineNormal,
                                                   underlineRollover, underlineVisited, underlineDisabled);
}

bool FormattedText::SelectionShadow(Color& colour, double& blur, double& offset, double& angle, double& opacity,
                                    bool any)
{
    return m_doc && m_doc->selectionShadow(colour, blur, offset, angle, opacity, any);
}
