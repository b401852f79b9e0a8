#pragma once
// A reader that records every event with the character and paragraph state in
// force when it was raised, for tests of the RTF reader.

#include "platform/text/Text.h"
#include "rtf/RTFReader.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RecordedEvent {
    enum class Type { Start, Text, Escaped, Paragraph, NonbreakingSpace, NonbreakingHyphen, Hyphenation, Picture, End };
    Type type;
    Text text;
    RTFStyleAttributes style;
    RTFParagraphAttributes paragraph;
    std::optional<Picture> picture;
};

class RecordingReader : public RTFReader {
public:
    std::vector<RecordedEvent> events;
    std::optional<RTFDocumentAttributes> document;

    // The document as UTF-8: text and escaped characters as they came, "\n"
    // for a paragraph break, U+00A0 for a non-breaking space, U+2011 for a
    // non-breaking hyphen, U+00AD for an optional hyphen, U+FFFC for a picture.
    std::string plainText() const
    {
        Text out;
        for (const RecordedEvent& e : events) {
            switch (e.type) {
            case RecordedEvent::Type::Text:
            case RecordedEvent::Type::Escaped: out += e.text; break;
            case RecordedEvent::Type::Paragraph: out += U'\n'; break;
            case RecordedEvent::Type::NonbreakingSpace: out += U'\u00A0'; break;
            case RecordedEvent::Type::NonbreakingHyphen: out += U'\u2011'; break;
            case RecordedEvent::Type::Hyphenation: out += U'\u00AD'; break;
            case RecordedEvent::Type::Picture: out += U'\uFFFC'; break;
            default: break;
            }
        }
        return TextUtil::toUtf8(out);
    }

    // The text events that carry text, in order.
    std::vector<const RecordedEvent*> textEvents() const
    {
        std::vector<const RecordedEvent*> out;
        for (const RecordedEvent& e : events) {
            if (e.type == RecordedEvent::Type::Text && !e.text.empty())
                out.push_back(&e);
        }
        return out;
    }

    // The first text event whose text contains the given UTF-8 text.
    const RecordedEvent* find(std::string_view utf8) const
    {
        const Text needle = TextUtil::fromUtf8(utf8);
        for (const RecordedEvent& e : events) {
            if (e.type == RecordedEvent::Type::Text && e.text.find(needle) != Text::npos)
                return &e;
        }
        return nullptr;
    }

    std::vector<Picture> pictures() const
    {
        std::vector<Picture> out;
        for (const RecordedEvent& e : events) {
            if (e.picture)
                out.push_back(*e.picture);
        }
        return out;
    }

    // The paragraph state at each paragraph break, in order.
    std::vector<RTFParagraphAttributes> paragraphBreaks() const
    {
        std::vector<RTFParagraphAttributes> out;
        for (const RecordedEvent& e : events) {
            if (e.type == RecordedEvent::Type::Paragraph)
                out.push_back(e.paragraph);
        }
        return out;
    }

protected:
    void StartOfParsing() override { record(RecordedEvent::Type::Start); }
    void TextSegment(const Text& text) override { record(RecordedEvent::Type::Text, text); }
    void EscapedCharacter(const Text& text) override { record(RecordedEvent::Type::Escaped, text); }
    void NewParagraph() override { record(RecordedEvent::Type::Paragraph); }
    void NonbreakingSpace() override { record(RecordedEvent::Type::NonbreakingSpace); }
    void NonbreakingHyphen() override { record(RecordedEvent::Type::NonbreakingHyphen); }
    void HyphenationPoint() override { record(RecordedEvent::Type::Hyphenation); }
    void AddPicture(const Picture& picture) override
    {
        record(RecordedEvent::Type::Picture);
        events.back().picture = picture;
    }
    void EndOfParsing(const RTFDocumentAttributes& attributes) override
    {
        record(RecordedEvent::Type::End);
        document = attributes;
    }

private:
    void record(RecordedEvent::Type type, const Text& text = {})
    {
        events.push_back(RecordedEvent{type, text, getCurrentStyle(), getCurrentParagraphAttributes(), std::nullopt});
    }
};

inline std::unique_ptr<RecordingReader> readRTF(std::string_view rtf)
{
    auto reader = std::make_unique<RecordingReader>();
    reader->parse(rtf);
    return reader;
}
