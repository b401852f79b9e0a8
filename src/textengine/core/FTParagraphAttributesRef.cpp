/*
 * Shares counted, immutable attribute records between paragraphs. New values go through find,
 * which looks among this thread's recent records and makes one only on a miss, while copies just
 * raise the count. The record pointer is never null, so no method tests it.
 */
#include "textengine/core/FTParagraphAttributesRef.h"

#include <array>
#include <cstddef>

namespace {

// The records made last on this thread, each held once more here; a
// document's paragraphs seldom use more than a few kinds of attributes.
constexpr size_t RecentRecords = 8;

} // namespace

const FTParagraphAttributesRef::Record* FTParagraphAttributesRef::find(const FTUtilities::ParagraphAttributes& value)
{
    // At thread exit only the ring's own references are given up; records that paragraphs still
    // hold live on.
    struct Recent {
        std::array<const Record*, RecentRecords> records{};
        size_t next = 0;
        ~Recent()
        {
            for (const Record* r : records)
                if (r)
                    release(r);
        }
    };
    thread_local Recent recent;
    for (const Record* r : recent.records) {
        if (r && r->value == value) {
            retain(r);
            return r;
        }
    }
    // The initial count of 1 belongs to the ring, and the retain below adds the caller's. The
    // slots are reused in the order of making; a hit does not renew a record.
    const Record* made = new Record{value};
    const Record*& slot = recent.records[recent.next];
    recent.next = (recent.next + 1) % RecentRecords;
    if (slot)
        release(slot);
    slot = made;
    retain(made);
    return made;
}

void FTParagraphAttributesRef::release(const Record* r)
{
    // fetch_sub gives the count before the subtraction, so 1 means this was the last reference.
    if (r->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete r;
}

FTParagraphAttributesRef::FTParagraphAttributesRef(const FTUtilities::ParagraphAttributes& value)
    : record(find(value))
{
}

FTParagraphAttributesRef::FTParagraphAttributesRef(const FTParagraphAttributesRef& other) noexcept
    : record(other.record)
{
    retain(record);
}

FTParagraphAttributesRef& FTParagraphAttributesRef::operator=(const FTParagraphAttributesRef& other) noexcept
{
    // Retaining first keeps the record alive when an object is assigned to itself.
    retain(other.record);
    release(record);
    record = other.record;
    return *this;
}

FTParagraphAttributesRef::~FTParagraphAttributesRef() { release(record); }

void FTParagraphAttributesRef::assign(const FTUtilities::ParagraphAttributes& value)
{
    if (record->value == value)
        return;
    // Found before the old record is released, so a failed allocation leaves this object as it
    // was.
    const Record* found = find(value);
    release(record);
    record = found;
}
