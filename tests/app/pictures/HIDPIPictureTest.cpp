#include "app/pictures/HIDPIPicture.h"
#include "app/pictures/ZRB_Resources.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The compiled-in resources hold "swatch" (8 x 4 red, with a 16 x 8 blue
// "swatch@2x") and "mark" (6 x 6 green, no double-resolution file).

namespace {
const Color Red = Color::fromRGB(255, 0, 0);
const Color Blue = Color::fromRGB(0, 0, 255);
const Color Green = Color::fromRGB(0, 160, 0);
} // namespace

TEST(HIDPIPicture, ImageNamedReadsTheFileOfTheScale)
{
    ASSERT_EQ(ZRB_Resources::resourceRoot(), QStringLiteral(":/resources"));
    const struct {
        const char* name;
        double scale;
        int oPicWidth; // 0: no oPic
        Color colour;
    } cases[] = {
        {"swatch", -1, 8, Red},         {"swatch", 1, 8, Red},
        {"swatch", 1.5, 16, Blue},      {"swatch", 2, 16, Blue},
        {"swatch.png", 2, 16, Blue},    {"swatch", std::nan(""), 8, Red},
        {"mark", 2, 0, Color()},        {"mark", 1, 6, Green},
    };
    for (const auto& c : cases) {
        const auto pic = HIDPIPicture::imageNamed(QString::fromUtf8(c.name), c.scale);
        ASSERT_TRUE(pic) << c.name;
        EXPECT_TRUE(pic->isValid());
        if (c.oPicWidth == 0) {
            EXPECT_FALSE(pic->oPic) << c.name << " " << c.scale;
            continue;
        }
        ASSERT_TRUE(pic->oPic) << c.name << " " << c.scale;
        EXPECT_EQ(pic->oPic->width(), c.oPicWidth) << c.name << " " << c.scale;
        EXPECT_EQ(pic->oPic->pixel(0, 0), c.colour) << c.name << " " << c.scale;
    }
    const auto swatch = HIDPIPicture::imageNamed(QStringLiteral("swatch"), 2);
    EXPECT_EQ(swatch->width(), 8) << "the logical size is the normal file's pixel size";
    EXPECT_EQ(swatch->height(), 4);
    EXPECT_FALSE(HIDPIPicture::imageNamed(QStringLiteral("nothing"), 1));
    EXPECT_FALSE(HIDPIPicture::imageNamed(QStringLiteral("swatch.png.x"), 1)) << "the bare name is swatch.png";
}

TEST(HIDPIPicture, PictureValue)
{
    // The double file holds the logical size at two pixels a point: it is
    // handed out itself, drawn at its size in points and sharp at scale 2.
    auto dbl = HIDPIPicture::imageNamed(QStringLiteral("swatch"), 2);
    auto sharp = dbl->pictureValue();
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp.get(), dbl->oPic.get());
    EXPECT_EQ(sharp->devicePixelRatio(), 2);
    EXPECT_EQ(sharp->pointWidth(), 8);
    EXPECT_EQ(sharp->pointHeight(), 4);
    EXPECT_EQ(sharp->width(), 16);
    // Resized to another size in points, it keeps its pixels a point.
    auto smaller = dbl->pictureValue(4, 2);
    ASSERT_TRUE(smaller);
    EXPECT_EQ(smaller->devicePixelRatio(), 2);
    EXPECT_EQ(smaller->width(), 8);
    EXPECT_EQ(smaller->height(), 4);
    EXPECT_EQ(smaller->pixel(3, 2), Blue);

    // A file of the logical size is handed out itself, every time.
    auto normal = HIDPIPicture::imageNamed(QStringLiteral("swatch"), -1);
    EXPECT_EQ(normal->pictureValue().get(), normal->oPic.get());
    EXPECT_EQ(normal->pictureValue().get(), normal->oPic.get());

    // Without oPic the image is drawn at the logical size, fraction dropped.
    auto mark = HIDPIPicture::imageNamed(QStringLiteral("mark"), 2);
    mark->setSize(24.7f, 10.2f);
    auto drawn = mark->pictureValue();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->width(), 24);
    EXPECT_EQ(drawn->height(), 10);
    EXPECT_EQ(drawn->pixel(12, 5), Green);

    // A requested size stays in effect.
    Picture big(32, 32);
    big.fill(Red);
    HIDPIPicture icon(&big, nullptr);
    auto small = icon.pictureValue(25, 25);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 25);
    EXPECT_EQ(small->height(), 25);
    EXPECT_EQ(icon.width(), 25);
    EXPECT_EQ(small->pixel(24, 24), Red);
    EXPECT_FALSE(icon.pictureValue(0.5f, 10)) << "below one pixel";
}

TEST(HIDPIPicture, EmptyPictures)
{
    HIDPIPicture none(nullptr, nullptr);
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.width(), 0);
    EXPECT_FALSE(none.pictureValue());
    none.setSize(10, 20);
    EXPECT_EQ(none.width(), 10);
    EXPECT_EQ(none.height(), 20);
    EXPECT_FALSE(none.isValid());
    HIDPIPicture wrapped(std::shared_ptr<HIDPIPicture::Image>{});
    EXPECT_FALSE(wrapped.isValid());

    Picture target(10, 10);
    target.fill(Green);
    HIDPI::drawPicture(target.graphics(), none, 0, 0, 10, 10, 0, 0, -1, -1);
    EXPECT_EQ(target.pixel(5, 5), Green);
}

TEST(HIDPIPicture, DrawingChoosesTheBitmapByTheTarget)
{
    const auto swatch = HIDPIPicture::imageNamed(QStringLiteral("swatch"), -1);
    ASSERT_TRUE(swatch);

    // An ordinary target gets the normal pixels.
    Picture plain(20, 10);
    plain.fill(Green);
    HIDPI::drawPicture(plain.graphics(), *swatch, 2, 3, swatch->width(), swatch->height(), 0, 0, -1, -1);
    EXPECT_EQ(plain.pixel(2, 3), Red);
    EXPECT_EQ(plain.pixel(9, 6), Red);
    EXPECT_EQ(plain.pixel(10, 6), Green);
    EXPECT_EQ(plain.pixel(9, 7), Green);

    // A target of device pixel ratio 2 gets the double-resolution pixels over
    // twice as many device pixels.
    QImage hiRes(40, 20, QImage::Format_ARGB32_Premultiplied);
    hiRes.fill(QColor(0, 160, 0));
    hiRes.setDevicePixelRatio(2);
    Picture dense(hiRes);
    HIDPI::drawPicture(dense.graphics(), *swatch, 2, 3, swatch->width(), swatch->height(), 0, 0, -1, -1);
    const QImage& px = dense.image();
    EXPECT_EQ(QColor(px.pixel(4, 6)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(px.pixel(19, 13)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(px.pixel(20, 13)), QColor(0, 160, 0));

    // A part of the image: the source rectangle is in points.
    Picture part(8, 4);
    part.fill(Green);
    HIDPI::drawPicture(part.graphics(), *swatch, 0, 0, 4, 4, 0, 0, 4, 4);
    EXPECT_EQ(part.pixel(3, 3), Red);
    EXPECT_EQ(part.pixel(4, 0), Green);
    // A source width of -2 is taken as given: nothing to draw.
    Picture untouched(8, 4);
    untouched.fill(Green);
    HIDPI::drawPicture(untouched.graphics(), *swatch, 0, 0, 8, 4, 0, 0, -2, -1);
    EXPECT_EQ(untouched.pixel(1, 1), Green);
}

TEST(HIDPIPicture, OnlyADoubleFile)
{
    QTemporaryDir dir;
    QImage img(10, 6, QImage::Format_ARGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(dir.filePath(QStringLiteral("solo@2x.png")), "PNG"));
    const QString saved = ZRB_Resources::resourceRoot();
    ZRB_Resources::setResourceRoot(dir.path());
    const auto normal = HIDPIPicture::imageNamed(QStringLiteral("solo"), 1);
    const auto dense = HIDPIPicture::imageNamed(QStringLiteral("solo"), 2);
    ZRB_Resources::setResourceRoot(saved);

    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->width(), 5) << "half the double file's size in points";
    EXPECT_EQ(normal->height(), 3);
    EXPECT_FALSE(normal->oPic) << "no fallback to the double file";
    const auto drawn = normal->pictureValue();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->pixel(4, 2), Blue);
    ASSERT_TRUE(dense && dense->oPic);
    EXPECT_EQ(dense->oPic->width(), 10);
}
