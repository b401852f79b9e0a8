#pragma once
// The caret: the document's insertion point. Besides its position it keeps
// the position it had before the last move (the old value of the change
// event), the horizontal pixel position that vertical moves aim at, its
// blink phase and the id of the page slice it is drawn in.

#include "textengine/core/FTBase.h"
#include "textengine/pages/FTInsertionOffset.h"

#include <cstdint>
#include <memory>

class FTParagraph;
class FTParagraphProxy;

class FTInsertionPoint : public FTBase {
public:
    // At (0, 0), bias false, no slice. With trackChanges a move to another
    // place raises the view's InsertionPointChanged event.
    FTInsertionPoint(FormattedText* view, const std::shared_ptr<FTDocument>& document, bool trackChanges);

    // Binds the caret (and its positions) to its document; the document does
    // this once it is owned.
    void bindDocument(const std::shared_ptr<FTDocument>& document);

    // Moves
    // The one real move. A request equal to the place the last move left
    // (index, offset and bias) moves nothing (recalc still recomputes the
    // horizontal position). A negative index is the beginning, an index past
    // the last paragraph the end of the document; the offset is clamped to
    // the paragraph while the requested bias survives (at (0, 0) it is true).
    void setInsertionPoint(int32_t paragraph, int32_t offset, bool recalc, bool bias);
    // Null means the beginning of the document.
    void setInsertionPoint(const FTInsertionOffset* position, bool recalc);
    // Null changes nothing.
    void setInsertionPoint(const std::shared_ptr<FTParagraph>& paragraph, int32_t offset, bool recalc, bool bias);
    // A click in a slice: the offset counts from the slice's first line, and
    // the caret stays drawn in that slice even where the line lookup alone
    // would choose the slice before.
    void setInsertionPoint(const FTParagraphProxy& slice, int32_t offsetInSlice, bool recalc, bool bias);

    // Queries
    // A clone of the position (a reset caret yields (0, 0), bias false).
    FTInsertionOffset getOffset() const { return io.clone(); }
    // The caret's paragraph; null while the caret is unset.
    std::shared_ptr<FTParagraph> getCurrentParagraph() const;
    // The slice the caret is drawn in. A stale id (the slices were rebuilt)
    // makes the document compose and the slice be looked up again, except
    // while the document draws: then null, and the slices being drawn stay.
    std::shared_ptr<FTParagraphProxy> getCurrentProxyParagraph();
    int32_t getCurrentProxyId() const { return currentProxyParagraph; }
    bool getBias() const { return io.bias; }
    void setBias(bool bias) { io.bias = bias; }
    bool getCaretState() const { return caretState; }
    void setCaretState(bool state) { caretState = state; }
    // The remembered horizontal position, recomputed first when asked.
    double getCaretOffset(bool recalc);
    void calculateCaretOffset();
    // Looks up the slice that holds the caret's line.
    void findProxy();
    // After the paragraph mark (offset = length + 1).
    bool isAtEndOfParagraph() const;
    // The height of the slice's lines down to and including the caret's
    // line, at the display scale; 0 without a slice.
    int32_t getHeightToOffset();
    // Unset, hidden, no slice, horizontal position 0; the previous position stays.
    void reset();

    // The position as it stood after the last move.
    const FTInsertionOffset& getPreviousOffset() const { return previousInsertionOffset; }

private:
    std::shared_ptr<FTDocument> requireDocument() const;

    FTInsertionOffset io;
    FTInsertionOffset previousInsertionOffset;
    double caretOffset = 0;
    bool caretState = false;
    int32_t currentProxyParagraph = -1;
    bool setProxy = true;
    bool trackChanges = false;
};
