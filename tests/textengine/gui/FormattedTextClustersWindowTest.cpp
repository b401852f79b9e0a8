// Characters the user sees as one (grapheme clusters) in a real window: a
// letter with two combining marks, a Devanagari conjunct, Hangul jamo, an
// emoji with its skin tone, a ZWJ sequence and flags are drawn by the view
// exactly as Qt draws the same text in the same font and size.

#include "app/gui/GuiSnap.h"
#include "common/ScriptFonts.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct Row {
    const char* name;
    Text text;
    const char* family;
    // Whether drawing the code points one by one looks different from Qt's
    // drawing of the whole: the glyphs the font set has for the row shape
    // together (a mark placed on its letter, a conjunct formed). Rows
    // shown as empty boxes look the same either way.
    bool splitShows;
};

const Row kRows[] = {
    {"combining", U"xe\u0301\u0303o\u0323\u0302x", "DejaVu Sans", true},
    {"devanagari", U"x\u0915\u094D\u0937\u093F\u0928x", "Noto Sans Devanagari", true},
    {"hangul-jamo", U"x\u1100\u1161\u11A8x", "Droid Sans Fallback", false},
    {"emoji-modifier", U"x\U0001F44D\U0001F3FDx", "DejaVu Sans", false},
    {"zwj-sequence", U"x\U0001F468\u200D\U0001F469\u200D\U0001F467x", "DejaVu Sans", false},
    {"flags", U"x\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7x", "DejaVu Sans", false},
};

constexpr int kSize = 40;

// The smallest rectangle holding every pixel that is not white, inside the
// margin.
QRect inkBox(const QImage& image, int margin)
{
    QRect box;
    for (int y = margin; y < image.height() - margin; ++y)
        for (int x = margin; x < image.width() - margin; ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

QFont rowFont(const Row& row)
{
    QFont font(QString::fromLatin1(row.family));
    font.setPixelSize(kSize);
    return font;
}

// The row as Qt draws it at a whole pixel position on white; split: one code
// point at a time, each at the advance of the text before it.
QImage qtDrawing(const Row& row, QSize size, QImage::Format format, bool split)
{
    QImage image(size, format);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QFont font = rowFont(row);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QString text = TextUtil::toQString(row.text);
    if (!split) {
        painter.drawText(QPointF(40, 80), text);
        return image;
    }
    const QFontMetricsF metrics(font);
    for (size_t i = 0; i < row.text.size(); ++i) {
        const QString before = TextUtil::toQString(row.text.substr(0, i));
        painter.drawText(QPointF(40 + metrics.horizontalAdvance(before), 80),
                         TextUtil::toQString(row.text.substr(i, 1)));
    }
    return image;
}

class ClusterWindow : public ::testing::Test {
protected:
    void showRow(const Row& row)
    {
        ASSERT_TRUE(fonts.complete()) << "fonts-noto-core or fonts-droid-fallback is not installed";
        window = std::make_unique<QWidget>();
        window->resize(620, 200);
        view = new FormattedText(window.get());
        view->setGeometry(10, 10, 600, 180);
        view->Mode = 1;
        // No caret: only the text is drawn.
        view->ReadOnly = true;
        view->setDefaultFont(U"DejaVu Sans");
        view->setDefaultFontSize(kSize);
        view->Open = [this, &row] {
            auto doc = view->getDoc();
            auto p = std::make_shared<FTParagraph>(view, 0);
            auto r = std::make_shared<FTStyleRun>(view, row.text, true, -1);
            r->updateWithStyle(doc->getDefaultParagraphStyle().get());
            r->setFont(TextUtil::fromQString(QString::fromLatin1(row.family)));
            r->setFontSize(kSize);
            p->addObjectFast(r);
            p->updatePositions(true);
            doc->addParagraph(p);
            p->makeDirty();
        };
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        view->updateFull();
    }

    ScriptFontsScope fonts;
    std::unique_ptr<QWidget> window;
    FormattedText* view = nullptr;
};

TEST_F(ClusterWindow, EachClusterIsDrawnAsQtDrawsIt)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        showRow(row);
        const QImage shown = saveSnap(view->grab().toImage(), QStringLiteral("clusters-") + QString::fromLatin1(row.name));
        const QRect shownBox = inkBox(shown, 1);
        ASSERT_FALSE(shownBox.isEmpty()) << "the view shows the text";

        const QImage whole = qtDrawing(row, shown.size(), shown.format(), false);
        const QRect wholeBox = inkBox(whole, 1);
        ASSERT_EQ(shownBox.size(), wholeBox.size());
        int differing = 0;
        for (int y = 0; y < wholeBox.height(); ++y)
            for (int x = 0; x < wholeBox.width(); ++x)
                if (shown.pixel(shownBox.x() + x, shownBox.y() + y) != whole.pixel(wholeBox.x() + x, wholeBox.y() + y))
                    ++differing;
        EXPECT_EQ(differing, 0) << "pixels unlike Qt's drawing of " << row.name;

        if (row.splitShows) {
            // The check can see a split: drawn code point by code point, the
            // row looks otherwise.
            const QImage split = qtDrawing(row, shown.size(), shown.format(), true);
            const QRect splitBox = inkBox(split, 1);
            bool same = splitBox.size() == wholeBox.size();
            for (int y = 0; same && y < wholeBox.height(); ++y)
                for (int x = 0; same && x < wholeBox.width(); ++x)
                    same = split.pixel(splitBox.x() + x, splitBox.y() + y) == whole.pixel(wholeBox.x() + x, wholeBox.y() + y);
            EXPECT_FALSE(same) << "the font set draws " << row.name << " split and whole alike";
        }
        window.reset();
        view = nullptr;
    }
}

} // namespace
