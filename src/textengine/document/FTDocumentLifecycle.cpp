// Document: construction with its defaults, the caret, cloning and disposal.

#include "textengine/document/FTDocument.h"

#include "platform/system/Errors.h"
#include "platform/draw/Picture.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTPicture.h"
#include "textengine/document/FTSpellCheckTimer.h"
#include "textengine/items/FTRunFormats.h"
#include "textengine/items/FTTabStop.h"
#include "textengine/document/FTUpdateDataTimer.h"
#include "textengine/view/FormattedText.h"

// Passes on the view's background, from which the other constructor computes the border colors.
FTDocument::FTDocument(FormattedText* control)
    : FTDocument(control, control ? control->BackgroundColor : Color(0xA0ADCD))
{
}

// No shared_ptr owns the document while this runs, so whatever needs a pointer back to it, such as
// the caret, the selection ends and the timers, is left for bindOwnParts.
FTDocument::FTDocument(FormattedText* control, Color background) : FTBase(control)
{
    selectStart.clear();
    selectEnd.clear();
    defaultParagraphStyle = createDefaultParagraphStyle();
    // The caret is bound to this document as soon as the document has its
    // shared owner (see bindOwnParts).
    insertionPoint = std::make_shared<FTInsertionPoint>(control, nullptr, true);
    computeBorderColors(background);
    setResolution(control->IsHiDPT ? 144 : 72);
    setPageSize(8.5, 11.0);
    setTopMargin(1.0);
    setBottomMargin(1.0);
    setLeftMargin(1.0);
    setRightMargin(1.0);
    setPageSpace(10);
    setPageBackgroundColor(Color(0xFFFFFF));
    // Only records that timers are wanted: without an owner bindOwnParts returns at once. They are
    // made at a later call, such as the first getInsertionPoint.
    startThreads();
}

// Defined here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
FTDocument::~FTDocument() = default;

// Made at first use and then kept, so later calls give the same object.
FTRunFormats& FTDocument::getRunFormats()
{
    if (!runFormats)
        runFormats = std::make_unique<FTRunFormats>();
    return *runFormats;
}

// Finishes what the constructor could not do, and is called from the getters. Each part is bound
// or made only if that is still to be done, so repeated calls change nothing.
void FTDocument::bindOwnParts()
{
    // lock gives null where shared_from_this would throw, which lets the constructor reach this
    // code.
    const std::shared_ptr<FTDocument> self = std::static_pointer_cast<FTDocument>(weak_from_this().lock());
    if (!self)
        return;
    if (insertionPoint && !insertionPoint->getDoc())
        insertionPoint->bindDocument(self);
    if (selectStart.doc.expired())
        selectStart.doc = self;
    if (selectEnd.doc.expired())
        selectEnd.doc = self;
    // Depends on threadsWanted, so that after releaseThreads a getter does not bring the timers
    // back.
    if (threadsWanted && !updateDataTimer)
        updateDataTimer = std::make_unique<FTUpdateDataTimer>(self, FTUpdateDataTimer::DefaultPeriodMs);
    if (threadsWanted && !spellCheckTimer)
        spellCheckTimer = std::make_unique<FTSpellCheckTimer>(self, FTSpellCheckTimer::DefaultPeriodMs);
}

// --- background timers -------------------------------------------------------------

void FTDocument::startThreads()
{
    // Set before bindOwnParts, which makes timers only while it is true. The old ones are dropped
    // first, since an existing timer would be kept.
    threadsWanted = true;
    updateDataTimer.reset();
    spellCheckTimer.reset();
    bindOwnParts();
}

void FTDocument::releaseThreads()
{
    // Cleared first, so that a getter called from here on makes no new timer.
    threadsWanted = false;
    if (updateDataTimer)
        updateDataTimer->kill();
    updateDataTimer.reset();
    if (spellCheckTimer)
        spellCheckTimer->kill();
    spellCheckTimer.reset();
}

// May create the timer. Null when timers are not wanted or the document has no shared owner yet,
// so callers must test it as restartUpdateData does.
FTUpdateDataTimer* FTDocument::getUpdateDataTimer()
{
    bindOwnParts();
    return updateDataTimer.get();
}

FTSpellCheckTimer* FTDocument::getSpellCheckTimer()
{
    bindOwnParts();
    return spellCheckTimer.get();
}

void FTDocument::restartUpdateData()
{
    if (FTUpdateDataTimer* timer = getUpdateDataTimer())
        timer->restart();
}

// --- caret ----------------------------------------------------------------------

std::shared_ptr<FTInsertionPoint> FTDocument::getInsertionPoint()
{
    // Binds first, so a caret handed out knows its document once that has an owner. After dispose
    // the answer is null.
    bindOwnParts();
    return insertionPoint;
}

FTInsertionOffset FTDocument::getInsertionOffset()
{
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    if (!caret)
        throw NilObjectException("the document has no caret");
    return caret->getOffset();
}

// A null position is ignored, but a missing caret throws. Only the paragraph, offset and bias are
// passed on, not the document the position names.
void FTDocument::setInsertionPoint(const FTInsertionOffset* position, bool recalc)
{
    if (!position)
        return;
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    if (!caret)
        throw NilObjectException("the document has no caret");
    caret->setInsertionPoint(position->paragraph, position->offset, recalc, position->bias);
}

void FTDocument::setInsertionPoint(int32_t paragraph, int32_t offset, bool recalc)
{
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    if (!caret)
        throw NilObjectException("the document has no caret");
    caret->setInsertionPoint(paragraph, offset, recalc, false);
}

void FTDocument::resetInsertionCaret()
{
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    if (!caret)
        throw NilObjectException("the document has no caret");
    // Reset in every case, but placed at the start only if there is a paragraph to stand in.
    caret->reset();
    if (getParagraphCount() > 0)
        caret->setInsertionPoint(0, 0, true, true);
}

void FTDocument::blinkCaret(bool show)
{
    if (const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint())
        caret->setCaretState(show);
}

// Resize mode counts as a selection, so insertions at the caret call deleteSelected then as well.
bool FTDocument::isSelected() const { return isInResizeMode() || selectEnd.isSet(); }

// --- cloning and disposal ----------------------------------------------------------

std::shared_ptr<FTDocument> FTDocument::clone(FormattedText* view)
{
    if (!view)
        throw NilObjectException("a document is cloned for a text view");
    // Page size, margins and other settings start from the constructor's defaults; what is copied
    // from this document is its paragraphs.
    auto copyOfDocument = std::make_shared<FTDocument>(view, view->BackgroundColor);
    for (const auto& paragraph : paragraphs) {
        const std::shared_ptr<FTParagraph> copyOfParagraph = paragraph->cloneParagraph();
        // The copy is made through this document's view: it must report its
        // changes to the new document.
        copyOfDocument->bindParagraph(*copyOfParagraph);
        copyOfDocument->addParagraph(copyOfParagraph);
    }
    return copyOfDocument;
}

// Binds the paragraph and each of its items, since the items carry a view and document of their
// own. Does nothing until the document has a view and a shared owner.
void FTDocument::bindParagraph(FTParagraph& paragraph)
{
    FormattedText* view = getParentControl();
    const auto self = std::static_pointer_cast<FTDocument>(weak_from_this().lock());
    if (!view || !self)
        return;
    paragraph.bind(view, self);
    for (int32_t i = 0; i < paragraph.getItemCount(); ++i) {
        const std::shared_ptr<FTObject> item = paragraph.getItem(i);
        item->bind(view, self);
    }
}

void FTDocument::dispose()
{
    // Pages and paragraphs are emptied while both lists are still whole; the lists themselves go
    // last.
    for (const auto& page : pages)
        page->clear();
    for (const auto& paragraph : paragraphs)
        paragraph->clear();

    clearCharacterStyles();
    clippingPage.reset();
    defaultParagraphStyle.reset();
    dirtyParagraphs.clear();
    insertionPoint.reset();
    clearParagraphStyles();
    resizeParagraph.reset();
    resizePicture.reset();
    selectEnd.clear();
    selectStart.clear();
    // Keeps a later call of bindOwnParts from making the timers again.
    threadsWanted = false;
    spellCheckTimer.reset();
    updateDataTimer.reset();
    // Naming the base class calls its version directly, past any override.
    FTBase::setParentControl(nullptr);

    defaultTabStops.clear();
    pages.clear();
    paragraphs.clear();
}
