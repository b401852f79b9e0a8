// Pictures that a load does not decode (its pixel budget is spent, or they
// are larger than the item makes pictures) are held: measured as the decoded
// picture would be, and saved back with the data they were read from, byte
// for byte, from a script and from RTF alike. A later load that can afford
// them shows them.

#include "EngineFixture.h"
#include "platform/system/Base64.h"
#include "rtf/RTFUtilities.h"
#include "textengine/items/FTPicture.h"
#include "textengine/paragraph/FTParagraph.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

// A picture whose every pixel differs from its neighbours.
Picture photo(int width, int height, int seed)
{
    Picture p(width, height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            p.setPixel(x, y, Color::fromRGB((x * 7 + y * 3 + seed) % 256, (y * 11 + seed * 5) % 256,
                                            (x * y + seed * 17) % 256));
    return p;
}

// Column by column, each column top to bottom, three bytes a pixel; with
// 'margin' one more column and row of cells (the tolerant layout).
std::string columnBytes(const Picture& p, bool margin = false)
{
    std::string bytes;
    const int extra = margin ? 1 : 0;
    for (int x = 0; x < p.width() + extra; ++x)
        for (int y = 0; y < p.height() + extra; ++y) {
            const Color c = x < p.width() && y < p.height() ? p.pixel(x, y) : Colors::Black;
            bytes += char(c.red());
            bytes += char(c.green());
            bytes += char(c.blue());
        }
    return bytes;
}

std::string element(const std::string& d, int w, int h, const std::string& more = {})
{
    return "<FTPicture d=\"" + d + "\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) + "\"" + more
           + "/>";
}

std::string scriptOf(const std::vector<std::string>& pictures)
{
    std::string text = "<root><FTDocument bm=\"1\" lm=\"1\" pbc=\"255 255 255\" ph=\"11\" pw=\"8.5\" rm=\"1\" tm=\"1\"/>"
                       "<Paragraphs>";
    for (const std::string& picture : pictures)
        text += "<FTParagraph><FTStyleRun t=\"Before \"/>" + picture + "<FTStyleRun t=\" after\"/></FTParagraph>";
    return text + "</Paragraphs></root>";
}

// The picture elements of an XML text, in document order.
std::vector<pugi::xml_node> pictureElements(pugi::xml_document& xml, const std::string& text)
{
    EXPECT_TRUE(xml.load_buffer(text.data(), text.size()));
    std::vector<pugi::xml_node> found;
    for (const pugi::xpath_node& n : xml.select_nodes("//FTPicture"))
        found.push_back(n.node());
    return found;
}

std::vector<std::shared_ptr<FTPicture>> picturesOf(const FTDocument& doc)
{
    std::vector<std::shared_ptr<FTPicture>> found;
    for (int32_t p = 0; p < doc.getParagraphCount(); ++p) {
        const auto paragraph = doc.getParagraph(p);
        for (int32_t i = 0; i < paragraph->getItemCount(); ++i)
            if (auto picture = std::dynamic_pointer_cast<FTPicture>(paragraph->getItem(i)))
                found.push_back(picture);
    }
    return found;
}

int heldCount(const FTDocument& doc)
{
    int held = 0;
    for (const auto& picture : picturesOf(doc))
        held += picture->getHeld() ? 1 : 0;
    return held;
}

} // namespace

class FTPictureHeldTest : public EngineFixture {
protected:
    FTPictureHeldTest() { view->AllowPictures = true; }

    // The text loaded into the document with a budget of 'pixels', edited
    // at its start, and saved.
    std::string loadEditSave(const std::string& script, int64_t pixels, int* held = nullptr)
    {
        {
            const FTPicture::LoadBudget budget(pixels);
            doc->setXML(script);
        }
        if (held)
            *held = heldCount(*doc);
        doc->setInsertionPoint(0, 0, false);
        doc->insertString(U"Edited ", nullptr);
        return doc->getXML();
    }
};

TEST_F(FTPictureHeldTest, ScriptPicturesPastTheBudgetKeepTheirDataThroughAnEditAndASave)
{
    // 60 x 40 pictures cost 7,200 pixels each (original, display and shown
    // copies); the budget holds two. The later ones come in every form a
    // file holds: the column bytes, the PNG of earlier builds, the tolerant
    // layout, resized, and a size larger than pictures are made.
    std::vector<Picture> sources;
    for (int i = 0; i < 6; ++i)
        sources.push_back(photo(60, 40, i));
    const std::vector<std::string> elements = {
        element(Base64::encode(columnBytes(sources[0])), 60, 40),
        element(Base64::encode(columnBytes(sources[1])), 60, 40),
        element(Base64::encode(sources[2].toOpaquePNG()), 60, 40),
        element(Base64::encode(columnBytes(sources[3], true)), 60, 40),
        element(Base64::encode(columnBytes(sources[4])), 60, 40, " sw=\"90\" sh=\"20\""),
        element(Base64::encode(columnBytes(sources[5])), 60, 40, " sw=\"30\" sh=\"20\" u=\"true\""),
        element("QUJD", 40000, 40000),
    };
    const std::string script = scriptOf(elements);

    int held = 0;
    const std::string saved = loadEditSave(script, 2 * 7200 + 100, &held);
    EXPECT_EQ(held, 5);
    EXPECT_EQ(TextUtil::toUtf8(doc->getParagraph(0)->getText(false)).substr(0, 14), "Edited Before ");

    // Every picture's data, and every attribute, as the file had it.
    pugi::xml_document in;
    pugi::xml_document out;
    const auto before = pictureElements(in, script);
    const auto after = pictureElements(out, saved);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(after[i].attribute("d").value(), before[i].attribute("d").value());
        EXPECT_STREQ(after[i].attribute("w").value(), before[i].attribute("w").value());
        EXPECT_STREQ(after[i].attribute("h").value(), before[i].attribute("h").value());
    }

    // The same text loaded with room for every picture saves the same sizes
    // and looks: holding a picture changes nothing but its being drawn.
    const std::string full = loadEditSave(script, FTPicture::LoadPixelBudget);
    pugi::xml_document fullXml;
    const auto decoded = pictureElements(fullXml, full);
    ASSERT_EQ(decoded.size(), after.size());
    for (size_t i = 0; i < decoded.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<std::string> a;
        std::vector<std::string> b;
        for (const auto& attribute : after[i].attributes())
            if (std::string(attribute.name()) != "d")
                a.push_back(std::string(attribute.name()) + "=" + attribute.value());
        for (const auto& attribute : decoded[i].attributes())
            if (std::string(attribute.name()) != "d")
                b.push_back(std::string(attribute.name()) + "=" + attribute.value());
        EXPECT_EQ(a, b);
    }

    // Loaded again where the budget allows, each held picture shows its own
    // pixels.
    {
        const FTPicture::LoadBudget budget(FTPicture::LoadPixelBudget);
        doc->setXML(saved);
    }
    const auto pictures = picturesOf(*doc);
    ASSERT_EQ(pictures.size(), elements.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(pictures[i]->getHeld(), nullptr);
        ASSERT_NE(pictures[i]->getOriginalPicture(), nullptr);
        EXPECT_EQ(pictures[i]->getOriginalPicture()->pixels(), sources[i].pixels());
    }
    EXPECT_NE(pictures.back()->getHeld(), nullptr);  // never made at 40,000 x 40,000
}

TEST_F(FTPictureHeldTest, HeldPicturesMeasureAsTheirDecodedSelves)
{
    const std::string d = Base64::encode(columnBytes(photo(8, 6, 1)));
    const struct {
        int w, h;
        const char* more;
    } cases[] = {
        {8, 6, ""},
        {8, 6, " sw=\"80\" sh=\"60\""},
        {8, 6, " sw=\"3\" sh=\"50\""},
        {2000, 10, ""},                      // wider than the text area
        {10, 3000, " sw=\"5\" sh=\"1500\""}, // taller
        {1, 1, ""},
        {1200, 900, " sw=\"600\" sh=\"450\""},
    };
    for (const auto& c : cases) {
        const std::string script = scriptOf({element(d, c.w, c.h, c.more)});
        SCOPED_TRACE(script);
        {
            const FTPicture::LoadBudget budget(FTPicture::LoadPixelBudget);
            doc->setXML(script);
        }
        const auto decoded = picturesOf(*doc).at(0);
        {
            const FTPicture::LoadBudget budget(0);
            doc->setXML(script);
        }
        const auto held = picturesOf(*doc).at(0);
        ASSERT_EQ(decoded->getHeld(), nullptr);
        ASSERT_NE(held->getHeld(), nullptr);
        EXPECT_EQ(held->getLength(), 1);
        EXPECT_EQ(held->getCurrentWidth(), decoded->getCurrentWidth());
        EXPECT_EQ(held->getCurrentHeight(), decoded->getCurrentHeight());
        EXPECT_DOUBLE_EQ(held->getScaledWidthFactor(), decoded->getScaledWidthFactor());
        EXPECT_DOUBLE_EQ(held->getScaledHeightFactor(), decoded->getScaledHeightFactor());
        EXPECT_DOUBLE_EQ(held->getWidth(1.0, 0), decoded->getWidth(1.0, 0));
        EXPECT_DOUBLE_EQ(held->getHeight(1.0), decoded->getHeight(1.0));
        int32_t width = 0;
        int32_t height = 0;
        held->getDrawnSize(width, height);
        EXPECT_EQ(width, decoded->getPicture()->width());
        EXPECT_EQ(height, decoded->getPicture()->height());
        EXPECT_FALSE(held->isResizable());
        EXPECT_TRUE(held->isPointWithin(width, height));
        EXPECT_FALSE(held->isPointWithin(width + 1, 0));
    }
}

TEST_F(FTPictureHeldTest, RtfPicturesPastTheBudgetKeepTheirDataThroughAnEditAndASave)
{
    // Four PNG pictures of 50 x 30 (4,500 pixels each for the three copies);
    // the budget holds one.
    std::vector<Picture> sources;
    std::vector<std::string> groups;
    std::string rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 4; ++i) {
        sources.push_back(photo(50, 30, 10 + i));
        groups.push_back(RTFUtilities::convertPNG(sources.back()));
        rtf += "Picture " + std::to_string(i) + " " + groups.back() + "\\par ";
    }
    rtf += "}";

    const auto load = [&](int64_t pixels) {
        doc->deleteAll();  // an RTF text is read in at the caret
        {
            const FTPicture::LoadBudget budget(pixels);
            doc->setRTF(rtf);
        }
        const int held = heldCount(*doc);
        doc->setInsertionPoint(0, 0, false);
        doc->insertString(U"Edited ", nullptr);
        return held;
    };
    EXPECT_EQ(load(4500 + 100), 3);
    const auto pictures = picturesOf(*doc);
    ASSERT_EQ(pictures.size(), 4u);

    // As RTF, each held picture is its group exactly as the text gave it.
    const std::string asRtf = doc->getRTF();
    for (size_t i = 1; i < groups.size(); ++i) {
        ASSERT_NE(pictures[i]->getHeld(), nullptr) << i;
        EXPECT_NE(asRtf.find(groups[i]), std::string::npos) << i;
    }
    // As a script, each is the pixel text of its picture: the same script
    // as a load that decoded every picture saves.
    const std::string saved = doc->getXML();
    EXPECT_EQ(load(FTPicture::LoadPixelBudget), 0);
    EXPECT_TRUE(saved == doc->getXML());
    pugi::xml_document xml;
    const auto elements = pictureElements(xml, saved);
    ASSERT_EQ(elements.size(), 4u);
    for (size_t i = 0; i < elements.size(); ++i)
        EXPECT_EQ(elements[i].attribute("d").value(), Base64::encode(columnBytes(sources[i]))) << i;
}

TEST_F(FTPictureHeldTest, CopiesOfAHeldPictureCarryItsDataAndShowItWhereTheyCan)
{
    const Picture source = photo(30, 20, 3);
    const std::string d = Base64::encode(columnBytes(source));
    {
        const FTPicture::LoadBudget budget(0);
        doc->setXML(scriptOf({element(d, 30, 20, " sw=\"60\" sh=\"40\"")}));
    }
    const auto held = picturesOf(*doc).at(0);
    ASSERT_NE(held->getHeld(), nullptr);

    // A copy shares the data and the size.
    auto copy = std::dynamic_pointer_cast<FTPicture>(held->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getHeld(), held->getHeld());
    EXPECT_DOUBLE_EQ(copy->getWidth(1.0, 0), held->getWidth(1.0, 0));
    EXPECT_EQ(copy->getPictureHexData(), d);

    // Copied out (the XML flavour) and pasted into another document, which
    // can afford it: shown there with its own pixels, at its size.
    doc->selectAll();
    FTInsertionOffset start = FTInsertionOffset::unset(doc);
    FTInsertionOffset end = FTInsertionOffset::unset(doc);
    doc->getSelectionRange(start, end);
    const std::string fragment = doc->getXML(start, end);
    FormattedText otherView;
    otherView.AllowPictures = true;
    auto other = std::make_shared<FTDocument>(&otherView);
    otherView.setDoc(other);
    other->deleteAll();
    other->insertXml(fragment, true, true);
    const auto pasted = picturesOf(*other);
    ASSERT_EQ(pasted.size(), 1u);
    ASSERT_NE(pasted[0]->getOriginalPicture(), nullptr);
    EXPECT_EQ(pasted[0]->getOriginalPicture()->pixels(), source.pixels());
    EXPECT_DOUBLE_EQ(pasted[0]->getWidth(1.0, 0), 60.0);

    // Copied out as RTF, it is the picture at the size it is shown at.
    const std::string rtf = doc->getRTF(start, end);
    EXPECT_NE(rtf.find("\\picw60 \\pich40 "), std::string::npos) << rtf.substr(0, 400);
}
