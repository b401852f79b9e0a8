/*
 * Opens its own connection to the X server, keeps it only if the server offers XTEST, and sends
 * pointer events over it. Check usable() first, since the event methods use the display as it is.
 */
#include "TestPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

TestPointer::TestPointer()
{
    display = XOpenDisplay(nullptr);
    if (!display)
        return;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        display = nullptr;
    }
}

TestPointer::~TestPointer()
{
    if (display)
        XCloseDisplay(display);
}

void TestPointer::moveTo(int x, int y)
{
    // Screen -1 means the one the pointer is on; the flush sends the request at once.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
}

void TestPointer::pressLeft()
{
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XFlush(display);
}

void TestPointer::releaseLeft()
{
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    XFlush(display);
}
