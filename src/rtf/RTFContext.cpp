/*
 * Turns a tree of formatting contexts into RTF text. A caller fills in the public fields and hangs
 * groups below a context with newSubcontext. findColors and findFontNames then walk the tree to
 * collect table entries, and getRTF walks it again, asking the writer for the matching numbers.
 * Within one context the order of the words matters, since a later RTF word overrides an earlier
 * one: style words come first, then the context's own words, then the content, then the groups.
 */
#include "rtf/RTFContext.h"

#include "rtf/RTFUtilities.h"
#include "rtf/RTFWriter.h"
#include "rtf/RTFWriterText.h"

using RTFUtilities::appendTwips;
using RTFUtilities::colorKey;

RTFContext::RTFContext() = default;
RTFContext::~RTFContext() = default;

void RTFContext::addTabStop(double position)
{
    tabstops.push_back(position);
}

void RTFContext::setSubscript(int32_t size)
{
    // getRTF looks only at the sign of scriptLevel. A size of 0 or less produces no \fs word, so
    // the size in force stays.
    scriptLevel = -1;
    fontSize = size;
}

void RTFContext::setSuperscript(int32_t size)
{
    scriptLevel = 1;
    fontSize = size;
}

RTFContext& RTFContext::newSubcontext()
{
    // Each context is held by its own pointer, so the returned reference stays valid when the
    // vector grows, for as long as this context lives.
    contextList.push_back(std::make_unique<RTFContext>());
    return *contextList.back();
}

void RTFContext::findColors(RTFWriterDictionary& colors) const
{
    // The use flags decide, not the colour values: a colour that is stored without its flag is
    // neither entered here nor written by getRTF.
    if (useBackgroundColor)
        colors.set(colorKey(backgroundColor), {});
    if (useForegroundColor)
        colors.set(colorKey(foregroundColor), {});
    if (useParagraphBackgroundColor)
        colors.set(colorKey(paragraphBackgroundColor), {});
    for (const auto& sub : contextList)
        sub->findColors(colors);
}

void RTFContext::findFontNames(RTFWriterDictionary& fonts) const
{
    if (!font.empty())
        fonts.set(font, {});
    for (const auto& sub : contextList)
        sub->findFontNames(fonts);
}

std::string RTFContext::getRTF(const RTFWriter& writer) const
{
    std::string out;

    // Paragraph words.
    if (pageBreak)
        out += "\\pagebb ";
    // Style words go out before the context's own, so that an explicit alignment, margin or font
    // below overrides what the style sets.
    if (!paragraphStyleName.empty())
        out += writer.getParagraphStyle(paragraphStyleName);
    if (!characterStyleName.empty()) {
        out += writer.getCharacterStyle(characterStyleName);
        // The off words must follow the style's words to undo them. With a bold italic style and
        // only italic set here, "\b0 " is added. A style the writer does not find adds nothing.
        if (effectsComplete)
            if (const RTFCharacterStyle* style = writer.findCharacterStyle(characterStyleName))
                out += offWords(styleEffects(*style), writer);
    }
    switch (alignment) {
    case RTFUtilities::RTFAlignment::Left: out += "\\ql "; break;
    case RTFUtilities::RTFAlignment::Center: out += "\\qc "; break;
    case RTFUtilities::RTFAlignment::Right: out += "\\qr "; break;
    default: break;
    }
    // Zero means "not set" for spacing, margins and indents: no word is written, and a value from
    // the named style stays in force. Margins and indents may be negative, so they are tested
    // against 0 instead of for being positive.
    if (beforeSpace > 0)
        appendTwips(out, "\\sb", beforeSpace);
    if (afterSpace > 0)
        appendTwips(out, "\\sa", afterSpace);
    if (lineSpacing > 0) {
        out += "\\sl";
        out += std::to_string(RTFUtilities::lineSpacingToTWIPS(lineSpacing));
        out += " \\slmult1 ";
    }
    if (leftMargin != 0)
        appendTwips(out, "\\li", leftMargin);
    if (rightMargin != 0)
        appendTwips(out, "\\ri", rightMargin);
    if (firstIndent != 0)
        appendTwips(out, "\\fi", firstIndent);
    if (useParagraphBackgroundColor) {
        out += "\\cbpat";
        out += writer.getColorNumber(paragraphBackgroundColor);
        out += ' ';
    }

    // Run words: a linked run is one hyperlink field whose result is the
    // text in the run's face, underlined in the link colour. The face is
    // written inside the result so that a bold or sized link keeps its look.
    auto appendFace = [&] {
        if (!font.empty()) {
            // Unlike the colour numbers, the font string gets no control word in front of it here,
            // so it has to bring its own.
            out += writer.getFontNumber(font);
            out += ' ';
        }
        if (fontSize > 0) {
            out += "\\fs";
            // \fs counts half points, so 12 points become "\fs24". Widening to 64 bits first keeps
            // the doubling from overflowing.
            out += std::to_string(2 * static_cast<int64_t>(fontSize));
            out += ' ';
        }
        if (bold)
            out += "\\b ";
        if (italic)
            out += "\\i ";
    };
    auto appendBackground = [&] {
        if (!useBackgroundColor)
            return;
        const std::string n = writer.getColorNumber(backgroundColor);
        // The same number goes into \chcbpat and \cb, so a reader that honours only one of them
        // still shows the background.
        out += "\\chshdng0\\chcbpat";
        out += n;
        out += " \\cb";
        out += n;
        out += ' ';
    };
    if (!HyperLink.empty()) {
        // Three groups open here; the next literal closes the two inner ones and opens the result
        // group, and the final "}}" closes the result and the field. Changing one literal means
        // rebalancing the others.
        out += "{\\field{\\*\\fldinst{HYPERLINK \"";
        out += RTFWriterText::escapeLinkTarget(HyperLink);
        out += "\"}}{\\fldrslt ";
        appendFace();
        if (strikeThrough)
            out += "\\strike ";
        appendBackground();
        out += "\\ul \\cf";
        out += writer.GetHyperLinkColorNumber();
        out += ' ';
        out += text;
        out += "}}";
    } else {
        appendFace();
        if (underline)
            out += "\\ul ";
        if (strikeThrough)
            out += "\\strike ";
        if (useForegroundColor) {
            out += "\\cf";
            out += writer.getColorNumber(foregroundColor);
            out += ' ';
        }
    }

    // A link has already written its background inside the field result, where its text is.
    if (HyperLink.empty())
        appendBackground();
    if (scriptLevel > 0)
        out += "\\super ";
    else if (scriptLevel < 0)
        out += "\\sub ";
    for (double position : tabstops)
        appendTwips(out, "\\tx", position);

    // A picture takes the place of plain text. Link text was written inside the field, so it must
    // not be repeated here.
    if (!pictData.empty())
        out += pictData;
    else if (!text.empty() && HyperLink.empty())
        out += text;

    // A group inherits what the words above switched on, the named styles'
    // effects among them; it switches off again what it does not have itself.
    const Inherited on = inheritedEffects(writer);
    // The off words have to come first in the group, before the words that getRTF writes for it. A
    // plain run in a bold paragraph comes out as "{\b0 text}".
    for (const auto& sub : contextList) {
        out += '{';
        out += sub->offWords(on, writer);
        out += sub->getRTF(writer);
        out += '}';
    }
    return out;
}

std::string RTFContext::offWords(const Inherited& on, const RTFWriter& writer) const
{
    std::string out;
    // Only the context's own fields count here, not its named styles. When a group opens, the
    // style words follow these, so a bold style can still switch bold on again after "\b0".
    if (on.bold && !bold)
        out += "\\b0 ";
    if (on.italic && !italic)
        out += "\\i0 ";
    if (on.underline && !underline && HyperLink.empty())
        out += "\\ulnone ";
    if (on.strikeThrough && !strikeThrough)
        out += "\\strike0 ";
    if (on.textColor && !useForegroundColor && HyperLink.empty()) {
        out += "\\cf";
        out += writer.getColorNumber(Colors::Black);
        out += ' ';
    }
    return out;
}

RTFContext::Inherited RTFContext::styleEffects(const RTFCharacterStyle& style)
{
    // An attribute counts only when it is both defined and on. A text colour with rgb 0 does not
    // count, because offWords resets the colour to black anyway.
    return {style.isBoldDefined() && style.getBold(), style.isItalicDefined() && style.getItalic(),
            style.isUnderlineDefined() && style.getUnderline(),
            style.isStrikeThroughDefined() && style.getStrikeThrough(),
            style.isTextColorDefined() && style.getTextColor().rgb != 0};
}

RTFContext::Inherited RTFContext::inheritedEffects(const RTFWriter& writer) const
{
    // Starts from the context's own flags and adds those of both styles. Flags are only ever
    // raised, so the order of the styles does not matter. A link's automatic underline is left out
    // because it ends with the field's group.
    Inherited on{bold, italic, underline, strikeThrough, useForegroundColor && foregroundColor.rgb != 0};
    auto add = [&on](const RTFCharacterStyle* style) {
        if (!style)
            return;
        const Inherited more = styleEffects(*style);
        on.bold = on.bold || more.bold;
        on.italic = on.italic || more.italic;
        on.underline = on.underline || more.underline;
        on.strikeThrough = on.strikeThrough || more.strikeThrough;
        on.textColor = on.textColor || more.textColor;
    };
    if (!paragraphStyleName.empty())
        add(writer.findParagraphStyle(paragraphStyleName));
    if (!characterStyleName.empty())
        add(writer.findCharacterStyle(characterStyleName));
    return on;
}
