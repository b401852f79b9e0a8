// Text view: view modes, scale, page geometry, read-only.

#include "textengine/view/FormattedText.h"

#include "textengine/document/FTDocument.h"
#include "textengine/undo/FTCUndoManager.h"

// Switches the view between its modes and carries scale, margins, page size and the read-only
// state over to the document, followed by a redraw or resize. Mode holds 0 for page, 1 for normal,
// 2 for edit and 3 for single view. The mode setters may run before a document exists and then
// only store Mode, while checkDisplayMode, setMargins and setPageSize need an open document.
// checkDisplayMode hands over page size and margins first, because the mode setter it then calls
// lays the text out with them.
void FormattedText::checkDisplayMode()
{
    m_doc->setPageSize(PageWidth, PageHeight);
    switch (Mode) {
    case 0:
    case 1:
        m_doc->setLeftMargin(LeftMargin);
        m_doc->setRightMargin(RightMargin);
        m_doc->setTopMargin(TopMargin);
        m_doc->setBottomMargin(BottomMargin);
        if (Mode == 0)
            setPageViewMode();
        else
            setNormalViewMode();
        break;
    case 2:
        setEditViewMode(EditViewMargin);
        break;
    default:
        // Single view (and any other value) keeps the margins the document
        // was built with.
        break;
    }
}

// Calling this while already in page view still repeats the whole layout and scrolls back to the
// top, as happens through checkDisplayMode.
void FormattedText::setPageViewMode()
{
    Mode = 0;
    if (!m_doc)
        return;  // not open yet: Open lays the text out in the mode
    m_doc->checkPictureSizes();
    updateFull();
    resize();
    vScrollTo(0);
    showHorizontalScrollbar(true);
    showVerticalScrollbar(true);
    raiseTextChanged();
}

void FormattedText::setNormalViewMode()
{
    Mode = 1;
    if (!m_doc)
        return;
    m_doc->checkPictureSizes();
    updateFull();
    resize();
    vScrollTo(0);
    showHorizontalScrollbar(true);
    showVerticalScrollbar(true);
}

void FormattedText::setEditViewMode(double margin) { setEditViewMode(margin, margin, margin, margin); }

void FormattedText::setEditViewMode(double left, double right, double top, double bottom)
{
    // Not open yet: only the mode is kept, and Open lays the text out in it
    // with the owner's margins (there is no document to take these).
    if (!m_doc) {
        Mode = 2;
        return;
    }
    const bool inhibited = setInhibitUpdates(true);
    // Must come before Mode changes: the two-argument setScale returns at once in edit or single
    // view, so afterwards the old scale would stay.
    setScale(1.0, true);
    Mode = 2;
    m_doc->setMargins(left, right, top, bottom);
    showHorizontalScrollbar(false);
    showVerticalScrollbar(true);
    // Puts back the caller's own state rather than false, so a caller that had already inhibited
    // updates keeps them inhibited.
    setInhibitUpdates(inhibited);
    resize();
}

void FormattedText::setSingleViewMode(double margin) { setSingleViewMode(margin, margin, margin, margin); }

void FormattedText::setSingleViewMode(double left, double right, double top, double bottom)
{
    if (!m_doc) {
        Mode = 3;
        return;
    }
    const bool inhibited = setInhibitUpdates(true);
    setScale(1.0, true);
    Mode = 3;
    m_doc->setMargins(left, right, top, bottom);
    showHorizontalScrollbar(true);
    showVerticalScrollbar(true);
    setInhibitUpdates(inhibited);
    updateFull();
}

void FormattedText::setScale(double scale)
{
    // Written as a negated test so that NaN is refused along with zero and negative values.
    if (!(scale > 0))
        return;
    m_scale = scale;
    // displayScale never drops below 1: a scale of 0.5 gives m_scale 0.5 and displayScale 1.0,
    // while 2.0 sets both to 2.0.
    displayScale = scale < 1.0 ? 1.0 : scale;
}

void FormattedText::setScale(double scale, bool update)
{
    if (!(scale > 0) || isEditViewMode() || isSingleViewMode())
        return;
    setScale(scale);
    // Without update the new scale is stored, but the paragraphs are neither marked dirty nor
    // rescaled here.
    if (!update || !m_doc)
        return;
    m_doc->adjustClippingPage();
    m_doc->markAllParagraphsDirty();
    m_doc->scale();
    raiseTextChanged();
    updateFull();
}

bool FormattedText::setInhibitUpdates(bool inhibit)
{
    const bool previous = inhibitUpdates;
    inhibitUpdates = inhibit;
    return previous;
}

void FormattedText::setMargins(double left, double right, double top, double bottom)
{
    // Unchanged margins leave no undo entry and cause no new layout.
    if (left == m_doc->getLeftMargin() && right == m_doc->getRightMargin() && top == m_doc->getTopMargin()
        && bottom == m_doc->getBottomMargin())
        return;
    // The undo record brackets the change: old margins are saved before the setters run and new
    // ones after, otherwise both halves would hold the same values.
    if (undo)
        undo->saveOriginalMargins(U"Margins");
    m_doc->setLeftMargin(left);
    m_doc->setRightMargin(right);
    m_doc->setTopMargin(top);
    m_doc->setBottomMargin(bottom);
    if (undo)
        undo->saveNewMargins();
    m_doc->markAllParagraphsDirty();
    raiseTextChanged();
    update(true, true);
}

void FormattedText::setPageSize(double width, double height)
{
    if (width == m_doc->getPageWidth() && height == m_doc->getPageHeight())
        return;
    if (undo)
        undo->saveOriginalPage(U"Page Size");
    m_doc->setPageSize(width, height);
    if (undo)
        undo->saveNewPage();
    raiseTextChanged();
    updateFull();
}

void FormattedText::setReadOnly(bool readOnly)
{
    if (readOnly == ReadOnly)
        return;
    // Only the switch into read-only ends picture resizing; switching back just changes the flag
    // and redraws.
    if (readOnly) {
        setVisibleCursorState(true);
        if (m_doc)
            m_doc->deselectResizePictures();
        targetResizePicture.reset();
    }
    ReadOnly = readOnly;
    updateFull();
}
