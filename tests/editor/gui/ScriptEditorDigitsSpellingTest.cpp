// Numbers carry no spelling mark in the script editor, in a real window,
// whatever digits they are written in: Persian, Urdu and Arabic-Indic,
// Devanagari, Bengali, Tamil, Thai, Khmer, Myanmar, Ethiopic and full-width
// digits, a Latin number with the Arabic thousands separator, and Latin
// numbers; an English misspelling on the same page is still marked.

#include "common/ScriptFonts.h"
#include "app/gui/GuiSnap.h"
#include "editor/spelling/SpellCheckUtilities.h"
#include "editor/view/ftcScriptEditor.h"
#include "platform/text/TextMetrics.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QFontDatabase>
#include <QScopeGuard>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace digitsspelling {

constexpr QRgb kMisspelledMark = 0xFF7F7F;

struct Line {
    const char* name;
    const char32_t* text;
};

// Each line a number or two between words the English dictionary knows,
// or does not judge; the last holds the misspelling "teh".
const Line kLines[] = {
    {"Persian", U"Persian \u06F1\u06F2 \u06F1\u06F4\u06F0\u06F3 \u06F3\u066B\u06F5 \u0633\u0627\u0644"},
    {"Urdu", U"Urdu \u06F2\u06F5 \u06F2\u06F0\u06F2\u06F5 \u0633\u0627\u0644"},
    {"Arabic-Indic", U"Arabic \u0661\u0662 \u0662\u0660\u0662\u0665 \u0633\u0646\u0629"},
    {"Devanagari", U"Hindi \u0967\u0968 \u0968\u0966\u0968\u096B \u0938\u093E\u0932"},
    {"Bengali", U"Bengali \u09E7\u09EB \u09E8\u09E6\u09E8\u09EB"},
    {"Tamil", U"Tamil \u0BE7\u0BE8 \u0BE8\u0BE6\u0BE8\u0BEB"},
    {"Thai", U"Thai \u0E51\u0E52 \u0E52\u0E55\u0E56\u0E58"},
    {"Khmer", U"Khmer \u17E1\u17E2 \u17E2\u17E0\u17E2\u17E5"},
    {"Myanmar", U"Myanmar \u1041\u1042 \u1042\u1040\u1042\u1045"},
    {"Ethiopic", U"Ethiopic \u1372\u136A"},
    {"full-width", U"Width \uFF11\uFF12 \uFF12\uFF10\uFF12\uFF15"},
    {"U+066C", U"Price 1\u066C299 and 12\u066B5"},
    {"Latin", U"In 2025 COVID-19 was 21st on 3.5% of 1,299.99 lists"},
    {"misspelling", U"Then teh editor"},
};

int markPixels(const QImage& image, int top, int bottom)
{
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == kMisspelledMark;
    return n;
}

class DigitsSpelling : public ::testing::Test {
protected:
    void SetUp() override
    {
        SpellCheckUtilities::reset();
        TextMetrics::useFixedMetrics(false);
    }
    void TearDown() override { SpellCheckUtilities::reset(); }

    // Fonts for the digits the tests' own font set does not draw (Devanagari
    // and full-width ones come with the scope itself).
    const ScriptFontsScope fonts{{"NotoSansBengali-Regular.ttf", "NotoSansTamil-Regular.ttf", "NotoSansThai-Regular.ttf",
                                  "NotoSansKhmer-Regular.ttf", "NotoSansMyanmar-Regular.ttf", "NotoSansEthiopic-Regular.ttf"}};
};

TEST_F(DigitsSpelling, NoNumberOfAnyScriptIsMarked)
{
    ASSERT_TRUE(SpellCheckUtilities::getSpellChecker().hasMainLexicon()) << "hunspell-en-us is not installed";
    // What the checker answers for each line: no word but "teh".
    for (const Line& line : kLines) {
        SCOPED_TRACE(line.name);
        const auto words = SpellCheckUtilities::misspelledWords(SpellCheckUtilities::getSpellChecker(), line.text);
        if (std::string(line.name) == "misspelling") {
            ASSERT_EQ(words.size(), 1u);
            EXPECT_EQ(words[0].wordStart, 6);
        } else {
            for (const auto& w : words)
                ADD_FAILURE() << "marked: characters " << w.wordStart << " to " << w.wordEnd;
        }
    }

    // The editor's spell-check pass over the same lines, one paragraph each.
    QWidget window;
    window.resize(720, 760);
    ftcScriptEditor* view = new ftcScriptEditor();
    view->setParent(&window);
    view->setGeometry(10, 10, 700, 740);
    view->Mode = 2;
    view->setDefaultFont(U"DejaVu Sans");
    view->setDefaultFontSize(28);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(view->isInitialized());
    Text all;
    for (const Line& line : kLines)
        all += Text(line.text) + U"\r";
    all.pop_back();
    view->setText(all);
    const auto doc = view->getDoc();
    ASSERT_EQ(doc->getParagraphCount(), static_cast<int32_t>(std::size(kLines)));
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
        doc->getParagraph(i)->spellCheckParagraph(false);
    view->update(true, true);
    QImage shot;
    // The marks show once the view has drawn the pass.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return markPixels(shot, 0, shot.height()) > 0;
    })) << "the misspelling is marked";
    saveSnap(shot, QStringLiteral("digits-spelling"));
    // The rows of each paragraph, as the view's hit test finds them.
    std::vector<int32_t> paragraphOfRow(static_cast<size_t>(shot.height()), -1);
    for (int y = 0; y < shot.height(); ++y)
        if (const auto at = doc->findInsertionOffset(view->width() / 3, y))
            paragraphOfRow[static_cast<size_t>(y)] = at->paragraph;
    for (size_t i = 0; i < std::size(kLines); ++i) {
        SCOPED_TRACE(kLines[i].name);
        int marks = 0;
        int rows = 0;
        for (int y = 0; y < shot.height(); ++y)
            if (paragraphOfRow[static_cast<size_t>(y)] == static_cast<int32_t>(i)) {
                marks += markPixels(shot, y, y + 1);
                ++rows;
            }
        ASSERT_GT(rows, 20) << "the paragraph is on the screen";
        if (std::string(kLines[i].name) == "misspelling")
            EXPECT_GT(marks, 20);
        else
            EXPECT_EQ(marks, 0);
    }
}

} // namespace digitsspelling
