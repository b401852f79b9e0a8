// Myanmar and Khmer paragraphs in the text view's real window, in their
// Noto faces and in Times New Roman that falls back to them, in narrow and
// wide rooms: no line begins inside a cluster (every line starts where Qt's
// layout may start one: at a break Qt's layout takes, or where it cuts a
// word too long for its line), and the drawn letters stay inside the page.

#include "common/Inked.h"
#include "common/ScriptFonts.h"
#include "platform/text/TextMetrics.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <QImage>
#include <QTest>
#include <QTextLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace syllable_lines_test {

Text syllableRepeated(const Text& part, int n)
{
    Text out;
    for (int i = 0; i < n; ++i)
        out += part;
    return out;
}

struct Script {
    const char* name;
    Text text;
    const char* face;
};

const Script kScripts[] = {
    {"myanmar",
     syllableRepeated(U"\u1000\u103B\u103D\u1014\u103A\u1010\u1031\u102C\u103A \u101B\u103D\u102C\u1000\u102D\u102F "
              U"\u101E\u103D\u102C\u1038\u1015\u103C\u102E\u1038\u1015\u102B\u1015\u103C\u102E\u104B "
              U"\u1019\u103C\u1014\u103A\u1019\u102C\u1014\u102D\u102F\u1004\u103A\u1004\u1036\u101E\u100A\u103A"
              U"\u1021\u101B\u103E\u1031\u1037\u1010\u1031\u102C\u1004\u103A\u1021\u102C\u101B\u103E\u1010\u103D\u1004\u103A"
              U"\u101B\u103E\u102D\u101E\u100A\u103A\u104B ",
              3),
     "Noto Sans Myanmar"},
    {"khmer",
     syllableRepeated(U"\u1781\u17D2\u1789\u17BB\u17C6\u1785\u1784\u17CB\u1791\u17C5\u1795\u17D2\u179F\u17B6\u179A\u17D4 "
              U"\u1794\u17D2\u179A\u1791\u17C1\u179F\u1780\u1798\u17D2\u1796\u17BB\u1787\u17B6\u1787\u17B6"
              U"\u1794\u17D2\u179A\u1791\u17C1\u179F\u1798\u17BD\u1799\u1793\u17C5\u17A2\u17B6\u179F\u17CA\u17B8"
              U"\u17A2\u17B6\u1782\u17D2\u1793\u17C1\u1799\u17CD\u17D4 ",
              3),
     "Noto Sans Khmer"},
};

// Where Qt's layout of the text in the font at the size may start a line:
// the starts of its lines in a column one pixel wide, breaking at its
// breaks, then cutting anywhere it cuts a word.
std::set<int32_t> qtLineStartsAnywhere(const Text& text, const QFont& font)
{
    std::set<int32_t> starts{0};
    for (const QTextOption::WrapMode mode : {QTextOption::WordWrap, QTextOption::WrapAnywhere}) {
        QTextLayout layout(TextUtil::toQString(text), font);
        QTextOption option;
        option.setWrapMode(mode);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(1);
            starts.insert(line.textStart());
        }
        layout.endLayout();
    }
    return starts;
}

bool syllableInk(QRgb p) { return qGray(p) < 160; }

class SyllableLinesWindow : public ::testing::Test {
protected:
    SyllableLinesWindow() { TextMetrics::useFixedMetrics(false); }

    ScriptFontsScope fonts{"NotoSansMyanmar-Regular.ttf", "NotoSansKhmer-Regular.ttf"};
    std::unique_ptr<QWidget> window;
};

TEST_F(SyllableLinesWindow, LinesBeginBetweenClustersAndStayInsideThePage)
{
    ASSERT_TRUE(fonts.complete()) << "fonts-noto-core is not installed";
    for (const Script& script : kScripts) {
        for (const char* family : {script.face, "Times New Roman"}) {
            for (const int size : {12, 20}) {
                for (const int roomWidth : {100, 180, 350}) {
                    const std::string name = std::string(script.name) + "-" + (family == script.face ? "own" : "fallback")
                                             + "-" + std::to_string(size) + "-" + std::to_string(roomWidth);
                    SCOPED_TRACE(name);
                    // A page as wide as the room in a wider view.
                    window = std::make_unique<QWidget>();
                    window->resize(roomWidth + 80, 700);
                    auto* view = new FormattedText(window.get());
                    view->setGeometry(10, 10, roomWidth + 60, 680);
                    window->show();
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
                    view->setDefaultFont(TextUtil::fromQString(QString::fromLatin1(family)));
                    view->setDefaultFontSize(size);
                    const auto doc = view->getDoc();
                    doc->setPageWidth(roomWidth / 72.0 + doc->getLeftMargin() + doc->getRightMargin());
                    view->setText(script.text);
                    view->update(true, true);
                    const auto paragraph = doc->getParagraph(0);
                    const double room = paragraph->getWrapWidth();
                    ASSERT_NEAR(room, roomWidth, 0.01);
                    ASSERT_GE(paragraph->getLineCount(), 2);
                    QFont font(QString::fromLatin1(family));
                    font.setPixelSize(size);
                    const std::set<int32_t> allowed = qtLineStartsAnywhere(script.text, font);
                    const int32_t lines = paragraph->getLineCount();
                    for (int32_t i = 0; i < lines; ++i) {
                        const int32_t start = paragraph->getLine(i)->getParagraphOffset() - 1;
                        EXPECT_TRUE(allowed.count(start)) << "line " << i << " begins inside a cluster, at " << start;
                    }

                    // No letter drawn past the room: the page has no margins.
                    const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
                    shot.save(QStringLiteral(VELORIN_TEST_OUTPUT_DIR "/syllable-lines-%1.png")
                                  .arg(QString::fromStdString(name)));
                    const auto bands = inkRowBands(shot, 0, shot.height() - 2, 0, shot.width() - 1, syllableInk);
                    ASSERT_FALSE(bands.empty()) << "the text is drawn";
                    int right = -1;
                    for (int y = 0; y < shot.height(); ++y)
                        for (int x = 0; x < std::min(shot.width(), static_cast<int>(room) + 24); ++x)
                            if (syllableInk(shot.pixel(x, y)))
                                right = std::max(right, x);
                    EXPECT_LE(right, room + 1) << "ink past the room";
                }
            }
        }
    }
}

} // namespace syllable_lines_test
