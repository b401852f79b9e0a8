// Text view: construction, properties and services.

#include "textengine/view/FormattedText.h"

#include "platform/system/Timer.h"

#include "platform/system/Clock.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionPointTimer.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTScrollbar.h"
#include "textengine/view/FTUpdateTimer.h"

#include <cmath>

// Makes neither document nor timers, so getDoc answers null until Event_Open or setDoc.
FormattedText::FormattedText(QWidget* parent) : TextInputCanvas(parent), tickClock(&Clock::ticks) {}

// A subclass such as FTEditField is already destroyed at this point, so its raise overrides can no
// longer be reached from here.
FormattedText::~FormattedText()
{
    // The owner may be gone: the sequence runs without raising Close.
    if (m_openStarted)
        closeSequence(false);
}

void FormattedText::setDoc(std::shared_ptr<FTDocument> document)
{
    // Stored before the binding, so getDoc already answers the new document while its parts are
    // bound. Null is accepted and leaves the view without one.
    m_doc = std::move(document);
    if (m_doc)
        m_doc->bindOwnParts();
    // A timer made earlier is kept when the document is replaced.
    if (!insertionPointTimer)
        insertionPointTimer = std::make_unique<FTInsertionPointTimer>(this);
}

FTScrollbar* FormattedText::getHScrollbar() const { return hScrollbar.data(); }

FTScrollbar* FormattedText::getVScrollbar() const { return vScrollbar.data(); }

void FormattedText::setDefaultTabStop(double inches)
{
    // A NaN fails the comparison too.
    if (!(inches > 0))
        inches = 0.5;
    mDefaultTabStop = inches;
    if (m_doc)
        m_doc->addDefaultTabStops(1, inches);
}

// The names are compared after trimming and without regard to case, so " system " gives "Arial";
// another name keeps its case.
Text FormattedText::checkFontName(const Text& name)
{
    const Text trimmed = TextUtil::trim(name);
    if (trimmed.empty() || TextUtil::equalsIgnoreCase(trimmed, U"System")
        || TextUtil::equalsIgnoreCase(trimmed, U"SmallSystem"))
        return U"Arial";
    return trimmed;
}

// The pen size and colour stay set on g afterwards, so a caller that draws on must set its own.
void FormattedText::drawMisspelledIndicator(Graphics& g, int x1, int y1, int x2, int y2)
{
    g.setPenWidth(1);
    g.setPenHeight(2);
    g.setForeColor(Color(0xFF7F7F));
    g.drawLine(x1, y1, x2, y2);
}

// ReadOnly and DragAndDrop are plain members, so this must run again after either changes.
void FormattedText::setUpAcceptDrops()
{
    setAcceptDrops(!ReadOnly && DragAndDrop);
}
