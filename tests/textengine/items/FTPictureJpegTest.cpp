// JPEG pictures of an RTF text that libjpeg reads through warnings (bytes
// between markers, no end marker) load with their pixels and are saved as a
// script with them, whether decoded by the load or held past its budget and
// decoded by the save; a progressive one beyond libjpeg's bound of memory is
// held unreadable and saved at its size without pixels.

#include "common/EncodedImage.h"
#include "EngineFixture.h"
#include "platform/system/Base64.h"
#include "platform/draw/PictureLimits.h"
#include "textengine/items/FTPicture.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <pugixml.hpp>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

class FTPictureJpegTest : public EngineFixture {
protected:
    FTPictureJpegTest() { view->AllowPictures = true; }

    std::shared_ptr<FTPicture> picture() const
    {
        for (int32_t p = 0; p < doc->getParagraphCount(); ++p) {
            const auto paragraph = doc->getParagraph(p);
            for (int32_t i = 0; i < paragraph->getItemCount(); ++i)
                if (auto found = std::dynamic_pointer_cast<FTPicture>(paragraph->getItem(i)))
                    return found;
        }
        return nullptr;
    }
};

std::string rtfWith(const std::string& jpeg)
{
    return "{\\rtf1\\ansi Before {\\pict\\jpegblip " + QByteArray::fromStdString(jpeg).toHex().toStdString()
           + "} after\\par}";
}

TEST_F(FTPictureJpegTest, AJpegWithExtraneousBytesIsSavedWithItsPixels)
{
    // Bytes before the scan's marker and no end marker: libjpeg warns, and
    // Qt's reader shows the picture.
    for (const auto& [width, height] : {std::pair{2304, 7}, {9, 7}})
        for (const bool progressive : {false, true}) {
            SCOPED_TRACE(std::to_string(width) + (progressive ? " progressive" : ""));
            QImage image(width, height, QImage::Format_RGB32);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    image.setPixel(x, y, qRgb((x * 7 + y) % 256, y * 30, (x * 3) % 256));
            std::string jpeg = jpegBytes(image, progressive);
            jpeg.insert(jpeg.find("\xff\xda"), "\x01\x02\x03");
            jpeg.resize(jpeg.size() - 2);
            const QImage shown =
                QImage::fromData(QByteArray::fromStdString(jpeg)).convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(shown.size(), QSize(width, height));

            // Decoded by the load, and held past its budget (decoded by the save).
            for (const int64_t budget : {FTPicture::LoadPixelBudget, int64_t(0)}) {
                SCOPED_TRACE(budget);
                doc->deleteAll();
                {
                    const FTPicture::LoadBudget loading(budget);
                    doc->setRTF(rtfWith(jpeg));
                }
                const auto item = picture();
                ASSERT_NE(item, nullptr);
                EXPECT_EQ(item->getHeld() != nullptr, budget == 0);
                if (item->getHeld()) {
                    EXPECT_TRUE(item->getHeld()->readable);
                }
                const std::string xml = doc->getXML();
                pugi::xml_document parsed;
                ASSERT_TRUE(parsed.load_buffer(xml.data(), xml.size()));
                const pugi::xml_node element = parsed.select_node("//FTPicture").node();
                ASSERT_TRUE(element);
                EXPECT_EQ(element.attribute("w").as_int(), width);
                EXPECT_EQ(element.attribute("h").as_int(), height);
                // Three bytes a pixel, column by column: the pixels Qt shows.
                const std::string bytes = Base64::decode(element.attribute("d").value());
                ASSERT_EQ(bytes.size(), size_t(3) * width * height);
                for (int x = 0; x < width; ++x)
                    for (int y = 0; y < height; ++y) {
                        const char* c = bytes.data() + 3 * (size_t(x) * height + y);
                        const QRgb want = shown.pixel(x, y);
                        ASSERT_LE(std::abs(uint8_t(c[0]) - qRed(want)), 1) << x << ", " << y;
                        ASSERT_LE(std::abs(uint8_t(c[1]) - qGreen(want)), 1) << x << ", " << y;
                        ASSERT_LE(std::abs(uint8_t(c[2]) - qBlue(want)), 1) << x << ", " << y;
                    }
            }
        }
}

TEST_F(FTPictureJpegTest, AProgressiveJpegBeyondTheDecodeBoundIsHeldUnreadable)
{
    // A progressive JPEG at full colour whose header claims 8000 x 8000
    // (384 MB of coefficients for libjpeg) over the data of 16 x 16.
    std::string jpeg = jpegBytes(QImage(16, 16, QImage::Format_RGB32), true);
    ASSERT_GT(int64_t(8000) * 8000 * 3 * 2, PictureLimits::MaxDecodeBytes);
    // Qt's writer halves the colours; the frame header is made to keep them
    // whole, and to claim the size.
    const size_t frame = jpeg.find("\xff\xc2");
    ASSERT_NE(frame, std::string::npos);
    jpeg[frame + 5] = jpeg[frame + 7] = char(8000 >> 8);
    jpeg[frame + 6] = jpeg[frame + 8] = char(8000 & 0xff);
    ASSERT_EQ(uint8_t(jpeg[frame + 9]), 3);
    for (int c = 0; c < 3; ++c)
        jpeg[frame + 11 + 3 * c] = 0x11;
    doc->setRTF(rtfWith(jpeg));
    const auto item = picture();
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->getHeld(), nullptr);
    EXPECT_FALSE(item->getHeld()->readable);
    const auto [w, h] = PictureLimits::keptSize(8000, 8000);
    EXPECT_EQ(item->getHeld()->width, w);
    EXPECT_EQ(item->getHeld()->height, h);
    const std::string xml = doc->getXML();
    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_buffer(xml.data(), xml.size()));
    const pugi::xml_node element = parsed.select_node("//FTPicture").node();
    ASSERT_TRUE(element);
    EXPECT_STREQ(element.attribute("d").value(), "");
    EXPECT_EQ(element.attribute("w").as_int(), w);
}

} // namespace
