// Shared characters of style runs.

#include "textengine/items/FTRunText.h"

#include <algorithm>

namespace {

bool fitsOneByte(std::u32string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char32_t c) { return c < 0x100; });
}

void appendBytes(std::string& out, std::u32string_view s)
{
    const size_t at = out.size();
    out.resize(at + s.size());
    for (size_t i = 0; i < s.size(); ++i)
        out[at + i] = static_cast<char>(static_cast<unsigned char>(s[i]));
}

void appendWide(Text& out, std::string_view bytes)
{
    const size_t at = out.size();
    out.resize(at + bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        out[at + i] = static_cast<unsigned char>(bytes[i]);
}

} // namespace

FTRunText::FTRunText(Text text) : count(static_cast<uint32_t>(text.size()))
{
    if (count == 0)
        return;
    if (fitsOneByte(text)) {
        std::string bytes;
        appendBytes(bytes, text);
        store = std::make_shared<Storage>(std::move(bytes));
    } else {
        store = std::make_shared<Storage>(std::move(text));
    }
}

std::u32string_view FTRunText::view(Text& scratch, size_t position, size_t n) const
{
    position = std::min(position, size_t{count});
    n = std::min(n, count - position);
    if (n == 0)
        return {};
    if (const Text* wide = std::get_if<Text>(store.get()))
        return std::u32string_view(wide->data() + from + position, n);
    scratch.clear();
    appendWide(scratch, std::string_view(std::get<std::string>(*store)).substr(from + position, n));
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
    if (const Text* wide = std::get_if<Text>(store.get()))
        out.append(wide->data() + from, n);
    else
        appendWide(out, std::string_view(std::get<std::string>(*store)).substr(from, n));
}

bool FTRunText::startsWith(std::u32string_view other) const
{
    if (other.size() > count)
        return false;
    if (const Text* wide = std::get_if<Text>(store.get()))
        return std::u32string_view(wide->data() + from, other.size()) == other;
    if (other.empty())
        return true;
    const char* bytes = std::get<std::string>(*store).data() + from;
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
    if (const Text* wide = std::get_if<Text>(other.store.get()))
        return startsWith(std::u32string_view(wide->data() + other.from, other.count));
    if (const std::string* bytes = std::get_if<std::string>(store.get()))
        return std::string_view(*bytes).substr(from, count)
               == std::string_view(std::get<std::string>(*other.store)).substr(other.from, other.count);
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
    part.store = store;
    part.from = from + static_cast<uint32_t>(position);
    part.count = static_cast<uint32_t>(n);
    return part;
}

void FTRunText::append(std::u32string_view s)
{
    if (s.empty())
        return;
    const bool narrow = !store || std::holds_alternative<std::string>(*store);
    const bool staysNarrow = narrow && fitsOneByte(s);
    const size_t stored = store ? std::visit([](const auto& chars) { return chars.size(); }, *store) : 0;
    if (store && store.use_count() == 1 && from == 0 && count == stored) {
        if (staysNarrow) {
            appendBytes(std::get<std::string>(*store), s);
        } else if (!narrow) {
            std::get<Text>(*store).append(s);
        } else {
            Text wide;
            wide.reserve(count + s.size());
            appendWide(wide, std::get<std::string>(*store));
            wide.append(s);
            *store = std::move(wide);
        }
    } else {
        // Storage of its own, with the room appending to a text would leave.
        const size_t room = std::max<size_t>(count + s.size(), 2 * size_t{count});
        if (staysNarrow) {
            std::string bytes;
            bytes.reserve(room);
            if (store)
                bytes.append(std::string_view(std::get<std::string>(*store)).substr(from, count));
            appendBytes(bytes, s);
            store = std::make_shared<Storage>(std::move(bytes));
        } else {
            Text wide;
            wide.reserve(room);
            appendTo(wide);
            wide.append(s);
            store = std::make_shared<Storage>(std::move(wide));
        }
        from = 0;
    }
    count += static_cast<uint32_t>(s.size());
}
