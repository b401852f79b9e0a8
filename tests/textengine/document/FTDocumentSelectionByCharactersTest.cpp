// Shift+Left and Shift+Right: the selection grown, shrunk, passed and
// collapsed one place at a time, the break rule at paragraph ends, the
// anchor, the caret, the SelectionChanged count, and the biases at a soft
// wrap (fixed text metrics on a narrow page: 18 characters a line).

#include "FormattingFixture.h"
#include "common/FixedMetrics.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"

#include <string>
#include <vector>

namespace {

class FTDocumentSelectionByCharactersTest : public FormattingFixture {
protected:
    FTDocumentSelectionByCharactersTest()
    {
        view->initialized = true;
        view->SelectionChanged = [this] { ++events; };
    }

    // One paragraph per text, composed on a page whose text area is 108
    // pixels (18 characters) wide.
    void build(const std::vector<const char*>& texts)
    {
        std::string xml;
        for (const char* t : texts)
            xml += para(plain(t));
        load(xml);
        doc->setPageSize(3.5, 11);
        doc->setMargins(1, 1, 1, 1);
        doc->markAllParagraphsDirty();
        doc->compose();
    }
    void placeCaret(int32_t p, int32_t o) { doc->getInsertionPoint()->setInsertionPoint(p, o, true, o == 0); }
    // A selection whose caret stands on its start (anchor Left) or its end
    // (anchor Right).
    void selectWithCaret(int32_t sp, int32_t so, int32_t ep, int32_t eo, bool caretOnStart)
    {
        doc->selectSegment(sp, so, ep, eo);
        if (caretOnStart)
            placeCaret(sp, so);
        else
            placeCaret(ep, eo);
        doc->setAnchor();
    }
    void press(const std::string& keys)
    {
        for (char k : keys)
            doc->addToSelection(k == '<' ? -1 : 1);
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
    void selectionEnds(FTInsertionOffset& s, FTInsertionOffset& e) { doc->getSelectionRange(s, e); }

    FixedMetricsScope metrics;
    int events = 0;
};

enum class ExtendFrom { Caret, Left, Right, StaleLeft, StaleRight, Code, All };

TEST_F(FTDocumentSelectionByCharactersTest, PressesFromEachStartState)
{
    struct Case {
        std::vector<const char*> paragraphs;
        ExtendFrom start;
        int32_t a, b, c, d;  // the caret (a, b), or the selection (a, b)-(c, d)
        const char* keys;
        const char* selection;
        int32_t length;
        FTDocument::AnchorTag anchor;
        const char* caret;
        int events;
    };
    using A = FTDocument::AnchorTag;
    const A L = A::AnchorLeft, R = A::AnchorRight, N = A::AnchorNone;
    const Case cases[] = {
        // Growing leftwards across a break: the break alone first, then a
        // character a press.
        {{"abcde", "fgh"}, ExtendFrom::Caret, 1, 0, 0, 0, "<", "(0,5)-(1,0)", 0, L, "(0,5)", 1},
        {{"abcde", "fgh"}, ExtendFrom::Caret, 1, 0, 0, 0, "<<", "(0,4)-(1,0)", 1, L, "(0,4)", 3},
        {{"abcde", "fgh"}, ExtendFrom::Caret, 1, 0, 0, 0, "<<<", "(0,3)-(1,0)", 2, L, "(0,3)", 5},
        // Growing rightwards takes the next paragraph's first character with
        // the break; shrinking undoes it in one press.
        {{"abcde", "fgh"}, ExtendFrom::Right, 0, 2, 0, 5, ">", "(0,2)-(1,1)", 4, R, "(1,1)", 2},
        {{"abcde", "fgh"}, ExtendFrom::Right, 0, 2, 0, 5, "><", "(0,2)-(0,5)", 3, R, "(0,5)", 4},
        // Shrinking from the left takes two presses across a break.
        {{"abcde", "fgh"}, ExtendFrom::Left, 0, 4, 1, 2, ">", "(0,5)-(1,2)", 2, L, "(0,5)", 2},
        {{"abcde", "fgh"}, ExtendFrom::Left, 0, 4, 1, 2, ">>", "(1,0)-(1,2)", 2, L, "(1,0)", 4},
        // Collapsing to a caret on the far end, and shrinking before that.
        {{"abcde"}, ExtendFrom::Left, 0, 1, 0, 2, ">", "none", 0, N, "(0,2)", 1},
        {{"abcde"}, ExtendFrom::Right, 0, 1, 0, 2, "<", "none", 0, N, "(0,1)", 1},
        {{"abcde"}, ExtendFrom::Left, 0, 1, 0, 3, ">", "(0,2)-(0,3)", 1, L, "(0,2)", 2},
        {{"abcde"}, ExtendFrom::Left, 0, 1, 0, 3, ">>", "none", 0, N, "(0,3)", 3},
        {{"abcde"}, ExtendFrom::Right, 0, 1, 0, 3, "<", "(0,1)-(0,2)", 1, R, "(0,2)", 2},
        {{"abcde"}, ExtendFrom::Right, 0, 1, 0, 3, "<<", "none", 0, N, "(0,1)", 3},
        // A press the length of the selection collapses it before the ends
        // can pass; the next press opens a new selection from the caret.
        {{"abcde"}, ExtendFrom::Left, 0, 1, 0, 2, "<>>", "none", 0, N, "(0,2)", 5},
        {{"abcde"}, ExtendFrom::Right, 0, 3, 0, 4, "><<<", "(0,2)-(0,3)", 1, L, "(0,2)", 6},
        // Passing from a zero-width selection across a break: the ends
        // change roles.
        {{"abcde", "fgh"}, ExtendFrom::Caret, 1, 0, 0, 0, "<>", "(1,0)-(1,0)", 0, L, "(1,0)", 3},
        {{"abcde", "fgh"}, ExtendFrom::Caret, 1, 0, 0, 0, "<>>", "(1,0)-(1,1)", 1, R, "(1,1)", 5},
        // Empty paragraphs.
        {{"abcde", "", "fgh"}, ExtendFrom::Caret, 1, 0, 0, 0, ">", "(1,0)-(1,0)", 1, R, "(1,0)", 1},
        {{"abcde", "", "fgh"}, ExtendFrom::Caret, 1, 0, 0, 0, "><", "none", 0, N, "(1,0)", 2},
        {{"abcde", "", "fgh"}, ExtendFrom::Caret, 1, 0, 0, 0, ">>", "(1,0)-(2,1)", 2, R, "(2,1)", 3},
        {{"abcde", "", "fgh"}, ExtendFrom::Caret, 1, 0, 0, 0, "<", "(0,5)-(0,5)", 0, L, "(0,5)", 1},
        {{"abcde", "", "fgh"}, ExtendFrom::Caret, 1, 0, 0, 0, "<<", "(0,4)-(0,5)", 1, L, "(0,4)", 3},
        {{"abcde", "", "fgh"}, ExtendFrom::Caret, 0, 5, 0, 0, ">", "(0,5)-(1,0)", 1, R, "(1,0)", 1},
        {{"abcde", "", "fgh"}, ExtendFrom::Left, 1, 0, 1, 0, ">", "none", 0, N, "(2,0)", 1},
        {{"", ""}, ExtendFrom::Caret, 1, 0, 0, 0, "<", "(0,0)-(0,0)", 1, L, "(0,0)", 1},
        // The document's ends: nothing happens and nothing is raised.
        {{"abcde", ""}, ExtendFrom::Caret, 1, 0, 0, 0, ">", "none", 0, N, "(1,0)", 0},
        {{"abcde"}, ExtendFrom::Caret, 0, 0, 0, 0, "<", "none", 0, N, "(0,0)", 0},
        {{"abcde"}, ExtendFrom::Caret, 0, 5, 0, 0, ">", "none", 0, N, "(0,5)", 0},
        // ...but a selection at an end is kept.
        {{"abcde"}, ExtendFrom::Left, 0, 0, 0, 2, "<", "(0,0)-(0,2)", 2, L, "(0,0)", 2},
        {{"abcde"}, ExtendFrom::Right, 0, 3, 0, 5, ">", "(0,3)-(0,5)", 2, R, "(0,5)", 2},
        // A stale anchor after the selection was cleared starts from the
        // zero-width range at the caret.
        {{"abcde"}, ExtendFrom::StaleLeft, 0, 0, 0, 0, "<", "(0,0)-(0,0)", 0, L, "(0,0)", 1},
        {{"abcde"}, ExtendFrom::StaleRight, 0, 2, 0, 0, "<", "(0,1)-(0,2)", 1, L, "(0,1)", 1},
        // A selection made by code (a found text) stays; the caret goes to
        // its start.
        {{"abcde", "fgh"}, ExtendFrom::Code, 0, 0, 0, 0, "<", "(0,0)-(1,3)", 8, N, "(0,0)", 2},
        {{"abcde", "fgh"}, ExtendFrom::Code, 0, 0, 0, 0, ">", "(0,0)-(1,3)", 8, N, "(0,0)", 2},
        // After Select All the end moves (and stays at the text's end).
        {{"abcde", "fgh"}, ExtendFrom::All, 0, 0, 0, 0, "<", "(0,0)-(1,2)", 7, R, "(1,2)", 2},
        {{"abcde", "fgh"}, ExtendFrom::All, 0, 0, 0, 0, "<<<", "(0,0)-(0,5)", 5, R, "(0,5)", 6},
        {{"abcde", "fgh"}, ExtendFrom::All, 0, 0, 0, 0, ">", "(0,0)-(1,3)", 8, R, "(1,3)", 2},
    };
    for (const Case& c : cases) {
        build(c.paragraphs);
        switch (c.start) {
        case ExtendFrom::Caret:
            placeCaret(c.a, c.b);
            doc->setAnchor();  // as the view does after a plain caret move
            break;
        case ExtendFrom::Left:
        case ExtendFrom::Right:
            selectWithCaret(c.a, c.b, c.c, c.d, c.start == ExtendFrom::Left);
            break;
        case ExtendFrom::StaleLeft:
        case ExtendFrom::StaleRight:
            selectWithCaret(0, 1, 0, 2, c.start == ExtendFrom::StaleLeft);
            doc->setSelectionRange();
            placeCaret(c.a, c.b);
            break;
        case ExtendFrom::Code:
            placeCaret(0, 3);
            doc->setAnchor();
            doc->selectSegment(0, 0, 1, 3);
            break;
        case ExtendFrom::All:
            placeCaret(0, 3);
            doc->setAnchor();
            doc->selectAll();
            break;
        }
        events = 0;
        press(c.keys);
        const std::string where = std::to_string(static_cast<int>(c.start)) + " " + std::to_string(c.a) + ","
                                  + std::to_string(c.b) + " " + c.keys;
        EXPECT_EQ(selection(), c.selection) << where;
        EXPECT_EQ(doc->getSelectionLength(), c.length) << where;
        EXPECT_EQ(doc->getAnchor(), c.anchor) << where;
        EXPECT_EQ(pos(doc->getInsertionOffset()), c.caret) << where;
        EXPECT_EQ(events, c.events) << where;
    }
}

TEST_F(FTDocumentSelectionByCharactersTest, EndsAtASoftWrapAndAtSelectedEmptyParagraphsTakeTheirBiases)
{
    build({"aaaa bbbb cccc dddd eeee ffff gggg", "", "xy"});
    ASSERT_EQ(doc->getParagraph(0)->getLine(1)->getParagraphOffset(), 16) << "the second line starts at offset 15 (1-based 16)";
    FTInsertionOffset s = FTInsertionOffset::unset();
    FTInsertionOffset e = FTInsertionOffset::unset();

    // A start grown leftwards onto the wrap stands at the lower line's start.
    selectWithCaret(0, 16, 0, 20, true);
    press("<");
    selectionEnds(s, e);
    EXPECT_EQ(s.dump(), "(0, 15, True)");
    EXPECT_TRUE(doc->getInsertionOffset().bias) << "the caret takes the bias of its end";

    // An end grown rightwards onto it stands at the upper line's end.
    selectWithCaret(0, 10, 0, 14, false);
    press(">");
    selectionEnds(s, e);
    EXPECT_EQ(e.dump(), "(0, 15, False)");
    EXPECT_FALSE(doc->getInsertionOffset().bias);

    // The first press from a caret in an empty paragraph selects the
    // paragraph itself: its start at the beginning, its end at its end.
    doc->setSelectionRange();
    placeCaret(1, 0);
    doc->setAnchor();
    press(">");
    selectionEnds(s, e);
    EXPECT_EQ(s.dump() + e.dump(), "(1, 0, True)(1, 0, False)");
}

TEST_F(FTDocumentSelectionByCharactersTest, TheRememberedColumnFollowsTheMovingEnd)
{
    build({"aaaa bbbb cccc dddd eeee ffff gggg", "hi"});
    placeCaret(0, 2);
    const double before = doc->getInsertionPoint()->getCaretOffset(false);
    press(">>>");
    const double after = doc->getInsertionPoint()->getCaretOffset(false);
    EXPECT_GT(after, before);
    EXPECT_DOUBLE_EQ(after, doc->getInsertionPoint()->getCaretOffset(true)) << "taken from the caret's new place";
    // A following Down keeps that column: it lands at offset 5 + 15 of the
    // next line.
    doc->setSelectionRange();
    doc->moveInsertionPointByLine(1, static_cast<int32_t>(after), 1.0);
    EXPECT_EQ(pos(doc->getInsertionOffset()), "(0,20)");
}

} // namespace
