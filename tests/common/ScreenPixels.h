#pragma once
// The pixels the X server shows on the screen, read from the root window in
// device pixels: what a person sees, whatever scale the program draws at
// (QScreen::grabWindow counts the rectangle in points and, at a display scale
// of 2, gives only a quarter of it). Needs xcb linked (VELORIN_XCB_LIBRARY).
// Also what the tests that compare a drawing at display scales 1 and 2 share:
// the box of a drawing's ink, and the child process that runs the same test
// at scale 2 (the scale is fixed when the application starts).

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

inline QImage screenPixels(const QRect& devicePixels)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || devicePixels.isEmpty())
        return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen->root_depth != 24 && screen->root_depth != 32) {
        std::fprintf(stderr, "screen pixels: a root of depth %d\n", int(screen->root_depth));
        return {};
    }
    xcb_generic_error_t* error = nullptr;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(devicePixels.x()),
                      int16_t(devicePixels.y()), uint16_t(devicePixels.width()), uint16_t(devicePixels.height()),
                      ~0u),
        &error);
    if (!reply) {
        if (error)
            std::fprintf(stderr, "screen pixels %d,%d %dx%d: X error %d\n", devicePixels.x(), devicePixels.y(),
                         devicePixels.width(), devicePixels.height(), int(error->error_code));
        std::free(error);
        return {};
    }
    QImage image(devicePixels.size(), QImage::Format_RGB32);
    const int length = xcb_get_image_data_length(reply);
    const int rowBytes = devicePixels.width() * 4;
    if (length >= rowBytes * devicePixels.height()) {
        const uint8_t* data = xcb_get_image_data(reply);
        for (int y = 0; y < devicePixels.height(); ++y)
            std::memcpy(image.scanLine(y), data + y * rowBytes, size_t(rowBytes));
    } else {
        std::fprintf(stderr, "screen pixels: %d bytes for %d x %d (depth %d)\n", length, devicePixels.width(),
                     devicePixels.height(), int(reply->depth));
        image = QImage();
    }
    std::free(reply);
    return image;
}

// The size of the bounding box of the pixels of the area that isInk takes
// for ink.
template <class IsInk>
QSize inkBox(const QImage& image, const QRect& area, IsInk isInk)
{
    QRect box;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (isInk(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box.size();
}

// Whether this process is the child that runs a test at scale 2.
inline bool isScaleTwoChild() { return qEnvironmentVariableIsSet("VELORIN_SCALE_CHILD"); }

// What the child at scale 2 did: whether it ended in time, its exit code,
// all it wrote, and whether its one test passed.
struct ScaleTwoRun {
    bool finished = false;
    int exitCode = -1;
    QString output;
    bool passed() const { return output.contains(QStringLiteral("[  PASSED  ] 1 test")); }
};

// Whether the child ended in time, with exit code 0 and its test passed
// (what it wrote, if not).
inline ::testing::AssertionResult ranAndPassed(const ScaleTwoRun& run)
{
    if (!run.finished)
        return ::testing::AssertionFailure() << "the child at scale 2 did not end in time";
    if (run.exitCode != 0 || !run.passed())
        return ::testing::AssertionFailure() << "the child at scale 2 ended with " << run.exitCode << ":\n"
                                             << qPrintable(run.output);
    return ::testing::AssertionSuccess();
}

// Runs this program's test (Suite.Name) again in a child process at
// QT_SCALE_FACTOR=2, which knows itself by isScaleTwoChild().
inline ScaleTwoRun runAtScaleTwo(const QString& test, int timeoutMs)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELORIN_SCALE_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    ScaleTwoRun run;
    run.finished = child.waitForFinished(timeoutMs);
    run.exitCode = child.exitCode();
    run.output = QString::fromLocal8Bit(child.readAll());
    return run;
}

// The child tells its ink boxes one a line ("INK name|width|height"); the
// parent reads them back.
inline void printInk(const QString& name, const QSize& size)
{
    std::printf("INK %s|%d|%d\n", qPrintable(name), size.width(), size.height());
}

inline std::map<QString, QSize> inkPrinted(const QString& output)
{
    std::map<QString, QSize> ink;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QStringLiteral("INK ")))
            continue;
        const QStringList parts = line.mid(4).split(QLatin1Char('|'));
        if (parts.size() == 3)
            ink[parts[0]] = QSize(parts[1].toInt(), parts[2].toInt());
    }
    return ink;
}
