// The table destinations: font table, colour table and stylesheet, each read
// to the end of its group, and the look-ups through which the body uses them.

#include "rtf/RTFReader.h"

#include "platform/text/NumberText.h"
#include "rtf/RTFCharacterStyle.h"
#include "rtf/RTFParagraphStyle.h"
#include "rtf/RTFUtilities.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

using RTFUtilities::hasDigits;

namespace {

// Takes the first digit times 16 plus the second, so "e9" gives 14 * 16 + 9 = 233. Input that is
// not two characters long gives 0, and a character that is no hex digit counts as 0, so the result
// stays within 0..255.
int hexByte(std::string_view digits)
{
    auto value = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return 0;
    };
    return digits.size() == 2 ? value(digits[0]) * 16 + value(digits[1]) : 0;
}

// The character of a "\u" value already taken into 0..65535 where negative.
char32_t unicodeCharacter(int64_t value)
{
    // Zero, values past the last Unicode code point and lone surrogate halves are not taken as
    // characters; U+FFFD holds their place in the name.
    if (value <= 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0xFFFD;
    return static_cast<char32_t>(value);
}

// The name of a font or style entry: text and escaped bytes up to the ";"
// that ends it, decoded as a whole once the entry's character set is known.
// "\u" characters are taken with their fallback skipped.
class EntryName {
public:
    // Assigning a fresh object clears the text, the pending bytes, a waiting surrogate half, the
    // skip count and the flags together, so nothing of the previous entry runs into this one.
    // Until this is called the add methods ignore their input.
    void start()
    {
        *this = EntryName();
        mOpen = true;
    }
    bool finished() const { return mFinished; }
    // True once a character, a byte or a ";" has been taken; skipped fallback does not count.
    // ParseStyleSheet asks this before it stores an entry.
    bool given() const { return mGiven; }

    // Adds text; returns true when a ";" ended the name.
    bool addText(std::string_view text)
    {
        if (!mOpen)
            return false;
        for (char c : text) {
            if (mSkip > 0) {
                --mSkip;
                continue;
            }
            if (c == ';') {
                mGiven = true;
                mOpen = false; // text after the ";" does not rename the entry
                return true;
            }
            // Bytes are gathered, not decoded one by one, because the word giving the character
            // set may still follow and a multi-byte character may be spread over text and hex
            // escapes.
            mPending.push_back(c);
            mGiven = true;
        }
        return false;
    }
    void addByte(int byte)
    {
        if (!mOpen)
            return;
        // An escaped byte uses up one fallback unit, just as one character of text does, and both
        // draw on the same count. An escaped ";" becomes part of the name, since only addText
        // looks for the end.
        if (mSkip > 0) {
            --mSkip;
            return;
        }
        mPending.push_back(static_cast<char>(byte));
        mGiven = true;
    }
    // A "\u" word's value; the two halves of a surrogate pair join.
    template <typename Decode>
    void addCharacter(int64_t value, int32_t fallback, Decode decode)
    {
        if (!mOpen)
            return;
        // The bytes gathered so far stand before this character, so they are decoded first to keep
        // the order. A high half still waiting is older than those bytes; it is flushed ahead of
        // them and can no longer pair with this value.
        if (!mPending.empty()) {
            flushHigh();
            mText += decode(mPending);
            mPending.clear();
        }
        // RTF writes these values as signed 16-bit numbers: -10179 becomes 55357, which is 0xD83D,
        // and -8704 becomes 56832, which is 0xDE00.
        if (value < 0)
            value += 65536;
        if (value >= 0xD800 && value <= 0xDBFF) {
            flushHigh();
            mHigh = static_cast<char32_t>(value);
        } else if (value >= 0xDC00 && value <= 0xDFFF && mHigh) {
            // 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            mText.push_back(0x10000 + ((mHigh - 0xD800) << 10) + (static_cast<char32_t>(value) - 0xDC00));
            mHigh = 0;
        } else {
            flushHigh();
            // A low half with no high half waiting arrives here too, and unicodeCharacter turns it
            // into U+FFFD.
            mText.push_back(unicodeCharacter(value));
        }
        mSkip = fallback;
        mGiven = true;
    }
    // Ends the name; later text does not rename the entry.
    template <typename Decode>
    Text finish(Decode decode)
    {
        mOpen = false;
        mFinished = true;
        // The order matters as in addCharacter: a waiting half is older than the pending bytes.
        flushHigh();
        mText += decode(mPending);
        mPending.clear();
        return TextUtil::trim(mText);
    }

private:
    // A first half of a pair that no second half followed.
    void flushHigh()
    {
        if (mHigh) {
            mText.push_back(0xFFFD);
            mHigh = 0;
        }
    }

    // Raw bytes not yet decoded; in the name they follow mText and mHigh.
    std::string mPending;
    Text mText;
    // A high surrogate half waiting for its partner; 0 when none waits.
    char32_t mHigh = 0;
    int32_t mSkip = 0;
    bool mOpen = false;
    // Set by finish alone. Between the ";" and the call of finish, mOpen is already false while
    // this is still false, which tells the caller that the name has yet to be collected.
    bool mFinished = false;
    bool mGiven = false;
};

} // namespace

// ---------------------------------------------------------------- font table

void RTFReader::ParseFontTable()
{
    // The table's group is already open at this point, so the table has ended once the level falls
    // below this one.
    const int32_t startLevel = iGroupLevel;
    // False before the first "\f" and after a font refused because the table is full. Words and
    // text are then passed over, which also keeps dictFonts[number] from creating an entry that
    // was not declared.
    bool haveFont = false;
    int32_t number = 0;
    // The level at which the current "\f" stood. In {\fonttbl{\f0 Arial;}} it is one deeper than
    // startLevel. Without inner braces it equals startLevel, and the name is finished by its ";",
    // the next "\f" or the end of the table.
    int32_t entryLevel = 0;
    EntryName name;

    // A symbol font's name is spelt in letters, not in its symbols.
    auto decode = [&](std::string_view bytes) {
        // The code page is worked out at each call, so "\fcharset" and "\cpg" count for a name
        // when they come before its bytes are decoded.
        const int codePage = codePageOf(dictFonts[number]);
        return mDecoder.decode(codePage == RTFTextDecoder::kSymbol ? oEncoding : codePage, bytes);
    };
    // Runs at the ";", at the end of the entry's group, at the next "\f" and at the end of the
    // data, so it can be called several times for one entry; the test of finished() lets the first
    // call count.
    auto finishName = [&] {
        if (haveFont && !name.finished())
            dictFonts[number].font = name.finish(decode);
    };
    // After a group has closed: the entry ends with its group, the table with its own.
    auto groupClosed = [&] {
        if (haveFont && iGroupLevel < entryLevel)
            finishName();
        return iGroupLevel < startLevel;
    };

    Token token;
    while (mLexer->NextToken(token)) {
        switch (token.kind) {
        case Kind::GroupOpen:
            openGroup();
            break;
        case Kind::GroupClose:
            closeGroup();
            if (groupClosed())
                return;
            break;
        case Kind::ControlSymbol:
            // "\*" starts an alternative name, a panose number and the like.
            if (mLexer->view(token.name) == "\\*") {
                // The skipped group may have been the entry's or the table's own, so the same
                // checks follow as after a closing brace.
                skipGroup();
                if (groupClosed())
                    return;
            }
            break;
        case Kind::ControlWord: {
            const std::string_view word = mLexer->view(token.name);
            const std::string_view parameter = mLexer->view(token.value);
            if (word == "\\f") {
                // This has to come before the number changes, because both the decoding and the
                // storing of the previous name go by it.
                finishName();
                const int32_t n = NumberText::parseInt(parameter);
                // With the table full, a font already in it can still be declared again, but a new
                // one is refused.
                haveFont = dictFonts.count(n) || dictFonts.size() < kMaxFonts;
                if (haveFont) {
                    number = n;
                    // Starting from an empty font means that a second declaration of a number
                    // keeps no character set or code page from the first.
                    dictFonts[number] = RTFFont();
                    entryLevel = iGroupLevel;
                    name.start();
                }
            } else if (word == "\\fcharset") {
                if (haveFont)
                    dictFonts[number].characterSet = NumberText::parseInt(parameter);
            } else if (word == "\\cpg") {
                if (haveFont)
                    dictFonts[number].codePage = std::max(0, NumberText::parseInt(parameter));
            } else if (word == "\\uc") {
                // In force to the end of its group, like every character attribute.
                oStyleAttributes.unicodeSkipCount = std::max(0, NumberText::parseInt(parameter));
            } else if (word == "\\u") {
                if (haveFont && hasDigits(parameter))
                    name.addCharacter(NumberText::parseInt(parameter),
                                      oStyleAttributes.unicodeSkipCount, decode);
            }
            break;
        }
        case Kind::Text:
            if (haveFont && name.addText(mLexer->view(token.value)))
                finishName();
            break;
        case Kind::HexValue:
            if (haveFont)
                name.addByte(hexByte(mLexer->view(token.value)));
            break;
        case Kind::EndOfData:
        case Kind::Error:
            break;
        }
    }
    // Reached when the data ends before the table's group does; the last name is kept as far as it
    // was read.
    finishName();
}

// Hands out a clone, so that a caller can change its font without touching the table. An unknown
// number gives a default font, not an error.
RTFFont RTFReader::LookUpFont(int32_t number) const
{
    const auto it = dictFonts.find(number);
    return it == dictFonts.end() ? RTFFont() : it->second.clone();
}

// ---------------------------------------------------------------- colour table

void RTFReader::ParseColorTable()
{
    // Every ";" ends an entry. An entry without components is the automatic
    // colour; a missing component of another entry is 0.
    const int32_t startLevel = iGroupLevel;
    // -1 stands for "not given". It tells "\red0\green0\blue0;", which is black, from a bare ";",
    // which is the automatic colour.
    int32_t red = -1;
    int32_t green = -1;
    int32_t blue = -1;
    auto pending = [&] { return red >= 0 || green >= 0 || blue >= 0; };
    // An automatic entry takes up a slot too, because colour numbers are positions: ";\red255;"
    // stores an empty entry at 0 and the colour (255, 0, 0) at 1. Past the limit entries are
    // dropped, which leaves the earlier numbers as they are.
    auto endEntry = [&] {
        if (arColors.size() < kMaxColors) {
            if (pending())
                arColors.emplace_back(Color::fromRGB(std::max(red, 0), std::max(green, 0), std::max(blue, 0)));
            else
                arColors.emplace_back(std::nullopt);
        }
        // Cleared even when the entry was dropped, or its components would run into the next one.
        red = green = blue = -1;
    };
    auto component = [&](std::string_view parameter) {
        const int32_t value = NumberText::parseInt(parameter);
        return value < 0 ? -1 : value;
    };

    Token token;
    while (mLexer->NextToken(token)) {
        switch (token.kind) {
        case Kind::GroupOpen:
            openGroup();
            break;
        case Kind::GroupClose:
            closeGroup();
            if (iGroupLevel < startLevel) {
                // A last colour that lacks its ";" is still stored. Without components there is
                // nothing to add, since the previous ";" has already ended its own entry.
                if (pending())
                    endEntry();
                return;
            }
            break;
        case Kind::ControlSymbol:
            if (mLexer->view(token.name) == "\\*") {
                skipGroup();
                if (iGroupLevel < startLevel)
                    return;
            }
            break;
        case Kind::ControlWord: {
            const std::string_view word = mLexer->view(token.name);
            if (word == "\\red")
                red = component(mLexer->view(token.value));
            else if (word == "\\green")
                green = component(mLexer->view(token.value));
            else if (word == "\\blue")
                blue = component(mLexer->view(token.value));
            break;
        }
        case Kind::Text:
            // One text token can hold several ";", and each ends an entry; other characters are
            // ignored.
            for (char c : mLexer->view(token.value)) {
                if (c == ';')
                    endEntry();
            }
            break;
        default:
            break;
        }
    }
    if (pending())
        endEntry();
}

// A number out of range and an automatic entry both give an empty result, so callers cannot tell
// them apart. The sign is tested before the cast, which would turn -1 into a huge index.
std::optional<Color> RTFReader::LookUpColor(int32_t number) const
{
    if (number < 0 || static_cast<size_t>(number) >= arColors.size())
        return std::nullopt;
    return arColors[static_cast<size_t>(number)];
}

// ---------------------------------------------------------------- stylesheet

namespace {

// The styles by lower-case name, so that a stylesheet of thousands of
// entries is read without comparing each with all before it.
template <typename Style>
std::unordered_map<Text, size_t> indexByName(const std::vector<std::shared_ptr<Style>>& styles)
{
    // Where two styles have names that differ only in case, emplace keeps the position of the
    // first.
    std::unordered_map<Text, size_t> index;
    for (size_t i = 0; i < styles.size(); ++i)
        index.emplace(TextUtil::lower(styles[i]->getStyleName()), i);
    return index;
}

// A style whose name is already known, whatever its case, takes the old one's place, so the order
// of the list stays and a full list can still be updated. A new name goes to the end, or is
// dropped at the limit. Index and list have to change together: the size recorded in the index is
// the position that push_back then fills.
template <typename Style>
void storeStyle(std::vector<std::shared_ptr<Style>>& styles, std::unordered_map<Text, size_t>& index,
                const std::shared_ptr<Style>& style, size_t limit)
{
    Text key = TextUtil::lower(style->getStyleName());
    if (const auto known = index.find(key); known != index.end()) {
        styles[known->second] = style;
        return;
    }
    if (styles.size() < limit) {
        index.emplace(std::move(key), styles.size());
        styles.push_back(style);
    }
}

} // namespace

void RTFReader::ParseStyleSheet()
{
    // One entry per group: {\s1\qc\b Heading;} for a paragraph style,
    // {\*\cs10\additive\i Emphasis;} for a character style. Section and table
    // styles are passed over; an entry without a name is not kept.
    enum class EntryKind { Paragraph, Character, Ignored };
    // Entries in braces stand one level deeper than this; entries written without braces stand at
    // this level.
    const int32_t startLevel = iGroupLevel;
    EntryKind kind = EntryKind::Paragraph;
    std::shared_ptr<RTFParagraphStyle> paragraphStyle;
    std::shared_ptr<RTFCharacterStyle> characterStyle;
    int32_t entryLevel = startLevel;
    EntryName name;
    // Both indexes start from the styles already held, so an entry here replaces an earlier style
    // of the same name.
    std::unordered_map<Text, size_t> characterIndex = indexByName(dictCharacterStyles);
    std::unordered_map<Text, size_t> paragraphIndex = indexByName(dictParagraphStyles);

    // An entry counts as a paragraph style until a word says otherwise. characterStyle is empty
    // unless the kind is Character; "\cs" sets the two together, and target and finishEntry rely
    // on that.
    auto startEntry = [&](int32_t level) {
        kind = EntryKind::Paragraph;
        paragraphStyle = std::make_shared<RTFParagraphStyle>(U"unknown");
        characterStyle.reset();
        entryLevel = level;
        name.start();
    };
    auto decode = [&](std::string_view bytes) { return mDecoder.decode(oEncoding, bytes); };
    // The lists keep the pointer, not a copy of the style, so startEntry has to make a new object
    // before the words of another entry are read.
    auto finishEntry = [&] {
        if (!name.given() || name.finished() || kind == EntryKind::Ignored)
            return;
        const Text styleName = name.finish(decode);
        if (kind == EntryKind::Character) {
            characterStyle->SetStyleName(styleName);
            storeStyle(dictCharacterStyles, characterIndex, characterStyle, kMaxStyles);
        } else {
            paragraphStyle->SetStyleName(styleName);
            storeStyle(dictParagraphStyles, paragraphIndex, paragraphStyle, kMaxStyles);
        }
    };
    // Character formatting goes through this one reference for both kinds of style. An ignored
    // entry gets the paragraph style as well, which finishEntry then does not store.
    auto target = [&]() -> RTFCharacterStyle& {
        if (kind == EntryKind::Character)
            return *characterStyle;
        return *paragraphStyle;
    };
    auto groupClosed = [&] {
        // Once an entry's group has closed, a new entry at the sheet's own level begins, so that
        // words and text outside braces have a style to go to.
        if (iGroupLevel < entryLevel) {
            finishEntry();
            startEntry(startLevel);
        }
        return iGroupLevel < startLevel;
    };

    startEntry(startLevel);
    Token token;
    while (mLexer->NextToken(token)) {
        switch (token.kind) {
        case Kind::GroupOpen:
            openGroup();
            // Deeper groups belong to the running entry and do not start another. An entry begun
            // without braces is finished first.
            if (iGroupLevel == startLevel + 1) {
                finishEntry();
                startEntry(iGroupLevel);
            }
            break;
        case Kind::GroupClose:
            closeGroup();
            if (groupClosed())
                return;
            break;
        case Kind::ControlSymbol:
            // "\*" before "\cs" marks a character style; inside an entry it
            // starts a group of extras (key codes and the like).
            if (mLexer->view(token.name) == "\\*" && iGroupLevel > entryLevel) {
                skipGroup();
                if (groupClosed())
                    return;
            }
            break;
        case Kind::ControlWord: {
            const std::string_view word = mLexer->view(token.name).substr(1);
            const std::string_view parameter = mLexer->view(token.value);
            const int32_t n = NumberText::parseInt(parameter);
            // In a character style, paragraph words such as "\qc" fail these tests, match no later
            // branch and so have no effect.
            const bool isParagraph = kind == EntryKind::Paragraph;
            if (word == "s") {
                target().setStyleNumber(n);
            } else if (word == "cs") {
                kind = EntryKind::Character;
                characterStyle = std::make_shared<RTFCharacterStyle>(U"Unknown");
                characterStyle->setStyleNumber(n);
            } else if (word == "ds" || word == "ts" || word == "tsrowd") {
                kind = EntryKind::Ignored;
            } else if (word == "uc") {
                oStyleAttributes.unicodeSkipCount = std::max(0, n);
            } else if (word == "u") {
                if (hasDigits(parameter))
                    name.addCharacter(n, oStyleAttributes.unicodeSkipCount, decode);
            } else if (isParagraph && word == "ql") {
                paragraphStyle->setAlignment(1);
            } else if (isParagraph && word == "qc") {
                paragraphStyle->setAlignment(2);
            } else if (isParagraph && word == "qr") {
                paragraphStyle->setAlignment(3);
            } else if (isParagraph && word == "li") {
                paragraphStyle->setLeftMargin(RTFUtilities::TWIPSToInches(n));
            } else if (isParagraph && word == "ri") {
                paragraphStyle->setRightMargin(RTFUtilities::TWIPSToInches(n));
            } else if (isParagraph && word == "fi") {
                paragraphStyle->setFirstIndent(RTFUtilities::TWIPSToInches(n));
            } else if (isParagraph && word == "sb") {
                paragraphStyle->setBeforeSpace(RTFUtilities::TWIPSToInches(n));
            } else if (isParagraph && word == "sa") {
                paragraphStyle->setAfterSpace(RTFUtilities::TWIPSToInches(n));
            } else if (isParagraph && word == "sl") {
                // 240 stands for single spacing, so "\sl360" gives 1.5. The sign is dropped, and
                // "\sl-360" gives the same.
                paragraphStyle->setLineSpacing(std::abs(NumberText::parseReal(parameter)) / 240.0);
            } else if (kind == EntryKind::Ignored) {
                // a section or table style: nothing of it is kept
            } else if (word == "cb") {
                // Colours and fonts are looked up at once, not when the style is used, so the
                // colour and font tables have to be read before the stylesheet. An automatic or
                // unknown colour leaves the style's own colour alone.
                if (const auto color = LookUpColor(n))
                    target().setBackgroundColor(*color);
            } else if (word == "cf") {
                if (const auto color = LookUpColor(n))
                    target().setTextColor(*color);
            } else if (word == "f") {
                target().setFontName(LookUpFont(n).font);
            } else if (word == "fs") {
                target().setFontSize(halfPointsToPoints(parameter));
            } else if (word == "b") {
                target().setBold(toggle(parameter));
            } else if (word == "i") {
                target().setItalic(toggle(parameter));
            } else if (word == "strike") {
                target().setStrikeThrough(toggle(parameter));
            } else if (word == "ul") {
                target().setUnderline(toggle(parameter));
            } else if (word == "ulnone") {
                target().setUnderline(false);
            } else if (word == "super") {
                target().setScriptLevel(scriptValue(1, parameter));
            } else if (word == "sub") {
                target().setScriptLevel(scriptValue(-1, parameter));
            } else if (word == "nosupersub") {
                target().setScriptLevel(0);
            }
            break;
        }
        case Kind::Text:
            // In a braced entry the ";" ends just the name; the entry itself runs to the end of
            // its group, so formatting words after the name still count.
            if (name.addText(mLexer->view(token.value)) && entryLevel == startLevel) {
                // Entries written without braces end at their ";".
                finishEntry();
                startEntry(startLevel);
            }
            break;
        case Kind::HexValue:
            name.addByte(hexByte(mLexer->view(token.value)));
            break;
        case Kind::EndOfData:
        case Kind::Error:
            break;
        }
    }
    finishEntry();
}

// The list is copied, but the styles in it are shared with the reader: a change made to one
// through the result shows in the reader as well.
std::vector<std::shared_ptr<RTFCharacterStyle>> RTFReader::getCharacterStyles() const { return dictCharacterStyles; }

std::vector<std::shared_ptr<RTFParagraphStyle>> RTFReader::getParagraphStyles() const { return dictParagraphStyles; }
