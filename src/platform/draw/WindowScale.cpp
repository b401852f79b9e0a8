/*
 * Asks Qt for the ratio at each call and caches nothing.
 */
#include "platform/draw/WindowScale.h"

#include <QWidget>

float windowScale(const QWidget* window)
{
    if (!window)
        return 1.0f;
    return static_cast<float>(window->devicePixelRatioF());
}
