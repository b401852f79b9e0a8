// Feeds arbitrary bytes to the RTF lexer and to the RTF reader. Neither may
// crash, hang, read outside its buffer, overflow, or let an error escape.

#include "rtf/RTFCharacterStyle.h"
#include "rtf/RTFLexer.h"
#include "rtf/RTFParagraphStyle.h"
#include "rtf/RTFReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Touches everything an import would read during each event.
class TouchingReader : public RTFReader {
public:
    size_t total = 0;

protected:
    void TextSegment(const Text& text) override { total += text.size() + touchState(); }
    void EscapedCharacter(const Text& text) override { total += text.size(); }
    void NewParagraph() override { total += touchState(); }
    void AddPicture(const Picture& picture) override
    {
        total += static_cast<size_t>(picture.width()) * static_cast<size_t>(picture.height()) + touchState();
    }
    void EndOfParsing(const RTFDocumentAttributes& attributes) override
    {
        total += static_cast<size_t>(attributes.pageWidth);
    }

private:
    size_t touchState()
    {
        const RTFStyleAttributes& style = getCurrentStyle();
        const RTFParagraphAttributes& paragraph = getCurrentParagraphAttributes();
        return style.font.font.size() + style.hyperlink.size() + paragraph.tabStops.size()
            + static_cast<size_t>(style.bold) + static_cast<size_t>(style.fontSize & 1);
    }
};

void lexEverything(std::string_view input)
{
    RTFLexer lexer(input);
    RTFLexer::Token token;
    int count = 0;
    while (lexer.NextToken(token)) {
        // Every piece lies inside the buffer.
        for (const RTFLexer::StringRef piece : {token.name, token.value, token.span}) {
            if (piece.start < 0 || piece.length < 0 || piece.start + piece.length > lexer.size())
                __builtin_trap();
        }
        (void)lexer.GetData(token.value);
        (void)lexer.GetText(token.name);
        // Rewinding delivers the same token again.
        if (++count % 5 == 0) {
            lexer.Rewind(token);
            RTFLexer::Token again;
            if (!lexer.NextToken(again) || !(again == token))
                __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    lexEverything(input);

    TouchingReader reader;
    reader.parse(input);
    for (const auto& style : reader.getParagraphStyles())
        reader.total += style->getStyleName().size();
    for (const auto& style : reader.getCharacterStyles())
        reader.total += style->getStyleName().size();
    return 0;
}
