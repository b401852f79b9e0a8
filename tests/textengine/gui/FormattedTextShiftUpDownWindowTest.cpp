// Shift+Up and Shift+Down in a real window, in paragraphs that read right to
// left (Hebrew with its points, Arabic with its vowel marks, Urdu, Persian,
// a Hebrew line with English words and numbers) at sizes where a paragraph
// has two lines and three, across two one-line paragraphs, and on centred
// and right-aligned lines (Persian and Greek): from a
// line's start, its middle and the paragraph's start, once and twice, the
// selection's moving end goes where Up and Down take the caret. Each
// selection is checked by the text Ctrl+C copies, by where its highlight is
// drawn, and by what Ctrl+X leaves: every letter whole, its marks with it.

#include "app/gui/GuiSnap.h"
#include "common/ScriptFonts.h"
#include "platform/draw/Color.h"
#include "platform/text/TextMetrics.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace shiftupdownwindow {

// Hebrew with its points: the first letter, bet, carries a sheva and a
// dagesh.
const Text kHebrew = U"\u05D1\u05B0\u05BC\u05E8\u05B5\u05D0\u05E9\u05B4\u05C1\u05D9\u05EA \u05D1\u05B8\u05BC\u05E8\u05B8\u05D0 "
                     U"\u05D0\u05B1\u05DC\u05B9\u05D4\u05B4\u05D9\u05DD \u05D0\u05B5\u05EA \u05D4\u05B7\u05E9\u05B8\u05BC\u05C1"
                     U"\u05DE\u05B7\u05D9\u05B4\u05DD \u05D5\u05B0\u05D0\u05B5\u05EA \u05D4\u05B8\u05D0\u05B8\u05E8\u05B6\u05E5 "
                     U"\u05D5\u05B0\u05D4\u05B8\u05D0\u05B8\u05E8\u05B6\u05E5 \u05D4\u05B8\u05D9\u05B0\u05EA\u05B8\u05D4 "
                     U"\u05EA\u05B9\u05D4\u05D5\u05BC \u05D5\u05B8\u05D1\u05B9\u05D4\u05D5\u05BC \u05D5\u05B0\u05D7\u05B9\u05E9"
                     U"\u05B6\u05C1\u05DA\u05B0 \u05E2\u05B7\u05DC \u05E4\u05B0\u05BC\u05E0\u05B5\u05D9 \u05EA\u05B0\u05D4\u05D5"
                     U"\u05B9\u05DD";
// Arabic with its vowel marks: the first letter, beh, carries a kasra.
const Text kArabic = U"\u0628\u0650\u0627\u0644\u0652\u0623\u064E\u0645\u0652\u0633\u0650 \u0630\u064E\u0647\u064E\u0628\u0652"
                     U"\u0646\u064E\u0627 \u0625\u0650\u0644\u064E\u0649 \u0627\u0644\u0652\u062D\u064E\u062F\u0650\u064A\u0642"
                     U"\u064E\u0629\u0650 \u0644\u0650\u0646\u064E\u0644\u0652\u0639\u064E\u0628\u064E \u0645\u064E\u0639\u064E "
                     U"\u0623\u064E\u0635\u0652\u062F\u0650\u0642\u064E\u0627\u0626\u0650\u0646\u064E\u0627 \u0648\u064E\u0634"
                     U"\u064E\u0631\u0650\u0628\u0652\u0646\u064E\u0627 \u0627\u0644\u0634\u064E\u0651\u0627\u064A\u064E "
                     U"\u062A\u064E\u062D\u0652\u062A\u064E \u0627\u0644\u0634\u064E\u0651\u062C\u064E\u0631\u064E\u0629\u0650";
const Text kUrdu = U"\u0644\u0627\u06C1\u0648\u0631 \u0645\u06CC\u06BA \u0622\u062C \u0645\u0648\u0633\u0645 \u0628\u06C1\u062A "
                   U"\u0627\u0686\u06BE\u0627 \u06C1\u06D2 \u0627\u0648\u0631 \u06C1\u0645 \u0627\u067E\u0646\u06D2 \u062F\u0648"
                   U"\u0633\u062A\u0648\u06BA \u06A9\u06D2 \u0633\u0627\u062A\u06BE \u06A9\u06BE\u06CC\u0644\u0646\u06D2 \u06A9"
                   U"\u06D2 \u0644\u06CC\u06D2 \u067E\u0627\u0631\u06A9 \u06AF\u0626\u06D2";
const Text kPersian = U"\u0627\u0645\u0631\u0648\u0632 \u0647\u0648\u0627 \u0628\u0633\u06CC\u0627\u0631 \u062E\u0648\u0628 "
                      U"\u0627\u0633\u062A \u0648 \u0645\u0627 \u0628\u0647 \u067E\u0627\u0631\u06A9 \u0631\u0641\u062A\u06CC\u0645 "
                      U"\u062A\u0627 \u0628\u0627 \u062F\u0648\u0633\u062A\u0627\u0646 \u062E\u0648\u062F \u0628\u0627\u0632\u06CC "
                      U"\u06A9\u0646\u06CC\u0645.";
// Hebrew with English words and numbers between.
const Text kMixed = U"\u05D1\u05E9\u05E0\u05EA 2026 \u05E4\u05D2\u05E9\u05E0\u05D5 \u05D0\u05EA John Smith \u05D1\u05EA\u05DC "
                    U"\u05D0\u05D1\u05D9\u05D1, \u05D5\u05D4\u05D5\u05D0 \u05E1\u05D9\u05E4\u05E8 \u05DC\u05E0\u05D5 \u05E2\u05DC "
                    U"version 3.1 \u05E9\u05DC \u05D4\u05EA\u05D5\u05DB\u05E0\u05D4";
const Text kGreek = U"\u03A3\u03AE\u03BC\u03B5\u03C1\u03B1 \u03BF \u03BA\u03B1\u03B9\u03C1\u03CC\u03C2 \u03B5\u03AF\u03BD\u03B1\u03B9 "
                    U"\u03C0\u03BF\u03BB\u03CD \u03CC\u03BC\u03BF\u03C1\u03C6\u03BF\u03C2 \u03BA\u03B1\u03B9 \u03C0\u03AE\u03B3\u03B1\u03BC\u03B5 "
                    U"\u03C3\u03C4\u03BF \u03C0\u03AC\u03C1\u03BA\u03BF \u03BD\u03B1 \u03C0\u03B1\u03AF\u03BE\u03BF\u03C5\u03BC\u03B5 "
                    U"\u03BC\u03B5 \u03C4\u03BF\u03C5\u03C2 \u03C6\u03AF\u03BB\u03BF\u03C5\u03C2 \u03BC\u03B1\u03C2.";
const Text kShortHebrew = U"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD \u05E2\u05D5\u05B9\u05DC\u05B8\u05DD";

constexpr int kViewWidth = 760;

struct Paragraphs {
    const char* name;
    Text text;  // paragraphs separated by '\r'
    const char* font;
    int size;
    int lines;  // of the first paragraph
    int32_t alignment = 0;  // 2 centred, 3 right-aligned; 0 as the text reads
};

const Paragraphs kParagraphs[] = {
    {"Hebrew-2", kHebrew, "DejaVu Sans", 28, 2},
    {"Hebrew-3", kHebrew, "DejaVu Sans", 40, 3},
    {"Arabic-2", kArabic, "DejaVu Sans", 28, 2},
    {"Arabic-3", kArabic, "DejaVu Sans", 48, 3},
    {"Urdu-2", kUrdu, "Noto Naskh Arabic", 28, 2},
    {"Urdu-3", kUrdu, "Noto Naskh Arabic", 40, 3},
    {"Persian-2", kPersian, "DejaVu Sans", 28, 2},
    {"Persian-3", kPersian, "DejaVu Sans", 40, 3},
    {"Mixed-2", kMixed, "DejaVu Sans", 28, 2},
    {"Mixed-3", kMixed, "DejaVu Sans", 40, 3},
    {"TwoShortHebrew", kShortHebrew + U"\r" + kShortHebrew, "DejaVu Sans", 28, 1},
    // Lines whose text does not start at the paragraph's left edge.
    {"Persian-centred", kPersian, "DejaVu Sans", 40, 3, 2},
    {"Greek-centred", kGreek, "DejaVu Sans", 28, 3, 2},
    {"Greek-right-aligned", kGreek, "DejaVu Sans", 32, 3, 3},
};

// Keys: Down 'd', Up 'u', on by a letter in the text 'F' (Left in a
// right-to-left paragraph), End 'E', Ctrl+Home 'H'.
using Keys = const char*;

struct Start {
    const char* name;
    Keys keys;
};

const Start kStarts[] = {
    {"the paragraph's start", "H"},
    {"the second line's start", "Hd"},
    {"inside the second line", "HdF"},
    {"the middle of the first line", "HFFFFFFFFFF"},
    {"the first line's end", "HE"},
};

const Keys kMoves[] = {"d", "dd", "u", "uu", "du", "ud"};

class ShiftUpDownWindow : public ::testing::Test {
protected:
    ShiftUpDownWindow() : fonts({"NotoNaskhArabic-Regular.ttf"})
    {
        TextMetrics::useFixedMetrics(false);
        window.resize(kViewWidth + 20, 420);
        view = new FormattedText(&window);
        view->setGeometry(10, 10, kViewWidth, 400);
        // The editor's Edit menu: Ctrl+C and Ctrl+X reach the view as its
        // commands.
        auto* copy = new QAction(&window);
        copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
        QObject::connect(copy, &QAction::triggered, [this] { view->editCopyAction(); });
        auto* cut = new QAction(&window);
        cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
        QObject::connect(cut, &QAction::triggered, [this] { view->editCutAction(); });
        window.addAction(copy);
        window.addAction(cut);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
    }
    std::shared_ptr<FTDocument> doc() const { return view->getDoc(); }
    FTInsertionOffset caret() const { return doc()->getInsertionOffset(); }
    void show(const Paragraphs& p)
    {
        view->setDefaultFont(TextUtil::fromQString(QString::fromLatin1(p.font)));
        view->setDefaultFontSize(p.size);
        view->setText(p.text);
        doc()->selectAll();
        // The text takes the font as a writer gives it.
        view->changeFont(TextUtil::fromQString(QString::fromLatin1(p.font)));
        if (p.alignment != 0)
            doc()->setParagraphAlignment(p.alignment);
        doc()->deselectAll();
        doc()->markAllParagraphsDirty();
        view->updateFull();
        forwards = doc()->getParagraph(0)->isRightToLeft() ? Qt::Key_Left : Qt::Key_Right;
    }
    void press(Keys keys, bool shift)
    {
        for (const char* k = keys; *k; ++k) {
            const Qt::KeyboardModifiers m = shift ? Qt::ShiftModifier : Qt::NoModifier;
            switch (*k) {
            case 'd': QTest::keyClick(view, Qt::Key_Down, m); break;
            case 'u': QTest::keyClick(view, Qt::Key_Up, m); break;
            case 'F': QTest::keyClick(view, forwards); break;
            case 'E': QTest::keyClick(view, Qt::Key_End); break;
            case 'H': QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier); break;
            default: ADD_FAILURE() << "no key " << *k;
            }
        }
    }
    // A place as an index into the text, paragraph breaks counted as one.
    int32_t indexOf(const FTInsertionOffset& o) const
    {
        int32_t index = 0;
        for (int32_t p = 0; p < o.paragraph; ++p)
            index += doc()->getParagraph(p)->getLength() + 1;
        return index + o.offset;
    }

    ScriptFontsScope fonts;
    QWidget window;
    FormattedText* view = nullptr;
    Qt::Key forwards = Qt::Key_Left;  // on in the text
};

// Whether index i of text stands between two of its grapheme clusters.
bool onClusterBoundary(const QString& text, int i)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(i);
    return finder.isAtBoundary();
}

// Where each laid-out line is drawn: the middle half of its rows, and the
// columns its highlight spans with the whole text selected; with the text
// indexes of its first and of its last cluster.
struct DrawnLine {
    int top = 0, bottom = 0, left = 0, right = 0;
    int32_t first = 0, firstEnd = 0, last = 0, lastEnd = 0;
    // Whether those clusters are drawn at the line's ends: letters of the
    // paragraph's own direction (a space at the end too), not English or
    // numbers in a right-to-left line, which keep their own order.
    bool firstAtItsEnd = false, lastAtItsEnd = false;
};

bool readsAs(QChar c, bool rightToLeft)
{
    return rightToLeft ? c.direction() == QChar::DirR || c.direction() == QChar::DirAL : c.direction() == QChar::DirL;
}

// The selection's blue, also where a letter's edge is drawn over it (black
// on white is grey).
bool highlightedPixel(QRgb p) { return qBlue(p) > qRed(p) + 40; }

TEST_F(ShiftUpDownWindow, ShiftUpAndDownSelectWhatUpAndDownReach)
{
    ASSERT_TRUE(highlightedPixel(Color::systemHighlight().toQColor().rgb())) << "the selection is drawn in blue";
    ASSERT_TRUE(fonts.complete());
    for (const Paragraphs& paragraphs : kParagraphs) {
        SCOPED_TRACE(paragraphs.name);
        show(paragraphs);
        const QString all = TextUtil::toQString(paragraphs.text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const bool rightToLeft = doc()->getParagraph(0)->isRightToLeft();
        ASSERT_EQ(doc()->getParagraph(0)->getLineCount(), paragraphs.lines);

        // The lines where they are drawn: the caret at each line's start
        // gives its rows.
        std::vector<DrawnLine> drawn;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, all);
        for (int32_t p = 0; p < doc()->getParagraphCount(); ++p) {
            const std::shared_ptr<FTParagraph> paragraph = doc()->getParagraph(p);
            for (int32_t line = 0; line < paragraph->getLineCount(); ++line) {
                const int32_t start = line == 0 ? 0 : paragraph->getLineLength(0, line - 1);
                const int32_t end =
                    line == paragraph->getLineCount() - 1 ? paragraph->getLength() : paragraph->getLineLength(0, line);
                FTInsertionOffset at(doc(), p, start, true);
                view->setInsertionPoint(&at, true);
                const int previous = drawn.empty() ? -1 : drawn.back().top;
                view->blinkCaret(false);
                view->blinkCaret(true);
                view->update(true, true);
                QRect rect;
                ASSERT_TRUE(QTest::qWaitFor([&] {
                    rect = view->caretWidgetRect();
                    return view->caretOnDisplay().has_value() && !rect.isEmpty() && rect.top() > previous;
                })) << "the caret drawn on line " << line << " of paragraph " << p;
                DrawnLine d;
                d.top = rect.top();
                d.bottom = rect.bottom();
                // The rows of the line above end where this line's begin.
                if (!drawn.empty())
                    drawn.back().bottom = std::min(drawn.back().bottom, d.top - 1);
                d.first = indexOf(at);
                finder.setPosition(d.first);
                d.firstEnd = static_cast<int32_t>(finder.toNextBoundary());
                d.lastEnd = d.first + end - start;
                finder.setPosition(d.lastEnd);
                d.last = static_cast<int32_t>(finder.toPreviousBoundary());
                d.firstAtItsEnd = readsAs(all.at(d.first), rightToLeft);
                d.lastAtItsEnd = readsAs(all.at(d.last), rightToLeft) || all.at(d.last) == QLatin1Char(' ');
                drawn.push_back(d);
            }
        }
        view->selectAll();
        view->update(true, true);
        const QImage whole = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The page ends at the first column, from the left, that is not
        // white below the text.
        int pageEnd = 5;
        while (pageEnd < whole.width() && whole.pixel(pageEnd, whole.height() - 20) == qRgb(255, 255, 255))
            ++pageEnd;
        for (DrawnLine& d : drawn) {
            const int quarter = (d.bottom - d.top) / 4;
            d.top += quarter;
            d.bottom -= quarter;
            d.left = whole.width();
            d.right = -1;
            for (int y = d.top; y <= d.bottom; ++y)
                for (int x = 0; x < pageEnd; ++x)
                    if (highlightedPixel(whole.pixel(x, y))) {
                        d.left = std::min(d.left, x);
                        d.right = std::max(d.right, x);
                    }
            ASSERT_LT(d.left + 20, d.right) << "the line highlighted with the whole text selected";
        }

        show(paragraphs);
        for (const Start& start : kStarts) {
            for (const Keys moves : kMoves) {
                const std::string where = std::string(start.name) + ", " + moves;
                SCOPED_TRACE(where);
                // Where the plain keys take the caret.
                press(start.keys, false);
                const int32_t from = indexOf(caret());
                press(moves, false);
                const int32_t reach = indexOf(caret());
                ASSERT_TRUE(onClusterBoundary(all, from));
                ASSERT_TRUE(onClusterBoundary(all, reach)) << "Up and Down keep to the clusters";

                press(start.keys, false);
                press(moves, true);
                EXPECT_EQ(indexOf(caret()), reach) << "the caret on the moving end";
                if (from == reach) {
                    EXPECT_FALSE(doc()->isSelected()) << "the ends met";
                    continue;
                }
                ASSERT_TRUE(doc()->isSelected());
                const int32_t s = std::min(from, reach);
                const int32_t e = std::max(from, reach);
                FTInsertionOffset selStart = FTInsertionOffset::unset(doc());
                FTInsertionOffset selEnd = selStart;
                doc()->getSelectionRange(selStart, selEnd);
                EXPECT_EQ(indexOf(selStart), s);
                EXPECT_EQ(indexOf(selEnd), e);

                // Ctrl+C: the text between the two places.
                QApplication::clipboard()->clear();
                QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
                EXPECT_EQ(QApplication::clipboard()->text().replace(QLatin1Char('\r'), QLatin1Char('\n')).toStdString(),
                          all.mid(s, e - s).toStdString());

                // The highlight: over each line's first and last letter
                // exactly where they are selected, nowhere on a line of
                // which nothing is.
                view->update(true, true);
                const QImage shot =
                    saveSnap(view->grab().toImage(),
                             QStringLiteral("shift-updown-%1-%2-%3")
                                 .arg(QString::fromLatin1(paragraphs.name), QString::fromLatin1(start.name),
                                      QString::fromLatin1(moves))
                                 .replace(QLatin1Char(' '), QLatin1Char('-'))
                                 .remove(QLatin1Char('\'')))
                        .convertToFormat(QImage::Format_RGB32);
                auto highlighted = [&](const DrawnLine& d, int left, int right) {
                    for (int y = d.top; y <= d.bottom; ++y)
                        for (int x = std::max(left, 0); x <= std::min(right, shot.width() - 1); ++x)
                            if (highlightedPixel(shot.pixel(x, y)))
                                return true;
                    return false;
                };
                for (size_t i = 0; i < drawn.size(); ++i) {
                    const DrawnLine& d = drawn[i];
                    SCOPED_TRACE("line " + std::to_string(i));
                    const bool firstSelected = s <= d.first && e >= d.firstEnd;
                    const bool lastSelected = s <= d.last && e >= d.lastEnd;
                    const bool any = s < d.lastEnd && e > d.first;
                    // A right-to-left line's first letter at its right, its
                    // last one (or the space after it) at its left.
                    const int firstAt = rightToLeft ? d.right - 2 : d.left + 1;
                    const int lastAt = rightToLeft ? d.left + 1 : d.right - 2;
                    if (d.firstAtItsEnd) {
                        EXPECT_EQ(highlighted(d, firstAt, firstAt + 1), firstSelected) << "the first letter";
                    }
                    if (d.lastAtItsEnd) {
                        EXPECT_EQ(highlighted(d, lastAt, lastAt + 1), lastSelected) << "the last letter";
                    }
                    EXPECT_EQ(highlighted(d, d.left, d.right), any) << "the line";
                }

                // Ctrl+X: what stays is the text around the selection, each
                // letter whole.
                QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
                EXPECT_EQ(TextUtil::toQString(doc()->getText()).replace(QLatin1Char('\r'), QLatin1Char('\n')).toStdString(),
                          (all.left(s) + all.mid(e)).toStdString());
                EXPECT_TRUE(onClusterBoundary(all, s) && onClusterBoundary(all, e)) << "no letter cut";
                show(paragraphs);
            }
        }
    }
}

// Two one-line Hebrew paragraphs: from the start Shift+Down selects the
// first with its break, again the second too, and Shift+Up takes the break
// and the paragraph back; from the end likewise upwards; where QTextEdit's
// selection goes with the same keys.
TEST_F(ShiftUpDownWindow, OverTwoShortParagraphsTheSelectionGoesWhereQTextEditsDoes)
{
    const Text text = kShortHebrew + U"\r" + kShortHebrew;
    show({"TwoShortHebrew", text, "DejaVu Sans", 28, 1});
    QTextEdit edit;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(28);
    edit.setFont(font);
    edit.setPlainText(TextUtil::toQString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    edit.resize(kViewWidth, 200);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    // From the start (Ctrl+Home) and from the end (Ctrl+End).
    const std::pair<Qt::Key, Keys> cases[] = {
        {Qt::Key_Home, "d"}, {Qt::Key_Home, "du"}, {Qt::Key_Home, "dd"},
        {Qt::Key_End, "u"},  {Qt::Key_End, "uu"},  {Qt::Key_End, "ud"},
    };
    for (const auto& [from, moves] : cases) {
        SCOPED_TRACE(std::string(from == Qt::Key_Home ? "Ctrl+Home, " : "Ctrl+End, ") + moves);
        QTest::keyClick(view, from, Qt::ControlModifier);
        QTest::keyClick(&edit, from, Qt::ControlModifier);
        press(moves, true);
        for (const char* k = moves; *k; ++k)
            QTest::keyClick(&edit, *k == 'd' ? Qt::Key_Down : Qt::Key_Up, Qt::ShiftModifier);
        const QTextCursor theirs = edit.textCursor();
        if (!theirs.hasSelection()) {
            EXPECT_FALSE(doc()->isSelected());
            EXPECT_EQ(indexOf(caret()), theirs.position());
            continue;
        }
        ASSERT_TRUE(doc()->isSelected());
        FTInsertionOffset start = FTInsertionOffset::unset(doc());
        FTInsertionOffset end = start;
        doc()->getSelectionRange(start, end);
        EXPECT_EQ(indexOf(start), theirs.selectionStart());
        EXPECT_EQ(indexOf(end), theirs.selectionEnd());
        EXPECT_EQ(indexOf(caret()), theirs.position()) << "the moving end";
    }
}

} // namespace shiftupdownwindow
