// Shared characters of style runs.

#include "textengine/items/FTRunText.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The bytes a character the storage of these characters needs: 1 below
// U+0100, 2 below U+10000, else 4.
uint8_t unitFor(std::u32string_view s)
{
    uint8_t unit = 1;
    for (const char32_t c : s) {
        // Nothing is wider than 4, so the scan can stop here; after a 2 it must go on, as a later
        // character may still need 4.
        if (c >= 0x10000)
            return 4;
        if (c >= 0x100)
            unit = 2;
    }
    return unit;
}

size_t blockBytes(size_t capacity, uint8_t unit) { return capacity * unit; }

} // namespace

// One malloc holds the header and the characters, so release() can free and append() can realloc
// the whole. The block starts with one reference, the caller's, and no characters in use; the
// caller sets the size.
FTRunText::Block* FTRunText::allocate(size_t capacity, uint8_t unit)
{
    void* memory = std::malloc(sizeof(Block) + blockBytes(capacity, unit));
    if (!memory)
        throw std::bad_alloc();
    return new (memory) Block{1, 0, static_cast<uint32_t>(capacity), unit};
}

namespace {

// Writes the characters into storage of the given unit, from its place 'at'.
void writeChars(char* chars, uint8_t unit, size_t at, std::u32string_view s)
{
    // The unit must be wide enough for every character in s, as the casts drop higher bits. 'at'
    // counts characters, not bytes.
    switch (unit) {
    case 1:
        for (size_t i = 0; i < s.size(); ++i)
            chars[at + i] = static_cast<char>(static_cast<unsigned char>(s[i]));
        break;
    case 2: {
        auto* halves = reinterpret_cast<char16_t*>(chars);
        for (size_t i = 0; i < s.size(); ++i)
            halves[at + i] = static_cast<char16_t>(s[i]);
        break;
    }
    default:
        std::copy(s.begin(), s.end(), reinterpret_cast<char32_t*>(chars) + at);
    }
}

} // namespace

// Needs a store. The acquire load pairs with the decrement in release(), so whatever former
// holders did with the block is finished before append() writes into it.
bool FTRunText::soleOwner() const
{
    return std::atomic_ref<uint32_t>(store->references).load(std::memory_order_acquire) == 1;
}

// fetch_sub gives the count before the subtraction, so 1 means this was the last holder. Only
// store is cleared: from and count stay as they were, and the caller must set them or rely on
// them.
void FTRunText::release() noexcept
{
    if (store && std::atomic_ref<uint32_t>(store->references).fetch_sub(1, std::memory_order_acq_rel) == 1)
        std::free(store);
    store = nullptr;
}

FTRunText::FTRunText(std::u32string_view text)
{
    // Empty text gets no storage, which is why the other methods rule out a zero count before they
    // read store.
    if (text.empty())
        return;
    const uint8_t unit = unitFor(text);
    store = allocate(text.size(), unit);
    writeChars(store->narrowChars(), unit, 0, text);
    store->size = static_cast<uint32_t>(text.size());
    count = store->size;
}

FTRunText::FTRunText(const FTRunText& other) noexcept : store(other.store), from(other.from), count(other.count)
{
    // Relaxed order is enough: other holds a reference throughout, so the block cannot be freed
    // meanwhile.
    if (store)
        std::atomic_ref<uint32_t>(store->references).fetch_add(1, std::memory_order_relaxed);
}

// The reference changes hands without touching the counter, and other is left empty.
FTRunText::FTRunText(FTRunText&& other) noexcept : store(other.store), from(other.from), count(other.count)
{
    other.store = nullptr;
    other.from = 0;
    other.count = 0;
}

FTRunText& FTRunText::operator=(const FTRunText& other) noexcept
{
    if (this != &other) {
        if (other.store)
            std::atomic_ref<uint32_t>(other.store->references).fetch_add(1, std::memory_order_relaxed);
        release();
        store = other.store;
        from = other.from;
        count = other.count;
    }
    return *this;
}

FTRunText& FTRunText::operator=(FTRunText&& other) noexcept
{
    // Moving a text onto itself must be skipped: release() would clear the very store about to be
    // taken.
    if (this != &other) {
        release();
        store = other.store;
        from = other.from;
        count = other.count;
        other.store = nullptr;
        other.from = 0;
        other.count = 0;
    }
    return *this;
}

// Four-byte storage is viewed directly and scratch stays untouched; narrower storage is widened
// into scratch. The result therefore lasts only as long as both the block and scratch are left
// alone. A position past the end gives an empty view.
std::u32string_view FTRunText::view(Text& scratch, size_t position, size_t n) const
{
    position = std::min(position, size_t{count});
    n = std::min(n, count - position);
    if (n == 0)
        return {};
    if (store->unit == 4)
        return std::u32string_view(store->wideChars() + from + position, n);
    scratch.clear();
    slice(position, n).appendTo(scratch);
    return scratch;
}

Text FTRunText::str() const { return substr(0); }

Text FTRunText::substr(size_t position, size_t n) const
{
    Text out;
    slice(position, n).appendTo(out);
    return out;
}

void FTRunText::appendTo(Text& out, size_t n) const
{
    n = std::min(n, size_t{count});
    if (n == 0)
        return;
    if (store->unit == 4) {
        out.append(store->wideChars() + from, n);
        return;
    }
    const size_t at = out.size();
    out.resize(at + n);
    char32_t* to = out.data() + at;
    if (store->unit == 2) {
        const char16_t* halves = store->halfChars() + from;
        for (size_t i = 0; i < n; ++i)
            to[i] = halves[i];
    } else {
        // Read through unsigned char, since a signed char would turn 0xE9 into a huge code point.
        const char* bytes = store->narrowChars() + from;
        for (size_t i = 0; i < n; ++i)
            to[i] = static_cast<unsigned char>(bytes[i]);
    }
}

void FTRunText::appendUtf8(std::string& out) const
{
    if (count == 0)
        return;
    if (store->unit != 1) {
        Text scratch;
        out += TextUtil::toUtf8(view(scratch));
        return;
    }
    // Code points below U+0100: one byte below U+0080, else two.
    const auto* chars = reinterpret_cast<const unsigned char*>(store->narrowChars() + from);
    // The top bit is set from 0x80 on, so the sum counts the characters needing a second byte and
    // the output is resized once. For 0x61 0xE9 that is 2 + 1 = 3 bytes: 61 C3 A9.
    size_t wide = 0;
    for (size_t i = 0; i < count; ++i)
        wide += chars[i] >> 7;
    const size_t start = out.size();
    out.resize(start + count + wide);
    char* to = out.data() + start;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char c = chars[i];
        if (c < 0x80) {
            *to++ = static_cast<char>(c);
        } else {
            *to++ = static_cast<char>(0xC0 | (c >> 6));
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

bool FTRunText::startsWith(std::u32string_view other) const
{
    if (other.size() > count)
        return false;
    if (other.empty())
        return true;
    if (store->unit == 4)
        return std::u32string_view(store->wideChars() + from, other.size()) == other;
    for (size_t i = 0; i < other.size(); ++i)
        if ((*this)[i] != other[i])
            return false;
    return true;
}

bool FTRunText::operator==(const FTRunText& other) const
{
    if (count != other.count)
        return false;
    if (count == 0 || sameStorage(other))
        return true;
    const uint8_t unit = store->unit;
    if (unit == other.store->unit) {
        // from counts characters, so it is multiplied by the unit to give a byte offset.
        const char* mine = store->narrowChars() + size_t{from} * unit;
        const char* theirs = other.store->narrowChars() + size_t{other.from} * unit;
        return std::memcmp(mine, theirs, size_t{count} * unit) == 0;
    }
    // Different units do not mean different texts: a slice "ab" of a two-byte text equals an "ab"
    // stored in single bytes.
    for (size_t i = 0; i < count; ++i)
        if ((*this)[i] != other[i])
            return false;
    return true;
}

size_t FTRunText::find(char32_t c, size_t position) const
{
    for (size_t i = position; i < count; ++i)
        if ((*this)[i] == c)
            return i;
    return Text::npos;
}

// Copies no characters: the part takes a reference to the same block, and offsets add up, so
// position 3 of a text with from = 10 starts at 13. Even a short slice keeps the whole block
// alive. Out-of-range values are clamped, and an empty slice holds no block.
FTRunText FTRunText::slice(size_t position, size_t n) const
{
    FTRunText part;
    const size_t all = count;
    position = std::min(position, all);
    n = std::min(n, all - position);
    if (n == 0)
        return part;
    part = *this;
    part.from = from + static_cast<uint32_t>(position);
    part.count = static_cast<uint32_t>(n);
    return part;
}

// out must have room for count characters and a unit no narrower than this one's. Its size is left
// for the caller to set.
void FTRunText::copyTo(Block& out) const
{
    if (count == 0)
        return;
    if (out.unit == store->unit) {
        std::memcpy(out.narrowChars(), store->narrowChars() + size_t{from} * out.unit, size_t{count} * out.unit);
        return;
    }
    Text scratch;
    writeChars(out.narrowChars(), out.unit, 0, view(scratch));
}

void FTRunText::append(std::u32string_view s)
{
    if (s.empty())
        return;
    // The unit never shrinks, and one wider character in s widens the whole text.
    const uint8_t unit = std::max(store ? store->unit : uint8_t(1), unitFor(s));
    const size_t total = size_t{count} + s.size();
    // Writing in place needs a block nobody else reads, a text that fills it from start to end,
    // and characters that fit its unit. Otherwise a new block is made: appending "x" to the slice
    // "cd" of "abcdef" allocates max(3, 4) = 4 places, stores "cdx" and leaves "abcdef" as it was.
    const bool inPlace = store && soleOwner() && from == 0 && count == store->size && unit == store->unit;
    if (inPlace && total > store->capacity) {
        // Grows as a string would, so that many appends cost linear time.
        const size_t room = std::max(total, 2 * size_t{store->capacity});
        // store is replaced only after the check, because a failed realloc leaves the old block
        // valid and the text unchanged.
        void* grown = std::realloc(store, sizeof(Block) + blockBytes(room, unit));
        if (!grown)
            throw std::bad_alloc();
        store = static_cast<Block*>(grown);
        store->capacity = static_cast<uint32_t>(room);
    } else if (!inPlace) {
        // Storage of its own, with the room appending to a text would leave.
        Block* own = allocate(std::max(total, 2 * size_t{count}), unit);
        if (store)
            copyTo(*own);
        // The old block is let go only after its characters are copied; count survives release()
        // and is still needed below.
        release();
        store = own;
        store->size = count;
        from = 0;
    }
    writeChars(store->narrowChars(), unit, count, s);
    count = static_cast<uint32_t>(total);
    store->size = count;
}
