// Live spelling through the SpellCheckWord handler, search and replace over
// ranges, and the word count.

#include "OpenViewFixture.h"
#include "platform/draw/Picture.h"
#include "textengine/core/FTSpellCheckWord.h"
#include "textengine/items/FTPicture.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTClipboardFlavours.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cwctype>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class FormattedTextSpellingSearchTest : public OpenViewFixture {
protected:
    void openWith(const Text& text)
    {
        open();
        view->setText(text);
        undo = view->getUndoManager();
    }
    std::string plain() { return TextUtil::toUtf8(doc()->getText()); }
    // The marked words of a paragraph, in order (item positions count from 1).
    std::vector<std::string> marked(int32_t paragraph)
    {
        std::vector<std::string> words;
        const auto p = doc()->getParagraph(paragraph);
        p->updatePositions(false);
        const Text text = p->getText(true);
        for (int32_t i = 0; i < p->getItemCount(); ++i)
            if (const auto run = std::dynamic_pointer_cast<FTStyleRun>(p->getItem(i)))
                if (run->misspelled && run->getLength() > 0)
                    words.push_back(
                        TextUtil::toUtf8(text.substr(size_t(run->getStartPosition() - 1), size_t(run->getLength()))));
        return words;
    }
    void moveCaret(int32_t paragraph, int32_t offset) { view->setInsertionPoint(paragraph, offset, true); }
    std::string found(const std::optional<FTInsertionOffset>& s, const std::optional<FTInsertionOffset>& e)
    {
        if (!s || !e)
            return "none";
        return std::to_string(s->paragraph) + ":" + std::to_string(s->offset) + "-" + std::to_string(e->offset);
    }

    FTCUndoManager* undo = nullptr;
};

TEST_F(FormattedTextSpellingSearchTest, LiveSpellingMarksTheWordTheCaretLeft)
{
    openWith(U"good badd good");
    std::set<Text> wrong = {U"badd"};
    std::vector<std::string> asked;
    view->SpellCheckWord = [&](const Text& word) {
        asked.push_back(TextUtil::toUtf8(word));
        return wrong.count(word) > 0;
    };
    // Off: nothing is asked.
    moveCaret(0, 7);
    moveCaret(0, 0);
    EXPECT_TRUE(asked.empty());

    moveCaret(0, 7);
    view->SpellCheckWhileTyping = true;
    // Inside one word: nothing is asked.
    moveCaret(0, 6);
    EXPECT_TRUE(asked.empty());
    moveCaret(0, 0);
    EXPECT_EQ(asked, std::vector<std::string>{"badd"});
    EXPECT_EQ(marked(0), std::vector<std::string>{"badd"});

    // Corrected in the owner's list: the mark goes when the caret leaves again.
    wrong.clear();
    moveCaret(0, 6);
    moveCaret(0, 0);
    EXPECT_TRUE(marked(0).empty());

    // With a selection nothing is checked.
    wrong = {U"badd"};
    asked.clear();
    doc()->selectSegment(0, 0, 0, 2);
    moveCaret(0, 6);
    moveCaret(0, 0);
    EXPECT_TRUE(asked.empty());
    view->deselectAll();

    // A throwing handler changes nothing, and the move completes.
    const std::string before = doc()->getXML();
    view->SpellCheckWord = [](const Text&) -> bool { throw std::runtime_error("dictionary gone"); };
    moveCaret(0, 6);
    EXPECT_NO_THROW(moveCaret(0, 0));
    EXPECT_EQ(doc()->getInsertionOffset().offset, 0);
    EXPECT_EQ(doc()->getXML(), before);
}

TEST_F(FormattedTextSpellingSearchTest, SearchWithinRanges)
{
    openWith(U"Alpha beta\rgamma BETA delta\rend");
    std::optional<FTInsertionOffset> s, e;
    EXPECT_TRUE(view->search(U"beta", nullptr, nullptr, s, e));
    EXPECT_EQ(found(s, e), "0:6-10");
    const FTInsertionOffset from(doc(), 0, 7, false);
    EXPECT_TRUE(view->search(U"beta", &from, nullptr, s, e));
    EXPECT_EQ(found(s, e), "1:6-10");
    // An occurrence that runs past the end does not count.
    const FTInsertionOffset end(doc(), 1, 9, false);
    EXPECT_FALSE(view->search(U"beta", &from, &end, s, e));
    EXPECT_EQ(found(s, e), "none");
    // The very last characters of the document.
    EXPECT_TRUE(view->search(U"END", nullptr, nullptr, s, e));
    EXPECT_EQ(found(s, e), "2:0-3");
    // start not before end: false, the outputs left as they were.
    s = FTInsertionOffset(doc(), 2, 1, false);
    EXPECT_FALSE(view->search(U"a", &from, &from, s, e));
    EXPECT_TRUE(s.has_value());
    EXPECT_FALSE(view->search(U"", nullptr, nullptr, s, e));
}

TEST_F(FormattedTextSpellingSearchTest, ReplaceAllIsOneStepThatUndoes)
{
    struct Row {
        Text text;
        Text find;
        Text replacement;
        int32_t startParagraph, startOffset, endParagraph, endOffset; // -1: the document's end
        std::string after;
    };
    const std::vector<Row> rows = {
        {U"a b a b a", U"a", U"aa", 0, 0, -1, -1, "aa b aa b aa"},
        // A longer replacement inside part of a paragraph: what lay in the
        // range before is replaced, nothing after it.
        {U"xx xx xx xx", U"xx", U"yyy", 0, 2, 0, 8, "xx yyy yyy xx"},
        {U"Cat cat CAT", U"cat", U"dog", 0, 0, -1, -1, "dog dog dog"},
        // A replacement holding a return: the range's end moves on with its text.
        {U"a,b,c\rd,e", U",", U"\r", 0, 0, 1, 3, "a\rb\rc\rd\re"},
        {U"a,b,c\rd,e,f", U",", U"\r", 0, 2, 1, 2, "a,b\rc\rd\re,f"},
        {U"abc", U"", U"x", 0, 0, -1, -1, "abc"},
    };
    for (const Row& r : rows) {
        openWith(r.text);
        doc()->setInsertionPoint(0, 0, true);
        const std::string before = doc()->getXML();
        const FTInsertionOffset start(doc(), r.startParagraph, r.startOffset, false);
        const FTInsertionOffset end(doc(), r.endParagraph, r.endOffset, false);
        view->replaceAll(r.find, r.replacement, &start, r.endParagraph < 0 ? nullptr : &end);
        SCOPED_TRACE(TextUtil::toUtf8(r.text));
        EXPECT_EQ(plain(), r.after);
        if (r.after == TextUtil::toUtf8(r.text)) {
            EXPECT_FALSE(undo->canUndo());
            continue;
        }
        EXPECT_EQ(undo->getUndoName(), U"Replace All");
        const std::string after = doc()->getXML();
        undo->undo();
        EXPECT_EQ(doc()->getXML(), before);
        undo->redo();
        EXPECT_EQ(doc()->getXML(), after);
    }
}

// The spelling marks split the runs they fall in, but the marks are no
// format: the script file, RTF and the clipboard hold each run of one format
// as one, so that the marks, and an edit undone while they stand, leave every
// saved form as it was; and once the marks go, the runs are one again.
TEST_F(FormattedTextSpellingSearchTest, SpellingMarksLeaveTheSavedFormsAsTheyWere)
{
    openWith(U"Teh cat sat on teh mat\rA wrod, a bold wrod and a cat\rNo mistakes at all");
    // "bold wrod" in bold: a run of another format around a marked word.
    doc()->selectSegment(1, 10, 1, 19);
    view->changeBoldStyle();
    std::set<Text> wrong = {U"teh", U"wrod"};
    view->spellCheckParagraph = [&](const Text& text) {
        std::vector<FTSpellCheckWord> words;
        size_t i = 0;
        while (i < text.size()) {
            size_t j = i;
            while (j < text.size() && std::iswalpha(wint_t(text[j])))
                ++j;
            if (j > i && wrong.count(TextUtil::lower(text.substr(i, j - i))))
                words.emplace_back(int32_t(i + 1), int32_t(j));
            i = j + 1;
        }
        return words;
    };
    const auto itemCounts = [&] {
        std::vector<int32_t> counts;
        for (int32_t p = 0; p < doc()->getParagraphCount(); ++p) {
            doc()->getParagraph(p)->optimizeParagraph();
            counts.push_back(doc()->getParagraph(p)->getItemCount());
        }
        return counts;
    };
    struct Forms {
        std::string xml, rtf, clipXml, clipRtf;
        bool operator==(const Forms&) const = default;
    };
    const auto forms = [&] {
        Forms f{doc()->getXML(), doc()->getRTF(), {}, {}};
        doc()->selectSegment(0, 4, 1, 25);
        view->copySelected();
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        if (mime) {
            f.clipXml = mime->data(QString::fromLatin1(FTClipboardFlavours::Xml.data())).toStdString();
            f.clipRtf = mime->data(QString::fromLatin1(FTClipboardFlavours::Rtf.data())).toStdString();
        }
        view->deselectAll();
        return f;
    };
    const std::vector<int32_t> unmarkedCounts = itemCounts();
    const Forms unmarked = forms();
    ASSERT_FALSE(unmarked.clipXml.empty());
    ASSERT_FALSE(unmarked.clipRtf.empty());

    view->checkSpelling(false);
    ASSERT_EQ(marked(0), (std::vector<std::string>{"Teh", "teh"}));
    ASSERT_EQ(marked(1), (std::vector<std::string>{"wrod", "wrod"}));
    ASSERT_NE(itemCounts(), unmarkedCounts) << "the marks split the runs in memory";
    const Forms shown = forms();
    EXPECT_EQ(shown.xml, unmarked.xml);
    EXPECT_EQ(shown.rtf, unmarked.rtf);
    EXPECT_EQ(shown.clipXml, unmarked.clipXml);
    EXPECT_EQ(shown.clipRtf, unmarked.clipRtf);

    // Replace All and Undo while the marks stand, the marks found again.
    view->replaceAll(U"cat", U"dog", nullptr, nullptr);
    ASSERT_EQ(plain().find("cat"), std::string::npos);
    const std::string replaced = doc()->getXML();
    undo->undo();
    view->checkSpelling(false);
    EXPECT_EQ(marked(0), (std::vector<std::string>{"Teh", "teh"}));
    EXPECT_TRUE(forms() == unmarked);
    undo->redo();
    view->checkSpelling(false);
    EXPECT_EQ(doc()->getXML(), replaced);
    undo->undo();
    EXPECT_TRUE(forms() == unmarked);

    // The words corrected in the checker: the marks go, and the runs they
    // split are one again in memory, not only in the file.
    wrong.clear();
    view->checkSpelling(false);
    EXPECT_TRUE(marked(0).empty());
    EXPECT_TRUE(marked(1).empty());
    EXPECT_EQ(itemCounts(), unmarkedCounts);
    EXPECT_TRUE(forms() == unmarked);
}

TEST_F(FormattedTextSpellingSearchTest, APictureTakesOnePlace)
{
    openWith(U"ab cd");
    view->AllowPictures = true;
    doc()->setInsertionPoint(0, 2, true);
    doc()->insertPicture(Picture(8, 8));
    std::optional<FTInsertionOffset> s, e;
    ASSERT_TRUE(view->search(U"cd", nullptr, nullptr, s, e));
    EXPECT_EQ(found(s, e), "0:4-6");
    view->replaceAll(U"cd", U"xyz", nullptr, nullptr);
    EXPECT_EQ(doc()->getParagraph(0)->getText(true), Text(U"ab") + char32_t(0) + U" xyz");
    EXPECT_EQ(view->getWordCount(), doc()->getWordCount());
}

} // namespace
