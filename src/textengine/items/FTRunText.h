#pragma once
// The characters of a style run, kept in storage that copies of the run share:
// a line's piece of a run refers to the characters of the paragraph's run
// instead of holding its own. Storage is never changed while another run
// refers to it; a change to a run's text gives that run storage of its own.

#include "platform/Text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class FTRunText {
public:
    FTRunText() = default;
    explicit FTRunText(Text text);

    std::u32string_view view() const
    {
        return store ? std::u32string_view(store->data() + from, count) : std::u32string_view();
    }
    Text str() const { return Text(view()); }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    char32_t operator[](size_t i) const { return (*store)[from + i]; }
    Text substr(size_t position, size_t n = Text::npos) const { return Text(view().substr(position, n)); }

    // Characters position .. position + n - 1 (clipped), sharing this storage.
    FTRunText slice(size_t position, size_t n) const;
    // Appends in place when no other run refers to the storage.
    void append(std::u32string_view s);
    // Whether both refer to the same characters of the same storage.
    bool sameStorage(const FTRunText& other) const
    {
        return store == other.store && from == other.from && count == other.count;
    }

private:
    // Positions in 32 bits: a run's text is far below 4 billion characters,
    // and every line's piece of a run carries them.
    std::shared_ptr<Text> store;
    uint32_t from = 0;
    uint32_t count = 0;
};
