// Paragraph: its lines let go while the paragraph is out of use, and made
// again, the same, on first use (FTLineKeeper decides which paragraphs keep
// theirs).
//
// While the lines are let go the paragraph keeps what the layout of the
// document reads without them: its height, its slices and the number of its
// lines. Made again, the lines are composed at the widths they were composed
// for, and take back the places where the lines before them were drawn.

#include "textengine/paragraph/FTParagraph.h"

#include "textengine/document/FTDocument.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTLineKeeper.h"

#include <QDebug>

#include <algorithm>
#include <vector>

bool FTParagraph::letLinesGo()
{
    // Lines that were never composed, or are about to be composed again,
    // could not be made the same.
    if (lines().empty() || dirty || spellingDirty || composing() || composedItemCount < 0 || composedWrapWidth < 0)
        return false;
    if (!getParentControl() || !getDoc() || holdsCaretOrSelectionEnd())
        return false;
    // Most lines let go were never drawn (a long text composed from the
    // start): their places are gathered only when one was.
    const auto drawn = std::find_if(lines().begin(), lines().end(), [](const auto& line) {
        return !(line->getDrawnPlace() == FTLine::DrawnPlace{});
    });
    if (drawn != lines().end()) {
        std::vector<FTLine::DrawnPlace> places;
        places.reserve(lines().size());
        for (const auto& line : lines())
            places.push_back(line->getDrawnPlace());
        FTLineKeeper::keepDrawnPlaces(*this, std::move(places));
    }
    const auto count = static_cast<int32_t>(lines().size());
    // The analysis is read by the lines alone: it goes with them (before
    // they go, so that the paragraph settles to its slices alone).
    extras.dropAnalysis();
    lines().clear();
    composedItemCount = -1 - count;
    FTLineKeeper::drop(*this);
    // Made again, the lines shape their runs again.
    letShapingsGo();
    return true;
}

void FTParagraph::runShaped() const { FTLineKeeper::noteShaped(*this); }

bool FTParagraph::letShapingsGo()
{
    if (dirty || composing() || holdsCaretOrSelectionEnd())
        return false;
    for (int32_t i = 0; i < getItemCount(); ++i)
        if (FTStyleRun* run = getItem(i)->styleRun())
            run->letShapingGo();
    extras.dropAnalysis();
    FTLineKeeper::dropShaped(*this);
    return true;
}

void FTParagraph::remakeLines() const
{
    // Reading the lines makes them: the paragraph changes as a cache does.
    auto& self = const_cast<FTParagraph&>(*this);
    ++s_linesMadeAgain;
    const int32_t count = -1 - composedItemCount;
    const double keptHeight = height;
    const int32_t hint = characterInsertionPoint;
    // Not let go while composing: a read of the lines during the
    // composition finds them as they are.
    self.composedItemCount = -1;
    try {
        self.composeAllLines(true);
    } catch (...) {
        self.lines().clear();
        self.composedItemCount = -1 - count;
        throw;
    }
    self.height = keptHeight;
    self.characterInsertionPoint = hint;
    self.composedItemCount = getItemCount();
    std::vector<FTLine::DrawnPlace> places = FTLineKeeper::takeDrawnPlaces(*this);
    if (places.size() == lines().size())
        for (size_t i = 0; i < lines().size(); ++i)
            lines()[i]->setDrawnPlace(places[i]);
    if (getLineCount() != count && !dirty) {
        // The items changed behind the paragraph's back since it was
        // composed: its slices no longer match its lines, and the next
        // composition places it again.
        qWarning("a paragraph's lines came out different when made again");
        if (getDoc())
            self.makeDirty();
    }
    FTLineKeeper::use(*this);
}
