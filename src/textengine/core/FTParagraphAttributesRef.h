#pragma once
// A paragraph's attribute record, shared: most paragraphs of a document have
// equal attributes, so they refer to one immutable record instead of each
// holding its own. A change makes (or finds) another record and leaves the
// one other paragraphs see as it was. Records made one after another with
// equal values are one record (a few recent ones are remembered per thread),
// as when a file's paragraphs are read in a row. Counting is atomic, so
// paragraphs built on one thread may be handed to another.

#include "textengine/core/FTRecords.h"

#include <atomic>
#include <cstdint>

class FTParagraphAttributesRef {
public:
    // A record of the given values.
    explicit FTParagraphAttributesRef(const FTUtilities::ParagraphAttributes& value);
    FTParagraphAttributesRef(const FTParagraphAttributesRef& other) noexcept;
    FTParagraphAttributesRef& operator=(const FTParagraphAttributesRef& other) noexcept;
    ~FTParagraphAttributesRef();

    const FTUtilities::ParagraphAttributes& operator*() const { return record->value; }
    const FTUtilities::ParagraphAttributes* operator->() const { return &record->value; }

    // Refers to a record of these values; nothing happens when they are
    // the present ones.
    void assign(const FTUtilities::ParagraphAttributes& value);
    // Changes a copy of the present values and refers to a record of it.
    template <class Change> void update(Change change)
    {
        FTUtilities::ParagraphAttributes value = record->value;
        change(value);
        assign(value);
    }
    // Whether both refer to the same record (equal values may still stand in
    // two records).
    bool sameRecord(const FTParagraphAttributesRef& other) const { return record == other.record; }

private:
    struct Record {
        FTUtilities::ParagraphAttributes value;
        mutable std::atomic<uint32_t> references{1};
    };
    static const Record* find(const FTUtilities::ParagraphAttributes& value);
    static void retain(const Record* r) { r->references.fetch_add(1, std::memory_order_relaxed); }
    static void release(const Record* r);

    const Record* record;
};
