/*
 * Records a typing run as pieces and takes it back in one pass. addKey extends the last piece or
 * opens a new one, and a character piece's XML is read from the document when a return follows it
 * or finish is called. Undo saves the run's paragraphs whole before it changes them; redo swaps
 * them back or, without them, replays the pieces in order. The offsets count in the document as
 * the run left it, so later steps must be undone first.
 */
#include "textengine/undo/FTCUndoTyping.h"

#include "textengine/document/FTDocument.h"
#include "textengine/undo/FTCUndoManager.h"

FTCUndoTyping::FTCUndoTyping(FTCUndoManager& manager, const FTInsertionOffset& position)
    : FTCUndoBase(manager.getControl(), manager.getDocument(), U"Typing")
{
    // This empty piece only holds the start position; completeLastItem drops it if no key reaches
    // it.
    contents.emplace_back(position, false);
}

// For example "a\r\nb" takes 3 places, because the line feed right after the carriage return isn't
// counted.
int32_t FTCUndoTyping::placesOf(const Text& key)
{
    int32_t places = 0;
    for (size_t i = 0; i < key.size(); ++i)
        if (!(key[i] == U'\n' && i > 0 && key[i - 1] == U'\r'))
            ++places;
    return places;
}

void FTCUndoTyping::addKey(const FTInsertionOffset& position, const Text& key)
{
    if (key.empty())
        return;
    if (key == U"\r") {
        // Runs before the return piece is added, while the last piece is still the one to
        // complete. It also drops an unused empty piece, so a run can begin with a return.
        completeLastItem();
        contents.emplace_back(position, true);
    } else if (contents.empty() || contents.back().isReturn) {
        contents.emplace_back(position, false);
    }
    // The position is from before the insertion, so the number of places the key takes goes with
    // it to give the end.
    contents.back().setEndPosition(position, placesOf(key));
}

FTInsertionOffset FTCUndoTyping::getRunEnd() const
{
    if (contents.empty())
        return FTInsertionOffset::unset(doc());
    return contents.back().getRangeEnd();
}

void FTCUndoTyping::completeLastItem()
{
    if (contents.empty())
        return;
    FTCUndoContentItem& last = contents.back();
    if (last.isReturn)
        return;
    if (!last.hasEndPoint()) {
        contents.pop_back();
        return;
    }
    const auto d = doc();
    const FTInsertionOffset end = last.getRangeEnd();
    if (d && end.isSet())
        last.setContent(d->getXML(last.startOffset, end));
}

bool FTCUndoTyping::isUndoable() const
{
    if (contents.empty())
        return false;
    // A second piece is opened only by a key, so two pieces always hold something. A lone
    // character piece depends on its saved content, so finish has to come before this check.
    if (contents.size() >= 2)
        return true;
    return contents.front().isReturn || contents.front().hasContent();
}

void FTCUndoTyping::undo()
{
    const auto d = doc();
    if (!d || contents.empty())
        return;
    const size_t count = contents.size();
    size_t leading = 0;
    while (leading < count && contents[leading].isReturn)
        ++leading;
    // Returns at either end are taken back by joining paragraphs, the stretch between them by one
    // delete. For return, "ab", return, "c", return, leading and trailing are 1 each, the delete
    // runs from "ab" through "c", and two joins follow. A run of returns alone is all leading, and
    // the check keeps it from being counted twice.
    size_t trailing = 0;
    if (leading < count)
        while (trailing < count && contents[count - 1 - trailing].isReturn)
            ++trailing;
    d->deselectAll();
    // Undone, the run stands as its latest key left it (the steps above it
    // have been undone): that is what its redo gives back.
    const FTInsertionOffset runEnd = getRunEnd();
    paragraphsAfter = runEnd.isSet() ? d->getParagraphsXML(contents.front().startOffset.paragraph, runEnd.paragraph)
                                     : std::string();
    if (leading + trailing < count) {
        const FTInsertionOffset end = contents[count - 1 - trailing].getRangeEnd();
        if (end.isSet())
            d->deleteSegment(contents[leading].startOffset, end);
    }
    const FTInsertionOffset& start = contents.front().startOffset;
    // Each join draws the next paragraph into this one, so the index stays the same.
    for (size_t i = 0; i < leading + trailing; ++i)
        d->combineParagraphs(start.paragraph);
    if (const auto paragraph = d->getParagraph(start.paragraph))
        d->setInsertionPoint(paragraph, start.offset, false);
}

void FTCUndoTyping::redo()
{
    const auto d = doc();
    if (!d || contents.empty())
        return;
    d->deselectAll();
    if (!paragraphsAfter.empty()) {
        const int32_t first = contents.front().startOffset.paragraph;
        // Undo left the run's paragraphs joined into one, so that single paragraph makes way for
        // all the saved ones.
        replaceParagraphs(first, first, paragraphsAfter);
        FTInsertionOffset end = getRunEnd();
        if (end.isSet())
            d->setInsertionPoint(&end, false);
        return;
    }
    d->setInsertionPoint(&contents.front().startOffset, false);
    for (const FTCUndoContentItem& piece : contents) {
        if (piece.isReturn)
            d->insertString(U"\r", nullptr);
        else if (!piece.getContent().empty())
            d->insertXml(piece.getContent(), true, false);
    }
}
