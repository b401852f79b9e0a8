#pragma once
// The X server's own pointer, moved and pressed through the XTEST
// extension: the events reach the program as a real mouse's would, also
// inside a drag that Qt runs with the pointer grabbed. Kept apart from Qt's
// headers, which Xlib's macros would break.

struct _XDisplay;

class TestPointer {
public:
    TestPointer();
    ~TestPointer();
    TestPointer(const TestPointer&) = delete;
    TestPointer& operator=(const TestPointer&) = delete;

    // False without a display that offers XTEST.
    bool usable() const { return display != nullptr; }
    // Screen coordinates in device pixels.
    void moveTo(int x, int y);
    void pressLeft();
    void releaseLeft();

private:
    _XDisplay* display = nullptr;
};
