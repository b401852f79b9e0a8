#pragma once
// The characters of a style run, kept in storage that copies of the run share:
// a line's piece of a run refers to the characters of the paragraph's run
// instead of holding its own. Storage is never changed while another run
// refers to it; a change to a run's text gives that run storage of its own.
//
// While every character of the storage is below U+0100 it keeps one byte a
// character (the code point itself), while every one is below U+10000 two
// bytes (Arabic, Hebrew, Indic, CJK: the code point again), else UTF-32:
// positions are code points in every form, and reading a character is
// constant time. Scripts are mostly Latin text, so this takes a quarter of
// the room, and most others half.
//
// The storage is one heap block: its reference count, its form and its
// characters, which follow the header. Counting is atomic, so runs made on
// one thread may be handed to another.

#include "platform/text/Text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class FTRunText {
public:
    FTRunText() = default;
    explicit FTRunText(std::u32string_view text);
    FTRunText(const FTRunText& other) noexcept;
    FTRunText(FTRunText&& other) noexcept;
    FTRunText& operator=(const FTRunText& other) noexcept;
    FTRunText& operator=(FTRunText&& other) noexcept;
    ~FTRunText() { release(); }

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    char32_t operator[](size_t i) const
    {
        const size_t at = from + i;
        switch (store->unit) {
        case 1:
            return static_cast<unsigned char>(store->narrowChars()[at]);
        case 2:
            return store->halfChars()[at];
        default:
            return store->wideChars()[at];
        }
    }
    // Whether the characters are kept one byte each.
    bool isNarrow() const { return store && store->unit == 1; }

    // The characters as UTF-32: in place when stored so, else widened into
    // 'scratch' (the view is valid while both live and neither changes).
    std::u32string_view view(Text& scratch) const { return view(scratch, 0, count); }
    // Characters position .. position + n - 1, clipped.
    std::u32string_view view(Text& scratch, size_t position, size_t n) const;
    Text str() const;
    Text substr(size_t position, size_t n = Text::npos) const;
    // Appends the first n characters (clipped) to 'out'.
    void appendTo(Text& out, size_t n = Text::npos) const;
    // Appends the characters to 'out' in UTF-8, as TextUtil::toUtf8 gives them.
    void appendUtf8(std::string& out) const;

    // Comparisons with characters in UTF-32.
    bool equals(std::u32string_view other) const { return count == other.size() && startsWith(other); }
    bool startsWith(std::u32string_view other) const;
    bool operator==(const FTRunText& other) const;
    bool operator!=(const FTRunText& other) const { return !(*this == other); }
    // Position of the first c at or after 'position', else Text::npos.
    size_t find(char32_t c, size_t position = 0) const;

    // Characters position .. position + n - 1 (clipped), sharing this storage.
    FTRunText slice(size_t position, size_t n) const;
    // Appends in place when no other run refers to the storage.
    void append(std::u32string_view s);
    // Whether both refer to the same characters of the same storage.
    bool sameStorage(const FTRunText& other) const
    {
        return store == other.store && from == other.from && count == other.count;
    }
    // Whether these characters are those of 'other' from 'position' on, in
    // the same storage.
    bool sharesWith(const FTRunText& other, size_t position) const
    {
        return store && store == other.store && from == other.from + position;
    }

private:
    // The header of a storage block; its characters follow it (one, two or
    // four bytes each, as 'unit' tells). Made and freed only by FTRunText.
    struct Block {
        uint32_t references;  // counted through std::atomic_ref
        uint32_t size;        // characters held
        uint32_t capacity;    // characters the block has room for
        uint8_t unit;         // bytes a character: 1, 2 or 4

        char* narrowChars() { return reinterpret_cast<char*>(this + 1); }
        char16_t* halfChars() { return reinterpret_cast<char16_t*>(this + 1); }
        char32_t* wideChars() { return reinterpret_cast<char32_t*>(this + 1); }
    };
    static_assert(sizeof(Block) % alignof(char32_t) == 0, "the characters follow the header aligned");

    static Block* allocate(size_t capacity, uint8_t unit);
    // Whether no other run refers to the storage.
    bool soleOwner() const;
    void release() noexcept;
    // Copies the characters into 'out' (of the given form), which has room.
    void copyTo(Block& out) const;

    // Positions in 32 bits: a run's text is far below 4 billion characters,
    // and every line's piece of a run carries them.
    Block* store = nullptr;
    uint32_t from = 0;
    uint32_t count = 0;
};
