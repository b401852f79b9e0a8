#pragma once
// The bytes of an image as Qt's writer encodes them in a format (PNG, JPEG…),
// at the writer's own quality unless one is given (a JPEG progressive if
// asked).

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <string>

inline QByteArray encodedImage(const QImage& image, const char* format, int quality = -1, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

inline std::string encodedBytes(const QImage& image, const char* format)
{
    return encodedImage(image, format).toStdString();
}

inline std::string jpegBytes(const QImage& image, bool progressive)
{
    return encodedImage(image, "jpeg", -1, progressive).toStdString();
}
