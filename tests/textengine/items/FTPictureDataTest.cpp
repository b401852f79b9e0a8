// The picture's outside forms: the pixel text both ways, the element reader
// with hostile input, the XML round trip and the RTF picture data.

#include "EngineFixture.h"
#include "platform/system/Base64.h"
#include "rtf/RTFWriter.h"
#include "textengine/items/FTPicture.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Gives the names in the order the element holds them, so comparing two of these lists checks the
// order of the attributes as well as which ones are there.
std::vector<std::string> attributeNames(pugi::xml_node element)
{
    std::vector<std::string> names;
    for (auto a : element.attributes())
        names.emplace_back(a.name());
    return names;
}

// Four different pixels, so a mix-up of rows and columns shows: row order would give red, green,
// blue, white, while column order gives red, blue, green, white.
Picture fourColours()
{
    Picture p(2, 2);
    p.setPixel(0, 0, Colors::Red);
    p.setPixel(1, 0, Color(0x00FF00));
    p.setPixel(0, 1, Colors::Blue);
    p.setPixel(1, 1, Colors::White);
    return p;
}

// Takes ints so that values such as 255 can be listed without a narrowing error. The cast keeps
// the low eight bits, and zero bytes stay in the string because its length is counted, not found
// by a terminator.
std::string bytesOf(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(char(v));
    return s;
}

// Records the writer calls an item makes.
class RecordingWriter : public RTFWriter {
public:
    // In call order, so a test compares sequence and content in one step. Calls not overridden
    // below go to RTFWriter and leave no entry here.
    std::vector<std::string> calls;
    void startGroup() override { calls.push_back("startGroup"); }
    void endGroup() override { calls.push_back("endGroup"); }
    void setUnderline() override { calls.push_back("underline"); }
    void setForegroundColor(Color c) override { calls.push_back("colour " + c.toHex()); }
    // Thirty characters are just the length of "{\pict \pngblip \picw2 \pich2 " with its final
    // space, so the PNG data stays out of the comparison. A size of more digits would move the
    // cut.
    void setPicture(const std::string& group) override { calls.push_back("picture " + group.substr(0, 30)); }
};

} // namespace

// The tests build a picture either from a Picture or from element text through read(). The parsed
// text stays in xml after the read, so a test can compare what getXML() writes with what came in.
class FTPictureDataTest : public EngineFixture {
protected:
    std::shared_ptr<FTPicture> read(const std::string& text)
    {
        // An ASSERT macro returns without a value and so cannot stand in a function that returns a
        // picture. A parse error is recorded here, and the constructor still runs on whatever node
        // there is.
        EXPECT_TRUE(xml.load_string(text.c_str())) << text;
        return std::make_shared<FTPicture>(view.get(), xml.first_child(), true);
    }
    // Takes bytes of whatever length, whether or not they fit w x h, as several tests rely on a
    // mismatch. Base64 uses no character that XML would need escaped, so the text can go straight
    // into the attribute.
    std::shared_ptr<FTPicture> readPixels(int w, int h, const std::string& bytes)
    {
        return read("<FTPicture w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) + "\" d=\""
                    + Base64::encode(bytes) + "\"/>");
    }
    // Holds only the element read last, as each read() replaces the content. Nodes taken from it
    // must not be used after the next read().
    pugi::xml_document xml;
};

TEST_F(FTPictureDataTest, PixelTextIsColumnBytesAndThePngFormStillReads)
{
    // Column 0 top to bottom, then column 1: FF 00 00, 00 00 FF, 00 FF 00,
    // FF FF FF, twelve bytes in sixteen characters of Base64.
    auto picture = std::make_shared<FTPicture>(view.get(), fourColours(), true, false);
    const std::string text = picture->getPictureHexData();
    // Three bytes make four characters, so each pixel is a group of its own and no padding is
    // needed: "/wAA" is red, "AAD/" blue, "AP8A" green and "////" white.
    EXPECT_EQ(text, "/wAAAAD/AP8A////");
    EXPECT_EQ(Base64::decode(text), bytesOf({255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 255, 255}));
    // Asked again, the cache answers with the same text.
    EXPECT_EQ(picture->getPictureHexData(), text);

    // Both forms read back to the same four pixels: the bytes written now,
    // and the PNG that files of earlier builds hold.
    const std::string png = Base64::encode(fourColours().toOpaquePNG());
    // The two elements differ in the data alone. No attribute says which form it is, so the reader
    // has to tell from the data itself.
    for (const std::string& d : {text, png}) {
        SCOPED_TRACE(d);
        auto back = read("<FTPicture w=\"2\" h=\"2\" d=\"" + d + "\"/>");
        const Picture* original = back->getOriginalPicture();
        ASSERT_NE(original, nullptr);
        EXPECT_EQ(original->pixel(0, 0), Colors::Red);
        EXPECT_EQ(original->pixel(1, 0), Color(0x00FF00));
        EXPECT_EQ(original->pixel(0, 1), Colors::Blue);
        EXPECT_EQ(original->pixel(1, 1), Colors::White);
        // A picture read from the PNG form is saved in the column form.
        EXPECT_EQ(back->getPictureHexData(), text);
    }
}

TEST_F(FTPictureDataTest, PixelTextOfLargerPicturesRoundTrips)
{
    // Sizes around the bands of columns the writer gathers at a time, with
    // pixels that differ in every component.
    const struct {
        // The widths 15, 16 and 17 lie just below, at and just above sixteen columns, and 33 is
        // one past two sixteens. The heights vary too, so a step computed with the wrong side
        // would show.
        int width, height;
    } sizes[] = {{1, 1}, {15, 3}, {16, 7}, {17, 1}, {33, 40}, {300, 2}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        Picture source(size.width, size.height);
        std::string expected;
        // The order of the loops matters: with y inside, the expected bytes are appended column by
        // column, as the pixel text has them.
        for (int x = 0; x < size.width; ++x)
            for (int y = 0; y < size.height; ++y) {
                // One step down changes red by 1, green by 13 and blue by 2, and one step right
                // changes red by 7 and blue by 1, before the wrap at 256. At x = 1, y = 2 the
                // pixel is 9, 31, 104.
                const Color c = Color::fromRGB((x * 7 + y) % 256, (y * 13 + 5) % 256, (x + 2 * y + 99) % 256);
                source.setPixel(x, y, c);
                expected += bytesOf({(x * 7 + y) % 256, (y * 13 + 5) % 256, (x + 2 * y + 99) % 256});
            }
        auto picture = std::make_shared<FTPicture>(view.get(), source, true, false);
        const std::string text = picture->getPictureHexData();
        EXPECT_EQ(text, Base64::encode(expected));
        // Reads the bytes computed here rather than the text the picture wrote, so the reader is
        // checked apart from the writer and a mistake made alike in both cannot cancel out.
        auto back = readPixels(size.width, size.height, expected);
        EXPECT_EQ(back->getOriginalPicture()->pixels(), picture->getOriginalPicture()->pixels());
    }

    // Alpha is not kept: each pixel reads back as the straight red, green
    // and blue it had, over white.
    Picture translucent(3, 1);
    // The fill makes the whole row translucent, then the two outer pixels are replaced by opaque
    // ones. The middle pixel alone tests the loss of alpha, between neighbours that must come back
    // unchanged.
    translucent.fill(Color(0x336699, 128));
    translucent.setPixel(0, 0, Color::fromRGB(200, 100, 50));
    translucent.setPixel(2, 0, Color(0x0A141E, 255));
    auto source = std::make_shared<FTPicture>(view.get(), translucent, true, false);
    const std::vector<uint32_t> straight = source->getOriginalPicture()->pixels();
    auto back = read("<FTPicture w=\"3\" h=\"1\" d=\"" + source->getPictureHexData() + "\"/>");
    const std::vector<uint32_t> readBack = back->getOriginalPicture()->pixels();
    ASSERT_EQ(readBack.size(), straight.size());
    for (size_t i = 0; i < readBack.size(); ++i)
        EXPECT_EQ(readBack[i], straight[i] | 0xff000000u) << i;

    // A PNG of another size than the element's is read as pixel bytes.
    Picture blank(40, 40);
    blank.fill(Colors::White);
    auto other = read("<FTPicture w=\"5\" h=\"5\" d=\"" + Base64::encode(blank.toOpaquePNG()) + "\"/>");
    // The size comes from the element, not from the PNG's own header. Which colours the misread
    // bytes give is not checked.
    EXPECT_EQ(other->getOriginalPicture()->width(), 5);
    EXPECT_EQ(other->getOriginalPicture()->height(), 5);
}

TEST_F(FTPictureDataTest, ExactLayoutOfThreeByTwoReadsCellsInColumnOrder)
{
    std::string bytes;
    // Six cells of three bytes are 18 bytes, exactly 3 x 2 x 3, so no margin cells come into it.
    for (int k = 0; k < 6; ++k)
        bytes += bytesOf({10 * k, 100 + k, 200 + k});
    auto picture = readPixels(3, 2, bytes);
    // With two cells to a column, k / 2 is the column and k % 2 the row: cell 3 is pixel (1, 1)
    // and holds 30, 103, 203.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(picture->getOriginalPicture()->pixel(k / 2, k % 2), Color::fromRGB(10 * k, 100 + k, 200 + k))
            << k;
}

TEST_F(FTPictureDataTest, TolerantLayoutHasOneMoreColumnAndRow)
{
    // 1 x 1 from 12 bytes: the first cell is the pixel, the rest is dropped.
    auto one = readPixels(1, 1, bytesOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(one->getOriginalPicture()->width(), 1);
    EXPECT_EQ(one->getOriginalPicture()->pixel(0, 0), Color::fromRGB(1, 2, 3));

    // 2 x 1 from 3 x 2 cells: column x starts at cell 2x.
    std::string cells;
    // Each cell holds its own number, so the colour read tells which cell it came from. The 18
    // bytes fit 3 x 2 cells, where the exact layout of 2 x 1 would take 6.
    for (int k = 0; k < 6; ++k)
        cells += bytesOf({k, k, k});
    auto two = readPixels(2, 1, cells);
    EXPECT_EQ(two->getOriginalPicture()->pixel(0, 0), Color::fromRGB(0, 0, 0));
    // This pixel tells the layouts apart: a column has h + 1 = 2 cells, so column 1 starts at cell
    // 2. Read in the exact layout it would be cell 1.
    EXPECT_EQ(two->getOriginalPicture()->pixel(1, 0), Color::fromRGB(2, 2, 2));
}

TEST_F(FTPictureDataTest, PixelTextOfAnyOtherLengthIsReadWithoutReadingPastIt)
{
    // 2 x 2 with 4 bytes: read in the 3 x 3 layout; missing bytes are 0.
    auto shortText = readPixels(2, 2, bytesOf({9, 8, 7, 6}));
    EXPECT_EQ(shortText->getOriginalPicture()->pixel(0, 0), Color::fromRGB(9, 8, 7));
    EXPECT_EQ(shortText->getOriginalPicture()->pixel(0, 1), Color::fromRGB(6, 0, 0));
    EXPECT_EQ(shortText->getOriginalPicture()->pixel(1, 1), Color::fromRGB(0, 0, 0));

    // Far more bytes than cells: the surplus is ignored.
    auto longText = readPixels(2, 2, std::string(3000, char(0x40)));
    EXPECT_EQ(longText->getOriginalPicture()->pixel(1, 1), Color::fromRGB(0x40, 0x40, 0x40));

}

TEST_F(FTPictureDataTest, ShortPixelTextIsWrittenBackAsReadUntilThePictureChanges)
{
    // Two pixels' worth of text for 300 x 200: shown with the rest read as 0,
    // but saved as the few bytes it holds, not as the 60,000 pixels it shows.
    auto picture = read("<FTPicture w=\"300\" h=\"200\" d=\"AAAA////\"/>");
    ASSERT_NE(picture->getOriginalPicture(), nullptr);
    EXPECT_EQ(picture->getOriginalPicture()->pixel(0, 1), Colors::White);
    EXPECT_EQ(picture->getOriginalPicture()->pixel(5, 5), Colors::Black);
    // The short text has to outlast this call too, so the save below is checked after it and not
    // straight after the read.
    picture->updateData(true);
    pugi::xml_document out;
    picture->getXML(out, out.append_child("p"));
    EXPECT_STREQ(out.first_child().first_child().attribute("d").value(), "AAAA////");
    EXPECT_STREQ(out.first_child().first_child().attribute("w").value(), "300");

    // Once the picture changes, its text is made from its pixels again.
    picture->setPicture(fourColours());
    EXPECT_EQ(picture->getPictureHexData(), Base64::encode(bytesOf({255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 255, 255})));
}

TEST_F(FTPictureDataTest, HostileElementsGiveASmallBlankPictureOrAreHeld)
{
    // A size without pixels: the small blank.
    const char* blanks[] = {
        "<FTPicture/>",
        "<FTPicture w=\"0\" h=\"0\" d=\"AAAA\"/>",
        "<FTPicture w=\"-5\" h=\"10\"/>",
        "<FTPicture w=\"abc\" h=\"def\" sw=\"10\" sh=\"10\"/>",
    };
    for (const char* text : blanks) {
        auto picture = read(text);
        const Picture* original = picture->getOriginalPicture();
        ASSERT_NE(original, nullptr) << text;
        EXPECT_EQ(original->width(), 3) << text;
        EXPECT_EQ(original->height(), 3) << text;
        EXPECT_EQ(original->pixel(1, 1), Colors::White) << text;
        EXPECT_EQ(picture->getLength(), 1) << text;
        // The last element asks for a shown size of 10 x 10, yet it too measures 3: without a
        // usable size of its own, the blank's size holds and the shown size is not applied.
        EXPECT_DOUBLE_EQ(picture->getWidth(1.0, 0), 3.0) << text;
    }
    // Larger than the item makes pictures: held, with no raster at all, its
    // data and size written back as they came, measured within bounds.
    const struct {
        const char* element;
        const char* d;
    } large[] = {
        {"<FTPicture w=\"100000\" h=\"100000\"/>", ""},
        {"<FTPicture w=\"2147483647\" h=\"2147483647\" d=\"AAAA\"/>", "AAAA"},
        {"<FTPicture w=\"40000\" h=\"2\"/>", ""},
        {"<FTPicture w=\"8000\" h=\"8000\" d=\"\"/>", ""},
    };
    for (const auto& c : large) {
        auto picture = read(c.element);
        ASSERT_NE(picture->getHeld(), nullptr) << c.element;
        EXPECT_EQ(picture->getOriginalPicture(), nullptr) << c.element;
        EXPECT_EQ(picture->getPicture(), nullptr) << c.element;
        EXPECT_EQ(picture->getLength(), 1) << c.element;
        EXPECT_EQ(picture->getPictureHexData(), c.d) << c.element;
        // Starts at zero, so a getDrawnSize() that left its arguments untouched would fail the
        // lower bounds below.
        int32_t width = 0;
        int32_t height = 0;
        picture->getDrawnSize(width, height);
        EXPECT_GE(width, 3) << c.element;
        EXPECT_GE(height, 3) << c.element;
        // The cast comes before the product, which is then worked out in 64 bits; two large 32-bit
        // sides could overflow and slip under the limit.
        EXPECT_LE(int64_t(width) * height, FTPicture::MaxPixels) << c.element;
        EXPECT_LE(picture->getWidth(1.0, 0), FTPicture::DefaultShownSide) << c.element;
        pugi::xml_document out;
        picture->getXML(out, out.append_child("p"));
        const pugi::xml_node element = out.first_child().first_child();
        // read() has left the source element in xml, so the sizes are compared as text with what
        // came in, not with numbers parsed and printed again.
        const pugi::xml_node in = xml.first_child();
        EXPECT_STREQ(element.attribute("w").value(), in.attribute("w").value()) << c.element;
        EXPECT_STREQ(element.attribute("h").value(), in.attribute("h").value()) << c.element;
        // Not decoded, it has no RTF picture to give.
        EXPECT_EQ(picture->getPictureRTFData(), "") << c.element;
    }
}

TEST_F(FTPictureDataTest, HostileShownSizesAreBounded)
{
    // Sixteen characters are 12 bytes, the exact data of 2 x 2 black pixels, so these pictures are
    // decoded and only the shown size is extreme. 50000 x 60000 is 3,000,000,000, more than a
    // signed 32-bit product can hold.
    const char* elements[] = {
        "<FTPicture w=\"2\" h=\"2\" d=\"AAAAAAAAAAAAAAAA\" sw=\"1e300\" sh=\"1e300\"/>",
        "<FTPicture w=\"2\" h=\"2\" d=\"AAAAAAAAAAAAAAAA\" sw=\"50000\" sh=\"60000\"/>",
        "<FTPicture w=\"2\" h=\"2\" d=\"AAAAAAAAAAAAAAAA\" sw=\"nan\" sh=\"inf\"/>",
    };
    for (const char* text : elements) {
        auto picture = read(text);
        const Picture* shown = picture->getPicture();
        ASSERT_NE(shown, nullptr) << text;
        EXPECT_LE(int64_t(shown->width()) * shown->height(), FTPicture::MaxPixels) << text;
        EXPECT_LE(shown->width(), FTPicture::MaxSide) << text;
    }
}

TEST_F(FTPictureDataTest, ElementWithoutPixelDataIsHeldAtItsSizeAndWrittenBackWithoutPixels)
{
    // No "d", an empty one, or one without a Base64 character: no pixels of
    // its own, so no blank picture of its size either (which a save would
    // write out in full); shown as the empty frame, at its shown size.
    const struct {
        const char* element;
        // Compared after parsing, so the entities of the third element are plain ampersands here.
        const char* d;  // written back
    } cases[] = {
        {"<FTPicture w=\"200\" h=\"100\" sw=\"100\" sh=\"50\"/>", ""},
        {"<FTPicture w=\"200\" h=\"100\" sw=\"100\" sh=\"50\" d=\"\"/>", ""},
        {"<FTPicture w=\"200\" h=\"100\" sw=\"100\" sh=\"50\" d=\"%%%&amp;&amp;***\"/>", "%%%&&***"},
        {"<FTPicture w=\"5000\" h=\"5000\" sw=\"100\" sh=\"100\" d=\"\"/>", ""},
    };
    for (const auto& c : cases) {
        auto picture = read(c.element);
        const FTPicture::Held* held = picture->getHeld();
        ASSERT_NE(held, nullptr) << c.element;
        // Tells these apart from pictures that are held although their data could be decoded.
        EXPECT_FALSE(held->readable) << c.element;
        EXPECT_EQ(picture->getOriginalPicture(), nullptr) << c.element;
        EXPECT_EQ(picture->getLength(), 1) << c.element;
        EXPECT_DOUBLE_EQ(picture->getWidth(1.0, 0), 100.0) << c.element;
        EXPECT_EQ(picture->getPictureRTFData(), "") << c.element;

        pugi::xml_document out;
        picture->getXML(out, out.append_child("p"));
        const pugi::xml_node element = out.first_child().first_child();
        const pugi::xml_node in = xml.first_child();
        EXPECT_STREQ(element.attribute("d").value(), c.d) << c.element;
        EXPECT_STREQ(element.attribute("w").value(), in.attribute("w").value()) << c.element;
        EXPECT_STREQ(element.attribute("h").value(), in.attribute("h").value()) << c.element;
        // Compared as a number, since the digits written for the shown size need not match those
        // that were read.
        EXPECT_DOUBLE_EQ(element.attribute("sw").as_double(), 100.0) << c.element;

        // Read again, it is the same picture without pixels.
        pugi::xml_document again;
        // The copy gives the element a document of its own, so the second read starts from what
        // was written and not from the source text.
        again.append_copy(element);
        auto reread = std::make_shared<FTPicture>(view.get(), again.first_child(), true);
        ASSERT_NE(reread->getHeld(), nullptr) << c.element;
        EXPECT_FALSE(reread->getHeld()->readable) << c.element;
        EXPECT_EQ(reread->getHeld()->data, c.d) << c.element;
    }
    // A held picture still works out its scale from the two sizes, without a raster: 100 / 200 and
    // 50 / 100 both give 0.5.
    auto halved = read(cases[0].element);
    EXPECT_DOUBLE_EQ(halved->getHeight(1.0), 50.0);
    EXPECT_DOUBLE_EQ(halved->getScaledWidthFactor(), 0.5);
    EXPECT_DOUBLE_EQ(halved->getScaledHeightFactor(), 0.5);
}

// Each side is judged by itself. A width of 0, of -5 or left out falls back to 40, while the
// height beside it still goes from 20 to 10.
TEST_F(FTPictureDataTest, MissingOrNonPositiveShownSizeKeepsThatSide)
{
    const char* elements[] = {
        "<FTPicture w=\"40\" h=\"20\" sw=\"0\" sh=\"10\"/>",
        "<FTPicture w=\"40\" h=\"20\" sw=\"-5\" sh=\"10\"/>",
        "<FTPicture w=\"40\" h=\"20\" sh=\"10\"/>",
    };
    for (const char* text : elements) {
        auto picture = read(text);
        EXPECT_DOUBLE_EQ(picture->getWidth(1.0, 0), 40.0) << text;
        EXPECT_DOUBLE_EQ(picture->getHeight(1.0), 10.0) << text;
    }
    auto plain = read("<FTPicture w=\"40\" h=\"20\"/>");
    // With no shown size at all there is nothing to resize, so no second copy is made.
    EXPECT_EQ(plain->getScaledPicture(), nullptr);
    EXPECT_DOUBLE_EQ(plain->getWidth(1.0, 0), 40.0);
}

TEST_F(FTPictureDataTest, XmlRoundTripKeepsPixelsSizeAndEveryAttribute)
{
    // A tag can be a value of many types, so the view's two functions turn it into text and back.
    // Both must be set before getXML() and the reading constructor run. The pointer form of
    // any_cast gives null on another type instead of throwing, and the text is then empty.
    view->xmlEncodeTag = [](const FTBase& object) {
        const auto* s = std::any_cast<std::string>(&object.tag());
        return s ? *s : std::string();
    };
    view->xmlDecodeTag = [](const std::string& data, FTBase& object) { object.setTag(data); };

    Picture source(30, 20);
    // The products stay below 256 (29 * 8 = 232, 19 * 12 = 228), so each pixel has a colour of its
    // own without wrapping.
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 20; ++y)
            source.setPixel(x, y, Color::fromRGB(x * 8, y * 12, 77));
    auto picture = std::make_shared<FTPicture>(view.get(), source, true, false);
    // The width grows by half and the height halves, so sides swapped on the way out or in would
    // show.
    picture->setPictureSize(45, 10);
    picture->underline = true;
    picture->strikeThrough = true;
    picture->marked = true;
    // No two colours set in this test are alike, so a value written or read under another
    // attribute's name would fail one of the checks below.
    picture->setMarkColor(Color(0x112233));
    picture->textColor = Color(0x445566);
    picture->setHyperLink(U"https://example.org/ä");
    picture->setHyperLinkColor(Color(0x010203));
    picture->setHyperLinkColorRollover(Color(0x040506));
    picture->setHyperLinkColorVisited(Color(0x070809));
    picture->setHyperLinkColorDisabled(Color(0x0A0B0C));
    picture->setColorOpacity(12.5);
    picture->setHasShadow(true);
    picture->setShadowColor(Color(0x778899));
    picture->setShadowBlur(1.5);
    picture->setShadowOffset(2.25);
    picture->setShadowOpacity(40);
    picture->setShadowAngle(135);
    picture->setTag(std::string("my tag"));

    pugi::xml_document out;
    pugi::xml_node paragraph = out.append_child("FTParagraph");
    picture->getXML(out, paragraph);
    const pugi::xml_node element = paragraph.first_child();
    ASSERT_STREQ(element.name(), "FTPicture");
    const auto names = attributeNames(element);
    // Must stop the test when it fails, as the range below would otherwise run past the end of the
    // list.
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
              (std::vector<std::string>{"d", "w", "h", "sw", "sh"}));
    EXPECT_STREQ(element.attribute("w").value(), "30");
    EXPECT_STREQ(element.attribute("sw").value(), "45");

    auto back = std::make_shared<FTPicture>(view.get(), element, true);
    // The id belongs to the object and is not carried by the element, so a picture read back gets
    // a new one.
    EXPECT_NE(back->getId(), picture->getId());
    EXPECT_EQ(back->getPictureHexData(), picture->getPictureHexData());
    EXPECT_EQ(back->getOriginalPicture()->pixel(29, 19), Color::fromRGB(29 * 8, 19 * 12, 77));
    EXPECT_DOUBLE_EQ(back->getWidth(1.0, 0), 45.0);
    EXPECT_DOUBLE_EQ(back->getHeight(1.0), 10.0);
    EXPECT_TRUE(back->underline);
    EXPECT_TRUE(back->strikeThrough);
    EXPECT_TRUE(back->marked);
    EXPECT_EQ(back->markColor(), Color(0x112233));
    EXPECT_EQ(back->textColor, Color(0x445566));
    EXPECT_EQ(back->hyperLink(), U"https://example.org/ä");
    EXPECT_EQ(back->hyperLinkColor(), Color(0x010203));
    EXPECT_EQ(back->hyperLinkColorRollover(), Color(0x040506));
    EXPECT_EQ(back->hyperLinkColorVisited(), Color(0x070809));
    EXPECT_EQ(back->hyperLinkColorDisabled(), Color(0x0A0B0C));
    EXPECT_DOUBLE_EQ(back->colorOpacity(), 12.5);
    EXPECT_TRUE(back->hasShadow());
    EXPECT_EQ(back->shadowColor(), Color(0x778899));
    EXPECT_DOUBLE_EQ(back->shadowBlur(), 1.5);
    EXPECT_DOUBLE_EQ(back->shadowOffset(), 2.25);
    EXPECT_DOUBLE_EQ(back->shadowOpacity(), 40);
    EXPECT_DOUBLE_EQ(back->shadowAngle(), 135);
    ASSERT_TRUE(back->tag().has_value());
    EXPECT_EQ(std::any_cast<std::string>(back->tag()), "my tag");

    // Written again, the element is the same.
    pugi::xml_document again;
    pugi::xml_node paragraph2 = again.append_child("FTParagraph");
    back->getXML(again, paragraph2);
    const pugi::xml_node element2 = paragraph2.first_child();
    // Equal name lists settle both presence and order, so the loop over the first element's
    // attributes covers the second one's as well.
    EXPECT_EQ(attributeNames(element2), names);
    for (auto a : element.attributes())
        EXPECT_STREQ(element2.attribute(a.name()).value(), a.value()) << a.name();
}

TEST_F(FTPictureDataTest, RtfPictureIsTheResizedCopyOnlyWhileShownResized)
{
    auto picture = std::make_shared<FTPicture>(view.get(), fourColours(), true, false);
    // The space after each number belongs to the search: without it, "\picw2" would also match a
    // width of 20.
    EXPECT_NE(picture->getPictureRTFData().find("\\picw2 \\pich2 "), std::string::npos);

    auto resized = std::make_shared<FTPicture>(view.get(), fourColours(), true, false);
    resized->setPictureSize(8, 6);
    EXPECT_NE(resized->getPictureRTFData().find("\\picw8 \\pich6 "), std::string::npos);
}

TEST_F(FTPictureDataTest, DumpListsThePictureAndItsPositions)
{
    auto picture = std::make_shared<FTPicture>(view.get(), fourColours(), true, false);
    picture->setPosition(3);
    std::vector<std::string> lines{"before"};
    picture->dump(lines);
    // The earlier line stays, so dump() appends. A picture is one position long, which is why
    // start and end are both 3.
    EXPECT_EQ(lines, (std::vector<std::string>{"before", "Picture", "", "Start Position: 3", "End Position: 3", ""}));
}

TEST_F(FTPictureDataTest, RtfGroupHoldsTheAttributesAndThePicture)
{
    auto picture = std::make_shared<FTPicture>(view.get(), fourColours(), true, false);
    picture->underline = true;
    picture->textColor = Color(0x00FF00);
    RecordingWriter writer;
    picture->getRTF(writer);
    // The order is the point: the attributes have to be set inside the group and before the
    // picture, and the group closed after it, so that they do not carry over to what follows.
    EXPECT_EQ(writer.calls, (std::vector<std::string>{"startGroup", "underline", "colour 00FF00",
                                                      "picture {\\pict \\pngblip \\picw2 \\pich2 ", "endGroup"}));

    // The writer's document carries the picture group.
    RTFWriter document;
    document.newParagraph();
    picture->getRTF(document);
    EXPECT_NE(document.getRTF().find("\\pict \\pngblip \\picw2 \\pich2 "), std::string::npos);
}

TEST_F(FTPictureDataTest, UnderAHandoverThePictureItselfGoesOverNotItsPixelText)
{
    Picture source(300, 200);
    source.fill(Color(0x336699));
    auto picture = std::make_shared<FTPicture>(view.get(), source, true, false);
    picture->setPictureSize(150, 100);
    auto heldData = std::make_shared<FTPicture::Held>();
    // Three bytes for each of 4 x 3 pixels, 36 in all, which matches the exact layout of the size
    // set below.
    heldData->data = Base64::encode(std::string(size_t(3) * 4 * 3, '\x7f'));
    heldData->width = 4;
    heldData->height = 3;
    auto held = std::make_shared<FTPicture>(view.get(), std::shared_ptr<const FTPicture::Held>(heldData), true);

    // Declared outside the block because both are checked once the handover is over: the copies
    // must keep their pixels by then, and the text must have lost its meaning.
    std::string text;
    std::vector<std::shared_ptr<FTPicture>> copies;
    {
        // In force for as long as this object lives. Writing the elements and reading them back
        // both have to happen before the block ends, since the numbers they carry mean something
        // only within it.
        const FTPicture::Handover handover;
        pugi::xml_document out;
        picture->getXML(out, out);
        held->getXML(out, out);
        const pugi::xml_node first = out.first_child();
        const pugi::xml_node second = first.next_sibling();
        // No pixel text is made: the elements name the pictures.
        EXPECT_STREQ(first.attribute("d").value(), "");
        EXPECT_STREQ(second.attribute("d").value(), "");
        // Numbered from 1 in the order the pictures were written.
        EXPECT_STREQ(first.attribute("handover").value(), "1");
        EXPECT_STREQ(second.attribute("handover").value(), "2");
        for (const pugi::xml_node element : {first, second})
            copies.push_back(std::make_shared<FTPicture>(view.get(), element, true));
        std::ostringstream written;
        out.save(written);
        text = written.str();
    }
    // The copy shares the picture's pixels, at the size it is shown at.
    ASSERT_NE(copies[0]->getOriginalPicture(), nullptr);
    // Equal addresses prove that the pixels are shared and not just alike. constBits() is needed
    // for this, as QImage's bits() on a shared image makes a copy of its own first.
    EXPECT_EQ(copies[0]->getOriginalPicture()->image().constBits(), picture->getOriginalPicture()->image().constBits());
    EXPECT_EQ(copies[0]->getWidth(1.0, 0), picture->getWidth(1.0, 0));
    EXPECT_EQ(copies[0]->getHeight(1.0), picture->getHeight(1.0));
    // A held picture stays held, its data shared.
    EXPECT_EQ(copies[1]->getHeld(), held->getHeld());
    // Outside the scope the text names nothing: its pictures are without pixels.
    pugi::xml_document again;
    ASSERT_TRUE(again.load_string(text.c_str()));
    // save() puts an XML declaration in front, which the default parse drops, so the first child
    // is the first picture's element. Its number now leads nowhere and its data is empty, so it is
    // held like an element without pixel data.
    const auto late = std::make_shared<FTPicture>(view.get(), again.first_child(), true);
    ASSERT_NE(late->getHeld(), nullptr);
    EXPECT_FALSE(late->getHeld()->readable);
}
