// Pictures of an RTF file that a load does not decode are never dropped: a
// photograph larger than the pictures a script shows is held and, saved as a
// script, written with its pixels (decoded a band at a time); a picture whose
// data is damaged is told apart ("cannot be read") and stays without pixels,
// so that no save makes the file grow by a blank picture of its size. Both
// go through the program's own open and save of real files.

#include "scripts/ScriptFixture.h"
#include "common/EncodedImage.h"
#include "platform/Base64.h"
#include "rtf/RTFUtilities.h"
#include "textengine/items/FTPicture.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string hexOf(const QByteArray& bytes) { return bytes.toHex().toStdString(); }

std::string rtfWithPicture(const char* blip, int width, int height, const std::string& hex)
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 Shot {\\pict\\" + std::string(blip) + "\\picw"
           + std::to_string(width) + "\\pich" + std::to_string(height) + " " + hex + "}\\par}";
}

uint32_t crc32(const QByteArray& bytes)
{
    uint32_t crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= uint8_t(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(uint32_t v)
{
    return QByteArray(1, char(v >> 24)) + char(v >> 16) + char(v >> 8) + char(v);
}

// A PNG cut short: a header that declares width x height, then the start of
// its image data, and nothing more.
QByteArray truncatedPng(uint32_t width, uint32_t height)
{
    QByteArray ihdr = "IHDR" + bigEndian(width) + bigEndian(height);
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, not interlaced
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += bigEndian(13) + ihdr + bigEndian(crc32(ihdr));
    png += bigEndian(4096) + "IDAT" + QByteArray("\x78\x9c\xec\xc1\x01\x0d\x00\x00\x00\xc2\xa0", 11);
    return png;
}

// The colour of a pixel of the script file's pixel text (column by column,
// top to bottom, three bytes a pixel: four Base64 characters each).
QRgb pixelOf(const std::string& text, int height, int x, int y)
{
    const size_t at = size_t(4) * (size_t(x) * size_t(height) + size_t(y));
    const std::string rgb = Base64::decode(std::string_view(text).substr(at, 4));
    if (rgb.size() != 3)
        return 0;
    return qRgb(uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2]));
}

class RTFPicturesKeptTest : public ScriptFixture {
protected:
    RTFPicturesKeptTest()
    {
        ScriptWindows::setEditorFactory([this]() -> IScriptEditorWindow* {
            auto* editor = new FakeEditorWindow;
            editor->view->AllowPictures = true;
            editors.push_back(editor);
            return editor;
        });
    }

    // The one picture of the open editor's document.
    static std::shared_ptr<FTPicture> pictureOf(FakeEditorWindow* editor)
    {
        for (int32_t p = 0; p < editor->doc->getParagraphCount(); ++p)
            for (int32_t i = 0; i < editor->doc->getParagraph(p)->getItemCount(); ++i)
                if (auto picture = std::dynamic_pointer_cast<FTPicture>(editor->doc->getParagraph(p)->getItem(i)))
                    return picture;
        return nullptr;
    }

    // Opens the file through the program's open; the editor, or null.
    FakeEditorWindow* open(const QString& name)
    {
        alerts.clear();
        manager.FileOpenRecentAction(path(name));
        const std::vector<FakeEditorWindow*> open = openEditors();
        return open.empty() ? nullptr : open.back();
    }

    // Marks the script changed (optionally typing into it) and saves it to the file.
    void save(FakeEditorWindow* editor, const QString& name, bool type)
    {
        if (type) {
            editor->doc->setInsertionPoint(0, 0, false);
            editor->doc->insertString(U"Edited ", nullptr);
        }
        editor->Script()->setModified(true);
        saveAnswer = path(name);
        ASSERT_TRUE(editor->Script()->Save());
    }

    void close(FakeEditorWindow* editor)
    {
        editor->Close();
        flushDeletes();
        ASSERT_TRUE(openEditors().empty());
    }

    // The one alert of an open: that pictures are not shown, and why.
    void expectToldOnce(const QString& file, bool forSize, bool unreadable)
    {
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].message, QStringLiteral("Some pictures of \u201C%1\u201D are not shown.").arg(file));
        const QString& why = alerts[0].explanation;
        EXPECT_EQ(why.contains(QStringLiteral("more memory than a script may use")), forSize) << why.toStdString();
        EXPECT_EQ(why.contains(QStringLiteral("saving the script writes it back unchanged")), forSize);
        EXPECT_EQ(why.contains(QStringLiteral("cannot be read")), unreadable) << why.toStdString();
    }
};

} // namespace

TEST_F(RTFPicturesKeptTest, APhotographLargerThanShownIsSavedToTheScriptWithItsPixels)
{
    // 6000 x 6000, as phones make them: more pixels than a picture is shown
    // with, and more memory than the platform decodes a picture in at once.
    constexpr int Side = 6000;
    const struct {
        const char* name;
        const char* blip;
        const char* format;
        int tolerance;  // a JPEG is not lossless
    } cases[] = {
        {"PNG", "pngblip", "png", 0},
        {"JPEG", "jpegblip", "jpeg", 10},
    };
    // Each pixel its own colour for the PNG; blocks of one colour for the JPEG.
    const auto colour = [](int x, int y, bool blocks) {
        if (blocks)
            return qRgb((x / 64) * 37 % 256, (y / 64) * 59 % 256, (x / 64 + y / 64) * 23 % 256);
        return qRgb(x % 256, y % 256, (x / 256 * 11 + y / 256 * 5) % 256);
    };
    const QPoint samples[] = {{0, 0},       {Side - 1, 0},        {0, Side - 1},   {Side - 1, Side - 1},
                              {1, 2},       {4111, 17},           {2999, 5003},    {5990, 4321},
                              {32, 5500},   {Side / 2, Side / 2}, {777, 1234},     {5130, 650}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool blocks = c.tolerance > 0;
        std::string rtf;
        std::string hexStart;
        {
            QImage image(Side, Side, QImage::Format_RGB32);
            ASSERT_FALSE(image.isNull());
            for (int y = 0; y < Side; ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < Side; ++x)
                    line[x] = colour(x, y, blocks);
            }
            const std::string hex = hexOf(encodedImage(image, c.format, blocks ? 95 : 50));
            hexStart = hex.substr(0, 4000);
            rtf = rtfWithPicture(c.blip, Side, Side, hex);
        }
        const QString name = QStringLiteral("Photo %1.rtf").arg(QLatin1String(c.name));
        const QString script = QStringLiteral("Photo %1.vl5s").arg(QLatin1String(c.name));
        writeFile(path(name), QByteArray::fromStdString(rtf));

        // Held, not dropped, and told as held for its size.
        FakeEditorWindow* editor = open(name);
        ASSERT_NE(editor, nullptr);
        std::shared_ptr<FTPicture> picture = pictureOf(editor);
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->getHeld(), nullptr);
        EXPECT_TRUE(picture->getHeld()->readable);
        expectToldOnce(name, true, false);
        // Written back to RTF as it was read.
        EXPECT_NE(editor->doc->getRTF().find(hexStart), std::string::npos);

        // Saved as a script, it holds the picture's pixels.
        save(editor, script, true);
        close(editor);
        rtf.clear();
        rtf.shrink_to_fit();
        FakeEditorWindow* reopened = open(script);
        ASSERT_NE(reopened, nullptr);
        picture = pictureOf(reopened);
        ASSERT_NE(picture, nullptr);
        const FTPicture::Held* held = picture->getHeld();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->width, Side);
        EXPECT_EQ(held->height, Side);
        ASSERT_EQ(held->data.size(), size_t(4) * Side * Side);
        for (const QPoint& p : samples) {
            const QRgb want = colour(p.x(), p.y(), blocks);
            const QRgb got = pixelOf(held->data, Side, p.x(), p.y());
            EXPECT_LE(std::abs(qRed(got) - qRed(want)), c.tolerance) << p.x() << ", " << p.y();
            EXPECT_LE(std::abs(qGreen(got) - qGreen(want)), c.tolerance) << p.x() << ", " << p.y();
            EXPECT_LE(std::abs(qBlue(got) - qBlue(want)), c.tolerance) << p.x() << ", " << p.y();
        }
        close(reopened);
        QFile::remove(path(script));
    }
}

TEST_F(RTFPicturesKeptTest, ADamagedPictureIsToldApartAndNeverGrowsTheFile)
{
    // The picture's data breaks off after its header, which declares 5000 x 5000.
    const QByteArray png = truncatedPng(5000, 5000);
    const std::string rtf = rtfWithPicture("pngblip", 5000, 5000, hexOf(png));
    writeFile(path("Damaged.rtf"), QByteArray::fromStdString(rtf));

    FakeEditorWindow* editor = open("Damaged.rtf");
    ASSERT_NE(editor, nullptr);
    std::shared_ptr<FTPicture> picture = pictureOf(editor);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->getHeld(), nullptr);
    EXPECT_FALSE(picture->getHeld()->readable);
    EXPECT_EQ(picture->getOriginalPicture(), nullptr);
    expectToldOnce("Damaged.rtf", false, true);
    // As RTF it is written back as it was read.
    EXPECT_NE(editor->doc->getRTF().find(hexOf(png)), std::string::npos);

    // As a script: at its size, without pixels; and so through two more saves.
    save(editor, "Damaged.vl5s", false);
    close(editor);
    const qint64 first = QFileInfo(path("Damaged.vl5s")).size();
    EXPECT_LT(first, 2000);
    for (int resave = 0; resave < 2; ++resave) {
        SCOPED_TRACE(resave);
        FakeEditorWindow* reopened = open("Damaged.vl5s");
        ASSERT_NE(reopened, nullptr);
        expectToldOnce("Damaged.vl5s", false, true);
        save(reopened, "Damaged.vl5s", resave == 1);
        close(reopened);
        const QByteArray saved = readFile(path("Damaged.vl5s"));
        EXPECT_LE(saved.size(), first + qsizetype(sizeof("Edited ")));
        pugi::xml_document xml;
        ASSERT_TRUE(xml.load_buffer(saved.constData(), size_t(saved.size())));
        const pugi::xml_node element = xml.select_node("//FTPicture").node();
        ASSERT_TRUE(element);
        EXPECT_STREQ(element.attribute("d").value(), "");
        EXPECT_STREQ(element.attribute("w").value(), "5000");
        EXPECT_STREQ(element.attribute("h").value(), "5000");
    }
}

TEST_F(RTFPicturesKeptTest, TheAlertTellsBothKindsOfPicturesNotShown)
{
    // A picture the open may not decode (past its budget) beside one that
    // cannot be read: one alert, both reasons.
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(qRgb(10, 200, 30));
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 A "
                            + RTFUtilities::convertPNG(Picture(small)) + "\\par B {\\pict\\pngblip "
                            + hexOf(truncatedPng(300, 200)) + "}\\par}";
    writeFile(path("Both.rtf"), QByteArray::fromStdString(rtf));
    {
        const FTPicture::LoadBudget budget(100);
        ASSERT_NE(open("Both.rtf"), nullptr);
    }
    expectToldOnce("Both.rtf", true, true);
    EXPECT_TRUE(alerts[0].explanation.contains(QStringLiteral("1 of its 2 pictures cannot be read")))
        << alerts[0].explanation.toStdString();
}
