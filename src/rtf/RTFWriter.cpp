/*
 * Gathers paragraphs and groups as contexts, then assembles them into one RTF text. The content
 * setters write to whatever getContext returns, so newParagraph, startGroup and endGroup decide
 * where an attribute lands. getRTF first collects the fonts and colours in use, then writes the
 * tables, which gives each entry its number, and only then the styles and paragraphs, which ask
 * the writer for those numbers while they produce their words. The output grows as pieces in
 * rtfData and is joined at the end.
 */
#include "rtf/RTFWriter.h"

#include "rtf/RTFUtilities.h"
#include "rtf/RTFWriterText.h"

#include <algorithm>

using RTFUtilities::colorKey;

namespace {

// Builds a reference from the style's number and its attribute words. The number is the one last
// stored on the style by writeParagraphStyle or writeCharacterStyle, so the stylesheet has to be
// written before a reference is taken. The attributes come from the style itself, which gets the
// writer passed in for its look-ups.
template <typename Style>
std::string styleReference(const std::vector<std::shared_ptr<Style>>& styles, const Text& name,
                           const char* word, const RTFWriter& writer)
{
    for (const auto& style : styles) {
        if (style && TextUtil::equalsIgnoreCase(style->getStyleName(), name)) {
            std::string out = word;
            out += std::to_string(style->getStyleNumber());
            out += ' ';
            out += style->getAttributes(writer);
            return out;
        }
    }
    return {};
}

} // namespace

RTFWriter::RTFWriter()
    : defaultContext(std::make_unique<RTFContext>())
{
    // The default context is the target until the first newParagraph, so the setters have
    // somewhere to write from the start.
    currentContext = defaultContext.get();
}

RTFWriter::~RTFWriter() = default;

// --- style registry ----------------------------------------------------------

void RTFWriter::addCharacterStyle(std::shared_ptr<RTFCharacterStyle> style)
{
    // Null styles are dropped here, which is why the loops of the assembly can dereference each
    // entry without a check.
    if (style)
        characterStyles.push_back(std::move(style));
}

void RTFWriter::addParagraphStyle(std::shared_ptr<RTFParagraphStyle> style)
{
    if (style)
        paragraphStyles.push_back(std::move(style));
}

std::string RTFWriter::getCharacterStyle(const Text& name) const
{
    return styleReference(characterStyles, name, "\\cs", *this);
}

std::string RTFWriter::getParagraphStyle(const Text& name) const
{
    return styleReference(paragraphStyles, name, "\\s", *this);
}

namespace {

// The pointer returned is still owned by the list. Styles are only ever added to the lists, so it
// stays valid for as long as the writer lives.
template <typename Style>
const Style* styleNamed(const std::vector<std::shared_ptr<Style>>& styles, const Text& name)
{
    for (const auto& style : styles)
        if (style && TextUtil::equalsIgnoreCase(style->getStyleName(), name))
            return style.get();
    return nullptr;
}

} // namespace

const RTFCharacterStyle* RTFWriter::findCharacterStyle(const Text& name) const
{
    return styleNamed(characterStyles, name);
}

const RTFParagraphStyle* RTFWriter::findParagraphStyle(const Text& name) const
{
    return styleNamed(paragraphStyles, name);
}

// --- numbering look-ups ------------------------------------------------------

std::string RTFWriter::getFontNumber(const Text& fontName) const
{
    // The value is the whole word, such as "\f2", once writeFontTable has run; before that a
    // collected font still has an empty value.
    return fontList.lookup(fontName);
}

std::string RTFWriter::getColorNumber(Color color) const
{
    return colorList.lookup(colorKey(color));
}

std::string RTFWriter::GetHyperLinkColorNumber() const
{
    return std::to_string(iHyperlinkColor);
}

// --- structure ---------------------------------------------------------------

void RTFWriter::newParagraph()
{
    // The list holds pointers, so a context keeps its address when the vector grows and
    // currentContext stays valid.
    contextList.push_back(std::make_unique<RTFContext>());
    currentContext = contextList.back().get();
    // Without this reset the setters would go on writing to a group of the previous paragraph.
    subcontext = nullptr;
}

void RTFWriter::startGroup()
{
    // A second call without endGroup simply moves the target to another group of the same
    // paragraph.
    subcontext = &currentContext->newSubcontext();
}

void RTFWriter::endGroup()
{
    subcontext = nullptr;
}

RTFContext& RTFWriter::getContext()
{
    return subcontext ? *subcontext : *currentContext;
}

// --- content -----------------------------------------------------------------

void RTFWriter::addTabStop(double position) { getContext().addTabStop(position); }
void RTFWriter::setAfterSpace(double inches) { getContext().afterSpace = inches; }
void RTFWriter::setAlignment(RTFUtilities::RTFAlignment alignment) { getContext().alignment = alignment; }
void RTFWriter::setBeforeSpace(double inches) { getContext().beforeSpace = inches; }
void RTFWriter::setBold() { getContext().bold = true; }
void RTFWriter::setCharacterStyle(const Text& name) { getContext().characterStyleName = name; }
void RTFWriter::setEffectsComplete() { getContext().effectsComplete = true; }
void RTFWriter::setFirstIndent(double inches) { getContext().firstIndent = inches; }
void RTFWriter::setFont(const Text& name) { getContext().font = name; }
void RTFWriter::setFontSize(int32_t points) { getContext().fontSize = points; }
void RTFWriter::setHyperLink(const Text& target) { getContext().HyperLink = target; }
void RTFWriter::setItalic() { getContext().italic = true; }
void RTFWriter::setLeftMargin(double inches) { getContext().leftMargin = inches; }
void RTFWriter::setLineSpacing(double multiple) { getContext().lineSpacing = multiple; }
void RTFWriter::setPageBreak() { getContext().pageBreak = true; }
void RTFWriter::setParagraphStyle(const Text& name) { getContext().paragraphStyleName = name; }
void RTFWriter::setPicture(const std::string& pictureGroup) { getContext().pictData = pictureGroup; }
void RTFWriter::setRightMargin(double inches) { getContext().rightMargin = inches; }
void RTFWriter::setStrikeThrough() { getContext().strikeThrough = true; }
void RTFWriter::setSubscript(int32_t points) { getContext().setSubscript(points); }
void RTFWriter::setSuperscript(int32_t points) { getContext().setSuperscript(points); }
// Text is escaped on the way in, so the context holds finished RTF. Link targets, font names and
// style names are stored as given.
void RTFWriter::setText(const Text& text) { getContext().text = RTFWriterText::escape(text); }
void RTFWriter::setUnderline() { getContext().underline = true; }

void RTFWriter::setBackgroundColor(Color color)
{
    RTFContext& c = getContext();
    c.backgroundColor = color;
    // The flag tells a colour that was set, black included, from one that never was.
    c.useBackgroundColor = true;
}

void RTFWriter::setForegroundColor(Color color)
{
    RTFContext& c = getContext();
    c.foregroundColor = color;
    c.useForegroundColor = true;
}

void RTFWriter::setParagraphBackgroundColor(Color color)
{
    RTFContext& c = getContext();
    c.paragraphBackgroundColor = color;
    c.useParagraphBackgroundColor = true;
}

// --- document ----------------------------------------------------------------

void RTFWriter::setPageSize(double width, double height)
{
    // Sizes are kept as whole twips from here on: a width of 8.5 inches is stored as 12240.
    docAttributes.pageWidth = RTFUtilities::inchesToTWIPS(width);
    docAttributes.pageHeight = RTFUtilities::inchesToTWIPS(height);
}

void RTFWriter::setDocumentMargins(double left, double right, double top, double bottom)
{
    docAttributes.leftMargin = RTFUtilities::inchesToTWIPS(left);
    docAttributes.rightMargin = RTFUtilities::inchesToTWIPS(right);
    docAttributes.topMargin = RTFUtilities::inchesToTWIPS(top);
    docAttributes.bottomMargin = RTFUtilities::inchesToTWIPS(bottom);
}

// --- assembly ----------------------------------------------------------------

std::string RTFWriter::getRTF()
{
    // Assembling again starts from scratch, so a second call gives the same text.
    rtfData.clear();
    // The order of these steps matters. Collecting must come before the tables, since a look-up
    // throws for an entry that was not collected, and the tables must come before the styles and
    // the content, which need the numbers.
    findFontNames();
    findColors();
    writeProlog();
    writeFontTable();
    writeColorTable();
    writeStylesheet();
    writePreliminaries();
    writeContent();
    // Closes the group that writeProlog opened.
    rtfData.emplace_back("}");

    // Summing the sizes first lets the text be joined with a single allocation.
    size_t size = 0;
    for (const auto& piece : rtfData)
        size += piece.size();
    std::string out;
    out.reserve(size);
    for (const auto& piece : rtfData)
        out += piece;
    return out;
}

void RTFWriter::findFontNames()
{
    fontList.clear();
    defaultContext->findFontNames(fontList);
    for (const auto& context : contextList)
        context->findFontNames(fontList);
    // The empty value is a placeholder that writeFontTable replaces. Entering a font that is
    // already listed leaves its position alone.
    for (const auto& style : characterStyles)
        if (!style->getFontName().empty())
            fontList.set(style->getFontName(), {});
    for (const auto& style : paragraphStyles)
        if (!style->getFontName().empty())
            fontList.set(style->getFontName(), {});
    // The default font is taken out so that it gets no second number. With Arial as default and
    // paragraphs in Arial and Times, only Times stays in the list and becomes font 1, while
    // writeFontTable declares Arial as font 0.
    if (!defaultContext->font.empty())
        fontList.remove(defaultContext->font);
}

void RTFWriter::findColors()
{
    colorList.clear();
    // Black is entered first, so it has number 1 in every document, used or not.
    colorList.set(colorKey(Colors::Black), {});
    defaultContext->findColors(colorList);
    for (const auto& context : contextList)
        context->findColors(colorList);
    for (const auto& style : characterStyles)
        style->findColors(colorList);
    for (const auto& style : paragraphStyles)
        style->findColors(colorList);
}

void RTFWriter::writeProlog()
{
    rtfData.emplace_back("{\\rtf1 \\ansi \\deff0 ");
}

void RTFWriter::writeFontTable()
{
    rtfData.emplace_back("{\\fonttbl ");
    // Font 0 is the document's default font ("\deff0"): only the default
    // context's font may take it. Without one, font 0 stays undeclared, so a
    // reader does not give every run without a font word the first font used.
    int32_t n = 1;
    const Text& defaultFont = defaultContext->font;
    // escapeName writes a semicolon in the name as a hex escape, since a plain one would end the
    // table entry.
    if (!defaultFont.empty())
        rtfData.push_back("{\\f0\\fnil " + RTFWriterText::escapeName(defaultFont) + ";}");
    // keys returns a copy, so changing values inside the loop does not disturb it.
    for (const Text& name : fontList.keys()) {
        const std::string number = std::to_string(n);
        rtfData.push_back("{\\f" + number + "\\fnil " + RTFWriterText::escapeName(name) + ";}");
        fontList.set(name, "\\f" + number);
        ++n;
    }
    // Entered only after the loop, which would otherwise have numbered it again; from here on
    // look-ups of the default font succeed.
    if (!defaultFont.empty())
        fontList.set(defaultFont, "\\f0");
    rtfData.emplace_back("}");
}

void RTFWriter::writeColorTable()
{
    // The lone semicolon is entry 0, the reader's automatic colour, so the listed colours count
    // from 1.
    rtfData.emplace_back("{\\colortbl ;");
    iHyperlinkColor = -1;
    int32_t n = 1;
    for (const Text& key : colorList.keys()) {
        // Keys are "R G B" as RTFUtilities::colorToString gives them.
        const std::string text = TextUtil::toUtf8(key);
        // For "0 128 255" the blanks are at 1 and 5, which gives "0", then three characters from
        // position 2, "128", and the rest from position 6, "255".
        const size_t a = text.find(' ');
        const size_t b = text.find(' ', a + 1);
        const std::string red = text.substr(0, a);
        const std::string green = text.substr(a + 1, b - a - 1);
        const std::string blue = text.substr(b + 1);
        rtfData.push_back("\\red" + red + "\\green" + green + "\\blue" + blue + ";");
        // Unlike the font values this is the bare number, because several control words can refer
        // to the same colour.
        colorList.set(key, std::to_string(n));
        if (red == "0" && green == "0" && blue == "255")
            iHyperlinkColor = n;
        ++n;
    }
    // No collected colour was pure blue, so one is appended. With only black and red listed it
    // gets number 3. It is not entered in colorList and is reached through GetHyperLinkColorNumber
    // alone.
    if (iHyperlinkColor == -1) {
        rtfData.emplace_back("\\red0\\green0\\blue255;");
        iHyperlinkColor = n;
    }
    rtfData.emplace_back("}");
}

void RTFWriter::writeStylesheet()
{
    if (characterStyles.empty() && paragraphStyles.empty())
        return;
    rtfData.emplace_back("{\\stylesheet ");
    int32_t number = 0;
    for (const auto& style : paragraphStyles)
        writeParagraphStyle(*style, number++);
    // "\cs0" reads back as text in no character style.
    number = std::max(number, 1);
    for (const auto& style : characterStyles)
        writeCharacterStyle(*style, number++);
    rtfData.emplace_back("}");
}

void RTFWriter::writeParagraphStyle(RTFParagraphStyle& style, int32_t number)
{
    // The number is stored on the style as well as written, so that references made later from the
    // content match the stylesheet.
    style.setStyleNumber(number);
    rtfData.push_back("{\\s" + std::to_string(number) + " ");
    rtfData.push_back(style.getAttributes(*this));
    rtfData.push_back(RTFWriterText::escapeName(style.getStyleName()) + ";}");
}

void RTFWriter::writeCharacterStyle(RTFCharacterStyle& style, int32_t number)
{
    style.setStyleNumber(number);
    // "\*" lets a reader that doesn't know the word skip the group, and "\additive" lays the style
    // over the paragraph's formatting instead of replacing it.
    rtfData.push_back("{\\*\\cs" + std::to_string(number) + " \\additive ");
    rtfData.push_back(style.getAttributes(*this));
    rtfData.push_back(RTFWriterText::escapeName(style.getStyleName()) + ";}");
}

void RTFWriter::writePreliminaries()
{
    const auto piece = [this](const char* word, int32_t twips) {
        rtfData.push_back(word + std::to_string(twips) + " ");
    };
    piece("\\margl", docAttributes.leftMargin);
    piece("\\margr", docAttributes.rightMargin);
    piece("\\margt", docAttributes.topMargin);
    piece("\\margb", docAttributes.bottomMargin);
    piece("\\paperw", docAttributes.pageWidth);
    piece("\\paperh", docAttributes.pageHeight);
}

void RTFWriter::writeContent()
{
    // Each paragraph is a group of its own, so its formatting ends with it, and "\pard" starts it
    // from default paragraph settings. The last one goes without "\par", which would read back as
    // an extra empty paragraph.
    for (size_t i = 0; i < contextList.size(); ++i) {
        rtfData.emplace_back("{\\pard ");
        rtfData.push_back(contextList[i]->getRTF(*this));
        rtfData.emplace_back(i + 1 < contextList.size() ? "\\par}" : "}");
    }
}
