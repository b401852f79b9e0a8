// Laid-out line: its pieces kept as records after composition, made into
// objects again when the line is drawn or measured, and let go again when
// the line has not been used for a while.

#include "textengine/paragraph/FTLine.h"

#include "platform/Errors.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/items/FTRunFormats.h"
#include "textengine/paragraph/FTParagraph.h"

#include <string>

namespace {

// How many lines keep the pieces made from their records: far more than a
// screen or a prompter frame shows, so that drawing makes each line's pieces
// once while it stays in sight.
constexpr size_t KeptLines = 1024;

struct KeptPieces {
    // The line, and the pieces it was given then: a line given new pieces
    // since is remembered again in a later slot.
    std::weak_ptr<const FTLine> line;
    const void* pieces = nullptr;
};

struct KeptRing {
    std::vector<KeptPieces> kept = std::vector<KeptPieces>(KeptLines);
    size_t next = 0;
};

KeptRing& keptRing()
{
    static KeptRing ring;
    return ring;
}

} // namespace

FTLine::Pieces& FTLine::pieces() const
{
    if (made)
        return *made;
    auto list = std::make_shared<Pieces>();
    list->reserve(records.size());
    const std::shared_ptr<FTParagraph> owner = paragraph.lock();
    int32_t p = paragraphOffset;
    for (const PieceRecord& record : records) {
        std::shared_ptr<FTObject> piece = record.item;
        if (record.run) {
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
    std::weak_ptr<const FTLine> self = weak_from_this();
    // A line that no shared pointer holds keeps its pieces.
    if (self.expired())
        return;
    KeptRing& ring = keptRing();
    KeptPieces& slot = ring.kept[ring.next];
    if (const std::shared_ptr<const FTLine> old = slot.line.lock()) {
        const FTLine& line = *old;
        if (line.made.get() == slot.pieces && &line != this)
            line.releasePieces();
    }
    slot.line = std::move(self);
    slot.pieces = made.get();
    ring.next = (ring.next + 1) % KeptLines;
}

void FTLine::releasePieces() const
{
    if (!records.empty())
        made.reset();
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
        const PieceRecord& record = records[static_cast<size_t>(index)];
        view.item = record.item.get();
        view.length = record.run ? record.length : record.item->getLength();
        if (record.run) {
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

void FTLine::keepPieces(const std::vector<std::shared_ptr<FTObject>>& paragraphItems, size_t& index)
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

    if (!records.empty()) {
        // A line kept across an edit: its characters from the runs as they are now.
        int32_t p = paragraphOffset;
        for (PieceRecord& record : records) {
            const int32_t n = record.run ? record.length : record.item->getLength();
            if (record.run && n > 0)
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
            record.run = true;
            record.length = run->getLength();
            record.itemId = run->getId();
            record.text = shared(run->getStartPosition(), record.length, run->runText());
            record.item = formats ? formats->carrierFor(*run) : run->formatCarrier();
        } else {
            record.item = item;
        }
        kept.push_back(std::move(record));
    }
    records = std::move(kept);
    made.reset();
}
