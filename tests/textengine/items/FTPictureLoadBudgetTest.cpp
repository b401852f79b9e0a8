// Pictures read from a file cannot exhaust memory: a load has a pixel budget
// beyond which pictures become the small blank, shown sizes stay within the
// text area, and a picture the memory cannot hold fails its load instead of
// crashing.

#include "EngineFixture.h"
#include "textengine/items/FTPicture.h"
#include "textengine/paragraph/FTParagraph.h"

#include <string>

namespace {

// A script of one paragraph holding the given picture element `count` times.
std::string scriptOfPictures(const std::string& element, int count)
{
    std::string text = "<root><FTDocument bm=\"1\" lm=\"1\" pbc=\"255 255 255\" ph=\"11\" pw=\"8.5\" rm=\"1\" tm=\"1\"/>"
                       "<Paragraphs><FTParagraph>";
    for (int i = 0; i < count; ++i)
        text += element;
    return text + "</FTParagraph></Paragraphs></root>";
}

// The pictures of the document's first paragraph.
std::vector<std::shared_ptr<FTPicture>> picturesOf(const FTDocument& doc)
{
    std::vector<std::shared_ptr<FTPicture>> found;
    const auto paragraph = doc.getParagraph(0);
    for (int32_t i = 0; i < paragraph->getItemCount(); ++i)
        if (auto picture = std::dynamic_pointer_cast<FTPicture>(paragraph->getItem(i)))
            found.push_back(picture);
    return found;
}

} // namespace

class FTPictureLoadBudgetTest : public EngineFixture {
protected:
    FTPictureLoadBudgetTest() { view->AllowPictures = true; }
};

TEST_F(FTPictureLoadBudgetTest, BudgetBelongsToOneLoadAndRTFReadsShareIt)
{
    // Two loads one after the other each get the whole budget.
    const std::string two = scriptOfPictures("<FTPicture w=\"5792\" h=\"5792\" d=\"AAAA\"/>", 2);
    for (int load = 0; load < 2; ++load) {
        doc->setXML(two);
        for (const auto& picture : picturesOf(*doc))
            EXPECT_EQ(picture->getOriginalPicture()->width(), 5792) << load;
    }
    // Inside a load, what is left is shared by everything read.
    {
        const FTPicture::LoadBudget budget;
        EXPECT_TRUE(FTPicture::takeLoadPixels(FTPicture::LoadPixelBudget - 10));
        const FTPicture::LoadBudget inner;
        EXPECT_FALSE(FTPicture::takeLoadPixels(11));
        EXPECT_TRUE(FTPicture::takeLoadPixels(10));
    }
    EXPECT_TRUE(FTPicture::takeLoadPixels(FTPicture::LoadPixelBudget * 2));
}

TEST_F(FTPictureLoadBudgetTest, ShownSizeIsHeldToTheTextArea)
{
    const struct {
        const char* element;
        int width, height; // shown, points
    } cases[] = {
        // Within the text area (6.5 x 9 inches): as the file says.
        {"<FTPicture w=\"40\" h=\"20\" d=\"AAAA\" sw=\"400\" sh=\"200\"/>", 400, 200},
        // Beyond it: cut down to it, keeping the proportions.
        {"<FTPicture w=\"40\" h=\"20\" d=\"AAAA\" sw=\"1e9\" sh=\"5e8\"/>", 468, 234},
        {"<FTPicture w=\"40\" h=\"20\" d=\"AAAA\" sw=\"100\" sh=\"1e9\"/>", 3, 648},
        {"<FTPicture w=\"40\" h=\"20\" d=\"AAAA\" sw=\"1e300\" sh=\"1e300\"/>", 468, 468},
    };
    for (const auto& c : cases) {
        doc->setXML(scriptOfPictures(c.element, 1));
        const auto pictures = picturesOf(*doc);
        ASSERT_EQ(pictures.size(), 1u) << c.element;
        EXPECT_NEAR(pictures[0]->getWidth(1.0, 0), c.width, 1.0) << c.element;
        EXPECT_NEAR(pictures[0]->getHeight(1.0), c.height, 1.0) << c.element;
        // A save writes the shown size it holds, and a load reads it back.
        const std::string saved = doc->getXML();
        doc->setXML(saved);
        EXPECT_EQ(doc->getXML(), saved) << c.element;
    }
}
