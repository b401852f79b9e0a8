/*
 * Scans a private copy of the RTF bytes from front to back, with mOffset as the only state that
 * moves. NextToken skips line breaks, picks the token kind from the next byte or two, and lets a
 * Process method advance mOffset past what it took. Apart from a lone final backslash, an Error
 * token still returns true, so the caller can go on reading behind it. Rewind is the one way back.
 */
#include "rtf/RTFLexer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

// Plain ASCII comparisons do not depend on the locale and are well defined for bytes above 127.
bool isLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool isLetter(unsigned char c) { return isLower(c) || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(unsigned char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isLineBreak(unsigned char c) { return c == '\r' || c == '\n'; }

} // namespace

RTFLexer::RTFLexer(std::string_view rtf)
{
    // All offsets are int32_t, so the size has to be checked before it is narrowed.
    if (rtf.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("RTF text too large");
    mBuffer.assign(rtf.data(), rtf.size());
    mSize = static_cast<int32_t>(mBuffer.size());
}

bool RTFLexer::NextToken(Token& token)
{
    token = Token{};
    if (mOffset >= mSize)
        return false;

    // The span starts before the line breaks, so consecutive spans leave no gaps. For a CR LF
    // followed by "{" the token is a GroupOpen with span {0, 3}.
    token.span.start = mOffset;
    while (mOffset < mSize && isLineBreak(at(mOffset)))
        ++mOffset;

    if (mOffset >= mSize) {
        // Line breaks up to the end: an empty text token.
        token.kind = Kind::Text;
        token.value = {mSize, 0};
    } else {
        const unsigned char c = at(mOffset);
        if (c == '\\') {
            if (mOffset + 1 >= mSize) {
                // A lone final backslash ends the reading.
                token.kind = Kind::Error;
                token.value = {mOffset, 1};
                token.span.length = 0;
                // Moving to the end makes the next call report EndOfData instead of the same error
                // again.
                mOffset = mSize;
                return false;
            }
            const unsigned char next = at(mOffset + 1);
            if (next == '\'') {
                ProcessCharsetValue(token);
            } else if (isLower(next)) {
                ProcessControlWord(token);
            } else {
                // An upper-case letter after the backslash also lands here: "\Abc" gives the
                // symbol "\A" and then the text "bc".
                token.kind = Kind::ControlSymbol;
                token.name = {mOffset, 2};
                mOffset += 2;
            }
        } else if (c == '{') {
            token.kind = Kind::GroupOpen;
            ++mOffset;
        } else if (c == '}') {
            token.kind = Kind::GroupClose;
            ++mOffset;
        } else {
            ProcessText(token);
        }
    }

    token.span.length = mOffset - token.span.start;
    return true;
}

void RTFLexer::ProcessControlWord(Token& token)
{
    token.kind = Kind::ControlWord;
    token.name.start = mOffset;
    ++mOffset; // the backslash
    // A word starts with a lower-case letter and then runs over letters of
    // both cases: word processors write "\trftsWidth1" and "\clwWidth4890".
    const int32_t nameEnd = token.name.start + 1 + kMaxWordLength;
    while (mOffset < mSize && mOffset < nameEnd && isLetter(at(mOffset)))
        ++mOffset;
    token.name.length = mOffset - token.name.start;

    if (mOffset >= mSize)
        return;
    // A name cut at its maximum length takes no parameter and no delimiter.
    if (isLetter(at(mOffset)))
        return;

    // The parameter may be empty, and a "-" without digits is kept as it stands. For "\li-720 x"
    // the name is {0, 3}, the value {3, 4}, and the next token starts at offset 8.
    token.value.start = mOffset;
    if (at(mOffset) == '-')
        ++mOffset;
    while (mOffset < mSize && isDigit(at(mOffset)))
        ++mOffset;
    token.value.length = mOffset - token.value.start;

    // Just one space is the delimiter and is swallowed; a second one belongs to the text.
    if (mOffset < mSize && at(mOffset) == ' ')
        ++mOffset;

    // This has to wait until the delimiter is consumed, because the raw bytes start right after
    // it.
    if (view(token.name) == "\\bin")
        ProcessBinaryData(token);
}

void RTFLexer::ProcessBinaryData(Token& token)
{
    // The count is read with 64 bits so that no count can wrap around; a
    // negative count or one beyond the data is an error, and the bytes after
    // the word are then scanned as ordinary RTF.
    const std::string_view digits = view(token.value);
    bool negative = false;
    size_t i = 0;
    if (i < digits.size() && digits[i] == '-') {
        negative = true;
        ++i;
    }
    int64_t count = 0;
    bool tooLarge = false;
    for (; i < digits.size(); ++i) {
        count = count * 10 + (digits[i] - '0');
        // Stopping as soon as the count exceeds the buffer size keeps the next multiplication
        // within 64 bits, however many digits follow.
        if (count > mSize) {
            tooLarge = true;
            break;
        }
    }
    if ((negative && count != 0) || tooLarge || count > static_cast<int64_t>(mSize - mOffset)) {
        token.kind = Kind::Error;
        return;
    }
    // The value now means the raw bytes instead of the digits. "\bin3 abc}" gives {6, 3}, and the
    // next token is the closing brace. A missing count is read as 0 and gives an empty value.
    token.value = {mOffset, static_cast<int32_t>(count)};
    mOffset += static_cast<int32_t>(count);
}

void RTFLexer::ProcessCharsetValue(Token& token)
{
    token.name = {mOffset, 2};
    mOffset += 2;
    const int32_t left = mSize - mOffset;
    // The value of an error points at what was wrong, and reading resumes after it. "\'x4" reports
    // the "x" and leaves "4" as text; "\'4x" reports the "x" and consumes both characters.
    if (left < 2) {
        token.kind = Kind::Error;
        token.value = {mOffset, left};
        mOffset = mSize;
    } else if (!isHexDigit(at(mOffset))) {
        token.kind = Kind::Error;
        token.value = {mOffset, 1};
        mOffset += 1;
    } else if (!isHexDigit(at(mOffset + 1))) {
        token.kind = Kind::Error;
        token.value = {mOffset + 1, 1};
        mOffset += 2;
    } else {
        token.kind = Kind::HexValue;
        token.value = {mOffset, 2};
        mOffset += 2;
    }
}

void RTFLexer::ProcessText(Token& token)
{
    token.kind = Kind::Text;
    token.value.start = mOffset;
    while (mOffset < mSize) {
        const unsigned char c = at(mOffset);
        // A line break ends the token, so text running over two lines arrives as two Text tokens,
        // with the break in the span of the second.
        if (c == '\\' || c == '{' || c == '}' || isLineBreak(c))
            break;
        ++mOffset;
    }
    token.value.length = mOffset - token.value.start;
}

std::string_view RTFLexer::view(StringRef piece) const
{
    if (piece.start < 0 || piece.length <= 0 || piece.start >= mSize)
        return {};
    // Comparing with the bytes left, instead of adding start and length, avoids an overflow for a
    // large length.
    const int32_t length = std::min(piece.length, mSize - piece.start);
    return std::string_view(mBuffer).substr(static_cast<size_t>(piece.start), static_cast<size_t>(length));
}

std::string RTFLexer::GetData(StringRef piece) const { return std::string(view(piece)); }

std::string RTFLexer::GetText(StringRef piece) const { return std::string(view(piece)); }

void RTFLexer::Rewind(const Token& token)
{
    if (token.span.start < 0 || token.span.start >= mSize)
        throw std::runtime_error("RTFLexer::Rewind: token outside the data");
    // Going back to the start of the span, not of the name, makes the repeated token equal to the
    // first one, line breaks included.
    mOffset = token.span.start;
}
