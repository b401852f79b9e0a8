#pragma once
// Picture checks shared by the tests: whether an area shows text or lines
// rather than a flat fill, where the rows of ink stand, and how far two
// drawings of a line differ in their columns of ink.

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// Pixels clearly brighter than a dark background: a prompter's light text.
inline int textPixels(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            n += qRed(c) > 140 && qGreen(c) > 140 && qBlue(c) > 140 ? 1 : 0;
        }
    return n;
}

// True when the area holds pixels much darker than its lightest.
inline bool inked(const QImage& image, const QRect& area)
{
    int lightest = 0, darkest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            lightest = std::max(lightest, grey);
            darkest = std::min(darkest, grey);
        }
    return lightest - darkest > 100;
}

// The bands of rows [first, past the last) from top to before bottom that
// hold ink (a pixel isInk takes for it) in the columns [left, right), top to
// bottom; a band still open at bottom is not counted.
template <class IsInk>
std::vector<std::pair<int, int>> inkRowBands(const QImage& image, int top, int bottom, int left, int right, IsInk isInk)
{
    std::vector<std::pair<int, int>> bands;
    int start = -1;
    for (int y = top; y < bottom; ++y) {
        bool ink = false;
        for (int x = left; x < right && !ink; ++x)
            ink = isInk(image.pixel(x, y));
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            bands.emplace_back(start, y);
            start = -1;
        }
    }
    return bands;
}

// The ink columns of a that have none in b, neither there nor a column
// either side.
inline int unmatchedColumns(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int n = 0;
    for (size_t x = 0; x < a.size(); ++x)
        if (a[x] && !b[x] && !(x > 0 && b[x - 1]) && !(x + 1 < b.size() && b[x + 1]))
            ++n;
    return n;
}
