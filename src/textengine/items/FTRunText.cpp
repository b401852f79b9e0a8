// Shared characters of style runs.

#include "textengine/items/FTRunText.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

bool fitsOneByte(std::u32string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char32_t c) { return c < 0x100; });
}

void writeBytes(char* out, std::u32string_view s)
{
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = static_cast<char>(static_cast<unsigned char>(s[i]));
}

void writeWide(char32_t* out, std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        out[i] = static_cast<unsigned char>(bytes[i]);
}

void appendWide(Text& out, std::string_view bytes)
{
    const size_t at = out.size();
    out.resize(at + bytes.size());
    writeWide(out.data() + at, bytes);
}

size_t blockBytes(size_t capacity, bool wide) { return capacity * (wide ? sizeof(char32_t) : 1); }

} // namespace

FTRunText::Block* FTRunText::allocate(size_t capacity, bool wide)
{
    void* memory = std::malloc(sizeof(Block) + blockBytes(capacity, wide));
    if (!memory)
        throw std::bad_alloc();
    return new (memory) Block{1, 0, static_cast<uint32_t>(capacity), wide};
}

bool FTRunText::soleOwner() const
{
    return std::atomic_ref<uint32_t>(store->references).load(std::memory_order_acquire) == 1;
}

void FTRunText::release() noexcept
{
    if (store && std::atomic_ref<uint32_t>(store->references).fetch_sub(1, std::memory_order_acq_rel) == 1)
        std::free(store);
    store = nullptr;
}

FTRunText::FTRunText(std::u32string_view text)
{
    if (text.empty())
        return;
    const bool wide = !fitsOneByte(text);
    store = allocate(text.size(), wide);
    if (wide)
        std::copy(text.begin(), text.end(), store->wideChars());
    else
        writeBytes(store->narrowChars(), text);
    store->size = static_cast<uint32_t>(text.size());
    count = store->size;
}

FTRunText::FTRunText(const FTRunText& other) noexcept : store(other.store), from(other.from), count(other.count)
{
    if (store)
        std::atomic_ref<uint32_t>(store->references).fetch_add(1, std::memory_order_relaxed);
}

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

std::u32string_view FTRunText::view(Text& scratch, size_t position, size_t n) const
{
    position = std::min(position, size_t{count});
    n = std::min(n, count - position);
    if (n == 0)
        return {};
    if (store->wide)
        return std::u32string_view(store->wideChars() + from + position, n);
    scratch.clear();
    appendWide(scratch, std::string_view(store->narrowChars() + from + position, n));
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
    if (store->wide)
        out.append(store->wideChars() + from, n);
    else
        appendWide(out, std::string_view(store->narrowChars() + from, n));
}

void FTRunText::appendUtf8(std::string& out) const
{
    if (count == 0)
        return;
    if (store->wide) {
        out += TextUtil::toUtf8(std::u32string_view(store->wideChars() + from, count));
        return;
    }
    // Code points below U+0100: one byte below U+0080, else two.
    const auto* chars = reinterpret_cast<const unsigned char*>(store->narrowChars() + from);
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
    if (store->wide)
        return std::u32string_view(store->wideChars() + from, other.size()) == other;
    const char* bytes = store->narrowChars() + from;
    for (size_t i = 0; i < other.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) != other[i])
            return false;
    return true;
}

bool FTRunText::operator==(const FTRunText& other) const
{
    if (count != other.count)
        return false;
    if (count == 0 || sameStorage(other))
        return true;
    if (other.store->wide)
        return startsWith(std::u32string_view(other.store->wideChars() + other.from, other.count));
    if (!store->wide)
        return std::memcmp(store->narrowChars() + from, other.store->narrowChars() + other.from, count) == 0;
    return other == *this;
}

size_t FTRunText::find(char32_t c, size_t position) const
{
    for (size_t i = position; i < count; ++i)
        if ((*this)[i] == c)
            return i;
    return Text::npos;
}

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

void FTRunText::copyTo(Block& out) const
{
    if (count == 0)
        return;
    if (out.wide && store->wide)
        std::memcpy(out.wideChars(), store->wideChars() + from, count * sizeof(char32_t));
    else if (out.wide)
        writeWide(out.wideChars(), std::string_view(store->narrowChars() + from, count));
    else
        std::memcpy(out.narrowChars(), store->narrowChars() + from, count);
}

void FTRunText::append(std::u32string_view s)
{
    if (s.empty())
        return;
    const bool narrow = !store || !store->wide;
    const bool wide = !(narrow && fitsOneByte(s));
    const size_t total = size_t{count} + s.size();
    const bool inPlace = store && soleOwner() && from == 0 && count == store->size && wide == store->wide;
    if (inPlace && total > store->capacity) {
        // Grows as a string would, so that many appends cost linear time.
        const size_t room = std::max(total, 2 * size_t{store->capacity});
        void* grown = std::realloc(store, sizeof(Block) + blockBytes(room, wide));
        if (!grown)
            throw std::bad_alloc();
        store = static_cast<Block*>(grown);
        store->capacity = static_cast<uint32_t>(room);
    } else if (!inPlace) {
        // Storage of its own, with the room appending to a text would leave.
        Block* own = allocate(std::max(total, 2 * size_t{count}), wide);
        if (store)
            copyTo(*own);
        release();
        store = own;
        store->size = count;
        from = 0;
    }
    if (wide)
        std::copy(s.begin(), s.end(), store->wideChars() + count);
    else
        writeBytes(store->narrowChars() + count, s);
    count = static_cast<uint32_t>(total);
    store->size = count;
}
