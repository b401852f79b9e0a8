// A paragraph described to the RTF writer: the calls it makes, in order, and
// the RTF read back through the real RTF reader.

#include "ParagraphFixture.h"
#include "platform/text/NumberText.h"
#include "rtf/RTFReader.h"
#include "rtf/RTFWriter.h"
#include "textengine/items/FTTabStop.h"

#include <algorithm>
#include <string>
#include <vector>

using RTFUtilities::RTFAlignment;

namespace {

// Logs the calls a paragraph makes, then writes as the writer does.
class LoggingWriter : public RTFWriter {
public:
    // One entry for each overridden call, in the order made, with its argument after a space.
    std::vector<std::string> calls;

    // The comma logs first and then calls the base by its qualified name; an unqualified call
    // would come back here without end. If the base calls another overridden method in turn, that
    // entry follows this one.
    void newParagraph() override { log("newParagraph"), RTFWriter::newParagraph(); }
    void startGroup() override { log("startGroup"), RTFWriter::startGroup(); }
    void endGroup() override { log("endGroup"), RTFWriter::endGroup(); }
    void setPageBreak() override { log("pageBreak"), RTFWriter::setPageBreak(); }
    void setParagraphStyle(const Text& name) override
    {
        log("style " + TextUtil::toUtf8(name)), RTFWriter::setParagraphStyle(name);
    }
    void setAlignment(RTFAlignment a) override
    {
        log("align " + std::to_string(int(a))), RTFWriter::setAlignment(a);
    }
    void setBeforeSpace(double v) override { log("before", v), RTFWriter::setBeforeSpace(v); }
    void setAfterSpace(double v) override { log("after", v), RTFWriter::setAfterSpace(v); }
    void setLineSpacing(double v) override { log("spacing", v), RTFWriter::setLineSpacing(v); }
    void setLeftMargin(double v) override { log("left", v), RTFWriter::setLeftMargin(v); }
    void setRightMargin(double v) override { log("right", v), RTFWriter::setRightMargin(v); }
    void setFirstIndent(double v) override { log("first", v), RTFWriter::setFirstIndent(v); }
    void setParagraphBackgroundColor(Color c) override
    {
        log("background " + c.toHex()), RTFWriter::setParagraphBackgroundColor(c);
    }
    void addTabStop(double v) override { log("tab", v), RTFWriter::addTabStop(v); }
    void setFont(const Text& name) override { log("font " + TextUtil::toUtf8(name)), RTFWriter::setFont(name); }
    void setFontSize(int32_t points) override
    {
        log("size " + std::to_string(points)), RTFWriter::setFontSize(points);
    }
    void setBold() override { log("bold"), RTFWriter::setBold(); }
    void setItalic() override { log("italic"), RTFWriter::setItalic(); }
    void setUnderline() override { log("underline"), RTFWriter::setUnderline(); }
    void setStrikeThrough() override { log("strike"), RTFWriter::setStrikeThrough(); }
    void setSubscript(int32_t points) override
    {
        log("sub " + std::to_string(points)), RTFWriter::setSubscript(points);
    }
    void setSuperscript(int32_t points) override
    {
        log("super " + std::to_string(points)), RTFWriter::setSuperscript(points);
    }
    void setText(const Text& text) override { log("text " + TextUtil::toUtf8(text)), RTFWriter::setText(text); }

private:
    void log(const std::string& s) { calls.push_back(s); }
    // Numbers are written in their short form, so 2.0 reads "spacing 2" and 0.125 reads "before
    // 0.125" in the expected lists.
    void log(const std::string& s, double v) { calls.push_back(s + " " + NumberText::formatReal(v)); }
};

// The paragraph state and character state the reader reports with each text.
struct ReadText {
    Text text;
    RTFParagraphAttributes paragraph;
    RTFStyleAttributes style;
};

// Copies the reader's paragraph and character state at the moment each text arrives, since that
// state moves on as parsing goes further. A text may come in several segments, so tests should
// join them rather than count on one for each run.
class Recorder : public RTFReader {
public:
    std::vector<ReadText> texts;
    int breaks = 0;

protected:
    void TextSegment(const Text& text) override
    {
        texts.push_back({text, getCurrentParagraphAttributes(), getCurrentStyle()});
    }
    void NewParagraph() override { ++breaks; }
};

// Takes the calls from the first "from" up to, but not including, the first "to" found after it.
// With newParagraph, pageBreak, startGroup it gives the first two. If "from" is absent the result
// is empty; if "to" is absent it runs to the end of the log.
std::vector<std::string> slice(const std::vector<std::string>& calls, const std::string& from,
                               const std::string& to)
{
    auto a = std::find(calls.begin(), calls.end(), from);
    auto b = std::find(a, calls.end(), to);
    return {a, b};
}

} // namespace

class FTParagraphRTFTest : public ParagraphFixture {
protected:
    // The paragraph is put into the document, where its style id is looked up and the default tab
    // stops come from.
    std::shared_ptr<FTParagraph> make(std::initializer_list<std::shared_ptr<FTObject>> items)
    {
        auto p = paragraphOf(items);
        doc->addParagraph(p);
        return p;
    }
    // The style must be added to the document, or its id would find no name to pass to the writer.
    std::shared_ptr<FTParagraphStyle> heading()
    {
        auto style = std::make_shared<FTParagraphStyle>(view.get(), Text(U"Heading"));
        doc->addParagraphStyle(style);
        return style;
    }
};

TEST_F(FTParagraphRTFTest, AttributesGoToTheParagraphInTheirOrderBeforeTheItems)
{
    doc->addDefaultTabStops(1, 0.5);
    auto style = heading();
    auto p = make({bold(U"Title"), tab(), run(U"x")});
    p->setParagraphStyle(style->getId(), false);
    p->setAlignment(2);
    p->setBeforeSpace(0.125);
    p->setAfterSpace(0.25);
    p->setLineSpacing(2);
    p->setLeftMargin(1);
    p->setRightMargin(0.5);
    p->setFirstIndent(-0.5);
    p->setBackgroundColor(Color(0xFFEE00));
    p->setPageBreak(true);
    p->addTabStop(1, 1.75);
    // This makes the single "tab 1.75" expected below mean something: well over a hundred stops
    // are in force, yet only the paragraph's own is passed.
    ASSERT_GT(p->getTabStops().size(), 100u);  // the document's default stops merged in

    LoggingWriter writer;
    p->getRTF(writer);
    // The order is getRTF's own and not that of the setters above: the page break, set near the
    // end, comes second. Alignment 2 is logged as 1 because the writer's values start at 0.
    EXPECT_EQ(slice(writer.calls, "newParagraph", "startGroup"),
              (std::vector<std::string>{"newParagraph", "pageBreak", "style Heading", "align 1", "before 0.125",
                                        "after 0.25", "spacing 2", "left 1", "right 0.5", "first -0.5",
                                        "background FFEE00", "tab 1.75"}));
    // One group for each of the three items: the bold run, the tab and the plain run.
    EXPECT_EQ(std::count(writer.calls.begin(), writer.calls.end(), "startGroup"), 3);
}

TEST_F(FTParagraphRTFTest, StyleAndAlignmentAreLeftOutWhereTheyHaveNoWord)
{
    // The returned style is not needed; it is there so that the document holds a named style
    // besides the default, and the unknown id 999 can be seen not to pick it.
    heading();
    struct Case {
        int32_t styleId;
        int32_t alignment;
        std::vector<std::string> head;
    };
    const std::string white = "background FFFFFF";
    // Alignments 1 to 3 become 0 to 2 for the writer, and 7, outside that range, passes no
    // alignment call. Ids differ in the same way: 0 and the negative -4 pass no style call, while
    // 999 passes one with an empty name.
    const Case cases[] = {
        // The document's own default style passes no style.
        {0, 1, {"newParagraph", "align 0", "before 0", "after 0", "spacing 1", "left 0", "right 0", "first 0", white}},
        // An id no style has passes the default style's (empty) name.
        {999, 3, {"newParagraph", "style ", "align 2", "before 0", "after 0", "spacing 1", "left 0", "right 0",
                  "first 0", white}},
        {-4, 7, {"newParagraph", "before 0", "after 0", "spacing 1", "left 0", "right 0", "first 0", white}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.styleId);
        auto p = make({run(U"x")});
        FTUtilities::ParagraphAttributes a = p->getParagraphAttributes();
        a.paragraphStyle = c.styleId;
        a.alignment = c.alignment;
        p->setParagraphAttributes(a);
        LoggingWriter writer;
        p->getRTF(writer);
        EXPECT_EQ(slice(writer.calls, "newParagraph", "startGroup"), c.head);
    }
}

TEST_F(FTParagraphRTFTest, AnEmptyParagraphPassesItsTypingStyle)
{
    auto p = FTParagraph::create(view.get(), 0, 0);
    doc->addParagraph(p);
    // With no text to change, these settings land on the paragraph's empty run, which holds the
    // style for the next typing. Style numbers 1 and 2 come out as bold and italic.
    p->changeSize(24);
    p->changeStyle(1, true);
    p->changeStyle(2, true);
    LoggingWriter writer;
    p->getRTF(writer);
    EXPECT_EQ(slice(writer.calls, "font Liberation Sans", "startGroup"),
              (std::vector<std::string>{"font Liberation Sans", "size 24", "bold", "italic"}));

    // A subscript passes its full size, which the reader reduces again: the
    // reduced one would shrink at every round trip.
    auto q = FTParagraph::create(view.get(), 1, 0);
    doc->addParagraph(q);
    q->changeSize(20);
    q->changeStyle(6, true);
    // fontSize gives the size as drawn, already reduced for the subscript.
    const int32_t reduced = std::static_pointer_cast<FTStyleRun>(q->getItem(0))->fontSize();
    // If the reduced size were also 20, the check on "sub 20" could not tell which of the two was
    // passed.
    ASSERT_LT(reduced, 20);
    LoggingWriter subWriter;
    q->getRTF(subWriter);
    const auto head = slice(subWriter.calls, "newParagraph", "startGroup");
    EXPECT_EQ(head.back(), "sub 20");
}

TEST_F(FTParagraphRTFTest, AMarkerWritesNoGroup)
{
    // Three items but two groups: only the runs "a" and "b" open one.
    auto p = make({run(U"a"), marker(), run(U"b")});
    LoggingWriter writer;
    p->getRTF(writer);
    EXPECT_EQ(std::count(writer.calls.begin(), writer.calls.end(), "startGroup"), 2);
}

TEST_F(FTParagraphRTFTest, ReadBackThroughTheRTFReader)
{
    doc->addDefaultTabStops(1, 0.5);
    auto first = make({bold(U"Title"), tab(), run(U"plain")});
    first->setAlignment(2);
    first->setBeforeSpace(0.125);
    first->setAfterSpace(0.25);
    first->setLineSpacing(2);
    first->setLeftMargin(1);
    first->setRightMargin(0.5);
    first->setFirstIndent(-0.5);
    first->setBackgroundColor(Color(0xFFEE00));
    first->setPageBreak(true);
    first->addTabStop(1, 1.75);
    first->addTabStop(1, 3);
    // Default stops must be in force here, or the check for exactly two stops further down would
    // hold without proving that they are left out.
    ASSERT_GT(first->getTabStops().size(), 2u);  // default stops in force beyond the own ones
    auto second = make({underlined(U"second")});
    second->setAlignment(3);

    // Both paragraphs go into one writer, so the second is read back after the first in the same
    // text. That lets the checks at the end see whether settings carry over.
    RTFWriter writer;
    first->getRTF(writer);
    second->getRTF(writer);
    Recorder reader;
    reader.parse(writer.getRTF());

    ASSERT_GE(reader.texts.size(), 4u);
    // Two paragraphs give one break: it is reported between them and not also after the last.
    EXPECT_EQ(reader.breaks, 1);
    const ReadText& title = reader.texts.front();
    EXPECT_EQ(title.text, U"Title");
    EXPECT_TRUE(title.style.bold);
    EXPECT_EQ(title.style.fontSize, 12);
    EXPECT_EQ(title.paragraph.alignment, RTFAlignment::Center);
    // Distances are inches in the paragraph and twips in the reader, 1440 to the inch: 0.125 gives
    // 180, 0.25 gives 360 and -0.5 gives -720. Line spacing counts 240 to a single line, so 2
    // gives 480. The tab stops 1.75 and 3 become 2520 and 4320 in the same way.
    EXPECT_EQ(title.paragraph.beforeSpace, 180);
    EXPECT_EQ(title.paragraph.afterspace, 360);
    EXPECT_EQ(title.paragraph.lineSpacing, 480);
    EXPECT_EQ(title.paragraph.leftMargin, 1440);
    EXPECT_EQ(title.paragraph.rightMargin, 720);
    EXPECT_EQ(title.paragraph.firstIndent, -720);
    EXPECT_TRUE(title.paragraph.pageBreak);
    EXPECT_TRUE(title.paragraph.useBackgroundColor);
    EXPECT_EQ(title.paragraph.backgroundColor, Color(0xFFEE00));
    // The own stops, never the document's default stops.
    EXPECT_EQ(title.paragraph.tabStops, (std::vector<int32_t>{2520, 4320}));

    Text firstText;
    // Alignment tells the paragraphs apart here: the first is centred and the second is set right.
    // Joining the pieces makes the check independent of how the reader splits the text, and shows
    // the tab coming back as a character in its place.
    for (const ReadText& t : reader.texts)
        if (t.paragraph.alignment == RTFAlignment::Center)
            firstText += t.text;
    EXPECT_EQ(firstText, U"Title\tplain");

    const ReadText& last = reader.texts.back();
    EXPECT_EQ(last.text, U"second");
    EXPECT_TRUE(last.style.underline);
    EXPECT_EQ(last.paragraph.alignment, RTFAlignment::Right);
    // The first paragraph's page break, tab stops and double spacing must not leak into the
    // second, which is back at 240, a single line. Its list of stops is empty although the
    // document has default ones.
    EXPECT_FALSE(last.paragraph.pageBreak);
    EXPECT_TRUE(last.paragraph.tabStops.empty());
    EXPECT_EQ(last.paragraph.lineSpacing, 240);
}
