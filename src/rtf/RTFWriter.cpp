#include "rtf/RTFWriter.h"

#include "rtf/RTFUtilities.h"

RTFWriter::RTFWriter() = default;
RTFWriter::~RTFWriter() = default;

void RTFWriter::addCharacterStyle(std::shared_ptr<RTFCharacterStyle> style)
{
    characterStyles.push_back(std::move(style));
}

void RTFWriter::addParagraphStyle(std::shared_ptr<RTFParagraphStyle> style)
{
    paragraphStyles.push_back(std::move(style));
}

namespace {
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

std::string RTFWriter::getCharacterStyle(const Text& name) const
{
    return styleReference(characterStyles, name, "\\cs", *this);
}

std::string RTFWriter::getParagraphStyle(const Text& name) const
{
    return styleReference(paragraphStyles, name, "\\s", *this);
}

std::string RTFWriter::getFontNumber(const Text& fontName) const
{
    return fontList.lookup(fontName);
}

std::string RTFWriter::getColorNumber(Color color) const
{
    return colorList.lookup(TextUtil::fromLatin1(RTFUtilities::colorToString(color)));
}

std::string RTFWriter::GetHyperLinkColorNumber() const
{
    return std::to_string(iHyperlinkColor);
}
