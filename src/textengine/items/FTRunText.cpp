// Shared characters of style runs.

#include "textengine/items/FTRunText.h"

#include <algorithm>

FTRunText::FTRunText(Text text) : count(static_cast<uint32_t>(text.size()))
{
    if (count > 0)
        store = std::make_shared<Text>(std::move(text));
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
    if (store && store.use_count() == 1 && from == 0 && count == store->size()) {
        store->append(s);
    } else {
        // Storage of its own, with the room appending to a text would leave.
        auto own = std::make_shared<Text>();
        own->reserve(std::max<size_t>(count + s.size(), 2 * size_t{count}));
        own->append(view());
        own->append(s);
        store = std::move(own);
        from = 0;
    }
    count += static_cast<uint32_t>(s.size());
}
