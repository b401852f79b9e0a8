// Laid-out line: its pieces kept as records after composition, made into
// objects again when the line is drawn or measured, and let go again when
// the line has not been used for a while.

#include "textengine/paragraph/FTLine.h"

#include "platform/system/Errors.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/items/FTRunFormats.h"
#include "textengine/paragraph/FTParagraph.h"

#include <new>
#include <string>

namespace {

// How many lines keep the pieces made from their records: far more than a
// screen or a prompter frame shows, so that drawing makes each line's pieces
// once while it stays in sight.
constexpr size_t KeptLines = 1024;
static_assert(KeptLines <= UINT16_MAX, "a line counts its slots in 16 bits");

struct KeptPieces {
    // The line, and the pieces it was given then: a line given new pieces
    // since is remembered again in a later slot. A line going away empties
    // its slots.
    const FTLine* line = nullptr;
    const void* pieces = nullptr;
};

struct KeptRing {
    std::vector<KeptPieces> kept = std::vector<KeptPieces>(KeptLines);
    size_t next = 0;
};

KeptRing& keptRing()
{
    // Never destroyed: a line let go at exit still finds it.
    static KeptRing* const ring = new KeptRing;
    return *ring;
}

} // namespace

FTLine::Pieces& FTLine::pieces() const
{
    if (made)
        return *made;
    const std::span<const PieceRecord> records = recordList();
    auto list = std::make_unique<Pieces>();
    list->reserve(records.size());
    const std::shared_ptr<FTParagraph> owner = paragraph.lock();
    int32_t p = paragraphOffset;
    for (const PieceRecord& record : records) {
        std::shared_ptr<FTObject> piece = record.item;
        if (record.run()) {
            std::shared_ptr<FTStyleRun> run =
                static_cast<FTStyleRun&>(*record.item).pieceWithText(record.text, record.length, record.itemId);
            if (owner)
                run->setDoc(owner->docReference());
            piece = std::move(run);
        }
        piece->setParagraph(owner);
        piece->setPosition(p);
        p += piece->getLength();
        list->push_back(std::move(piece));
    }
    made = std::move(list);
    rememberPieces();
    return *made;
}

void FTLine::rememberPieces() const
{
    KeptRing& ring = keptRing();
    KeptPieces& slot = ring.kept[ring.next];
    if (const FTLine* old = slot.line) {
        --old->keptSlots;
        if (old->made.get() == slot.pieces && old != this)
            old->releasePieces();
    }
    slot.line = this;
    slot.pieces = made.get();
    ++keptSlots;
    ring.next = (ring.next + 1) % KeptLines;
}

void FTLine::leaveKeptRing() const
{
    if (keptSlots == 0)
        return;
    for (KeptPieces& slot : keptRing().kept)
        if (slot.line == this) {
            slot.line = nullptr;
            slot.pieces = nullptr;
        }
    keptSlots = 0;
}

void FTLine::releasePieces() const
{
    if (recordMode != NoRecords)
        made.reset();
}

std::span<FTLine::PieceRecord> FTLine::recordList()
{
    switch (recordMode) {
    case OneRecord:
        return {&records.one, 1};
    case ManyRecords:
        return records.many;
    default:
        return {};
    }
}

std::span<const FTLine::PieceRecord> FTLine::recordList() const
{
    return const_cast<FTLine*>(this)->recordList();
}

void FTLine::clearRecords()
{
    if (recordMode == OneRecord)
        records.one.~PieceRecord();
    else if (recordMode == ManyRecords)
        records.many.~vector();
    recordMode = NoRecords;
}

void FTLine::setRecords(std::vector<PieceRecord>&& list)
{
    clearRecords();
    if (list.size() == 1) {
        new (&records.one) PieceRecord(std::move(list.front()));
        recordMode = OneRecord;
    } else if (!list.empty()) {
        new (&records.many) std::vector<PieceRecord>(std::move(list));
        recordMode = ManyRecords;
    }
}

FTLine::PieceView FTLine::viewPiece(int32_t index) const
{
    if (index < 0 || index >= getItemCount())
        throw OutOfBoundsException("no item " + std::to_string(index) + " on the line");
    PieceView view;
    if (made) {
        const FTObject* item = (*made)[static_cast<size_t>(index)].get();
        view.item = item;
        view.length = item->getLength();
    } else {
        const PieceRecord& record = recordList()[static_cast<size_t>(index)];
        view.item = record.item.get();
        view.length = record.run() ? record.length : record.item->getLength();
        if (record.run()) {
            view.text = &record.text;
            view.run = true;
            return view;
        }
    }
    if (const FTStyleRun* run = FTItemKind::asRun(view.item)) {
        view.text = &run->runText();
        view.run = true;
    }
    return view;
}

void FTLine::keepPieces(std::span<const std::shared_ptr<FTObject>> paragraphItems, size_t& index)
{
    // The characters of the paragraph's run that hold the piece's, when it
    // lies inside one run and shows the same characters; else its own.
    const auto shared = [&](int32_t start, int32_t n, const FTRunText& own) -> FTRunText {
        const int32_t end = start + n - 1;
        while (index < paragraphItems.size() && paragraphItems[index]->getEndPosition() < start)
            ++index;
        if (index >= paragraphItems.size())
            return own;
        const FTStyleRun* source = FTItemKind::asRun(paragraphItems[index].get());
        if (!source || end > source->getEndPosition())
            return own;
        FTRunText same = source->textSlice(start - source->getStartPosition(), n);
        if (same != own)
            return own;
        return same;
    };

    if (recordMode != NoRecords) {
        // A line kept across an edit: its characters from the runs as they are now.
        int32_t p = paragraphOffset;
        for (PieceRecord& record : recordList()) {
            const int32_t n = record.run() ? record.length : record.item->getLength();
            if (record.run() && n > 0)
                record.text = shared(p, n, record.text);
            p += n;
        }
        made.reset();
        return;
    }
    if (!made)
        return;
    const std::shared_ptr<FTDocument> document = getDoc();
    FTRunFormats* formats = document ? &document->getRunFormats() : nullptr;
    std::vector<PieceRecord> kept;
    kept.reserve(made->size());
    for (const std::shared_ptr<FTObject>& item : *made) {
        PieceRecord record;
        FTStyleRun* run = FTItemKind::asRun(item.get());
        if (run && run->getLength() > 0 && static_cast<int32_t>(run->runText().size()) == run->getLength()) {
            record.length = run->getLength();
            record.itemId = run->getId();
            record.text = shared(run->getStartPosition(), record.length, run->runText());
            record.item = formats ? formats->carrierFor(*run) : run->formatCarrier();
        } else {
            record.item = item;
        }
        kept.push_back(std::move(record));
    }
    setRecords(std::move(kept));
    made.reset();
}
