// The shared carriers of line pieces' formats.

#include "textengine/items/FTRunFormats.h"

#include "textengine/items/FTStyleRun.h"

#include <algorithm>

std::shared_ptr<FTStyleRun> FTRunFormats::carrierFor(FTStyleRun& piece)
{
    // A paragraph's lines mostly ask for the format asked for last, or for
    // one of the few before it (the formats of a line take turns).
    // The recent ones are compared only where their digests agree.
    if (last && last->sameFormatAs(piece))
        return last;
    const uint64_t key = piece.formatHash();
    for (size_t i = 0; i < recent.size(); ++i)
        if (recent[i] && recentKeys[i] == key && recent[i]->sameFormatAs(piece))
            return becomeLast(recent[i], key);
    std::vector<std::shared_ptr<FTStyleRun>>& bucket = carriers[key];
    for (const auto& carrier : bucket)
        if (carrier->sameFormatAs(piece))
            return becomeLast(carrier, key);
    auto carrier = piece.formatCarrier();
    if (carrier->sameFormatAs(piece)) {
        bucket.push_back(carrier);
        becomeLast(carrier, key);
        if (++count >= pruneAt)
            prune();
    } else if (bucket.empty()) {
        // A run with a free value is carried alone.
        carriers.erase(key);
    }
    return carrier;
}

const std::shared_ptr<FTStyleRun>& FTRunFormats::becomeLast(std::shared_ptr<FTStyleRun> carrier, uint64_t key)
{
    if (last && last != carrier) {
        // The carrier left becomes the newest of the recent ones; the one
        // taking its place leaves them.
        std::rotate(recent.begin(), recent.end() - 1, recent.end());
        std::rotate(recentKeys.begin(), recentKeys.end() - 1, recentKeys.end());
        recent.front() = last;
        recentKeys.front() = lastKey;
        for (size_t i = 1; i < recent.size(); ++i)
            if (recent[i] == carrier || recent[i] == last)
                recent[i].reset();
    }
    last = std::move(carrier);
    lastKey = key;
    return last;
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
