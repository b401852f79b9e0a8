// A paragraph far from the view lets the shapings of its runs and the
// analysis of its text go and makes them again when next asked: its lines
// must then measure and draw exactly as they did. And the keeper lets the
// shapings of the least recently used paragraphs go once those kept take
// more than their bound, never those of the paragraph being shaped.

#include "ParagraphFixture.h"
#include "platform/draw/Color.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "platform/text/ShapedText.h"
#include "platform/text/TextMetrics.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTLineKeeper.h"

#include <QImage>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct ShapedCase {
    const char* name;
    std::vector<Text> runs;  // the paragraph's runs; its direction that of its first strong letter
};

const std::vector<ShapedCase>& shapedCases()
{
    static const std::vector<ShapedCase> cases = {
        {"Latin words with kerning pairs and a ligature",
         {U"To Wave a flag, AVAST! ", U"The office\u2019s final offer: ", U"Type \u201cYes\u201d."}},
        {"an Arabic sentence with Arabic-Indic digits and a Latin word",
         {U"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 \u0661\u0662\u0663 BBC 2026 ",
          U"\u0641\u064A \u0647\u0630\u0627 \u0627\u0644\u0628\u0631\u0646\u0627\u0645\u062C (\u0627\u0644\u0623\u0648\u0644)."}},
        {"Hebrew words inside a Latin sentence", {U"Velorin ", U"\u05DE\u05E6\u05D9\u05D2 \u05D0\u05EA ", U"the text of the evening news, ",
          U"\u05D5\u05E2\u05D5\u05D3 \u05DE\u05D9\u05DC\u05D9\u05DD 12:30 \u05D1\u05E2\u05D1\u05E8\u05D9\u05EA."}},
        {"combining marks, one starting a run",
         {U"Cafe\u0301 cre\u0300me bru\u0302le\u0301e, a", U"\u0308e\u0323\u0304 n\u0303o\u0327 ", U"and a few more words to fill the lines of the column."}},
    };
    return cases;
}

// Sets the keeper's bound of shaped bytes for the test and puts the old one back.
class ShapedBound {
public:
    explicit ShapedBound(size_t bytes) : before(FTLineKeeper::setShapedBytesBound(bytes)) {}
    ~ShapedBound() { FTLineKeeper::setShapedBytesBound(before); }
    ShapedBound(const ShapedBound&) = delete;
    ShapedBound& operator=(const ShapedBound&) = delete;

private:
    size_t before;
};

} // namespace

class FTParagraphShapingsLetGoTest : public ParagraphFixture {
protected:
    FTParagraphShapingsLetGoTest()
    {
        FTUtilities::initialize();
        TextMetrics::useFixedMetrics(false);
        doc->setPageWidth(4.0);
        doc->setMargins(0, 0, 0, 0);
    }

    std::shared_ptr<FTStyleRun> dejaVu(const Text& text)
    {
        auto r = run(text);
        r->setFont(U"DejaVu Sans");
        r->setFontSize(20);
        return r;
    }

    // A paragraph of the runs after one holding the caret (a paragraph
    // holding it keeps its shapings), composed.
    std::shared_ptr<FTParagraph> composed(const ShapedCase& c)
    {
        doc->clearParagraphs();
        auto caret = std::make_shared<FTParagraph>(view.get(), 0);
        caret->addObjectFast(dejaVu(U"caret"));
        caret->updatePositions(true);
        doc->addParagraph(caret);
        auto p = std::make_shared<FTParagraph>(view.get(), 1);
        for (const Text& t : c.runs)
            p->addObjectFast(dejaVu(t));
        p->updatePositions(true);
        doc->addParagraph(p);
        doc->markAllParagraphsDirty();
        doc->compose();
        return p;
    }

    // Everything the lines measure, at three scales (each asked after
    // another, so that no line answers from what it measured before).
    static std::string measuresOf(FTParagraph& p)
    {
        std::ostringstream out;
        out.precision(17);
        for (const double scale : {1.0, 2.0, 1.5}) {
            for (int32_t i = 0; i < p.getLineCount(); ++i) {
                FTLine& line = *p.getLine(i);
                out << "line " << i << " @" << line.getParagraphOffset() << "+" << line.getLength() << " w "
                    << line.getWidth(scale) << " shown " << line.getShownWidth(scale) << ":";
                for (int32_t k = 0; k <= line.getLength(); ++k)
                    out << " " << line.getOffsetWidth(k, scale) << "/" << line.getCaretX(k, scale);
                for (double x = 0; x < line.getWidth(scale); x += 7 * scale)
                    out << " " << line.findOffset(x, scale);
                out << "\n";
            }
        }
        return out.str();
    }

    // Each line drawn into a picture of its own.
    static std::vector<QImage> drawnLines(FTParagraph& p)
    {
        std::vector<QImage> images;
        for (int32_t i = 0; i < p.getLineCount(); ++i) {
            Picture picture(400, 40);
            picture.fill(Colors::White);
            p.getLine(i)->draw(nullptr, picture.graphics(), false, 0, 0, 4, 0, 0, 400, 1, false, 1.0, true, false);
            picture.graphics().flush();
            images.push_back(picture.image());
        }
        return images;
    }

    // Lets go of what the lines' pieces hold, as the lines' kept ring does.
    static void releasePieces(FTParagraph& p)
    {
        for (int32_t i = 0; i < p.getLineCount(); ++i)
            p.getLine(i)->releasePieces();
    }
};

TEST_F(FTParagraphShapingsLetGoTest, AParagraphShapedAgainMeasuresAndDrawsAsBefore)
{
    for (const ShapedCase& c : shapedCases()) {
        auto p = composed(c);
        ASSERT_GT(p->getLineCount(), 1) << c.name;
        const std::string measured = measuresOf(*p);
        const std::vector<QImage> drawn = drawnLines(*p);

        releasePieces(*p);
        const size_t held = ShapedText::liveBytes();
        ASSERT_TRUE(p->letShapingsGo()) << c.name;
        // The shapings went (the lines' pieces held none).
        EXPECT_LT(ShapedText::liveBytes(), held) << c.name;

        EXPECT_EQ(measuresOf(*p), measured) << c.name;
        // Drawn first after the shapings went, then once more.
        releasePieces(*p);
        ASSERT_TRUE(p->letShapingsGo());
        const std::vector<QImage> again = drawnLines(*p);
        ASSERT_EQ(again.size(), drawn.size()) << c.name;
        for (size_t i = 0; i < drawn.size(); ++i)
            EXPECT_TRUE(again[i] == drawn[i]) << c.name << ": line " << i << " drawn otherwise";
    }
}

TEST_F(FTParagraphShapingsLetGoTest, TheCaretsParagraphKeepsItsShapingsAndTheLeastRecentlyShapedGoFirst)
{
    // The caret's paragraph keeps its shapings.
    auto p = composed(shapedCases().front());
    ASSERT_FALSE(doc->getParagraph(0)->letShapingsGo());

    // Many paragraphs shaped one after another, with a bound of a few of
    // them: the memory kept stays near the bound, and the paragraphs shaped
    // last keep theirs.
    doc->clearParagraphs();
    for (int32_t i = 0; i < 400; ++i) {
        auto q = std::make_shared<FTParagraph>(view.get(), i);
        q->addObjectFast(dejaVu(U"Paragraph " + TextUtil::fromUtf8(std::to_string(i))
                                + U" of a long text that its window shows a few of at a time."));
        q->updatePositions(true);
        doc->addParagraph(q);
    }
    doc->markAllParagraphsDirty();
    const size_t before = ShapedText::liveBytes();
    {
        ShapedBound bound(64 << 10);
        doc->compose();
        EXPECT_LT(ShapedText::liveBytes(), before + (size_t(256) << 10));
        // The last paragraph composed keeps its shapings: letting them go
        // frees memory.
        auto last = doc->getParagraph(doc->getParagraphCount() - 1);
        for (int32_t i = 0; i < last->getLineCount(); ++i)
            last->getLine(i)->releasePieces();
        const size_t held = ShapedText::liveBytes();
        ASSERT_TRUE(last->letShapingsGo());
        EXPECT_LT(ShapedText::liveBytes(), held);
    }
}
