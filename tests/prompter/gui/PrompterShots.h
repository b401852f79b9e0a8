#pragma once
// What the prompter's window tests that look at the picture share: the
// background colour they give the prompter, and their pictures saved as
// PNGs in the build's snapshots folder.

#include <QDir>
#include <QImage>
#include <QString>

constexpr QRgb kBackground = 0x183060;

// The image saved under the name, returned as RGB32 to read its pixels.
inline QImage saveShot(const QImage& image, const QString& name)
{
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image.convertToFormat(QImage::Format_RGB32);
}
