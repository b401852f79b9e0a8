/*
 * Turns the engine's drawing calls into QPainter work. Font, colour and pens are only stored; a
 * drawing call gets its painter from begin() and hands it what it needs at that moment, so a
 * change takes effect with the next call. On a device of its own the painter stays open from the
 * first drawing until flush(), after which the next drawing opens another; a lent painter is never
 * closed here. The clip is kept here and also set on the painter.
 */
#include "platform/draw/Graphics.h"

#include "platform/draw/Picture.h"
#include "platform/text/ShapedText.h"

#include <QImage>
#include <QPaintDevice>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPen>
#include <cmath>

Graphics::Graphics(QPaintDevice* device) : m_device(device) {}

Graphics::Graphics(QPainter* painter) : m_borrowed(painter) {}

Graphics::~Graphics() { flush(); }

int Graphics::width() const
{
    if (m_device)
        return m_device->width();
    if (m_borrowed && m_borrowed->device())
        return m_borrowed->device()->width();
    return 0;
}

int Graphics::height() const
{
    if (m_device)
        return m_device->height();
    if (m_borrowed && m_borrowed->device())
        return m_borrowed->device()->height();
    return 0;
}

double Graphics::devicePixelRatio() const
{
    if (m_device)
        return m_device->devicePixelRatioF();
    if (m_borrowed && m_borrowed->device())
        return m_borrowed->device()->devicePixelRatioF();
    return 1.0;
}

QPainter* Graphics::begin()
{
    if (m_borrowed)
        return m_borrowed;
    if (!m_own) {
        m_own = std::make_unique<QPainter>(m_device);
        // Rectangles and lines keep hard pixel edges; fillOval turns smoothing on for itself
        // alone.
        m_own->setRenderHint(QPainter::Antialiasing, false);
        m_own->setRenderHint(QPainter::TextAntialiasing, true);
        // A clip set while no painter was open, or before a flush(), is applied now, since a fresh
        // QPainter starts unclipped.
        if (m_clipped)
            m_own->setClipRect(QRectF(m_clip[0], m_clip[1], m_clip[2], m_clip[3]));
    }
    return m_own.get();
}

QPainter* Graphics::painter() { return begin(); }

// Font, colour, pens and clip survive: only the painter goes, and begin() makes a new one when
// needed. With a lent painter m_own is empty and nothing happens.
void Graphics::flush()
{
    if (m_own) {
        m_own->end();
        m_own.reset();
    }
}

double Graphics::stringWidth(std::u32string_view text) const { return TextMetrics::active().width(m_font, text); }
int Graphics::textAscent() const { return TextMetrics::active().ascent(m_font); }
int Graphics::textHeight() const { return TextMetrics::active().height(m_font); }

void Graphics::drawString(std::u32string_view text, double x, double baseline)
{
    if (text.empty())
        return;
    QPainter* p = begin();
    QFont f = m_font.toQFont();
    f.setUnderline(m_underline);
    p->setFont(f);
    p->setPen(m_foreColor.toQColor());
    p->setLayoutDirection(m_rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    p->drawText(QPointF(x, baseline), TextUtil::toQString(text));
}

void Graphics::drawShaped(const ShapedText& text, int32_t first, int32_t end, double x, double baseline)
{
    if (first >= end)
        return;
    static thread_local std::vector<ShapedText::GlyphPart> parts;
    text.glyphsOf(first, end, parts);
    if (parts.empty()) {
        // Kept no glyphs (the fixed metrics): the characters as they are.
        const FontSpec kept = m_font;
        // drawString takes its font from m_font, so the text's own font stands in for this one
        // call. drawString underlines by itself, hence the return before the underline code below.
        m_font = text.font();
        drawString(text.characters().substr(static_cast<size_t>(first), static_cast<size_t>(end - first)), x,
                   baseline);
        m_font = kept;
        return;
    }
    QPainter* p = begin();
    p->setPen(m_foreColor.toQColor());
    for (const ShapedText::GlyphPart& part : parts) {
        QGlyphRun run;
        run.setRawFont(part.font);
        run.setGlyphIndexes(QList<quint32>(part.glyphs.begin(), part.glyphs.end()));
        QList<QPointF> positions;
        positions.reserve(static_cast<qsizetype>(part.positions.size()));
        for (const QPointF& at : part.positions)
            positions.push_back(at);
        run.setPositions(positions);
        run.setRightToLeft(part.rightToLeft);
        p->drawGlyphRun(QPointF(x, baseline), run);
    }
    if (m_underline) {
        // As Qt underlines a text of the font: a line of the font's
        // thickness, half a pixel below the whole pixel at or below its
        // underline position, from the whole pixel at or left of each end.
        const QFontMetricsF metrics(text.font().toQFont());
        // With the baseline at 20 and an underline position of 1.3, the line's middle lies at 20 +
        // 2 + 0.5 = 22.5, so a line one pixel thick fills row 22 exactly.
        const double y = baseline + std::ceil(metrics.underlinePos()) + 0.5;
        QPen pen(m_foreColor.toQColor());
        pen.setWidthF(metrics.lineWidth());
        pen.setCapStyle(Qt::FlatCap);
        p->setPen(pen);
        p->drawLine(QLineF(std::floor(x), y, std::floor(x + text.width(first, end)), y));
    }
}

void Graphics::drawLine(double x1, double y1, double x2, double y2)
{
    QPainter* p = begin();
    const QColor c = m_foreColor.toQColor();
    // A line is the path of a pen of penWidth x penHeight pixels whose top
    // left corner runs from the first point to the second, both included.
    if (y1 == y2) {
        const double left = std::min(x1, x2);
        // From x 2 to 6 with a pen of 1 the width is 4 + 1 = 5, columns 2 to 6. Two equal points
        // also come here and give one block of the pen's size.
        p->fillRect(QRectF(left, y1, std::abs(x2 - x1) + m_penWidth, m_penHeight), c);
    } else if (x1 == x2) {
        const double top = std::min(y1, y2);
        p->fillRect(QRectF(x1, top, m_penWidth, std::abs(y2 - y1) + m_penHeight), c);
    } else {
        QPen pen(c);
        // A slanting line has a single thickness, so the larger side of the pen serves; the square
        // cap carries it half that thickness past both points.
        pen.setWidthF(std::max(m_penWidth, m_penHeight));
        pen.setCapStyle(Qt::SquareCap);
        p->setPen(pen);
        p->drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
}

void Graphics::fillRect(double x, double y, double w, double h)
{
    if (w <= 0 || h <= 0)
        return;
    begin()->fillRect(QRectF(x, y, w, h), m_foreColor.toQColor());
}

void Graphics::drawRect(double x, double y, double w, double h)
{
    if (w <= 0 || h <= 0)
        return;
    // The outline lies inside the rectangle, penWidth wide on the sides and
    // penHeight high at top and bottom.
    QPainter* p = begin();
    const QColor c = m_foreColor.toQColor();
    p->fillRect(QRectF(x, y, w, std::min<double>(m_penHeight, h)), c);
    p->fillRect(QRectF(x, y + h - m_penHeight, w, std::min<double>(m_penHeight, h)), c);
    p->fillRect(QRectF(x, y, std::min<double>(m_penWidth, w), h), c);
    p->fillRect(QRectF(x + w - m_penWidth, y, std::min<double>(m_penWidth, w), h), c);
}

void Graphics::fillOval(double x, double y, double w, double h)
{
    // save() and restore() keep the smoothing, pen and brush from reaching later drawings through
    // the same painter.
    QPainter* p = begin();
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(Qt::NoPen);
    p->setBrush(m_foreColor.toQColor());
    p->drawEllipse(QRectF(x, y, w, h));
    p->restore();
}

void Graphics::clearRect(double x, double y, double w, double h)
{
    QPainter* p = begin();
    const auto mode = p->compositionMode();
    // Clear mode makes the pixels fully transparent whatever the colour; the mode found before is
    // put back, or later drawings would erase as well.
    p->setCompositionMode(QPainter::CompositionMode_Clear);
    p->fillRect(QRectF(x, y, w, h), Qt::transparent);
    p->setCompositionMode(mode);
}

void Graphics::drawPicture(const Picture& picture, double x, double y)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return;
    begin()->drawImage(QPointF(x, y), picture.image());
}

void Graphics::drawPicture(const Picture& picture, double x, double y, double w, double h, double sx, double sy,
                           double sw, double sh)
{
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return;
    QPainter* p = begin();
    p->save();
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->drawImage(QRectF(x, y, w, h), picture.image(), QRectF(sx, sy, sw, sh));
    p->restore();
}

void Graphics::setClip(double x, double y, double w, double h)
{
    m_clipped = true;
    m_clip[0] = x;
    m_clip[1] = y;
    m_clip[2] = w;
    m_clip[3] = h;
    // With no painter open the clip only waits in m_clip, so that setting it does not open one on
    // the device.
    if (m_own || m_borrowed)
        begin()->setClipRect(QRectF(x, y, w, h));
}

void Graphics::resetClip()
{
    m_clipped = false;
    if (m_own || m_borrowed)
        begin()->setClipping(false);
}

void Graphics::resetState()
{
    m_font = FontSpec{QStringLiteral("Arial"), 12, false, false};
    m_underline = false;
    m_rightToLeft = false;
    m_foreColor = Colors::Black;
    m_penWidth = 1;
    m_penHeight = 1;
    // An open painter has to be told of the clip only; the other values reach it at the next
    // drawing. A lent painter's clip is left alone when none was set here.
    if (m_clipped)
        resetClip();
}
