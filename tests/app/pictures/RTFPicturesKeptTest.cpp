// Pictures of an RTF file that a load does not decode are never dropped: a
// photograph larger than the pictures a script shows is held and, saved as a
// script, written with its pixels (decoded a band at a time); a picture whose
// data is damaged is told apart ("cannot be read") and stays without pixels,
// so that no save makes the file grow by a blank picture of its size. Both
// go through the program's own open and save of real files.

#include "scripts/ScriptFixture.h"
#include "common/BandedImage.h"
#include "common/EncodedImage.h"
#include "platform/system/Base64.h"
#include "platform/draw/PictureLimits.h"
#include "rtf/RTFUtilities.h"
#include "textengine/items/FTPicture.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QLocale>

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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

    // Opens a saved script through the program's open: it says nothing, and
    // its picture is shown at width x height (decoded, not held). The
    // editor, with the picture; null when not so.
    FakeEditorWindow* reopenShown(const QString& name, int width, int height, std::shared_ptr<FTPicture>& picture)
    {
        FakeEditorWindow* editor = open(name);
        picture = editor ? pictureOf(editor) : nullptr;
        EXPECT_TRUE(alerts.empty());
        const bool shown = picture && !picture->getHeld() && picture->getOriginalPicture()
                           && picture->getDisplayPicture() && picture->getOriginalPicture()->width() == width
                           && picture->getOriginalPicture()->height() == height;
        EXPECT_TRUE(shown);
        return shown ? editor : nullptr;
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

// Whether the tests run under the address sanitizer, where the largest
// photographs take several times the time and memory.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

TEST_F(RTFPicturesKeptTest, PhotographsOfEverySizeAreSavedAndReopenWithTheirPixels)
{
    // Photographs as cameras and phones make them, and pictures with a side
    // longer than a script holds: each read, saved as a script, reopened
    // and saved again. A picture larger than a script holds is reduced to
    // the largest size it holds, keeping its proportions; the open says so.
    const struct {
        const char* name;
        bool png;
        int width, height;
        bool huge;  // left out under the address sanitizer
    } cases[] = {
        {"20 MP 20000 wide", true, 20000, 1000, false},
        {"20 MP 40000 wide", false, 40000, 500, false},
        {"36 MP", false, 6000, 6000, true},
        {"48 MP", true, 8000, 6000, true},
        {"64 MP", false, 8000, 8000, true},
    };
    double shownWidth = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (kSanitized && c.huge)
            continue;
        const int W = c.width;
        const int H = c.height;
        // Smooth, so that a reduced pixel is the source's colour where it stands.
        const auto colour = [W, H](int x, int y) {
            return uint32_t(x * 255 / (W - 1)) << 16 | uint32_t(y * 255 / (H - 1)) << 8
                   | uint32_t((x + y) * 255 / (W + H - 2));
        };
        const int tolerance = c.png ? 1 : 6;
        const auto [w, h] = PictureLimits::keptSize(W, H);
        const bool reduced = w != W || h != H;
        EXPECT_LE(int64_t(w) * h, FTPicture::MaxPixels);
        EXPECT_NEAR(double(w) / h, double(W) / H, double(W) / H * 0.01);
        {
            const std::string bytes = c.png ? bandedPng(W, H, colour) : bandedJpeg(W, H, colour);
            ASSERT_FALSE(bytes.empty());
            writeFile(path("Photo.rtf"),
                      QByteArray::fromStdString(rtfWithPicture(c.png ? "pngblip" : "jpegblip", W, H,
                                                               bandedHex(bytes))));
        }
        const QPoint samples[] = {{0, 0},     {w - 1, 0},     {0, h - 1},         {w - 1, h - 1},
                                  {w / 2, 0}, {w / 3, h / 2}, {w * 4 / 5, h / 7}, {w / 9, h * 6 / 7}};

        FakeEditorWindow* editor = open("Photo.rtf");
        ASSERT_NE(editor, nullptr);
        std::shared_ptr<FTPicture> picture = pictureOf(editor);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->getHeld(), nullptr);
        ASSERT_NE(picture->getOriginalPicture(), nullptr);
        ASSERT_EQ(picture->getOriginalPicture()->width(), w);
        ASSERT_EQ(picture->getOriginalPicture()->height(), h);
        EXPECT_NE(picture->getDisplayPicture(), nullptr);
        // Shown at the size the source is shown at: fitted into the text area,
        // whose width every one of these fills, as the first (not reduced) does.
        const std::pair<double, double> shownSize{picture->getWidth(1.0, 0), picture->getHeight(1.0)};
        if (shownWidth == 0)
            shownWidth = shownSize.first;
        EXPECT_EQ(shownSize.first, shownWidth);
        EXPECT_NEAR(shownSize.second, shownWidth * H / W, 1.0);
        std::vector<Color> read;
        for (const QPoint& p : samples) {
            const Color got = picture->getOriginalPicture()->pixel(p.x(), p.y());
            read.push_back(got);
            const uint32_t want = colour(int((p.x() + 0.5) * W / w), int((p.y() + 0.5) * H / h));
            EXPECT_LE(std::abs(int(got.red()) - int(want >> 16)), tolerance) << p.x() << ", " << p.y();
            EXPECT_LE(std::abs(int(got.green()) - int((want >> 8) & 0xff)), tolerance) << p.x() << ", " << p.y();
            EXPECT_LE(std::abs(int(got.blue()) - int(want & 0xff)), tolerance) << p.x() << ", " << p.y();
        }
        // The open names what it reduced, and to what.
        if (reduced) {
            const QLocale locale;
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0].message, QStringLiteral("Some pictures of \u201CPhoto.rtf\u201D were reduced."));
            const QString named = QStringLiteral("picture 1 (%1 \u00D7 %2 pixels) to %3 \u00D7 %4")
                                      .arg(locale.toString(W), locale.toString(H), locale.toString(w),
                                           locale.toString(h));
            EXPECT_TRUE(alerts[0].explanation.contains(named)) << alerts[0].explanation.toStdString();
            // The largest picture counted in millions of pixels, as the README gives it (2^25: 33.5).
            EXPECT_TRUE(alerts[0].explanation.contains(QStringLiteral("(%1 megapixels, %2 pixels a side)")
                                                           .arg(locale.toString(33.5, 'f', 1), locale.toString(32767))))
                << alerts[0].explanation.toStdString();
        } else {
            EXPECT_TRUE(alerts.empty());
        }
        QFile::remove(path("Photo.rtf"));

        // Saved, reopened and saved again: the same pixels, every time.
        save(editor, "Photo.vl5s", false);
        close(editor);
        const QByteArray first = readFile(path("Photo.vl5s"));
        EXPECT_LE(first.size(), qsizetype(4) * w * h + 4096);
        {
            pugi::xml_document xml;
            ASSERT_TRUE(xml.load_buffer(first.constData(), size_t(first.size())));
            const pugi::xml_node element = xml.select_node("//FTPicture").node();
            ASSERT_TRUE(element);
            EXPECT_EQ(element.attribute("w").as_int(), w);
            EXPECT_EQ(element.attribute("h").as_int(), h);
            const std::string text = element.attribute("d").value();
            ASSERT_EQ(text.size(), size_t(4) * w * h);
            for (size_t i = 0; i < read.size(); ++i)
                EXPECT_EQ(pixelOf(text, h, samples[i].x(), samples[i].y()), uint32_t(read[i].rgb) | 0xff000000u) << i;
        }
        FakeEditorWindow* reopened = reopenShown("Photo.vl5s", w, h, picture);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(std::make_pair(picture->getWidth(1.0, 0), picture->getHeight(1.0)), shownSize);
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(picture->getOriginalPicture()->pixel(samples[i].x(), samples[i].y()), read[i]) << i;
        save(reopened, "Photo.vl5s", false);
        close(reopened);
        EXPECT_EQ(readFile(path("Photo.vl5s")), first);
        QFile::remove(path("Photo.vl5s"));
    }
}

TEST_F(RTFPicturesKeptTest, APhotographHeldForItsMemoryIsSavedAtTheSizeKept)
{
    // Larger than a script holds, and past the open's budget: held, and
    // saved as a script reduced (a band of rows at a time) to the size a
    // script holds, so that the script reopens with it shown.
    constexpr int W = 40000;
    constexpr int H = 1000;
    const auto colour = [](int x, int y) { return uint32_t(x * 255 / (W - 1)) << 16 | uint32_t(y * 255 / (H - 1)); };
    writeFile(path("Wide.rtf"),
              QByteArray::fromStdString(rtfWithPicture("pngblip", W, H, bandedHex(bandedPng(W, H, colour)))));
    const auto [w, h] = PictureLimits::keptSize(W, H);
    FakeEditorWindow* editor = nullptr;
    {
        const FTPicture::LoadBudget budget(100);
        editor = open("Wide.rtf");
    }
    ASSERT_NE(editor, nullptr);
    std::shared_ptr<FTPicture> picture = pictureOf(editor);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->getHeld(), nullptr);
    EXPECT_EQ(picture->getHeld()->width, w);
    EXPECT_EQ(picture->getHeld()->height, h);
    expectToldOnce("Wide.rtf", true, false);
    EXPECT_TRUE(alerts[0].explanation.contains(QStringLiteral("picture 1 (%1 \u00D7 1,000 pixels) to %2 \u00D7 %3")
                                                   .arg(QLocale().toString(W), QLocale().toString(w),
                                                        QLocale().toString(h))))
        << alerts[0].explanation.toStdString();

    save(editor, "Wide.vl5s", false);
    close(editor);
    FakeEditorWindow* reopened = reopenShown("Wide.vl5s", w, h, picture);
    ASSERT_NE(reopened, nullptr);
    for (const QPoint p : {QPoint(0, 0), QPoint(w - 1, h - 1), QPoint(w / 2, h / 3)}) {
        const uint32_t want = colour(int((p.x() + 0.5) * W / w), int((p.y() + 0.5) * H / h));
        const Color got = picture->getOriginalPicture()->pixel(p.x(), p.y());
        EXPECT_LE(std::abs(got.red() - int(want >> 16)), 1) << p.x();
        EXPECT_LE(std::abs(got.blue() - int(want & 0xff)), 1) << p.y();
    }
    close(reopened);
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

TEST_F(RTFPicturesKeptTest, ACutPictureKeepsTheRowsItHoldsAndIsToldDamaged)
{
    // PNG and JPEG alike: the rows before the cut as drawn, the rest white.
    QImage image(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (y * 5) % 256));
    for (const char* format : {"png", "jpeg"}) {
        SCOPED_TRACE(format);
        const QByteArray whole = encodedImage(image, format, 95);
        const QByteArray cut = whole.left(whole.size() / 2);
        writeFile(path("Cut.rtf"),
                  QByteArray::fromStdString(rtfWithPicture(format[0] == 'p' ? "pngblip" : "jpegblip", 300, 200,
                                                           hexOf(cut))));
        FakeEditorWindow* editor = open("Cut.rtf");
        ASSERT_NE(editor, nullptr);
        const std::shared_ptr<FTPicture> picture = pictureOf(editor);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->getHeld(), nullptr);
        const Picture* original = picture->getOriginalPicture();
        ASSERT_NE(original, nullptr);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].message, QStringLiteral("Some pictures of \u201CCut.rtf\u201D are damaged."));
        EXPECT_TRUE(alerts[0].explanation.contains(QStringLiteral("The data of picture 1 is damaged")))
            << alerts[0].explanation.toStdString();
        const int tolerance = format[0] == 'p' ? 0 : 40;
        for (const QPoint p : {QPoint(0, 0), QPoint(299, 3), QPoint(150, 10)}) {
            const QRgb want = image.pixel(p);
            EXPECT_LE(std::abs(original->pixel(p.x(), p.y()).red() - qRed(want)), tolerance) << p.x();
        }
        EXPECT_EQ(original->pixel(299, 199), Colors::White);
        close(editor);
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

} // namespace
