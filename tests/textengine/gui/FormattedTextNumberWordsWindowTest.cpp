// Numbers and Hebrew abbreviations are words whole, in a real window: a
// double-click on any character of a price, a decimal number or an
// abbreviation such as מע"מ selects the word Qt's boundary finder gives
// (1,299.99, 3.5 and מע"מ, never one digit group or half of it), in a
// paragraph that reads left to right as in Hebrew and Arabic ones (Latin
// and Arabic-Indic digits);
// the drag after the double-click grows by such words, and the word keys
// (Ctrl+Left and Ctrl+Right, with Shift, Ctrl+Backspace and Ctrl+Delete)
// stop at their ends only. Apostrophes stay inside their words.

#include "PlacePoint.h"
#include "SelectionText.h"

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
#include <QTextBoundaryFinder>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace numberwordswindow {

const Text Latin = U"Version 2.0 costs $1,299.99 and 3.5% more; the VAT is called \u05DE\u05E2\"\u05DE in Hebrew.";
const Text Hebrew = U"\u05D4\u05DE\u05D7\u05D9\u05E8 \u05D4\u05D5\u05D0 1,299.99 \u05E9\"\u05D7 \u05DB\u05D5\u05DC\u05DC "
                    U"\u05DE\u05E2\"\u05DE, \u05D2\u05E8\u05E1\u05D4 2.0 \u05D5\u05D4\u05E0\u05D7\u05D4 \u05E9\u05DC "
                    U"3.5%.";
const Text Apostrophes = U"She said Don't, it's late, don\u2019t.";
// Arabic with Latin and Arabic-Indic digits, each with ASCII separators.
const Text Arabic = U"\u0627\u0644\u0633\u0639\u0631 1,299.99 \u062F\u0648\u0644\u0627\u0631 \u0623\u0648 "
                    U"\u0661,\u0662\u0669\u0669.\u0669\u0669 \u0628\u0646\u0633\u0628\u0629 \u0662.\u0665%.";
const Text Paragraphs[] = {Latin, Hebrew, Apostrophes, Arabic};

// A piece of Qt's word segmentation: its ends in the text.
struct Segment {
    int32_t start;
    int32_t end;
};

// Qt's words of the text (the pieces holding a letter or a digit; all the
// text lies below U+10000, so UTF-16 indexes are code points).
std::vector<Segment> qtWords(const Text& text)
{
    const QString string = TextUtil::toQString(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, string);
    std::vector<Segment> out;
    qsizetype from = 0;
    for (qsizetype to = finder.toNextBoundary(); to > 0; from = to, to = finder.toNextBoundary()) {
        const QString piece = string.mid(from, to - from);
        if (std::any_of(piece.begin(), piece.end(), [](QChar c) { return c.isLetterOrNumber(); }))
            out.push_back({static_cast<int32_t>(from), static_cast<int32_t>(to)});
    }
    return out;
}

std::string segmentText(int32_t p, const Segment& s)
{
    return std::to_string(p) + "," + std::to_string(s.start) + "-" + std::to_string(p) + "," + std::to_string(s.end);
}

class NumberWordsWindow : public ::testing::Test {
protected:
    NumberWordsWindow()
    {
        TextMetrics::useFixedMetrics(false);
        window.resize(1880, 300);
        view = new FormattedText(&window);
        view->setGeometry(10, 10, 1860, 270);
        view->setDefaultFont(U"DejaVu Sans");
        view->setDefaultFontSize(28);
        view->tickClock = [this] { return now; };
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        // A page as wide as the window: each paragraph is one line.
        doc()->setPageSize(25.0, 11.0);
        reset();
    }
    void reset()
    {
        view->setText(Latin + U"\r" + Hebrew + U"\r" + Apostrophes + U"\r" + Arabic);
        view->updateFull();
    }
    std::shared_ptr<FTDocument> doc() const { return view->getDoc(); }
    int32_t caret() const { return doc()->getInsertionOffset().offset; }
    void placeCaret(int32_t paragraph, int32_t offset)
    {
        doc()->deselectAll();
        view->setInsertionPoint(paragraph, offset, true);
        doc()->setAnchor();
    }
    // The widget x of the caret at an offset, and the middle row of its line.
    QPoint caretPoint(int32_t paragraph, int32_t offset)
    {
        view->setInsertionPoint(paragraph, offset, true);
        const double x = doc()->getInsertionPoint()->getCaretOffset(true);
        for (int y = 0; y < view->height(); y += 2) {
            const auto at = doc()->findInsertionOffset(static_cast<int32_t>(std::lround(x)), y);
            if (at && at->paragraph == paragraph)
                return QPoint(static_cast<int>(std::lround(x)), y + 14);
        }
        ADD_FAILURE() << "no row for paragraph " << paragraph;
        return {};
    }
    // The middle of character i where the carets before and after it stand
    // one letter apart on the screen (inside a run of one direction).
    std::optional<QPoint> middleOf(int32_t paragraph, int32_t i)
    {
        const QPoint a = caretPoint(paragraph, i);
        const QPoint b = caretPoint(paragraph, i + 1);
        const int apart = std::abs(a.x() - b.x());
        if (apart < 4 || apart > 40)
            return std::nullopt;
        return QPoint((a.x() + b.x()) / 2, a.y());
    }
    void doubleClick(QPoint p)
    {
        now += 10000;
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, p);
        now += 5;
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, p);
    }

    QWidget window;
    FormattedText* view = nullptr;
    int64_t now = 1000;
};

TEST_F(NumberWordsWindow, ADoubleClickSelectsTheWholeNumberOrAbbreviation)
{
    const QRgb highlight = Color::systemHighlight().toQColor().rgb();
    ASSERT_FALSE(doc()->getParagraph(0)->isRightToLeft());
    ASSERT_TRUE(doc()->getParagraph(1)->isRightToLeft());
    for (int32_t p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        ASSERT_EQ(doc()->getParagraph(p)->getLineCount(), 1) << "each paragraph is one line " << doc()->getParagraph(p)->getWrapWidth();
        int clicked = 0;
        for (const Segment& word : qtWords(Paragraphs[p])) {
            for (int32_t i = word.start; i < word.end; ++i) {
                const std::optional<QPoint> point = middleOf(p, i);
                if (!point)
                    continue;
                doubleClick(*point);
                ++clicked;
                EXPECT_EQ(selectionText(doc()), segmentText(p, word))
                    << "double-click on character " << i << " of "
                    << TextUtil::toUtf8(Paragraphs[p].substr(static_cast<size_t>(word.start),
                                                              static_cast<size_t>(word.end - word.start)));
            }
        }
        EXPECT_GT(clicked, static_cast<int>(Paragraphs[p].size()) / 2) << "most characters were clicked";
    }

    // The price's highlight spans all its digits: the pixels under its
    // first and its last digit are highlighted.
    const auto priceAt = static_cast<int32_t>(Latin.find(U"1,299.99"));
    const Segment price{priceAt, priceAt + 8};
    const QPoint first = *middleOf(0, price.start);
    const QPoint last = *middleOf(0, price.end - 1);
    doubleClick(*middleOf(0, price.start + 3));
    EXPECT_EQ(selectionText(doc()), segmentText(0, price));
    view->update(true, true);
    QApplication::processEvents();
    const QImage shot = saveSnap(view->grab().toImage(), QStringLiteral("number-words-double-click"))
                            .convertToFormat(QImage::Format_RGB32);
    const auto highlightedNear = [&](QPoint q) {
        for (int y = std::max(q.y() - 12, 0); y <= q.y() + 6; ++y)
            if (shot.pixel(q.x(), y) == highlight)
                return true;
        return false;
    };
    EXPECT_TRUE(highlightedNear(first)) << "the price's first digit";
    EXPECT_TRUE(highlightedNear(last)) << "the price's last digit";
    EXPECT_FALSE(highlightedNear(*middleOf(0, price.end + 2))) << "the word after it";
}

TEST_F(NumberWordsWindow, ADragAfterADoubleClickGrowsByWholeNumbers)
{
    // A double-click on one word, then the drag onto a full stop, comma or
    // quotation mark inside another: the selection reaches that word's far
    // end, in either direction and in either paragraph.
    struct Case {
        int32_t paragraph;
        const char32_t* from;
        const char32_t* to;
        int32_t onto;  // the character of 'to' the drag ends on
    };
    const Case cases[] = {{0, U"1,299.99", U"3.5", 1},
                          {0, U"1,299.99", U"2.0", 1},
                          {0, U"called", U"\u05DE\u05E2\"\u05DE", 2},
                          {1, U"1,299.99", U"\u05DE\u05E2\"\u05DE", 2},
                          {1, U"\u05DB\u05D5\u05DC\u05DC", U"1,299.99", 5}};
    for (const Case& c : cases) {
        const Text& text = Paragraphs[c.paragraph];
        const Text from = c.from;
        const Text to = c.to;
        SCOPED_TRACE(TextUtil::toUtf8(from) + " to " + TextUtil::toUtf8(to));
        const auto a = static_cast<int32_t>(text.find(from));
        const auto b = static_cast<int32_t>(text.find(to));
        ASSERT_TRUE(a >= 0 && b >= 0);
        const auto aEnd = a + static_cast<int32_t>(from.size());
        const auto bEnd = b + static_cast<int32_t>(to.size());
        const std::optional<QPoint> start = middleOf(c.paragraph, a + 1);
        const std::optional<QPoint> end = middleOf(c.paragraph, b + c.onto);
        ASSERT_TRUE(start && end);
        now += 10000;
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *start);
        now += 5;
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, *start);
        now += 5;
        QTest::mouseMove(view, *end);
        const std::string p = std::to_string(c.paragraph) + ",";
        EXPECT_EQ(selectionText(doc()), b > a ? p + std::to_string(a) + "-" + p + std::to_string(bEnd)
                                              : p + std::to_string(b) + "-" + p + std::to_string(aEnd));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, *end);
    }
}

TEST_F(NumberWordsWindow, WordKeysStopAtTheEndsOfWholeNumbersAndAbbreviations)
{
    for (int32_t p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        const Text& text = Paragraphs[p];
        const std::vector<Segment> words = qtWords(text);
        const auto end = static_cast<int32_t>(text.size());
        // In a paragraph that reads right to left Ctrl+Left goes on in the text.
        const bool rightToLeft = doc()->getParagraph(p)->isRightToLeft();
        const Qt::Key onwards = rightToLeft ? Qt::Key_Left : Qt::Key_Right;
        const Qt::Key back = rightToLeft ? Qt::Key_Right : Qt::Key_Left;

        std::vector<int32_t> ends;
        std::vector<int32_t> starts;
        for (const Segment& w : words) {
            ends.push_back(w.end);
            starts.push_back(w.start);
        }
        placeCaret(p, 0);
        std::vector<int32_t> forward;
        while (doc()->getInsertionOffset().paragraph == p && caret() < end && forward.size() <= words.size()) {
            QTest::keyClick(view, onwards, Qt::ControlModifier);
            if (doc()->getInsertionOffset().paragraph == p)
                forward.push_back(caret());
        }
        // Past the last word the key goes on over the full stop to the end.
        if (!forward.empty() && forward.back() == end && ends.back() != end)
            forward.pop_back();
        EXPECT_EQ(forward, ends) << "Ctrl+" << (rightToLeft ? "Left" : "Right") << " stops";
        placeCaret(p, end);
        std::vector<int32_t> backward;
        while (doc()->getInsertionOffset().paragraph == p && caret() > 0 && backward.size() <= words.size()) {
            QTest::keyClick(view, back, Qt::ControlModifier);
            if (doc()->getInsertionOffset().paragraph == p)
                backward.insert(backward.begin(), caret());
        }
        EXPECT_EQ(backward, starts) << "Ctrl+" << (rightToLeft ? "Right" : "Left") << " stops";

        // With Shift, from each word's end back to its start: the word
        // whole is selected.
        for (const Segment& w : words) {
            placeCaret(p, w.end);
            QTest::keyClick(view, back, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(selectionText(doc()), segmentText(p, w));
        }
    }
}

TEST_F(NumberWordsWindow, WordDeletesTakeWholeNumbersAndAbbreviations)
{
    struct Case {
        int32_t paragraph;
        const char32_t* word;
    };
    const Case cases[] = {{0, U"2.0"},       {0, U"1,299.99"}, {0, U"3.5"},      {0, U"\u05DE\u05E2\"\u05DE"},
                          {1, U"1,299.99"},  {1, U"\u05E9\"\u05D7"}, {1, U"\u05DE\u05E2\"\u05DE"},
                          {1, U"2.0"},       {1, U"3.5"},      {2, U"Don't"},    {2, U"it's"},
                          {2, U"don\u2019t"},    {3, U"1,299.99"}, {3, U"\u0661,\u0662\u0669\u0669.\u0669\u0669"},
                          {3, U"\u0662.\u0665"}};
    for (const Case& c : cases) {
        const Text& text = Paragraphs[c.paragraph];
        const Text word = c.word;
        SCOPED_TRACE(TextUtil::toUtf8(word));
        const auto at = static_cast<int32_t>(text.find(word));
        ASSERT_GE(at, 0);
        const auto n = static_cast<int32_t>(word.size());
        ASSERT_EQ(doc()->getParagraphCount(), 4);
        const Text without = text.substr(0, static_cast<size_t>(at)) + text.substr(static_cast<size_t>(at + n));
        // Ctrl+Backspace from the word's end takes it whole; Ctrl+Delete
        // from its start too.
        placeCaret(c.paragraph, at + n);
        QTest::keyClick(view, Qt::Key_Backspace, Qt::ControlModifier);
        ASSERT_EQ(doc()->getParagraphCount(), 4) << selectionText(doc());
        EXPECT_EQ(TextUtil::toUtf8(doc()->getParagraph(c.paragraph)->getText(true)), TextUtil::toUtf8(without));
        EXPECT_EQ(caret(), at);
        reset();
        placeCaret(c.paragraph, at);
        QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(TextUtil::toUtf8(doc()->getParagraph(c.paragraph)->getText(true)), TextUtil::toUtf8(without));
        reset();
    }
}

} // namespace numberwordswindow
