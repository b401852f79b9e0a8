// Lines of Hebrew, Arabic and mixed text in the order Unicode's
// bidirectional algorithm shows them, against Qt's own layout of the same
// text at the same font: the caret's x at every offset, the ink of the drawn
// line, the caret's steps and a selection across a change of direction.
// The text stands in one run or in runs cut at its words (as a spell check
// or a change of format cuts it): the order shown is the same.

#include "ParagraphFixture.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "platform/draw/Color.h"
#include "platform/text/TextMetrics.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"

#include "common/Inked.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QGlyphRun>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>
#include <utility>
#include <vector>

namespace {

const QString Family = QStringLiteral("DejaVu Sans");
constexpr int Size = 24;
constexpr double Left = 10;

QFont qtFont() { return FontSpec{Family, Size, false, false}.toQFont(); }

// Qt's layout of the text as one line from x 0, its direction its own.
struct QtLine {
    explicit QtLine(const Text& text) : layout(TextUtil::toQString(text), qtFont())
    {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        layout.setTextOption(option);
        layout.beginLayout();
        line = layout.createLine();
        line.setLineWidth(4000);
        layout.endLayout();
    }
    // The caret's x before the character at a (UTF-32) offset.
    double caret(const Text& text, int32_t offset) const
    {
        return line.cursorToX(TextUtil::toQString(text.substr(0, static_cast<size_t>(offset))).size());
    }
    QTextLayout layout;
    QTextLine line;
};

// The columns of the picture that hold ink (a pixel darker than mid grey).
std::vector<bool> inkColumns(const QImage& image)
{
    std::vector<bool> ink(static_cast<size_t>(image.width()), false);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height() && !ink[static_cast<size_t>(x)]; ++y)
            ink[static_cast<size_t>(x)] = qGray(image.pixel(x, y)) < 128;
    return ink;
}

struct LineCase {
    const char* name;
    std::vector<Text> runs;  // the paragraph's runs, in order
    bool rightToLeft;        // the paragraph's direction
};

const std::vector<LineCase>& lineCases()
{
    static const std::vector<LineCase> cases = {
        {"a one-letter Hebrew word, then a long one", {U"X: \u05D0 \u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1"}, false},
        {"the same in runs cut at its words", {U"X: ", U"\u05D0 ", U"\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1"}, false},
        {"a Hebrew sentence with its full stop",
         {U"\u05E9\u05DC\u05D5\u05DD ", U"\u05DC\u05DB\u05D5\u05DC\u05DD, ", U"\u05D6\u05D4\u05D5 ",
          U"\u05DE\u05E9\u05E4\u05D8 ", U"\u05D1\u05E2\u05D1\u05E8\u05D9\u05EA."},
         true},
        {"an Arabic sentence", {U"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 \u0641\u064A \u0647\u0630\u0627 \u0627\u0644\u0628\u0631\u0646\u0627\u0645\u062C."}, true},
        {"Hebrew words inside a Latin sentence", {U"Velorin ", U"\u05DE\u05E6\u05D9\u05D2 \u05D0\u05EA ", U"the text."}, false},
        {"Latin words and a number inside a Hebrew sentence",
         {U"\u05D4\u05D8\u05E7\u05E1\u05D8 ", U"Velorin 2024 ", U"\u05DE\u05D5\u05E6\u05D2."}, true},
    };
    return cases;
}

} // namespace

class FTLineShownOrderTest : public ParagraphFixture {
protected:
    FTLineShownOrderTest()
    {
        FTUtilities::initialize();
        TextMetrics::useFixedMetrics(false);
        doc->setPageWidth(12.0);
        doc->setMargins(0, 0, 0, 0);
    }

    std::shared_ptr<FTStyleRun> dejaVu(const Text& text, int size = Size)
    {
        auto r = run(text);
        r->setFont(U"DejaVu Sans");
        r->setFontSize(size);
        return r;
    }

    std::shared_ptr<FTParagraph> composed(const std::vector<Text>& runs, int32_t alignment = 1, int size = Size)
    {
        doc->clearParagraphs();
        auto p = std::make_shared<FTParagraph>(view.get(), 0);
        for (const Text& t : runs)
            p->addObjectFast(dejaVu(t, size));
        p->updatePositions(true);
        p->setAlignment(alignment);
        doc->addParagraph(p);
        doc->markAllParagraphsDirty();
        doc->compose();
        return p;
    }

    static Text joined(const std::vector<Text>& runs)
    {
        Text all;
        for (const Text& t : runs)
            all += t;
        return all;
    }

    // The line drawn from x Left into a white picture.
    QImage drawn(FTLine& line, int width = 900)
    {
        Picture picture(width, 40);
        picture.fill(Colors::White);
        line.draw(nullptr, picture.graphics(), false, 0, 0, Left, 0, 0, width, 1, false, 1.0, true, false);
        picture.graphics().flush();
        return picture.image();
    }

    void giveFocus()
    {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(view.get(), &in);
    }
};

TEST_F(FTLineShownOrderTest, EveryCaretStandsWhereQtPutsIt)
{
    for (const LineCase& c : lineCases()) {
        auto p = composed(c.runs);
        ASSERT_EQ(p->getLineCount(), 1) << c.name;
        EXPECT_EQ(p->isRightToLeft(), c.rightToLeft) << c.name;
        EXPECT_EQ(p->getShownAlignment(), c.rightToLeft ? 3 : 1) << c.name;
        const Text text = joined(c.runs);
        const QtLine qt(text);
        FTLine& line = *p->getLine(0);
        ASSERT_EQ(line.getLength(), static_cast<int32_t>(text.size()));
        for (int32_t i = 0; i <= line.getLength(); ++i)
            EXPECT_NEAR(line.getCaretX(i, 1.0), qt.caret(text, i), 1.0) << c.name << ", offset " << i;
    }
}

TEST_F(FTLineShownOrderTest, TheLineIsDrawnAsQtDrawsIt)
{
    for (const LineCase& c : lineCases()) {
        auto p = composed(c.runs);
        FTLine& line = *p->getLine(0);
        const QImage ours = drawn(line);
        const Text text = joined(c.runs);
        QtLine qt(text);
        QImage theirs(ours.size(), QImage::Format_ARGB32_Premultiplied);
        theirs.fill(Qt::white);
        {
            QPainter painter(&theirs);
            painter.setPen(Qt::black);
            qt.layout.draw(&painter, QPointF(Left, line.getAscent(1.0) - qt.line.ascent()));
        }
        const std::vector<bool> a = inkColumns(ours);
        const std::vector<bool> b = inkColumns(theirs);
        const auto inked = std::count(a.begin(), a.end(), true);
        EXPECT_GT(inked, 100) << c.name;
        EXPECT_LE(unmatchedColumns(a, b), 2) << c.name;
        EXPECT_LE(unmatchedColumns(b, a), 2) << c.name;
    }
}

TEST_F(FTLineShownOrderTest, TheCaretStandsWhereEachCharacterIsAndTheArrowsMoveItAsTheyPoint)
{
    const LineCase& c = lineCases()[0];
    auto p = composed(c.runs);
    const Text text = joined(c.runs);
    const QtLine qt(text);
    FTInsertionPoint& caret = *doc->getInsertionPoint();
    // Across "X: " left to right, then into the Hebrew, whose first letter
    // stands at the line's right end and each later one left of the one
    // before: the caret where Qt puts it.
    for (int32_t i = 0; i <= 7; ++i) {
        caret.setInsertionPoint(p, i, true, i == 0);
        EXPECT_NEAR(caret.getCaretOffset(true), qt.caret(text, i), 1.0) << i;
    }
    // Right moves it right every time: over "X: ", then on into the Hebrew
    // at its left end, where its last letters stand; Left back again.
    caret.setInsertionPoint(p, 0, true, true);
    std::vector<int32_t> offsets{0};
    std::vector<double> xs{caret.getCaretOffset(true)};
    for (int32_t i = 1; i <= 5; ++i) {
        view->Event_DoCommand("moveRight:");
        offsets.push_back(caret.getOffset().offset);
        xs.push_back(caret.getCaretOffset(true));
        EXPECT_GT(xs.back(), xs[xs.size() - 2]) << i;
    }
    EXPECT_EQ(offsets, (std::vector<int32_t>{0, 1, 2, 3, 16, 15}));
    for (int32_t i = 4; i >= 0; --i) {
        const double before = caret.getCaretOffset(true);
        view->Event_DoCommand("moveLeft:");
        EXPECT_LT(caret.getCaretOffset(true), before) << i;
        EXPECT_NEAR(caret.getCaretOffset(true), xs[static_cast<size_t>(i)], 0.5) << i;
    }
    EXPECT_EQ(caret.getOffset().offset, 0);
}

// A letter typed into a reordered line gives its pieces the caret places of
// their new text.
TEST_F(FTLineShownOrderTest, TheCaretPlacesFollowAnEdit)
{
    const LineCase& c = lineCases()[4];
    auto p = composed(c.runs);
    FTLine& line = *p->getLine(0);
    for (int32_t i = 0; i <= line.getLength(); ++i)
        line.getCaretX(i, 1.0);
    FTInsertionPoint& caret = *doc->getInsertionPoint();

    // Into the Hebrew words, after their first letter.
    const Text before = joined(c.runs);
    const int32_t at = static_cast<int32_t>(before.find(U'\u05DE')) + 1;
    caret.setInsertionPoint(p, at, true, true);
    view->insertText(U"\u05D2");
    doc->compose();
    const Text after = before.substr(0, static_cast<size_t>(at)) + U"\u05D2" + before.substr(static_cast<size_t>(at));
    ASSERT_EQ(p->getLineCount(), 1);
    FTLine& edited = *p->getLine(0);
    ASSERT_EQ(edited.getText(), after);
    const QtLine qt(after);
    for (int32_t i = 0; i <= edited.getLength(); ++i)
        EXPECT_NEAR(edited.getCaretX(i, 1.0), qt.caret(after, i), 1.0) << "offset " << i;
}

TEST_F(FTLineShownOrderTest, ASelectionAcrossAChangeOfDirectionCoversTheCharactersSelected)
{
    const LineCase& c = lineCases()[1];
    auto p = composed(c.runs);
    const Text text = joined(c.runs);
    const QtLine qt(text);
    giveFocus();
    // ": \u05D0": the colon and the space at the line's left, alef at its right end.
    doc->selectSegment(0, 1, 0, 4);
    const QImage image = drawn(*p->getLine(0));
    const QRgb highlight = Color::systemHighlight().toQColor().rgb();
    struct Box {
        const char* what;
        double a, b;
        bool selected;
    };
    const Box boxes[] = {
        {"X", qt.caret(text, 0), qt.caret(text, 1), false},
        {"the colon", qt.caret(text, 1), qt.caret(text, 2), true},
        {"alef", qt.caret(text, 4), qt.line.naturalTextWidth(), true},
        {"the space after alef", qt.caret(text, 5), qt.caret(text, 4), false},
        {"a letter of the long word", qt.caret(text, 10), qt.caret(text, 9), false},
    };
    for (const Box& box : boxes) {
        const int x = static_cast<int>(std::lround(Left + (box.a + box.b) / 2));
        EXPECT_EQ(image.pixel(x, 1) == highlight, box.selected) << box.what << " at x " << x;
    }
}

TEST_F(FTLineShownOrderTest, AClickFindsTheCaretPlaceQtFindsThere)
{
    for (const LineCase& c : lineCases()) {
        auto p = composed(c.runs);
        const Text text = joined(c.runs);
        const QtLine qt(text);
        FTLine& line = *p->getLine(0);
        // Every few pixels across the line: the place found is drawn where
        // Qt draws the place it finds for that x (a place where two offsets
        // meet counts once: either offset is found there). Qt takes the
        // halves of a space between a number and a right-to-left word the
        // other way round (the space's two sides swap): a few samples of
        // that one space may differ.
        int differ = 0;
        for (double x = 1.5; x < qt.line.naturalTextWidth() - 1; x += 3) {
            const int32_t found = line.findOffset(x, 1.0);
            ASSERT_GE(found, 0) << c.name;
            const double ours = line.getCaretX(std::min(found, line.getLength()), 1.0);
            const double theirs = qt.line.cursorToX(qt.line.xToCursor(x));
            if (std::abs(ours - theirs) > 1.5)
                ++differ;
        }
        EXPECT_LE(differ, 3) << c.name;
    }
}

// Pointed Hebrew and vowelled Arabic, in one run and with some letters'
// marks coloured apart (runs of their own, cut between a letter and its
// marks): a click anywhere across the line finds a place between letters,
// never between a letter and its marks.
TEST_F(FTLineShownOrderTest, AClickOnALetterWithItsMarksFindsAPlaceBetweenLetters)
{
    struct Case {
        Text text;
        std::vector<std::pair<int32_t, int32_t>> coloured;  // characters, 1-based, inclusive
    };
    const Text hebrew = U"\u05D1\u05B0\u05BC\u05E8\u05B5\u05D0\u05E9\u05B4\u05C1\u05D9\u05EA \u05D1\u05B8\u05BC\u05E8\u05B8\u05D0";
    const Text arabic = U"\u0630\u064E\u0647\u064E\u0628\u0652\u0646\u064E\u0627 \u0645\u064E\u0639\u064E";
    const Case cases[] = {
        {hebrew, {}},
        {hebrew, {{2, 3}, {9, 9}, {15, 15}}},
        {arabic, {}},
        {arabic, {{2, 2}, {6, 6}, {11, 11}}},
    };
    for (const Case& c : cases) {
        auto p = composed({c.text});
        for (const auto& [from, to] : c.coloured)
            p->changeColor(from, to, Color(0xC00000));
        doc->markAllParagraphsDirty();
        doc->compose();
        ASSERT_EQ(p->getLineCount(), 1);
        ASSERT_EQ(p->getItemCount(), static_cast<int32_t>(1 + 2 * c.coloured.size()));
        const QString text = TextUtil::toQString(c.text);
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
        FTLine& line = *p->getLine(0);
        const double width = line.getShownWidth(1.0);
        for (double x = -2; x < width + 2; x += 0.5) {
            const int32_t found = line.findOffset(x, 1.0);
            if (found > line.getLength())
                continue;  // behind the paragraph's mark
            clusters.setPosition(found);
            EXPECT_TRUE(clusters.isAtBoundary()) << text.toStdString() << " with " << c.coloured.size()
                                                 << " coloured: x " << x << " finds " << found;
        }
    }
}

// A paragraph in runs cut at its words (as a spell check's marks cut it),
// right to left or a Latin one holding Hebrew words, breaks where the
// paragraph of one run does, and each line's letters, shown at the widths
// Qt shapes its pieces with, fit the room; a right-to-left line's first
// letter stands at the room's right edge.
TEST_F(FTLineShownOrderTest, AWrappedLineOfManyRunsIsShownInsideItsRoom)
{
    for (const size_t which : {size_t(2), size_t(4)}) {
        const LineCase& c = lineCases()[which];
        SCOPED_TRACE(c.name);
        Text sentence;
        for (int k = 0; k < 4; ++k)
            sentence += joined(c.runs) + U" ";
        std::vector<Text> words;
        for (size_t start = 0; start < sentence.size();) {
            const size_t end = std::min(sentence.find(U' ', start), sentence.size() - 1) + 1;
            words.push_back(sentence.substr(start, end - start));
            start = end;
        }
        // At a size whose advances are fractions of a pixel, and widths a
        // few pixels apart: at some the whole-pixel widths of the words
        // fall short of the room's last pixels.
        constexpr int size = 13;
        for (double inches = 2.0; inches < 4.0; inches += 3.0 / 72) {
            SCOPED_TRACE(inches);
            doc->setPageWidth(inches);
            std::vector<int32_t> oneRun;
            auto whole = composed({sentence}, 1, size);
            for (int32_t i = 0; i < whole->getLineCount(); ++i)
                oneRun.push_back(whole->getLine(i)->getParagraphOffset());
            // Every other word in another colour, so that the runs stay apart.
            doc->clearParagraphs();
            auto p = std::make_shared<FTParagraph>(view.get(), 0);
            for (size_t k = 0; k < words.size(); ++k) {
                auto r = dejaVu(words[k], size);
                if (k % 2 == 1)
                    r->textColor = Color(0x101010);
                p->addObjectFast(r);
            }
            p->updatePositions(true);
            doc->addParagraph(p);
            doc->markAllParagraphsDirty();
            doc->compose();
            ASSERT_GT(p->getItemCount(), 8);
            const double room = p->getWrapWidth();
            std::vector<int32_t> cut;
            for (int32_t i = 0; i < p->getLineCount(); ++i) {
                FTLine& line = *p->getLine(i);
                cut.push_back(line.getParagraphOffset());
                Text text = line.getText();
                while (!text.empty() && text.back() == U' ')
                    text.pop_back();
                // The letters' extent: from the leftmost caret place to the
                // rightmost (the spaces of the break left out).
                double leftmost = 1e9, rightmost = -1e9;
                for (int32_t k = 0; k <= static_cast<int32_t>(text.size()); ++k) {
                    leftmost = std::min(leftmost, line.getCaretX(k, 1.0));
                    rightmost = std::max(rightmost, line.getCaretX(k, 1.0));
                }
                EXPECT_LE(rightmost - leftmost, room) << "line " << i;
                if (c.rightToLeft) {
                    EXPECT_NEAR(room - line.getShownWidth(1.0) + line.getCaretX(0, 1.0), room, 1.0) << "line " << i;
                }
            }
            EXPECT_EQ(cut, oneRun);
        }
    }
}

TEST_F(FTLineShownOrderTest, AWrappedRightToLeftLineStartsAtTheRightEdge)
{
    doc->setPageWidth(3.0);  // 216 pixels
    const LineCase& c = lineCases()[2];
    // Left-aligned (which a right-to-left paragraph shows at the right) or
    // right-aligned: the same lines.
    for (int32_t alignment : {1, 3}) {
        auto p = composed({joined(c.runs) + U" " + joined(c.runs)}, alignment);
        ASSERT_GE(p->getLineCount(), 2);
        EXPECT_EQ(p->getShownAlignment(), 3);
        FTLine& first = *p->getLine(0);
        FTLine& second = *p->getLine(1);
        EXPECT_NE(second.getText().front(), U' ') << alignment;
        // The spaces of the break end the first line, at its left end.
        EXPECT_EQ(first.getText().back(), U' ') << alignment;
        const int32_t wrap = first.getLength();
        FTInsertionPoint& caret = *doc->getInsertionPoint();
        // At the start of the second line: at the right edge, in front of
        // its first character.
        caret.setInsertionPoint(p, wrap, true, true);
        EXPECT_NEAR(caret.getCaretOffset(true), 216, 1.0) << alignment;
        // Behind the first line's last character, the space at its left end.
        caret.setInsertionPoint(p, wrap, true, false);
        EXPECT_NEAR(caret.getCaretOffset(true), 216 - first.getWidth(1.0), 1.0) << alignment;
        EXPECT_NEAR(first.getCaretX(0, 1.0), first.getWidth(1.0), 1.0) << alignment;
    }
}

namespace {

// Whether a character is drawn with ink of its own: neither a space nor an
// isolate's or embedding's format character.
bool drawnWithInk(char32_t c) { return c != U' ' && !(c >= 0x2066 && c <= 0x2069) && !(c >= 0x202A && c <= 0x202E); }

// The inked characters of each of Qt's lines of the text wrapped at that
// width, by their offsets in the text, from left to right as Qt places their
// glyphs. Only UTF-16 text of one unit a character.
std::vector<std::vector<int32_t>> qtShownLines(const Text& text, double width, std::vector<int32_t>& starts)
{
    const QString q = TextUtil::toQString(text);
    QTextLayout layout(q, qtFont());
    layout.beginLayout();
    std::vector<QTextLine> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.push_back(line);
    }
    layout.endLayout();
    std::vector<std::vector<int32_t>> shown;
    for (const QTextLine& line : lines) {
        starts.push_back(line.textStart());
        std::vector<std::pair<double, int32_t>> placed;
        for (int i = line.textStart(); i < line.textStart() + line.textLength(); ++i) {
            if (!drawnWithInk(text[static_cast<size_t>(i)]))
                continue;
            double left = 1e9;
            for (const QGlyphRun& run : line.glyphRuns(i, 1))
                for (const QPointF& at : run.positions())
                    left = std::min(left, at.x());
            placed.emplace_back(left, i);
        }
        std::sort(placed.begin(), placed.end());
        std::vector<int32_t> order;
        for (const auto& [x, i] : placed)
            order.push_back(i);
        shown.push_back(order);
    }
    return shown;
}

} // namespace

TEST_F(FTLineShownOrderTest, WrappedLinesKeepTheLevelsOfTheirParagraph)
{
    // The levels come from the whole paragraph: a quote and marks that
    // start the second line between two Hebrew words stand with them, an
    // isolate opened on the first line holds on the second, digits after
    // Arabic are Arabic numbers there.
    struct Case {
        const char* name;
        Text text;
        // The text of the first line, which sets the width.
        Text firstLine;
    };
    const std::vector<Case> cases = {
        {"neutrals after a wrap between Hebrew words", U"Words to see \u05D0\u05D1\u05D2 \"!! \u05D3\u05D4 x",
         U"Words to see \u05D0\u05D1\u05D2"},
        {"an isolate opened on the first line and closed on the second",
         U"abc \u2067\u05D0\u05D1\u05D2 def. xyz \u05D2\u05D3\u05D4\u2069 jkl", U"abc \u2067\u05D0\u05D1\u05D2 def."},
        {"a second line inside the isolate, without a right-to-left letter of its own",
         U"abc \u2067\u05D0\u05D1\u05D2 def ghi 123 jkl\u2069 end", U"abc \u2067\u05D0\u05D1\u05D2 def"},
        {"digits after Arabic on the next line", U"Text \u0645\u0631\u062D\u0628\u0627 123 456 abc",
         U"Text \u0645\u0631\u062D\u0628\u0627"},
        {"a right-to-left paragraph whose second line starts with Latin and a quote",
         U"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD abc \"def\" \u05D6\u05D4",
         U"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QFontMetricsF metrics(qtFont());
        const double width = std::ceil(metrics.horizontalAdvance(TextUtil::toQString(c.firstLine))) + 16;
        doc->setPageWidth(width / 72.0);
        auto p = composed({c.text});
        std::vector<int32_t> qtStarts;
        const std::vector<std::vector<int32_t>> qt = qtShownLines(c.text, width, qtStarts);
        ASSERT_GE(qt.size(), 2u);
        ASSERT_EQ(p->getLineCount(), static_cast<int32_t>(qt.size()));
        for (int32_t l = 0; l < p->getLineCount(); ++l) {
            FTLine& line = *p->getLine(l);
            const int32_t start = line.getParagraphOffset() - 1;
            ASSERT_EQ(start, qtStarts[static_cast<size_t>(l)]) << "line " << l;
            std::vector<int32_t> ours;
            for (const FTLine::ShownPiece& piece : line.shownPieces(1.0))
                for (int32_t k = 0; k < piece.count; ++k) {
                    const int32_t i = start + piece.lineStart + (piece.rightToLeft ? piece.count - 1 - k : k);
                    if (drawnWithInk(c.text[static_cast<size_t>(i)]))
                        ours.push_back(i);
                }
            EXPECT_EQ(ours, qt[static_cast<size_t>(l)]) << "line " << l;
            // A line Qt shows out of the text's order is drawn by its pieces.
            if (!std::is_sorted(qt[static_cast<size_t>(l)].begin(), qt[static_cast<size_t>(l)].end())) {
                EXPECT_TRUE(line.isReordered()) << "line " << l;
            }
        }
    }
}
