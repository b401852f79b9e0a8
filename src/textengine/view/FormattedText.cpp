#include "textengine/view/FormattedText.h"

#include "platform/Base64.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionPointTimer.h"
#include "textengine/core/FTSpellCheckWord.h"
#include "textengine/items/FTObject.h"

#include <algorithm>
#include <cmath>

FormattedText::FormattedText(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    insertionPointTimer = std::make_unique<FTInsertionPointTimer>(this);
}

FormattedText::~FormattedText() = default;

void FormattedText::setDoc(std::shared_ptr<FTDocument> document)
{
    m_doc = std::move(document);
    if (m_doc)
        m_doc->bindOwnParts();
}

std::string FormattedText::callXmlEncodeTag(const FTBase& object)
{
    if (!xmlEncodeTag)
        return {};
    return xmlEncodeTag(object);
}

void FormattedText::callXmlDecodeTag(const std::string& text, FTBase& object)
{
    if (text.empty() || !xmlDecodeTag)
        return;
    xmlDecodeTag(Base64::decode(text), object);
}

std::shared_ptr<FTParagraphStyle> FormattedText::callDefaultParagraphStyle()
{
    if (!defaultParagraphStyle)
        return nullptr;
    return defaultParagraphStyle();
}

void FormattedText::CallObjectDoubleClick(FTObject& item)
{
    if (objectDoubleClick)
        objectDoubleClick(item);
}

void FormattedText::setScale(double scale)
{
    if (scale > 0)
        m_scale = scale;
}

double FormattedText::getDisplayScale() const
{
    const double s = m_scale < 1.0 ? 1.0 : m_scale;
    return IsHiDPT ? s * 2.0 : s;
}

Text FormattedText::checkFontName(const Text& name)
{
    const Text trimmed = TextUtil::trim(name);
    if (trimmed.empty() || TextUtil::equalsIgnoreCase(trimmed, U"System")
        || TextUtil::equalsIgnoreCase(trimmed, U"SmallSystem"))
        return U"Arial";
    return trimmed;
}

void FormattedText::drawMisspelledIndicator(Graphics& g, int x1, int y1, int x2, int y2)
{
    g.setPenWidth(1);
    g.setPenHeight(2);
    g.setForeColor(Color(0xFF7F7F));
    g.drawLine(x1, y1, x2, y2);
}

void FormattedText::update(bool compose, bool redraw)
{
    if (inhibitUpdates)
        return;
    (void)compose;
    (void)redraw;
    // Composition and the offscreen display arrive with the document's
    // pagination; until then a repaint request is all there is to do.
    QWidget::update();
}

void FormattedText::focusInEvent(QFocusEvent* event)
{
    m_focusState = true;
    if (insertionPointTimer)
        insertionPointTimer->start();
    QWidget::focusInEvent(event);
}

void FormattedText::focusOutEvent(QFocusEvent* event)
{
    // Stopped while the view still counts as focused, so that the caret is
    // hidden before the focus goes.
    if (insertionPointTimer)
        insertionPointTimer->stop();
    m_focusState = false;
    QWidget::focusOutEvent(event);
}

// --- display and page coordinates ---------------------------------------------

void FormattedText::convertDisplayToPageCoordinates(int32_t x, int32_t y, int32_t& page, int32_t& px,
                                                    int32_t& py) const
{
    const double s = m_scale;
    const double X = std::abs(double(xDisplayPosition));
    const double Y = std::abs(double(yDisplayPosition));
    const double A = xDisplayAlignmentOffset;
    if (isPageViewMode()) {
        // Pages stand one below the other, each scale x its height in
        // display pixels, with a gap of 10 pixels between two.
        const double pageSpace = 10;
        const double pageHeightLength =
            m_doc ? std::trunc(m_doc->getDocumentMargins().pageHeight * m_doc->getResolution()) : 0;
        const double d = std::trunc(Y + y);
        const double stride = pageHeightLength * s + pageSpace;
        page = stride > 0 ? int32_t(d / stride) : 0;
        const double top = std::trunc(page * stride);
        if (s < 1) {
            px = int32_t((X - A + x) / s);
            py = int32_t((d - top) / s);
        } else {
            px = int32_t(X - A + x);
            py = int32_t(d - top);
        }
        return;
    }
    page = 0;
    if (s < 1) {
        px = int32_t(X + (x - A) / s);
        py = int32_t(Y + y / s);
    } else {
        px = int32_t(X - A + x);
        py = int32_t(Y + y);
    }
}

// --- end of display and page coordinates ----------------------------------------

// --- spell checking and unknown XML items ---------------------------------------

std::vector<FTSpellCheckWord> FormattedText::callSpellCheckParagraphEvent(const Text& text)
{
    if (!spellCheckParagraph)
        return {};
    return spellCheckParagraph(text);
}

std::shared_ptr<FTObject> FormattedText::callXmlObjectCreate(pugi::xml_node element)
{
    if (!xmlObjectCreate)
        return nullptr;
    return xmlObjectCreate(element);
}

void FormattedText::callUnrecognizedXmlObject(pugi::xml_node element)
{
    if (unrecognizedXmlObject)
        unrecognizedXmlObject(element);
}

// --- end of spell checking and unknown XML items --------------------------------

// --- caret and page drawing -----------------------------------------------------

void FormattedText::callInsertionPointChangedEvent(const FTInsertionOffset& oldPosition,
                                                   const FTInsertionOffset& newPosition)
{
    if (!initialized)
        return;
    if (InsertionPointChanged)
        InsertionPointChanged(oldPosition, newPosition);
}

void FormattedText::blinkCaret(bool show)
{
    if (ReadOnly || !m_focusState || !m_doc || m_doc->isSelected() || inMouseDrag || m_doc->isInResizeMode())
        return;
    m_doc->blinkCaret(show);
    QWidget::update();
}

std::shared_ptr<FTPage> FormattedText::callNewPage()
{
    if (!NewPage)
        return nullptr;
    return NewPage();
}

void FormattedText::callPrePageDraw(Graphics& g, FTPage& page, bool printing, double scale)
{
    if (PrePageDraw)
        PrePageDraw(g, page, printing, scale);
}

void FormattedText::callPostPageDraw(Graphics& g, FTPage& page, bool printing, double scale)
{
    if (PostPageDraw)
        PostPageDraw(g, page, printing, scale);
}

void FormattedText::getAutoCompleteOptions(Text& prefix, std::vector<Text>& options)
{
    options.clear();
    if (AutoCompleteOptions)
        AutoCompleteOptions(prefix, options);
}

void FormattedText::PositionAutoCompleteWindow(int32_t x, int32_t y)
{
    if (!AutoComplete || !m_bAutoCompleteVisible)
        return;
    autoCompleteX = x + 10;
    autoCompleteY = y;
}

// --- end of caret and page drawing ----------------------------------------------

// --- composition, drawing and printing ------------------------------------------

void FormattedText::setScale(double scale, bool update)
{
    // Edit and single view keep their own zoom.
    if (Mode == 2 || Mode == 3)
        return;
    setScale(scale);
    if (!update)
        return;
    if (m_doc) {
        m_doc->adjustClippingPage();
        m_doc->scale();
    }
    this->update(true, true);
}

bool FormattedText::setInhibitUpdates(bool inhibit)
{
    const bool previous = inhibitUpdates;
    inhibitUpdates = inhibit;
    return previous;
}

Picture& FormattedText::getDisplayPicture()
{
    const int w = std::max(width(), 1);
    const int h = std::max(height(), 1);
    if (!m_display || m_display->width() != w || m_display->height() != h)
        m_display = std::make_unique<Picture>(w, h);
    return *m_display;
}

Graphics& FormattedText::getDisplay() { return getDisplayPicture().graphics(); }

// --- end of composition, drawing and printing -----------------------------------
