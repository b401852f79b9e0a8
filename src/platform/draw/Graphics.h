#pragma once
// A drawing context with the state the engine draws with: font name, size,
// bold, italic, underline, fore colour, pen width and height. It is the only
// place of the program that touches QPainter. A Graphics draws either into a
// paint device of its own (a picture, a printer) or through a painter it is
// lent (a widget's paint event).

#include "platform/draw/Color.h"
#include "platform/text/TextMetrics.h"

#include <QString>
#include <memory>

class QPaintDevice;
class QPainter;
class Picture;
class ShapedText;

class Graphics {
public:
    // Draws on the device; the painter is opened on the first drawing and
    // closed by flush() or the destructor.
    explicit Graphics(QPaintDevice* device);
    // Draws through a painter owned by someone else.
    explicit Graphics(QPainter* painter);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    int width() const;
    int height() const;
    // Device pixels per pixel of the target (1 on an ordinary display).
    double devicePixelRatio() const;

    // Drawing state
    void setTextFont(const QString& name) { m_font.family = name; }
    void setTextFont(const Text& name) { m_font.family = TextUtil::toQString(name); }
    QString textFont() const { return m_font.family; }
    void setTextSize(double size) { m_font.size = size; }
    double textSize() const { return m_font.size; }
    void setBold(bool on) { m_font.bold = on; }
    bool bold() const { return m_font.bold; }
    void setItalic(bool on) { m_font.italic = on; }
    bool italic() const { return m_font.italic; }
    void setUnderline(bool on) { m_underline = on; }
    bool underline() const { return m_underline; }
    void setForeColor(Color c) { m_foreColor = c; }
    Color foreColor() const { return m_foreColor; }
    void setPenWidth(int w) { m_penWidth = w < 1 ? 1 : w; }
    int penWidth() const { return m_penWidth; }
    void setPenHeight(int h) { m_penHeight = h < 1 ? 1 : h; }
    int penHeight() const { return m_penHeight; }
    const FontSpec& fontSpec() const { return m_font; }
    // The direction drawString shapes its text in: a piece of one level of
    // a line, shown right to left, is drawn from the left edge at x with its
    // characters in right-to-left order.
    void setRightToLeft(bool on) { m_rightToLeft = on; }
    bool rightToLeft() const { return m_rightToLeft; }

    // Metrics of the current font
    double stringWidth(std::u32string_view text) const;
    int textAscent() const;
    int textHeight() const;

    // Drawing
    void drawString(std::u32string_view text, double x, double baseline);
    // Draws characters [first, end) of the shaped text from the glyphs it
    // was measured with, its left edge at x, in the fore colour, underlined
    // where underline is on. Under the fixed metrics (where it has no
    // glyphs) the characters are drawn as drawString draws them.
    void drawShaped(const ShapedText& text, int32_t first, int32_t end, double x, double baseline);
    void drawLine(double x1, double y1, double x2, double y2);
    void fillRect(double x, double y, double w, double h);
    void drawRect(double x, double y, double w, double h);
    void fillOval(double x, double y, double w, double h);
    void clearRect(double x, double y, double w, double h);
    void drawPicture(const Picture& picture, double x, double y);
    void drawPicture(const Picture& picture, double x, double y, double w, double h, double sx, double sy,
                     double sw, double sh);

    // Clipping in device coordinates; resetClip removes it.
    void setClip(double x, double y, double w, double h);
    void resetClip();

    // The drawing state of a new context: font, colour, pens, no clip.
    void resetState();

    // Closes the painter opened on an own device so the device can be read.
    void flush();

    // For the rare places that need a Qt facility directly (printing, GL).
    QPainter* painter();

private:
    QPainter* begin();

    QPaintDevice* m_device = nullptr;
    QPainter* m_borrowed = nullptr;
    std::unique_ptr<QPainter> m_own;
    FontSpec m_font{QStringLiteral("Arial"), 12, false, false};
    bool m_underline = false;
    bool m_rightToLeft = false;
    Color m_foreColor = Colors::Black;
    int m_penWidth = 1;
    int m_penHeight = 1;
    bool m_clipped = false;
    double m_clip[4] = {0, 0, 0, 0};
};
