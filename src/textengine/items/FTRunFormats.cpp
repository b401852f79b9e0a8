// The shared carriers of line pieces' formats.

#include "textengine/items/FTRunFormats.h"

#include "textengine/items/FTStyleRun.h"

std::shared_ptr<FTStyleRun> FTRunFormats::carrierFor(FTStyleRun& piece)
{
    // A paragraph's lines mostly ask for the format asked for last.
    if (last && last->sameFormatAs(piece))
        return last;
    const uint64_t key = piece.formatHash();
    std::vector<std::shared_ptr<FTStyleRun>>& bucket = carriers[key];
    for (const auto& carrier : bucket)
        if (carrier->sameFormatAs(piece))
            return last = carrier;
    auto carrier = piece.formatCarrier();
    if (carrier->sameFormatAs(piece)) {
        bucket.push_back(carrier);
        last = carrier;
        if (++count >= pruneAt)
            prune();
    } else if (bucket.empty()) {
        // A run with a free value is carried alone.
        carriers.erase(key);
    }
    return carrier;
}

void FTRunFormats::prune()
{
    count = 0;
    for (auto it = carriers.begin(); it != carriers.end();) {
        auto& bucket = it->second;
        std::erase_if(bucket, [](const std::shared_ptr<FTStyleRun>& carrier) { return carrier.use_count() == 1; });
        count += bucket.size();
        it = bucket.empty() ? carriers.erase(it) : std::next(it);
    }
    pruneAt = std::max<size_t>(256, count * 2);
}
