/*
 * Lays the whole text out as one unwrapped QTextLayout line, then reads the caret's x at each code
 * point. Empty text returns a single 0 and counts no layout; if Qt gives no valid line, every
 * width stays 0.
 */
#include "platform/text/TextCarets.h"

#include "platform/text/Text.h"

#include <QTextLayout>

#include <cmath>

namespace {
thread_local uint64_t caretLayoutsMade = 0;
} // namespace

uint64_t TextCarets::layoutsMade() { return caretLayoutsMade; }

std::vector<double> TextCarets::prefixWidths(const FontSpec& font, std::u32string_view text, bool rightToLeft)
{
    std::vector<double> widths(text.size() + 1, 0.0);
    if (text.empty())
        return widths;
    ++caretLayoutsMade;
    const QString s = TextUtil::toQString(text);
    QTextLayout layout(s, font.toQFont());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return widths;
    }
    line.setLineWidth(1e6);
    layout.endLayout();
    const double start = line.cursorToX(0);
    // Code points to UTF-16 positions.
    int utf16 = 0;
    // For a letter, an emoji and a letter, k runs 0, 1, 2, 3 while utf16 runs 0, 1, 3, 4.
    for (size_t k = 0; k <= text.size(); ++k) {
        // In right-to-left text x falls as k grows, so the distance is taken without its sign.
        widths[k] = std::abs(line.cursorToX(utf16) - start);
        if (k < text.size())
            utf16 += text[k] > 0xFFFF ? 2 : 1;
    }
    return widths;
}
