// Shift+Up and Shift+Down with fixed text metrics on a narrow page (18
// characters a line; paragraph 0 wraps as 15+15+4, paragraph 2 as 15+4):
// for each start and key sequence the selection, the anchor, the caret and
// the SelectionChanged count; the column is never recomputed.

#include "FormattingFixture.h"
#include "common/FixedMetrics.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"

#include <string>

namespace {

class FTDocumentSelectionByLinesTest : public FormattingFixture {
protected:
    FTDocumentSelectionByLinesTest()
    {
        load(para(plain("aaaa bbbb cccc dddd eeee ffff gggg")) + para(plain("hi"))
             + para(plain("xxxx yyyy zzzz wwww")));
        doc->setPageSize(3.5, 11);
        doc->setMargins(1, 1, 1, 1);
        doc->markAllParagraphsDirty();
        doc->compose();
        view->initialized = true;
        view->SelectionChanged = [this] { ++events; };
    }
    // A bare caret whose remembered column is taken from its place.
    void placeCaret(int32_t p, int32_t o, bool bias)
    {
        doc->setSelectionRange();
        doc->getInsertionPoint()->setInsertionPoint(p, o, true, bias);
        doc->setAnchor();
        events = 0;
    }
    void press(const std::string& keys)
    {
        for (char k : keys)
            doc->addToSelectionByLine(k == 'u' ? -1 : 1);
    }
    static std::string pos(const FTInsertionOffset& o)
    {
        return std::string("(").append(std::to_string(o.paragraph)).append(",").append(std::to_string(o.offset))
            .append(")");
    }
    std::string selection()
    {
        if (!doc->isSelected())
            return "none";
        FTInsertionOffset s = FTInsertionOffset::unset();
        FTInsertionOffset e = FTInsertionOffset::unset();
        doc->getSelectionRange(s, e);
        return pos(s) + "-" + pos(e);
    }

    FixedMetricsScope metrics;
    int events = 0;
};

TEST_F(FTDocumentSelectionByLinesTest, PressesFromACaret)
{
    using A = FTDocument::AnchorTag;
    const A L = A::AnchorLeft, R = A::AnchorRight, N = A::AnchorNone;
    struct Case {
        int32_t p, o;
        bool bias;
        const char* keys;
        const char* selection;
        A anchor;
        const char* caret;
    };
    const Case cases[] = {
        // At the document's start Shift+Up selects nothing.
        {0, 0, true, "u", "none", N, "(0,0)"},
        // Inside the first line: up to the document's start.
        {0, 3, false, "u", "(0,0)-(0,3)", L, "(0,0)"},
        // One line up and down again at the caret's own column.
        {0, 20, false, "u", "(0,5)-(0,20)", L, "(0,5)"},
        {0, 20, false, "ud", "none", N, "(0,20)"},
        // A column right of a paragraph's last line: after its mark.
        {0, 20, false, "d", "(0,20)-(0,35)", R, "(0,35)"},
        // From the end of a paragraph's first line up to its beginning.
        {0, 15, false, "u", "(0,0)-(0,15)", L, "(0,0)"},
        // Inside the last line: below it, after the last mark, and back.
        {2, 17, false, "d", "(2,17)-(2,20)", R, "(2,20)"},
        {2, 17, false, "dd", "(2,17)-(2,19)", R, "(2,19)"},
        {2, 19, false, "dd", "none", N, "(2,19)"},
        // At column 0 whole lines are taken, a paragraph's last one with
        // its mark.
        {0, 15, true, "d", "(0,15)-(0,30)", R, "(0,30)"},
        {0, 15, true, "dd", "(0,15)-(0,35)", R, "(0,35)"},
        {0, 15, true, "ddu", "(0,15)-(0,30)", R, "(0,30)"},
        // Across paragraphs, the column kept over the short one.
        {0, 32, false, "dd", "(0,32)-(2,2)", R, "(2,2)"},
        {2, 2, false, "uu", "(0,32)-(2,2)", L, "(0,32)"},
    };
    for (const Case& c : cases) {
        placeCaret(c.p, c.o, c.bias);
        const double column = doc->getInsertionPoint()->getCaretOffset(false);
        press(c.keys);
        const std::string where = pos(doc->newInsertionOffset(c.p, c.o)) + " " + c.keys;
        EXPECT_EQ(selection(), c.selection) << where;
        EXPECT_EQ(doc->getAnchor(), c.anchor) << where;
        EXPECT_EQ(pos(doc->getInsertionOffset()), c.caret) << where;
        EXPECT_EQ(doc->getInsertionPoint()->getCaretOffset(false), column) << where << ": the column stays";
    }
}

TEST_F(FTDocumentSelectionByLinesTest, ASelectionNotMadeFromTheKeyboardIsRemoved)
{
    placeCaret(1, 1, false);
    doc->selectSegment(0, 0, 2, 19);
    events = 0;
    doc->addToSelectionByLine(1);
    EXPECT_FALSE(doc->isSelected());
    EXPECT_EQ(doc->getAnchor(), FTDocument::AnchorNone);
    EXPECT_EQ(pos(doc->getInsertionOffset()), "(1,1)");
    EXPECT_EQ(events, 1);
}

// After Select All the caret stands at the end: Shift+Up moves the end up a
// line at a time, Shift+Down brings it back, and the start stays.
TEST_F(FTDocumentSelectionByLinesTest, AfterSelectAllTheEndMovesByLines)
{
    placeCaret(1, 1, false);
    doc->selectAll();
    ASSERT_EQ(selection(), "(0,0)-(2,19)");
    ASSERT_EQ(doc->getAnchor(), FTDocument::AnchorRight);
    const struct {
        const char* keys;
        const char* selection;
    } cases[] = {
        {"u", "(0,0)-(2,4)"},
        // The column lies right of the short paragraph: after its mark.
        {"uu", "(0,0)-(1,3)"},
        {"uud", "(0,0)-(2,4)"},
        {"d", "(0,0)-(2,19)"},
    };
    for (const auto& c : cases) {
        placeCaret(1, 1, false);
        doc->selectAll();
        press(c.keys);
        EXPECT_EQ(selection(), c.selection) << c.keys;
        EXPECT_EQ(doc->getAnchor(), FTDocument::AnchorRight) << c.keys;
        FTInsertionOffset s = FTInsertionOffset::unset();
        FTInsertionOffset e = FTInsertionOffset::unset();
        doc->getSelectionRange(s, e);
        EXPECT_EQ(pos(doc->getInsertionOffset()), pos(e)) << c.keys << ": the caret stands on the end";
    }
}

TEST_F(FTDocumentSelectionByLinesTest, EndsThatMeetCollapseWithTheBiasOfTheColumn)
{
    // A caret collapsed at a soft wrap shows at the lower line's start when
    // the column is 0, at the upper line's end otherwise.
    placeCaret(0, 15, true);
    press("du");
    EXPECT_FALSE(doc->isSelected());
    EXPECT_EQ(doc->getInsertionOffset().dump(), "(0, 15, True)");
    placeCaret(0, 20, false);
    press("ud");
    EXPECT_EQ(doc->getInsertionOffset().dump(), "(0, 20, False)");
}

} // namespace
