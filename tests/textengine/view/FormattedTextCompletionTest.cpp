// Word completion: the stored sorted list and its prefix search, the word
// before the caret, the owner's handler, Tab's three outcomes, and the
// completion list's keys.

#include "common/FixedMetrics.h"
#include "textengine/document/FTDocument.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTAutoCompleteWindow.h"
#include "textengine/view/FormattedText.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

// Typed text goes in through the view's typing path, as the key path does.
class CompletionView : public FormattedText {
public:
    void Event_InsertText(const Text& text, std::optional<TextRange> range) override
    {
        commitIncompleteText(text, range);
    }
};

// Googletest builds a new fixture for each test, so view starts out made but not opened; the tests
// that place a caret or complete a word go through openWith first. Two tests also replace view
// inside a loop, so that one case leaves nothing behind for the next.
class FormattedTextCompletionTest : public ::testing::Test {
protected:
    // The caret goes to the end of paragraph 0 by the length of the whole text, so text must be a
    // single paragraph. The stored words decide the results expected below: only hello begins with
    // "hel", while "ap" finds both apple and Apricot.
    void openWith(const Text& text)
    {
        view->resize(400, 300);
        view->setDefaultFont(U"Liberation Sans");
        view->AutoComplete = true;
        view->openControl();
        view->setText(text);
        view->getDoc()->setInsertionPoint(0, static_cast<int32_t>(text.size()), false);
        // Setting the options sorts the caller's vector in place, so it is a named, changeable one
        // and not a temporary.
        std::vector<Text> words{U"banana", U"apple", U"Apricot", U"hello", U"e.g.", U"zeta"};
        view->setAutoCompleteOptions(words);
    }
    std::string plain() { return TextUtil::toUtf8(view->getDoc()->getText()); }
    // A closed window and an empty list both give an empty result, which lets a test compare with
    // {} where no list is expected.
    std::vector<Text> listed()
    {
        std::vector<Text> rows;
        if (auto* window = view->getAutoCompleteWindow())
            for (int i = 0; i < window->lbOption()->count(); ++i)
                rows.push_back(TextUtil::fromQString(window->lbOption()->item(i)->text()));
        return rows;
    }
    // The window must be open, as its pointer is used unchecked. sendEvent delivers the key before
    // it returns, so the outcome can be checked on the next line. text carries the letter of a
    // typed key; Return and Escape go without it.
    void key(int code, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(view->getAutoCompleteWindow()->lbOption(), &press);
    }

    // Declared before view, so it is built first and destroyed last, and the view lives wholly
    // inside its scope.
    FixedMetricsScope metrics;
    std::unique_ptr<CompletionView> view = std::make_unique<CompletionView>();
};

TEST_F(FormattedTextCompletionTest, StoredListIsSortedAndSearchedByPrefixWithoutCase)
{
    std::vector<Text> words{U"banana", U"cherry", U"apple", U"Apricot"};
    view->setAutoCompleteOptions(words);
    // The third letter puts apple before Apricot; plain code point order would put the capital A
    // first.
    EXPECT_EQ(words, (std::vector<Text>{U"apple", U"Apricot", U"banana", U"cherry"}));
    // The result is the index of the first match: "ap" fits rows 0 and 1 and gives 0, "APR" fits
    // only row 1. "aa" would sort before the whole list and "d" after it, so a miss is tried at
    // both ends. An empty prefix fits everything and gives 0.
    const struct {
        const char32_t* prefix;
        int32_t found;
    } cases[] = {{U"ap", 0}, {U"APR", 1}, {U"b", 2}, {U"cherry", 3}, {U"c", 3}, {U"d", -1}, {U"", 0}, {U"aa", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(FormattedText::PrefixBinarySearch(words, c.prefix), c.found) << TextUtil::toUtf8(c.prefix);
    EXPECT_EQ(FormattedText::PrefixBinarySearch({}, U"a"), -1);
}

TEST_F(FormattedTextCompletionTest, WordBeforeTheCaretTakesLettersDigitsAndDots)
{
    openWith(U"");
    // Only text left of the caret counts, so "hel lo" at 3 gives "hel" and a caret at 0 gives
    // nothing. A hyphen ends the word, while an underscore and a non-ASCII letter belong to it.
    // The caret at 99 lies past the end of "abc" and still yields the whole word.
    const struct {
        const char32_t* text;
        int32_t caret;
        const char32_t* prefix;
    } cases[] = {
        {U"say hello wor", 13, U"wor"}, {U"see e.g", 7, U"e.g"},   {U"ends with ", 10, U""},
        {U"word", 0, U""},              {U"hel lo", 3, U"hel"},   {U"naïve", 5, U"naïve"},
        {U"x_1", 3, U"x_1"},            {U"a-b", 3, U"b"},        {U"abc", 99, U"abc"},
    };
    for (const auto& c : cases) {
        view->setText(c.text);
        const FTInsertionOffset caret(view->getDoc(), 0, c.caret, true);
        // The dot is passed separately because \w does not match it; with it "e.g" stays in one
        // piece.
        EXPECT_EQ(view->getAutoCompletePrefix(caret, U"\\w", U"."), Text(c.prefix)) << TextUtil::toUtf8(c.text);
    }
}

TEST_F(FormattedTextCompletionTest, TabInsertsTheOneCompletionOrATabOrOpensTheList)
{
    const struct {
        const char32_t* text;
        const char* after;
        std::vector<Text> rows;
    } cases[] = {
        {U"say hel", "say hello", {}},                         // one option: its missing letters at once
        {U"say ap", "say ap", {U"apple", U"apricot"}},         // several: the list, in small letters
        {U"say AP", "say AP", {U"APPLE", U"APRICOT"}},         // the case follows the prefix's last letter
        {U"say hello", "say hello\t", {}},                     // the word itself is no completion
        {U"say ", "say \t", {}},                               // no word before the caret
        {U"say qq", "say qq\t", {}},                           // nothing begins so
    };
    for (const auto& c : cases) {
        view = std::make_unique<CompletionView>();
        openWith(c.text);
        view->handleAutoCompleteKey();
        EXPECT_EQ(plain(), c.after) << TextUtil::toUtf8(c.text);
        EXPECT_EQ(listed(), c.rows) << TextUtil::toUtf8(c.text);
        // The flag has to agree with the window: set for the two cases that list rows, clear for
        // the others.
        EXPECT_EQ(view->m_bAutoCompleteVisible, !c.rows.empty());
    }
}

TEST_F(FormattedTextCompletionTest, ACompletionIsOneUndoStepAndTheHistoryStays)
{
    // Tab with one completion, and Return in the list: the same step.
    const struct {
        const char32_t* typed;
        const char* completed;
        bool fromList;
    } cases[] = {
        {U" say hel", "Intro say hello", false},
        {U" say apr", "Intro say apricot", false},
        {U" say ap", "Intro say apple", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.completed);
        view = std::make_unique<CompletionView>();
        openWith(U"");
        FTCUndoManager* undo = view->getUndoManager();
        // This, the typing and the completion make three undo steps; the checks below rely on the
        // typed text not merging into this one.
        view->InsertTextWithUndo(U"Intro");
        const std::string start = view->getDoc()->getXML();
        view->commitIncompleteText(c.typed, std::nullopt);
        // XML is compared rather than plain text, so a difference the bare letters cannot show is
        // caught as well.
        const std::string typed = view->getDoc()->getXML();
        view->handleAutoCompleteKey();
        if (c.fromList) {
            ASSERT_NE(view->getAutoCompleteWindow(), nullptr);
            // The list opens with its first row current, so Return takes apple and not apricot.
            key(Qt::Key_Return);
        }
        ASSERT_EQ(plain(), c.completed);
        const std::string completed = view->getDoc()->getXML();
        EXPECT_EQ(undo->getUndoName(), U"Typing");

        undo->undo();
        EXPECT_EQ(view->getDoc()->getXML(), typed);
        undo->undo();
        EXPECT_EQ(view->getDoc()->getXML(), start);
        undo->undo();
        EXPECT_EQ(plain(), "");
        // Three undos use up the history, so the completion added exactly one step and dropped
        // none of the earlier ones.
        EXPECT_FALSE(undo->isUndoable());

        undo->redo();
        undo->redo();
        undo->redo();
        EXPECT_EQ(view->getDoc()->getXML(), completed);
        EXPECT_FALSE(undo->isRedoable());
    }
}

TEST_F(FormattedTextCompletionTest, OwnersHandlerAnswersForTheStoredList)
{
    openWith(U"so xy");
    int calls = 0;
    // The handler may replace the prefix as well as the options. No stored word begins with "xy",
    // so the completion can only come from here. The prefix ends in a small letter, so XYlophone
    // goes in small and the text gains "lophone".
    view->AutoCompleteOptions = [&](Text& prefix, std::vector<Text>& options) {
        ++calls;
        prefix = U"xy";
        options = {U"XYlophone"};
        return true;
    };
    view->handleAutoCompleteKey();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(plain(), "so xylophone");
}

TEST_F(FormattedTextCompletionTest, AHandlerThatDeclinesLeavesTheWordList)
{
    openWith(U"say hel");
    int calls = 0;
    // Whatever a declining handler left in the list does not count.
    view->AutoCompleteOptions = [&](Text& prefix, std::vector<Text>& options) {
        ++calls;
        prefix = U"zz";
        options = {U"zzz", U"zzzz"};
        return false;
    };
    Text prefix;
    std::vector<Text> options;
    // Both arguments are filled by the call. After the refusal they hold the word before the caret
    // and its stored match, not the handler's "zz" and its options.
    view->getAutoCompleteOptions(prefix, options);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(prefix, Text(U"hel"));
    EXPECT_EQ(options, std::vector<Text>{U"hello"});
    view->handleAutoCompleteKey();
    EXPECT_EQ(plain(), "say hello");

    // Answering true with no completions means none: Tab puts in a tab.
    view->setText(U"say hel");
    // The prefix is read back from the caret, so it is placed again after setText; 7 is the length
    // of "say hel".
    view->getDoc()->setInsertionPoint(0, 7, false);
    view->AutoCompleteOptions = [](Text&, std::vector<Text>&) { return true; };
    view->handleAutoCompleteKey();
    EXPECT_EQ(plain(), "say hel\t");
}

TEST_F(FormattedTextCompletionTest, ListKeysMoveChooseCloseAndTypeThrough)
{
    openWith(U"say ap");
    view->handleAutoCompleteKey();
    ASSERT_NE(view->getAutoCompleteWindow(), nullptr);
    QListWidget* list = view->getAutoCompleteWindow()->lbOption();
    EXPECT_EQ(list->currentRow(), 0);
    // Up on the first row stays there, and the second Down stays on the last, so the selection
    // does not wrap round.
    key(Qt::Key_Up);
    EXPECT_EQ(list->currentRow(), 0);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1);
    // Row 1 is the stored Apricot, which goes in with a small a to follow the typed "ap". The
    // window is gone afterwards, so list is not used again and key() fetches the window anew.
    key(Qt::Key_Return);
    EXPECT_EQ(plain(), "say apricot");
    EXPECT_EQ(view->getAutoCompleteWindow(), nullptr);
    EXPECT_FALSE(view->m_bAutoCompleteVisible);

    // Escape closes without inserting.
    view->commitIncompleteText(U" ap", std::nullopt);
    view->handleAutoCompleteKey();
    ASSERT_NE(view->getAutoCompleteWindow(), nullptr);
    key(Qt::Key_Escape);
    EXPECT_EQ(view->getAutoCompleteWindow(), nullptr);
    EXPECT_EQ(plain(), "say apricot ap");

    // A typed letter lands in the view and narrows the list; one that
    // leaves no completion closes it.
    view->handleAutoCompleteKey();
    key(Qt::Key_R, QStringLiteral("r"));
    EXPECT_EQ(plain(), "say apricot apr");
    EXPECT_EQ(listed(), (std::vector<Text>{U"apricot"}));
    key(Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(plain(), "say apricot aprx");
    EXPECT_EQ(view->getAutoCompleteWindow(), nullptr);
}

TEST_F(FormattedTextCompletionTest, ListIsSizedToItsRowsAndWidestOption)
{
    openWith(U"");
    view->showAutoComplete(U"a", {U"ab", U"ac"});
    FTAutoCompleteWindow* window = view->getAutoCompleteWindow();
    ASSERT_NE(window, nullptr);
    // The window exists without being visible, so a non-null pointer, not isVisible(), tells these
    // tests that the list is open.
    EXPECT_FALSE(window->isVisible());
    const int row = window->lbOption()->sizeHintForRow(0);
    EXPECT_EQ(window->width(), FTAutoCompleteWindow::MinimumWidth);
    // Two rows plus 4 pixels, but at least 64: rows of 17 give 38 and so 64, rows of 40 give 84.
    EXPECT_EQ(window->height(), std::max(64, 2 * row + 4));

    const QFontMetricsF fm(window->lbOption()->font());
    // Growing the text until it measures at least 200 aims between the two width limits; three
    // copies then measure about 600 and pass the upper one.
    Text mid(1, U'm');
    while (fm.horizontalAdvance(TextUtil::toQString(mid)) < 200)
        mid += U'm';
    window->Display(U"m", {U"m1", mid});
    EXPECT_EQ(window->width(), static_cast<int>(std::ceil(fm.horizontalAdvance(TextUtil::toQString(mid)))));
    // Too wide is cut to 300; an option past the first 100 is not measured.
    window->Display(U"m", {mid + mid + mid, U"m"});
    EXPECT_EQ(window->width(), FTAutoCompleteWindow::MaximumWidth);
    // The wide option stands at index 100, just past the measured ones, so the width falls back to
    // the minimum.
    std::vector<Text> many(100, U"m");
    many.push_back(mid);
    window->Display(U"m", many);
    EXPECT_EQ(window->width(), FTAutoCompleteWindow::MinimumWidth);
    // Never higher than the view.
    EXPECT_EQ(window->height(), view->height());
}

} // namespace
