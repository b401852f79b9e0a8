#pragma once
// Saves what a test shows as a PNG under the build folder, for a person to
// look at, and hands the pixels back for checks.

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

inline QImage saveSupportSnap(const QImage& image, const QString& name)
{
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

inline QImage snapSupport(QWidget* widget, const QString& name)
{
    return saveSupportSnap(widget->grab().toImage(), name);
}
