// Text view: construction, the document, scale and view modes, services.

#include "textengine/view/FormattedText.h"

#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionPointTimer.h"

FormattedText::FormattedText(QWidget* parent) : TextInputCanvas(parent)
{
    insertionPointTimer = std::make_unique<FTInsertionPointTimer>(this);
}

FormattedText::~FormattedText() = default;

void FormattedText::setDoc(std::shared_ptr<FTDocument> document)
{
    m_doc = std::move(document);
    if (m_doc)
        m_doc->bindOwnParts();
}

void FormattedText::setScale(double scale)
{
    if (scale > 0)
        m_scale = scale;
}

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
