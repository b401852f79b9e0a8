// Words in scripts written without spaces, in a real window: a double-click
// on any character of a Chinese, a Japanese (kanji, hiragana, a katakana
// run) or a Thai paragraph selects the word Qt's boundary finder gives it,
// and Ctrl+Left, Ctrl+Right, Ctrl+Backspace and Ctrl+Delete stop at each of
// those words, never at the paragraph's end alone.

#include "PlacePoint.h"
#include "SelectionText.h"

#include "app/gui/GuiSnap.h"
#include "common/ScriptFonts.h"
#include "platform/draw/Color.h"
#include "platform/text/TextMetrics.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each paragraph ends with its full stop, as a sentence does: no space and
// no ASCII punctuation anywhere in it.
const Text Chinese = U"北京时间今天下午三点我们在广场见面。";
const Text Japanese = U"今日はみんなでキャンプに行きます。";
const Text Thai = U"สวัสดีครับวันนี้อากาศดีมาก";
const Text Paragraphs[] = {Chinese, Japanese, Thai};
const char* const Names[] = {"chinese", "japanese", "thai"};

// Qt's boundaries of that kind over the text (all below U+10000 here).
std::vector<int32_t> qtBoundaries(QTextBoundaryFinder::BoundaryType type, const Text& text)
{
    QTextBoundaryFinder finder(type, TextUtil::toQString(text));
    std::vector<int32_t> out;
    for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary())
        out.push_back(static_cast<int32_t>(at));
    return out;
}

class WordsWindow : public ::testing::Test {
protected:
    WordsWindow()
    {
        TextMetrics::useFixedMetrics(false);
        thaiFont = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf"));
        window.resize(760, 300);
        view = new FormattedText(&window);
        view->setGeometry(10, 10, 720, 270);
        view->setDefaultFont(TextUtil::fromQString(ScriptFontsScope::hanFamily()));
        view->setDefaultFontSize(24);
        view->tickClock = [this] { return now; };
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        reset();
    }
    ~WordsWindow() override
    {
        if (thaiFont >= 0)
            QFontDatabase::removeApplicationFont(thaiFont);
    }
    void reset()
    {
        view->setText(Chinese + U"\r" + Japanese + U"\r" + Thai);
        view->updateFull();
    }
    std::shared_ptr<FTDocument> doc() const { return view->getDoc(); }

    // The widget point a little left of the middle of the cluster that
    // starts at the offset: the caret lands before it and the click is on it.
    QPoint pointOn(int32_t paragraph, int32_t offset)
    {
        for (int y = 0; y < view->height(); y += 2)
            if (const auto run = placeRunOnRow(*doc(), y, view->width(), paragraph, offset))
                return QPoint(run->last - 1, y + 6);
        ADD_FAILURE() << "no point for (" << paragraph << ", " << offset << ")";
        return {};
    }
    void doubleClick(QPoint p)
    {
        now += 10000;
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, p);
        now += 5;
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, p);
    }
    std::string selection() const
    {
        return selectionText(doc());
    }
    int32_t caret() const { return doc()->getInsertionOffset().offset; }

    ScriptFontsScope fonts;
    int thaiFont = -1;
    QWidget window;
    FormattedText* view = nullptr;
    int64_t now = 1000;
};

TEST_F(WordsWindow, ADoubleClickSelectsTheWordOfTheBoundaryFinder)
{
    ASSERT_TRUE(fonts.complete()) << "fonts-noto-core or fonts-droid-fallback is not installed";
    const QRgb highlight = Color::systemHighlight().toQColor().rgb();
    for (int32_t p = 0; p < 3; ++p) {
        SCOPED_TRACE(Names[p]);
        const Text& text = Paragraphs[p];
        const std::vector<int32_t> words = qtBoundaries(QTextBoundaryFinder::Word, text);
        const std::vector<int32_t> clusters = qtBoundaries(QTextBoundaryFinder::Grapheme, text);
        ASSERT_GT(words.size(), 6u) << "the finder cuts the paragraph into words";
        for (size_t c = 0; c + 1 < clusters.size(); ++c) {
            const int32_t at = clusters[c];
            const auto after = std::upper_bound(words.begin(), words.end(), at);
            ASSERT_NE(after, words.end());
            const QPoint point = pointOn(p, at);
            doubleClick(point);
            const std::string expected = std::to_string(p) + "," + std::to_string(*(after - 1)) + "-"
                                         + std::to_string(p) + "," + std::to_string(*after);
            // A word at the paragraph's end takes its mark in too.
            const std::string orMark = std::to_string(p) + "," + std::to_string(*(after - 1)) + "-"
                                       + std::to_string(p) + "," + std::to_string(*after + 1);
            const std::string got = selection();
            EXPECT_TRUE(got == expected || (*after == static_cast<int32_t>(text.size()) && got == orMark))
                << "double-click on character " << at << " selected " << got << ", the finder's word is " << expected;
            if (c == 5) {
                // The selected word is highlighted under the point, and the
                // paragraph's last character is not.
                view->update(true, true);
                QApplication::processEvents();
                const QImage shot = saveSnap(view->grab().toImage(),
                                             QStringLiteral("words-double-click-") + QString::fromLatin1(Names[p]))
                                        .convertToFormat(QImage::Format_RGB32);
                auto highlightedNear = [&](QPoint q) {
                    for (int y = std::max(q.y() - 10, 0); y <= q.y() + 4; ++y)
                        if (shot.pixel(q.x(), y) == highlight)
                            return true;
                    return false;
                };
                EXPECT_TRUE(highlightedNear(point)) << "the clicked word";
                EXPECT_FALSE(highlightedNear(pointOn(p, clusters[clusters.size() - 2]))) << "the last character";
            }
        }
    }
}

TEST_F(WordsWindow, WordKeysStopAtEachWordOfTheBoundaryFinder)
{
    ASSERT_TRUE(fonts.complete()) << "fonts-noto-core or fonts-droid-fallback is not installed";
    for (int32_t p = 0; p < 3; ++p) {
        SCOPED_TRACE(Names[p]);
        const Text& text = Paragraphs[p];
        const std::vector<int32_t> words = qtBoundaries(QTextBoundaryFinder::Word, text);
        const auto end = static_cast<int32_t>(text.size());

        view->setInsertionPoint(p, 0, true);
        doc()->setAnchor();
        std::vector<int32_t> right{caret()};
        while (caret() < end && right.size() <= words.size()) {
            QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
            right.push_back(caret());
        }
        EXPECT_EQ(right, words) << "Ctrl+Right";

        std::vector<int32_t> left{caret()};
        while (caret() > 0 && left.size() <= words.size()) {
            QTest::keyClick(view, Qt::Key_Left, Qt::ControlModifier);
            left.insert(left.begin(), caret());
        }
        EXPECT_EQ(left, words) << "Ctrl+Left";

        // Ctrl+Shift+Right selects word by word.
        view->setInsertionPoint(p, 0, true);
        doc()->setAnchor();
        QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(selection(), std::to_string(p) + ",0-" + std::to_string(p) + "," + std::to_string(words[2]));

        // Ctrl+Backspace from the end takes the last word, then the one
        // before it; Ctrl+Delete from the start the first.
        doc()->deselectAll();
        view->setInsertionPoint(p, end, true);
        doc()->setAnchor();
        QTest::keyClick(view, Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(doc()->getParagraph(p)->getText(true), text.substr(0, static_cast<size_t>(words[words.size() - 2])));
        QTest::keyClick(view, Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(doc()->getParagraph(p)->getText(true), text.substr(0, static_cast<size_t>(words[words.size() - 3])));
        view->setInsertionPoint(p, 0, true);
        doc()->setAnchor();
        QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(doc()->getParagraph(p)->getText(true),
                  text.substr(static_cast<size_t>(words[1]), static_cast<size_t>(words[words.size() - 3] - words[1])));
        reset();
    }
}

} // namespace
