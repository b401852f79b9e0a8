// Mouse clicks in a real window on one-line paragraphs drawn right to left:
// Hebrew with its points, Arabic with its vowel marks, and Hebrew with
// English and numbers between. Over each letter, at several places across
// it, a click puts the caret between two letters, never between a letter and
// its marks, where QTextLayout puts it for the same x (or at a letter edge at
// least as near); a Shift+click after a click selects whole letters, which
// Ctrl+X then takes without breaking any letter that stays; the highlight
// covers the letters selected and no other.

#include "app/gui/GuiSnap.h"
#include "common/ScriptFonts.h"
#include "platform/text/TextMetrics.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QImage>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace clickinletterwindow {

struct Line {
    const char* name;
    Text text;
    int size;
};

const Line kLines[] = {
    // In the beginning (Genesis 1:1), pointed: bet with sheva and dagesh, shin
    // with its dot and hiriq.
    {"Hebrew", U"\u05D1\u05B0\u05BC\u05E8\u05B5\u05D0\u05E9\u05B4\u05C1\u05D9\u05EA \u05D1\u05B8\u05BC\u05E8\u05B8\u05D0 "
               U"\u05D0\u05B1\u05DC\u05B9\u05D4\u05B4\u05D9\u05DD",
     28},
    // With its vowel marks (no lam before an alef, which would join into one
    // glyph).
    {"Arabic", U"\u0630\u064E\u0647\u064E\u0628\u0652\u0646\u064E\u0627 \u0645\u064E\u0639\u064E "
               U"\u0623\u064E\u0635\u0652\u062F\u0650\u0642\u064E\u0627\u0626\u0650\u0646\u064E\u0627",
     40},
    // Pointed Hebrew around an English word and a number.
    {"Mixed", U"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD Hello 2026 \u05E2\u05D5\u05B9\u05DC\u05B8\u05DD", 28},
};

// Across a letter, from its left edge (0) to its right edge (1).
const double kAcross[] = {0.15, 0.35, 0.65, 0.85};

constexpr int kViewWidth = 760;

class ClickInLetterWindow : public ::testing::Test {
protected:
    ClickInLetterWindow()
    {
        TextMetrics::useFixedMetrics(false);
        window.resize(kViewWidth + 20, 220);
        view = new FormattedText(&window);
        view->setGeometry(10, 10, kViewWidth, 200);
        // Each click on its own: the view's clock moves on a second between
        // two readings, so that no two clicks make a double click.
        view->tickClock = [this] { return ticks += 60; };
        auto* cut = new QAction(&window);
        cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
        QObject::connect(cut, &QAction::triggered, [this] { view->editCutAction(); });
        window.addAction(cut);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
    }
    std::shared_ptr<FTDocument> doc() const { return view->getDoc(); }
    int32_t caret() const { return doc()->getInsertionOffset().offset; }
    void show(const Line& line)
    {
        view->setDefaultFont(U"DejaVu Sans");
        view->setDefaultFontSize(line.size);
        view->setText(line.text);
        doc()->selectAll();
        view->changeFont(U"DejaVu Sans");
        doc()->deselectAll();
        doc()->markAllParagraphsDirty();
        view->updateFull();
    }
    // Where the caret at offset is drawn on the widget.
    QRect caretAt(int32_t offset)
    {
        FTInsertionOffset at(doc(), 0, offset, true);
        view->setInsertionPoint(&at, true);
        view->blinkCaret(false);
        view->blinkCaret(true);
        view->update(true, true);
        QRect rect;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            rect = view->caretWidgetRect();
            return view->caretOnDisplay().has_value() && !rect.isEmpty();
        })) << "the caret drawn at " << offset;
        return rect;
    }
    void click(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::mouseClick(view, Qt::LeftButton, m, p); }

    QWidget window;
    FormattedText* view = nullptr;
    int64_t ticks = 0;
};

// The selection's blue, also where a letter's edge is drawn over it.
bool highlightedPixel(QRgb p) { return qBlue(p) > qRed(p) + 40; }

std::vector<int> clusterBoundaries(const QString& text)
{
    std::vector<int> at{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        at.push_back(static_cast<int>(finder.position()));
    return at;
}

TEST_F(ClickInLetterWindow, AClickPutsTheCaretBetweenLettersWhereQtPutsIt)
{
    for (const Line& line : kLines) {
        SCOPED_TRACE(line.name);
        show(line);
        ASSERT_EQ(doc()->getParagraph(0)->getLineCount(), 1);
        ASSERT_TRUE(doc()->getParagraph(0)->isRightToLeft());
        const QString all = TextUtil::toQString(line.text);
        const int n = static_cast<int>(all.size());
        const std::vector<int> boundaries = clusterBoundaries(all);

        // The same line laid out by Qt, from its left edge.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(line.size);
        QTextLayout layout(all, font);
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine qtLine = layout.createLine();
        qtLine.setLineWidth(100000);
        layout.endLayout();
        auto qtX = [&](int offset) { return qtLine.cursorToX(offset); };
        // A letter's two edges as Qt draws its glyphs (between runs of two
        // directions a caret place has two x).
        auto edges = [&](size_t c) {
            double l = 1e9;
            double r = -1e9;
            for (const QGlyphRun& run : layout.glyphRuns(boundaries[c], boundaries[c + 1] - boundaries[c])) {
                const QList<QPointF> at = run.positions();
                const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
                for (qsizetype g = 0; g < at.size(); ++g) {
                    l = std::min(l, at[g].x());
                    r = std::max(r, at[g].x() + advances[g].x());
                }
            }
            return std::pair(l, r);
        };

        // The line starts and ends with Hebrew or Arabic: its end is drawn
        // at its left, its start at its right.
        const QRect left = caretAt(n);
        const QRect right = caretAt(0);
        ASSERT_NEAR(right.x() - left.x(), qtX(0) - qtX(n), 2.0) << "the line as wide as Qt draws it";
        const int y = left.center().y();
        auto onWidget = [&](double x) { return static_cast<int>(std::lround(left.x() + x - qtX(n))); };

        for (size_t c = 0; c + 1 < boundaries.size(); ++c) {
            const auto [a, b] = edges(c);
            for (const double across : kAcross) {
                const int x = onWidget(a + (b - a) * across);
                SCOPED_TRACE("the letter at " + std::to_string(boundaries[c]) + ", x " + std::to_string(x));
                click(QPoint(x, y));
                ASSERT_FALSE(doc()->isSelected());
                const int32_t ours = caret();
                EXPECT_TRUE(std::binary_search(boundaries.begin(), boundaries.end(), ours))
                    << "the caret at " << ours << " is inside a letter";
                // Qt's place for that x, or one no farther from it.
                const double qx = x - left.x() + qtX(n);
                const int theirs = qtLine.xToCursor(qx, QTextLine::CursorBetweenCharacters);
                if (ours != theirs) {
                    EXPECT_LE(std::abs(qtX(ours) - qx), std::abs(qtX(theirs) - qx) + 1.5)
                        << "the caret at " << ours << " where Qt puts it at " << theirs;
                }
            }
        }

        // Click over one letter, Shift+click over another, Ctrl+X: whole
        // letters go, the rest stay whole.
        for (size_t c = 0; c + 1 < boundaries.size(); ++c) {
            const size_t d = (c + boundaries.size() / 2) % (boundaries.size() - 1);
            const auto [a, b] = edges(c);
            const auto [a2, b2] = edges(d);
            SCOPED_TRACE("from the letter at " + std::to_string(boundaries[c]) + " to the one at "
                         + std::to_string(boundaries[d]));
            show(line);
            click(QPoint(onWidget(a + (b - a) * 0.35), y));
            click(QPoint(onWidget(a2 + (b2 - a2) * 0.65), y), Qt::ShiftModifier);
            if (!doc()->isSelected())
                continue;
            FTInsertionOffset start = FTInsertionOffset::unset(doc());
            FTInsertionOffset end = start;
            doc()->getSelectionRange(start, end);
            const int s = start.offset;
            const int e = end.offset;
            // The highlight: over the middle of each letter selected, over
            // none of the others.
            view->update(true, true);
            QImage shot = window.grab().toImage();
            if (c == 0)
                saveSnap(shot, QStringLiteral("click-in-letter-%1").arg(QString::fromLatin1(line.name)));
            shot = shot.convertToFormat(QImage::Format_RGB32);
            const QPoint origin = view->mapTo(&window, QPoint(0, 0));
            for (size_t k = 0; k + 1 < boundaries.size(); ++k) {
                const auto [l, r] = edges(k);
                const int middle = onWidget((l + r) / 2) + origin.x();
                bool highlighted = false;
                for (int row = left.top(); row <= left.bottom(); ++row)
                    for (int column = middle - 1; column <= middle + 1; ++column)
                        highlighted = highlighted || highlightedPixel(shot.pixel(column, row + origin.y()));
                const bool selected = boundaries[k] >= s && boundaries[k + 1] <= e;
                EXPECT_EQ(highlighted, selected) << "the highlight over the letter at " << boundaries[k];
            }
            QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
            EXPECT_TRUE(std::binary_search(boundaries.begin(), boundaries.end(), s)) << "the selection starts at " << s;
            EXPECT_TRUE(std::binary_search(boundaries.begin(), boundaries.end(), e)) << "the selection ends at " << e;
            EXPECT_EQ(TextUtil::toQString(doc()->getText()).toStdString(), (all.left(s) + all.mid(e)).toStdString());
        }
    }
}

} // namespace clickinletterwindow
