#pragma once
// Cuts an RTF text into tokens, one per request. A token holds no text: its
// pieces are offsets into the lexer's own copy of the bytes, fetched on demand
// with GetData / GetText. The lexer works on bytes and knows no character set.

#include <cstdint>
#include <string>
#include <string_view>

class RTFLexer {
public:
    // The numbers are part of the interface: readers dispatch on them.
    enum class Kind : int32_t {
        ControlWord = 0,   // name: backslash, a lower-case letter, then up to 31 letters; value: parameter
        ControlSymbol = 1, // name: backslash + one byte
        GroupOpen = 2,
        GroupClose = 3,
        Text = 4,          // value: the bytes (no CR, LF, backslash or brace)
        HexValue = 5,      // name: "\'"; value: the two hex digits
        EndOfData = 6,
        Error = 7,         // value: the offending bytes
    };

    // A piece of the buffer: 0-based start and length in bytes.
    struct StringRef {
        int32_t start = 0;
        int32_t length = 0;
        bool operator==(const StringRef&) const = default;
    };

    struct Token {
        Kind kind = Kind::EndOfData;
        StringRef name;
        StringRef value;
        StringRef span; // the whole token, line breaks before it included
        bool operator==(const Token&) const = default;
    };

    // Longest control-word name, in letters.
    static constexpr int32_t kMaxWordLength = 32;

    // Copies the bytes; throws std::length_error for texts of 2 GiB or more.
    explicit RTFLexer(std::string_view rtf);

    // Scans the next token into 'token'. False when no token is left (the
    // token is then EndOfData with all pieces zero) or when the data ends in a
    // lone backslash (an Error token).
    bool NextToken(Token& token);

    // The bytes of a piece as they stand (no encoding). Pieces outside the
    // buffer are clipped to it.
    std::string GetData(StringRef piece) const;
    // The same bytes, for names and parameters (ASCII).
    std::string GetText(StringRef piece) const;
    // The bytes of a piece without a copy; valid while the lexer lives.
    std::string_view view(StringRef piece) const;

    // Sets the position back to the start of a delivered token, so that the
    // next NextToken delivers it again. Throws std::runtime_error for a token
    // that does not start inside the data.
    void Rewind(const Token& token);

    int32_t offset() const { return mOffset; }
    int32_t size() const { return mSize; }

private:
    void ProcessControlWord(Token& token);
    void ProcessBinaryData(Token& token);
    void ProcessCharsetValue(Token& token);
    void ProcessText(Token& token);

    unsigned char at(int32_t i) const { return static_cast<unsigned char>(mBuffer[static_cast<size_t>(i)]); }

    std::string mBuffer;
    int32_t mOffset = 0;
    int32_t mSize = 0;
};
