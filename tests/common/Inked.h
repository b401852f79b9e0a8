#pragma once
// A picture check shared by the window tests: whether an area shows text or
// lines rather than a flat fill.

#include <QImage>
#include <QRect>

#include <algorithm>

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
