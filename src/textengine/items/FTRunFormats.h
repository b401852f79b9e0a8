#pragma once
// The formats of the runs on a document's laid-out lines, one shared carrier
// per format: a line keeps its pieces of runs as characters and a carrier
// and makes the pieces from them when it is drawn or measured, so that a
// document of many lines holds a handful of run objects for them instead of
// one per line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class FTStyleRun;

class FTRunFormats {
public:
    // A run with the piece's format and no text, shared with every piece of
    // the same format asked for before (see FTStyleRun::sameFormatAs).
    std::shared_ptr<FTStyleRun> carrierFor(FTStyleRun& piece);
    // Carriers kept, for diagnosis.
    size_t size() const { return count; }

private:
    // Drops the carriers no line holds any more.
    void prune();
    // Makes the carrier (of that format digest) the one asked for last.
    const std::shared_ptr<FTStyleRun>& becomeLast(std::shared_ptr<FTStyleRun> carrier, uint64_t key);

    std::unordered_map<uint64_t, std::vector<std::shared_ptr<FTStyleRun>>> carriers;
    std::shared_ptr<FTStyleRun> last;
    // The carriers asked for before the last one, newest first.
    std::array<std::shared_ptr<FTStyleRun>, 3> recent;
    // Their format digests (see FTStyleRun::formatHash).
    uint64_t lastKey = 0;
    std::array<uint64_t, 3> recentKeys{};
    size_t count = 0;
    size_t pruneAt = 256;
};
