// Left and Right in a real window move the caret the way the arrow points,
// in a paragraph that reads right to left as in one that reads left to
// right and across a change of direction inside a line: the caret's x
// after each key, every place of the line reached, Shift with them
// selecting what the caret passed over.

#include "app/gui/GuiSnap.h"
#include "platform/draw/Color.h"
#include "platform/text/TextMetrics.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

const Text Hebrew = U"\u05E9\u05DC\u05D5\u05DD \u05DC\u05DB\u05D5\u05DC\u05DD, \u05D6\u05D4\u05D5 "
                    U"\u05DE\u05E9\u05E4\u05D8 \u05D1\u05E2\u05D1\u05E8\u05D9\u05EA.";
const Text Arabic = U"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 \u0641\u064A "
                    U"\u0647\u0630\u0627 \u0627\u0644\u0628\u0631\u0646\u0627\u0645\u062C.";
// Right to left with a number and a Latin word inside.
const Text ArabicWithLatin = U"\u0642\u0627\u0644 \u0625\u0646 2025 \u0627\u0644\u0645\u064A\u0632\u0627\u0646\u064A\u0629 "
                             U"Velorin show \u0633\u062A\u0628\u0644\u063A.";
// Left to right with Hebrew inside.
const Text LatinWithHebrew = U"Read \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD here.";

class ArrowsWindow : public ::testing::Test {
protected:
    ArrowsWindow()
    {
        TextMetrics::useFixedMetrics(false);
        window.resize(960, 320);
        view = new FormattedText(&window);
        view->setGeometry(10, 10, 920, 290);
        view->setDefaultFont(U"DejaVu Sans");
        view->setDefaultFontSize(24);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        view->setText(Hebrew + U"\r" + Arabic + U"\r" + ArabicWithLatin + U"\r" + LatinWithHebrew + U"\rend");
        view->update(true, true);
    }
    std::shared_ptr<FTDocument> doc() const { return view->getDoc(); }
    FTInsertionOffset caret() const { return doc()->getInsertionOffset(); }
    double caretX() const { return doc()->getInsertionPoint()->getCaretOffset(true); }
    void placeCaret(int32_t paragraph, int32_t offset)
    {
        doc()->deselectAll();
        view->setInsertionPoint(paragraph, offset, true);
        doc()->setAnchor();
    }
    // The x of every caret place of the paragraph (one line), whole pixels.
    std::set<long> placesOf(int32_t paragraph)
    {
        std::set<long> xs;
        const int32_t n = doc()->getParagraph(paragraph)->getLength();
        for (int32_t o = 0; o <= n; ++o) {
            view->setInsertionPoint(paragraph, o, true);
            xs.insert(std::lround(caretX()));
        }
        return xs;
    }
    // The caret's x after each press of the key while it stays in the
    // paragraph, from the place it stands; the caret is left at the last
    // place in the paragraph.
    std::vector<double> sweep(int32_t paragraph, Qt::Key key)
    {
        std::vector<double> xs{caretX()};
        for (int i = 0; i < 200; ++i) {
            const FTInsertionOffset before = caret();
            QTest::keyClick(view, key);
            if (caret().paragraph != paragraph) {
                doc()->setInsertionPoint(&before, true);
                break;
            }
            if (caret().offset == before.offset)
                break;
            xs.push_back(caretX());
        }
        return xs;
    }

    QWidget window;
    FormattedText* view = nullptr;
};

bool strictlyRising(const std::vector<double>& xs)
{
    for (size_t i = 1; i < xs.size(); ++i)
        if (!(xs[i] > xs[i - 1]))
            return false;
    return true;
}

bool strictlyFalling(const std::vector<double>& xs)
{
    for (size_t i = 1; i < xs.size(); ++i)
        if (!(xs[i] < xs[i - 1]))
            return false;
    return true;
}

std::set<long> wholePixels(const std::vector<double>& xs)
{
    std::set<long> out;
    for (const double x : xs)
        out.insert(std::lround(x));
    return out;
}

TEST_F(ArrowsWindow, InARightToLeftParagraphLeftGoesLeftAndRightGoesRight)
{
    const Text texts[] = {Hebrew, Arabic};
    for (int32_t p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const auto n = static_cast<int32_t>(texts[p].size());
        ASSERT_TRUE(doc()->getParagraph(p)->isRightToLeft());
        // From the text's start, at the line's right edge, Left walks the
        // text forwards and the caret leftwards.
        placeCaret(p, 0);
        std::vector<double> xs{caretX()};
        for (int32_t i = 1; i <= n; ++i) {
            QTest::keyClick(view, Qt::Key_Left);
            ASSERT_EQ(caret().offset, i) << "Left " << i;
            xs.push_back(caretX());
        }
        EXPECT_TRUE(strictlyFalling(xs)) << "the caret moves left on every Left";
        // Right walks back: the offsets fall while x rises, as with
        // QTextCursor::Right in Qt's own text widgets.
        std::vector<double> back{caretX()};
        for (int32_t i = n - 1; i >= 0; --i) {
            QTest::keyClick(view, Qt::Key_Right);
            ASSERT_EQ(caret().offset, i) << "Right to " << i;
            back.push_back(caretX());
        }
        EXPECT_TRUE(strictlyRising(back)) << "the caret moves right on every Right";
        // Ctrl+Left goes leftwards by words too: to the first word's end,
        // then the second's; Ctrl+Right back to the first's start.
        const auto firstSpace = static_cast<int32_t>(texts[p].find(U' '));
        const auto secondSpace = static_cast<int32_t>(texts[p].find(U' ', static_cast<size_t>(firstSpace) + 1));
        placeCaret(p, 0);
        const double startX = caretX();
        QTest::keyClick(view, Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(caret().offset, firstSpace);
        EXPECT_LT(caretX(), startX);
        QTest::keyClick(view, Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(caret().offset, texts[p][static_cast<size_t>(secondSpace - 1)] == U',' ? secondSpace - 1 : secondSpace);
        QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(caret().offset, 0);
        QTest::keyClick(view, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(doc()->isSelected());
        EXPECT_EQ(caret().offset, firstSpace);

        // Past the left edge, where the text ends, Left goes on to the next
        // paragraph; Right at the right edge, its start, back to the one
        // before.
        placeCaret(p, n);
        QTest::keyClick(view, Qt::Key_Left);
        EXPECT_EQ(caret().paragraph, p + 1);
        EXPECT_EQ(caret().offset, 0);
        if (p > 0) {
            placeCaret(p, 0);
            QTest::keyClick(view, Qt::Key_Right);
            EXPECT_EQ(caret().paragraph, p - 1);
            EXPECT_EQ(caret().offset, doc()->getParagraph(p - 1)->getLength());
        }
    }
}

TEST_F(ArrowsWindow, AWrappedRightToLeftParagraphIsWalkedLineByLine)
{
    const Text sentence = Hebrew + U" " + Hebrew + U" " + Hebrew + U" " + Hebrew;
    view->setText(sentence);
    view->update(true, true);
    const auto paragraph = doc()->getParagraph(0);
    ASSERT_GE(paragraph->getLineCount(), 2);
    const auto n = static_cast<int32_t>(sentence.size());
    const auto lineOf = [&] {
        int32_t inLine = 0;
        return paragraph->getInsertionLine(caret().offset, caret().bias, inLine);
    };
    // Left walks the text forwards; off a line's left edge it goes on at
    // the next line's right edge.
    placeCaret(0, 0);
    int32_t line = 0;
    double x = caretX();
    for (int32_t i = 1; i <= n; ++i) {
        QTest::keyClick(view, Qt::Key_Left);
        ASSERT_EQ(caret().offset, i);
        if (lineOf() == line) {
            EXPECT_LT(caretX(), x) << i;
        } else {
            EXPECT_EQ(lineOf(), line + 1) << i;
            EXPECT_GT(caretX(), x + 300) << i;
            line = lineOf();
        }
        x = caretX();
    }
    // Right walks it back, off a line's right edge to the line above.
    for (int32_t i = n - 1; i >= 0; --i) {
        QTest::keyClick(view, Qt::Key_Right);
        ASSERT_EQ(caret().offset, i);
        if (lineOf() == line) {
            EXPECT_GT(caretX(), x) << i;
        } else {
            EXPECT_EQ(lineOf(), line - 1) << i;
            EXPECT_LT(caretX(), x - 300) << i;
            line = lineOf();
        }
        x = caretX();
    }
    EXPECT_EQ(line, 0);
}

TEST_F(ArrowsWindow, AcrossAChangeOfDirectionEveryKeyMovesTheCaretAsItPoints)
{
    struct Row {
        int32_t paragraph;
        // Where the sweep starts: the text's start, at the line's right
        // edge for a right-to-left paragraph, its left edge otherwise.
        Qt::Key first;
        Qt::Key then;
    };
    const Row rows[] = {{2, Qt::Key_Left, Qt::Key_Right}, {3, Qt::Key_Right, Qt::Key_Left}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.paragraph);
        const std::set<long> places = placesOf(row.paragraph);
        placeCaret(row.paragraph, 0);
        const std::vector<double> there = sweep(row.paragraph, row.first);
        const std::vector<double> back = sweep(row.paragraph, row.then);
        if (row.first == Qt::Key_Left) {
            EXPECT_TRUE(strictlyFalling(there));
            EXPECT_TRUE(strictlyRising(back));
        } else {
            EXPECT_TRUE(strictlyRising(there));
            EXPECT_TRUE(strictlyFalling(back));
        }
        // Every place of the line is reached on the way there and back.
        EXPECT_EQ(wholePixels(there), places);
        EXPECT_EQ(wholePixels(back), places);
    }
}

TEST_F(ArrowsWindow, ShiftWithTheArrowsSelectsWhatTheCaretPassed)
{
    // Shift+Left three times from the Hebrew sentence's start, at the
    // line's right edge: its first three letters are selected, shown at
    // the right end of the line.
    placeCaret(0, 0);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_TRUE(doc()->isSelected());
    FTInsertionOffset s = FTInsertionOffset::unset(doc());
    FTInsertionOffset e = FTInsertionOffset::unset(doc());
    doc()->getSelectionRange(s, e);
    EXPECT_EQ(s.paragraph, 0);
    EXPECT_EQ(s.offset, 0);
    EXPECT_EQ(e.offset, 3);
    view->update(true, true);
    QApplication::processEvents();
    const QImage shot = saveSnap(view->grab().toImage(), QStringLiteral("arrows-shift-left-hebrew"))
                            .convertToFormat(QImage::Format_RGB32);
    const QRgb highlight = Color::systemHighlight().toQColor().rgb();
    // The highlight's columns on the first line.
    int left = shot.width();
    int right = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) == highlight) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    view->setInsertionPoint(0, 0, true);
    const double lineRight = caretX();
    view->setInsertionPoint(0, static_cast<int32_t>(Hebrew.size()), true);
    const double lineLeft = caretX();
    ASSERT_GE(right, 0) << "something is highlighted";
    EXPECT_GT(left, (lineLeft + lineRight) / 2) << "the highlight stands at the line's right end";
    EXPECT_GT(right, lineRight - 30);

    // Shift+Right takes two of them back, as the arrow points; one more
    // leaves the caret alone at the start.
    doc()->setInsertionPoint(&e, true);
    doc()->selectSegment(s, e);
    doc()->setAnchor();
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    doc()->getSelectionRange(s, e);
    EXPECT_EQ(e.offset, 1);
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_FALSE(doc()->isSelected());
    EXPECT_EQ(caret().offset, 0);

    // Left with a selection puts the caret at its left end: in a
    // right-to-left paragraph the selection's end in the text.
    placeCaret(1, 2);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_FALSE(doc()->isSelected());
    EXPECT_EQ(caret().offset, 2);
    placeCaret(1, 2);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(caret().offset, 4);
}

TEST_F(ArrowsWindow, ASelectionCollapsesToTheEndTheArrowPointsToOnTheScreen)
{
    // Selections whose highlight is one stretch on the screen: the Hebrew
    // letters of "Read שלום עולם here." (a left-to-right paragraph), and
    // part of them; a Latin name, part of it and part of a number inside a
    // right-to-left paragraph; text of the paragraph's own direction. Left
    // puts the caret at the highlight's left edge, Right at its right edge.
    struct Case {
        int32_t paragraph;
        const char32_t* selected;
    };
    const Case cases[] = {
        {3, U"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"},
        {3, U"\u05DC\u05D5\u05DD \u05E2"},
        {3, U"Read"},
        {2, U"Velorin show"},
        {2, U"elorin sh"},
        {2, U"02"},
        {2, U"\u0627\u0644\u0645\u064A\u0632\u0627\u0646\u064A\u0629"},
        {0, U"\u05DC\u05DB\u05D5\u05DC\u05DD"},
    };
    const Text texts[] = {Hebrew, Arabic, ArabicWithLatin, LatinWithHebrew};
    const QRgb highlight = Color::systemHighlight().toQColor().rgb();
    for (const Case& c : cases) {
        const Text selected = c.selected;
        SCOPED_TRACE(TextUtil::toUtf8(selected));
        const auto from = static_cast<int32_t>(texts[c.paragraph].find(selected));
        ASSERT_GE(from, 0);
        const auto to = from + static_cast<int32_t>(selected.size());
        const auto select = [&] {
            placeCaret(c.paragraph, from);
            FTInsertionOffset s(doc(), c.paragraph, from, false);
            FTInsertionOffset e(doc(), c.paragraph, to, false);
            doc()->selectSegment(s, e);
            view->update(true, true);
        };
        // The highlight's left and right edges on the paragraph's rows.
        select();
        QApplication::processEvents();
        const QImage shot = saveSnap(view->grab().toImage(), QStringLiteral("arrows-collapse-%1-%2")
                                                                 .arg(c.paragraph)
                                                                 .arg(from))
                                .convertToFormat(QImage::Format_RGB32);
        int left = shot.width();
        int right = -1;
        for (int y = 0; y < shot.height(); ++y) {
            const auto at = doc()->findInsertionOffset(shot.width() / 2, y);
            if (!at || at->paragraph != c.paragraph)
                continue;
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) == highlight) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                }
        }
        ASSERT_GE(right, 0) << "the selection is highlighted";
        const auto caretLeftEdge = [&] {
            view->blinkCaret(true);
            view->update(true, true);
            EXPECT_TRUE(QTest::qWaitFor([&] { return view->caretOnDisplay().has_value(); }));
            return view->caretWidgetRect().left();
        };
        QTest::keyClick(view, Qt::Key_Left);
        EXPECT_FALSE(doc()->isSelected());
        EXPECT_TRUE(caret().offset == from || caret().offset == to) << caret().offset;
        EXPECT_NEAR(caretLeftEdge(), left, 3) << "Left: at the highlight's left edge";
        select();
        QTest::keyClick(view, Qt::Key_Right);
        EXPECT_FALSE(doc()->isSelected());
        EXPECT_TRUE(caret().offset == from || caret().offset == to) << caret().offset;
        EXPECT_NEAR(caretLeftEdge(), right, 3) << "Right: at the highlight's right edge";
    }
}

} // namespace
