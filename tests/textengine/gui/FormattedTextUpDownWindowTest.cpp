// Up and Down keep the caret's place on the screen, in a real window, in
// paragraphs that read right to left (Persian, Hebrew, Arabic, Urdu) as in
// one that reads left to right (Greek): from the line's start after Home or
// Ctrl+Home, from the end after Ctrl+End, and after the word keys, End and
// the collapse of a selection; and Home and End then go to the line's
// ends. Qt's own text layout of the same paragraph, at the same width and
// font, answers where the caret lands as well.

#include "app/gui/GuiSnap.h"
#include "platform/text/TextMetrics.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <QApplication>
#include <QFont>
#include <QTest>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace updownwindow {

struct Script {
    const char* name;
    const char32_t* sentence;
};

// One sentence a script; each paragraph is the sentence three times.
const Script kScripts[] = {
    {"Persian", U"\u0627\u0645\u0631\u0648\u0632 \u0647\u0648\u0627 \u0628\u0633\u06CC\u0627\u0631 \u062E\u0648\u0628 "
                U"\u0627\u0633\u062A \u0648 \u0645\u0627 \u0628\u0647 \u067E\u0627\u0631\u06A9 \u0631\u0641\u062A\u06CC\u0645 "
                U"\u062A\u0627 \u0628\u0627 \u062F\u0648\u0633\u062A\u0627\u0646 \u062E\u0648\u062F \u0628\u0627\u0632\u06CC "
                U"\u06A9\u0646\u06CC\u0645."},
    {"Hebrew", U"\u05D4\u05D9\u05D5\u05DD \u05DE\u05D6\u05D2 \u05D4\u05D0\u05D5\u05D5\u05D9\u05E8 \u05E0\u05E2\u05D9\u05DD "
               U"\u05DE\u05D0\u05D5\u05D3 \u05D5\u05D4\u05DC\u05DB\u05E0\u05D5 \u05DC\u05E4\u05D0\u05E8\u05E7 \u05DB\u05D3\u05D9 "
               U"\u05DC\u05E9\u05D7\u05E7 \u05E2\u05DD \u05D4\u05D7\u05D1\u05E8\u05D9\u05DD \u05E9\u05DC\u05E0\u05D5."},
    {"Arabic", U"\u0627\u0644\u064A\u0648\u0645 \u0627\u0644\u0637\u0642\u0633 \u062C\u0645\u064A\u0644 \u062C\u062F\u0627 "
               U"\u0648\u0630\u0647\u0628\u0646\u0627 \u0625\u0644\u0649 \u0627\u0644\u062D\u062F\u064A\u0642\u0629 "
               U"\u0644\u0646\u0644\u0639\u0628 \u0645\u0639 \u0623\u0635\u062F\u0642\u0627\u0626\u0646\u0627."},
    {"Urdu", U"\u0622\u062C \u0645\u0648\u0633\u0645 \u0628\u06C1\u062A \u0627\u0686\u06BE\u0627 \u06C1\u06D2 \u0627\u0648\u0631 "
             U"\u06C1\u0645 \u0627\u067E\u0646\u06D2 \u062F\u0648\u0633\u062A\u0648\u06BA \u06A9\u06D2 \u0633\u0627\u062A\u06BE "
             U"\u06A9\u06BE\u06CC\u0644\u0646\u06D2 \u06A9\u06D2 \u0644\u06CC\u06D2 \u067E\u0627\u0631\u06A9 \u06AF\u0626\u06D2\u06D4"},
    {"Greek", U"\u03A3\u03AE\u03BC\u03B5\u03C1\u03B1 \u03BF \u03BA\u03B1\u03B9\u03C1\u03CC\u03C2 \u03B5\u03AF\u03BD\u03B1\u03B9 "
              U"\u03C0\u03BF\u03BB\u03CD \u03CC\u03BC\u03BF\u03C1\u03C6\u03BF\u03C2 \u03BA\u03B1\u03B9 \u03C0\u03AE\u03B3\u03B1\u03BC\u03B5 "
              U"\u03C3\u03C4\u03BF \u03C0\u03AC\u03C1\u03BA\u03BF \u03BD\u03B1 \u03C0\u03B1\u03AF\u03BE\u03BF\u03C5\u03BC\u03B5."},
};

Text paragraphOf(const Script& script)
{
    const Text sentence = script.sentence;
    return sentence + U" " + sentence + U" " + sentence;
}

constexpr int kFontSize = 28;
constexpr int kViewWidth = 900;

class UpDownWindow : public ::testing::Test {
protected:
    UpDownWindow()
    {
        TextMetrics::useFixedMetrics(false);
        window.resize(kViewWidth + 20, 420);
        view = new FormattedText(&window);
        view->setGeometry(10, 10, kViewWidth, 400);
        view->setDefaultFont(U"DejaVu Sans");
        view->setDefaultFontSize(kFontSize);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
    }
    void show(const Text& text)
    {
        view->setText(text);
        view->updateFull();
    }
    std::shared_ptr<FTDocument> doc() const { return view->getDoc(); }
    std::shared_ptr<FTParagraph> paragraph() const { return doc()->getParagraph(0); }
    FTInsertionOffset caret() const { return doc()->getInsertionOffset(); }
    // Where the caret is drawn, from its place (its remembered position,
    // which Up and Down aim at, stays as it is).
    double caretX() const
    {
        double x = 0, y = 0, ascent = 0, descent = 0;
        paragraph()->getInsertionPoint(0, *doc()->getInsertionPoint(), x, y, ascent, descent);
        return x;
    }
    int32_t caretLine() const
    {
        int32_t inLine = 0;
        return paragraph()->getInsertionLine(caret().offset, caret().bias, inLine);
    }
    int32_t lineStart(int32_t line) const { return line == 0 ? 0 : paragraph()->getLineLength(0, line - 1); }
    int32_t lineEnd(int32_t line) const
    {
        return line == paragraph()->getLineCount() - 1 ? paragraph()->getLength() : paragraph()->getLineLength(0, line);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(view, k, m); }

    QWidget window;
    FormattedText* view = nullptr;
};

// Qt's own layout of the paragraph at the view's wrap width.
struct QtLines {
    QTextLayout layout;
    explicit QtLines(const Text& text, double width, bool rightToLeft)
        : layout(TextUtil::toQString(text))
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(kFontSize);
        layout.setFont(font);
        QTextOption option;
        option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        option.setWrapMode(QTextOption::WordWrap);
        option.setAlignment(rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(width);
        layout.endLayout();
    }
    // Where Qt's Down (or Up) from a cursor position lands, as the line and
    // whether it is that line's start or end in the text.
    int target(int from, int step) const
    {
        const QTextLine line = layout.lineForTextPosition(from);
        const QTextLine next = layout.lineAt(line.lineNumber() + step);
        return next.xToCursor(line.cursorToX(from));
    }
};

TEST_F(UpDownWindow, UpAndDownKeepTheCaretsPlaceFromTheLinesEnds)
{
    for (const Script& script : kScripts) {
        SCOPED_TRACE(script.name);
        const Text text = paragraphOf(script);
        show(text);
        const bool rightToLeft = std::string(script.name) != "Greek";
        ASSERT_EQ(paragraph()->isRightToLeft(), rightToLeft);
        const int32_t lines = paragraph()->getLineCount();
        ASSERT_GE(lines, 3) << "three lines or more";
        const QtLines qt(text, paragraph()->getWrapWidth(), rightToLeft);
        const int qtLines = qt.layout.lineCount();
        // Qt's Down from the paragraph's start lands at its second line's
        // start (or before the space that ends the first line); Up from the
        // end on the line above, at a place inside it.
        ASSERT_GE(qtLines, 3);
        EXPECT_NEAR(qt.target(0, 1), qt.layout.lineAt(1).textStart(), 1) << "Qt's Down from the start";

        // Ctrl+Home then Down: the start of line 2, straight below, at the
        // line's right edge in a right-to-left paragraph.
        view->setInsertionPoint(0, 5, true);
        key(Qt::Key_Home, Qt::ControlModifier);
        ASSERT_EQ(caret().offset, 0);
        const double start = caretX();
        key(Qt::Key_Down);
        EXPECT_EQ(caretLine(), 1);
        EXPECT_EQ(caret().offset, lineStart(1)) << "Down from the start";
        EXPECT_NEAR(caretX(), start, kFontSize);
        key(Qt::Key_Down);
        EXPECT_EQ(caretLine(), 2);
        EXPECT_EQ(caret().offset, lineStart(2)) << "Down again";
        key(Qt::Key_Up);
        key(Qt::Key_Up);
        EXPECT_EQ(caret().offset, 0) << "Up twice back to the start";
        // With Shift the selection reaches the same place.
        key(Qt::Key_Down, Qt::ShiftModifier);
        FTInsertionOffset s = FTInsertionOffset::unset(doc());
        FTInsertionOffset e = FTInsertionOffset::unset(doc());
        doc()->getSelectionRange(s, e);
        EXPECT_EQ(e.offset, lineStart(1)) << "Shift+Down from the start";
        doc()->deselectAll();

        // From the middle of line 2, Home then Down: the start of line 3.
        view->setInsertionPoint(0, (lineStart(1) + lineEnd(1)) / 2, true);
        key(Qt::Key_Home);
        EXPECT_EQ(caret().offset, lineStart(1));
        EXPECT_EQ(caretLine(), 1);
        key(Qt::Key_Down);
        EXPECT_EQ(caret().offset, lineStart(2)) << "Home, Down";
        EXPECT_EQ(caretLine(), 2);

        // Ctrl+End then Up: straight above the end, on the line before the
        // last; Home then goes to that line's start, End to its end.
        key(Qt::Key_End, Qt::ControlModifier);
        ASSERT_EQ(caret().offset, static_cast<int32_t>(text.size()));
        const double end = caretX();
        key(Qt::Key_Up);
        EXPECT_EQ(caretLine(), lines - 2);
        EXPECT_NEAR(caretX(), end, kFontSize) << "Up from the end";
        const int qtUp = qt.target(static_cast<int>(text.size()), -1);
        EXPECT_NE(qtUp, qt.layout.lineAt(qtLines - 2).textStart()) << "Qt's Up lands inside the line";
        EXPECT_NE(caret().offset, lineStart(lines - 2));
        key(Qt::Key_Home);
        EXPECT_EQ(caret().offset, lineStart(lines - 2)) << "Home after Ctrl+End, Up";
        EXPECT_EQ(caretLine(), lines - 2);
        const double lineStartX = caretX();
        key(Qt::Key_End);
        EXPECT_EQ(caret().offset, lineEnd(lines - 2)) << "End";
        EXPECT_EQ(caretLine(), lines - 2);
        const double lineEndX = caretX();
        const double half = paragraph()->getWrapWidth() / 2;
        if (rightToLeft)
            EXPECT_GT(lineStartX, lineEndX + half) << "the line's start at its right";
        else
            EXPECT_LT(lineStartX + half, lineEndX);
        // From the line's end, beyond the edge of the shorter last line,
        // Down goes to the paragraph's end.
        key(Qt::Key_Down);
        EXPECT_EQ(caret().offset, static_cast<int32_t>(text.size())) << "End, Down";
    }
}

// From the left edge of a left-to-right paragraph, Down into a wrapped
// right-to-left one: its first line reaches less far left than the caret
// stood, so the caret goes to that line's left end (its end in the text) and
// stays drawn on that first line, not at the start of the second.
TEST_F(UpDownWindow, DownFromTheLeftEdgeIntoARightToLeftParagraphStaysOnItsFirstLine)
{
    for (const Script& script : kScripts) {
        if (std::string(script.name) == "Greek")
            continue;
        SCOPED_TRACE(script.name);
        show(U"Hello\r" + paragraphOf(script));
        const std::shared_ptr<FTParagraph> below = doc()->getParagraph(1);
        ASSERT_TRUE(below->isRightToLeft());
        ASSERT_GE(below->getLineCount(), 2);
        key(Qt::Key_Home, Qt::ControlModifier);
        key(Qt::Key_Down);
        ASSERT_EQ(caret().paragraph, 1);
        int32_t inLine = 0;
        EXPECT_EQ(below->getInsertionLine(caret().offset, caret().bias, inLine), 0) << "on the first line";
        // At its end in the text, or before the space that ends it where
        // that space hangs past the left edge.
        EXPECT_GE(caret().offset, below->getLineLength(0, 0) - 1) << "at its end in the text";
        double x = 0, y = 0, ascent = 0, descent = 0;
        below->getInsertionPoint(0, *doc()->getInsertionPoint(), x, y, ascent, descent);
        EXPECT_LT(x, below->getWrapWidth() / 4) << "drawn at the line's left end";
        EXPECT_LT(y, kFontSize) << "drawn on the first line";
    }
}

// Shift+Up and Shift+Down move the selection's end where Up and Down move
// the caret: to the place straight above or below on the screen, also on
// the lines of a right-to-left paragraph, which stand at the right edge.
TEST_F(UpDownWindow, ShiftUpAndDownTakeTheSelectionWhereUpAndDownTakeTheCaret)
{
    for (const Script& script : kScripts) {
        SCOPED_TRACE(script.name);
        show(paragraphOf(script));
        struct Place {
            const char* name;
            std::function<void()> put;
        };
        const std::vector<Place> places = {
            {"inside the first line", [&] { view->setInsertionPoint(0, lineEnd(0) / 2, true); }},
            {"the first line's end", [&] { view->setInsertionPoint(0, 3, true); key(Qt::Key_End); }},
            {"the second line's start",
             [&] {
                 view->setInsertionPoint(0, lineStart(1) + 3, true);
                 key(Qt::Key_Home);
             }},
            {"the second line's end",
             [&] {
                 view->setInsertionPoint(0, lineStart(1) + 3, true);
                 key(Qt::Key_End);
             }},
            {"inside the second line", [&] { view->setInsertionPoint(0, lineStart(1) + 5, true); }},
        };
        for (const Place& place : places) {
            for (const Qt::Key k : {Qt::Key_Down, Qt::Key_Up}) {
                SCOPED_TRACE(std::string(place.name) + (k == Qt::Key_Down ? ", Down" : ", Up"));
                place.put();
                key(k);
                const int32_t plain = caret().offset;
                place.put();
                const int32_t from = caret().offset;
                key(k, Qt::ShiftModifier);
                FTInsertionOffset s = FTInsertionOffset::unset(doc());
                FTInsertionOffset e = FTInsertionOffset::unset(doc());
                doc()->getSelectionRange(s, e);
                EXPECT_EQ(k == Qt::Key_Down ? s.offset : e.offset, from) << "the other end stays";
                EXPECT_EQ(k == Qt::Key_Down ? e.offset : s.offset, plain) << "the moving end";
                doc()->deselectAll();
            }
        }
    }
}

TEST_F(UpDownWindow, UpAndDownKeepThePlaceWhereverTheCaretWasPut)
{
    for (const Script& script : kScripts) {
        SCOPED_TRACE(script.name);
        const Text text = paragraphOf(script);
        show(text);
        const bool rightToLeft = paragraph()->isRightToLeft();
        // Onwards in the text is Left in a right-to-left paragraph.
        const Qt::Key onwards = rightToLeft ? Qt::Key_Left : Qt::Key_Right;
        const Qt::Key back = rightToLeft ? Qt::Key_Right : Qt::Key_Left;
        struct Move {
            const char* name;
            std::function<void()> put;
        };
        const std::vector<Move> moves = {
            {"the word keys",
             [&] {
                 key(Qt::Key_Home, Qt::ControlModifier);
                 key(onwards, Qt::ControlModifier);
                 key(onwards, Qt::ControlModifier);
             }},
            {"a selection collapsed to its end away from the caret",
             [&] {
                 key(Qt::Key_Home, Qt::ControlModifier);
                 key(onwards, Qt::ControlModifier);
                 for (int i = 0; i < 9; ++i)
                     key(onwards, Qt::ShiftModifier);
                 key(back);
             }},
            {"the word keys with Shift, then an arrow",
             [&] {
                 key(Qt::Key_Home, Qt::ControlModifier);
                 key(onwards, Qt::ControlModifier | Qt::ShiftModifier);
                 key(onwards, Qt::ControlModifier | Qt::ShiftModifier);
                 key(onwards);
             }},
        };
        for (const Move& move : moves) {
            SCOPED_TRACE(move.name);
            move.put();
            ASSERT_EQ(caretLine(), 0);
            ASSERT_FALSE(doc()->isSelected());
            const double x = caretX();
            key(Qt::Key_Down);
            EXPECT_EQ(caretLine(), 1);
            EXPECT_NEAR(caretX(), x, kFontSize) << "Down";
            key(Qt::Key_Up);
            EXPECT_EQ(caretLine(), 0);
            EXPECT_NEAR(caretX(), x, kFontSize) << "Up";
        }
    }
    // Down from the start of a right-to-left paragraph: the caret is drawn
    // at the right edge of the second line.
    show(paragraphOf(kScripts[0]));
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Down);
    view->blinkCaret(true);
    view->update(true, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->caretOnDisplay().has_value(); }));
    const QRect drawn = view->caretWidgetRect();
    ASSERT_FALSE(drawn.isEmpty());
    const QImage shot = saveSnap(view->grab().toImage(), QStringLiteral("down-from-persian-start"))
                            .convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(drawn.left(), paragraph()->getWrapWidth() * 3 / 4) << "at the right edge";
    EXPECT_GT(drawn.top(), kFontSize) << "on the second line";
    EXPECT_LT(drawn.top(), 3 * kFontSize);
    // The caret's pixels: they change when it blinks off.
    view->blinkCaret(false);
    QImage off;
    int changed = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        off = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        changed = 0;
        for (int y = drawn.top(); y <= drawn.bottom(); ++y)
            for (int x = drawn.left(); x <= drawn.right(); ++x)
                changed += shot.pixel(x, y) != off.pixel(x, y);
        return changed > drawn.height() / 2;
    })) << "the caret is drawn there: " << changed << " pixels change when it blinks";
}

} // namespace updownwindow
