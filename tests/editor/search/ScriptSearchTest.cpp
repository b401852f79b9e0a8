#include "SearchFixture.h"

#include "app/scripts/ScriptLoad.h"
#include "editor/search/SearchText.h"
#include "platform/system/WorkPulse.h"
#include "textengine/items/FTObject.h"
#include "textengine/undo/FTCUndoManager.h"

#include <QElapsedTimer>
#include <QProgressDialog>

#include <algorithm>
#include <stdexcept>

namespace {

struct FindCase {
    const char* name;
    Text text;
    // The selection before the search; a caret when the two ends are equal
    // and selectBefore is false.
    int32_t p1, o1, p2, o2;
    bool selectBefore;
    Text term;
    bool found;
    std::string after;
};

class FindNextCases : public SearchFixture, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindNextCases, SelectsTheOccurrenceOrChangesNothing)
{
    const FindCase& c = GetParam();
    setText(c.text);
    if (c.selectBefore)
        select(c.p1, c.o1, c.p2, c.o2);
    else
        caretAt(c.p1, c.o1);
    const std::string before = where();
    EXPECT_EQ(search.FindNext(c.term), c.found);
    EXPECT_EQ(where(), c.found ? c.after : before);
    EXPECT_EQ(text(), c.text);
    if (c.found) {
        // The caret stands at the start of the occurrence, inside the selection.
        FTInsertionOffset s = FTInsertionOffset::unset(doc());
        FTInsertionOffset e = FTInsertionOffset::unset(doc());
        doc()->getSelectionRange(s, e);
        EXPECT_EQ(doc()->getInsertionOffset().operator_compare(&s), 0);
    }
}

const FindCase kFindCases[] = {
    {"AfterTheCaretNotTheFirstInTheDocument", U"cat dog cat", 0, 5, 0, 5, false, U"cat", true, "0.8-0.11"},
    {"WrapsOnceToTheFirst", U"cat dog cat", 0, 11, 0, 11, false, U"cat", true, "0.0-0.3"},
    {"SingleOccurrenceFoundAgain", U"one word here", 0, 4, 0, 8, true, U"word", true, "0.4-0.8"},
    // The search starts inside an occurrence: coming round it finds that one.
    {"CaretInsideTheOnlyOccurrence", U"a word", 0, 4, 0, 4, false, U"word", true, "0.2-0.6"},
    {"AcrossTheSearchStartIsFound", U"abcdef", 0, 3, 0, 3, false, U"cdef", true, "0.2-0.6"},
    {"SelectionEndingInsideTheOnlyOccurrence", U"one word", 0, 0, 0, 6, true, U"word", true, "0.4-0.8"},
    {"InsideTheLastOfTwoFindsTheFirst", U"word, word", 0, 8, 0, 8, false, U"word", true, "0.0-0.4"},
    {"MissKeepsTheSelection", U"hello there", 0, 1, 0, 3, true, U"xyz", false, ""},
    {"MixedCase", U"The WORD is here", 0, 0, 0, 0, false, U"word", true, "0.4-0.8"},
    {"CaseOutsideLatin", U"Gr\u00f6\u00dfe \u00c4RGER \u0414\u041e\u041c", 0, 0, 0, 0, false, U"\u00e4rger \u0434\u043e\u043c",
     true, "0.6-0.15"},
    {"SharpSNeverBecomesSs", U"Stra\u00dfe", 0, 0, 0, 0, false, U"strasse", false, ""},
    {"SharpSMatchesItself", U"STRA\u00dfE", 0, 0, 0, 0, false, U"stra\u00dfe", true, "0.0-0.6"},
    {"EmojiCountsOnePosition", U"\U0001F600 cat", 0, 0, 0, 0, false, U"CAT", true, "0.2-0.5"},
    {"InALaterParagraph", U"alpha\rbeta gamma", 0, 2, 0, 2, false, U"gamma", true, "1.5-1.10"},
    {"NeverAcrossAParagraphBreak", U"alpha\rbeta", 0, 0, 0, 0, false, U"ab", false, ""},
    {"TabReadsAsATab", U"a\tb", 0, 0, 0, 0, false, U"a\tb", true, "0.0-0.3"},
};

INSTANTIATE_TEST_SUITE_P(Search, FindNextCases, ::testing::ValuesIn(kFindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchFixture, APictureReadsAsASpace)
{
    setTextAroundPicture(U"a", U"b");
    EXPECT_TRUE(search.FindNext(U"a b"));
    EXPECT_EQ(where(), "0.0-0.3");
}

TEST_F(SearchFixture, FindNextWalksEveryOccurrenceThenWraps)
{
    setText(U"one\rcat and CAT\rno\rcAt");
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(search.FindNext(U"cat"));
        seen.push_back(where());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1.0-1.3", "1.8-1.11", "3.0-3.3", "1.0-1.3"}));
}

TEST_F(SearchFixture, FindLimitsTheSearchToTheRange)
{
    setText(U"xx ab\rab yy");
    const auto d = doc();
    // Ends at or before 'to': the occurrence ending exactly there counts,
    // one ending after it does not.
    FTInsertionOffset hit = clsScriptSearch::Find(d, FTInsertionOffset(d, 0, 1, true), FTInsertionOffset(d, 0, 5, false), U"ab");
    EXPECT_EQ(hit.paragraph, 0);
    EXPECT_EQ(hit.offset, 3);
    const FTInsertionOffset to(d, 0, 4, false);
    EXPECT_EQ(clsScriptSearch::Find(d, FTInsertionOffset(d, 0, 0, true), to, U"ab").operator_compare(&to), 0);
    // A 'to' past its paragraph's end reads the whole paragraph.
    hit = clsScriptSearch::Find(d, FTInsertionOffset(d, 1, 0, true), FTInsertionOffset(d, 1, 99, false), U"yy");
    EXPECT_EQ(hit.offset, 3);
}

TEST(SearchText, FoldingKeepsTheLength)
{
    for (const Text& t : {Text(U"Stra\u00dfe"), Text(U"\u0130stanbul"), Text(U"\uFB01ne"), Text(U"\U0001F600A\U00010400")}) {
        EXPECT_EQ(SearchText::Fold(t).size(), t.size());
    }
    EXPECT_EQ(SearchText::Fold(U"\U00010400"), Text(U"\U00010428"));  // Deseret: outside the BMP
    EXPECT_TRUE(SearchText::EqualsWithoutCase(U"Word", U"wORD"));
    EXPECT_FALSE(SearchText::EqualsWithoutCase(U"words", U"word"));
    EXPECT_EQ(SearchText::FindFolded(U"abcabc", U"", 0, 6), Text::npos);
}

// --- replacing ---------------------------------------------------------------------

struct ReplaceAllCase {
    const char* name;
    Text text;
    Text term;
    Text replacement;
    int32_t count;
    Text after;
};

class ReplaceAllCases : public SearchFixture, public ::testing::WithParamInterface<ReplaceAllCase> {};

TEST_P(ReplaceAllCases, ReplacesEachOccurrenceOnceAndStops)
{
    const ReplaceAllCase& c = GetParam();
    setText(c.text);
    view->getUndoManager()->saveTyping(U"z", doc()->getInsertionOffset());  // a step in the history
    ASSERT_TRUE(view->getUndoManager()->canUndo());
    select(0, 0, 0, 1);
    const std::string before = doc()->getXML();
    EXPECT_EQ(search.ReplaceAll(c.term, c.replacement), c.count);
    EXPECT_EQ(text(), c.after);
    EXPECT_FALSE(doc()->isSelected());
    // Anything replaced: one undo step on top of the history, and the script
    // is marked modified; nothing replaced: both stay as they were.
    FTCUndoManager* undo = view->getUndoManager();
    EXPECT_EQ(modifiedMarks, c.count > 0 ? 1 : 0);
    EXPECT_EQ(undo->getUndoCount(), c.count > 0 ? 2 : 1);
    if (c.count == 0)
        return;
    // Undo brings back exactly what was there; redo replaces again.
    EXPECT_EQ(undo->getUndoName(), U"Replace All");
    const std::string after = doc()->getXML();
    undo->undo();
    EXPECT_EQ(text(), c.text);
    EXPECT_EQ(doc()->getXML(), before);
    EXPECT_EQ(undo->getUndoCount(), 1);
    undo->redo();
    EXPECT_EQ(text(), c.after);
    EXPECT_EQ(doc()->getXML(), after);
}

const ReplaceAllCase kReplaceAllCases[] = {
    {"LongerReplacementHoldingTheTerm", U"cat cat", U"cat", U"cats", 2, U"cats cats"},
    {"EmptyReplacementDoesNotSearchWhatClosesUp", U"aabb", U"ab", U"", 1, U"ab"},
    {"ReplacementHoldingTheTermTwice", U"x cat y", U"CAT", U"cat cat", 1, U"x cat cat y"},
    {"CarriageReturnStartsAParagraph", U"a cat b cat", U"cat", U"\rdog\r", 2, U"a \rdog\r b \rdog\r"},
    {"ReplacementEndingInTheTermAfterAParagraph", U"cat cat", U"cat", U"x\rcat", 2, U"x\rcat x\rcat"},
    {"ReplacementLosingControlCharacters", U"cat cat", U"cat", U"\x01\x02" U"cat", 2, U"cat cat"},
    {"EmojiReplacement", U"cat, cat!", U"cat", U"\U0001F431cat", 2, U"\U0001F431cat, \U0001F431cat!"},
    {"EmojiTerm", U"\U0001F600a\U0001F600", U"\U0001F600", U"b", 2, U"bab"},
    {"AcrossParagraphs", U"cat\rthe cat\rCat", U"cat", U"dog", 3, U"dog\rthe dog\rdog"},
    {"NoOccurrence", U"hello", U"cat", U"dog", 0, U"hello"},
};

INSTANTIATE_TEST_SUITE_P(Search, ReplaceAllCases, ::testing::ValuesIn(kReplaceAllCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What Replace All costs follows its hits: the paragraphs the marks of the
// changed text visit per replacement stay the same when the script and its
// hits grow tenfold (each replacement once walked the whole script, and the
// marks of every paragraph replaced in before it). The text replaced and its
// one undo step are as ever.
TEST_F(SearchFixture, ReplaceAllVisitsPerHitDoNotGrowWithTheScript)
{
    view->SpellCheckWhileTyping = true;
    const auto visitsPerHit = [&](int paragraphs) {
        Text script;
        Text expected;
        for (int p = 0; p < paragraphs; ++p) {
            const Text separator = p > 0 ? U"\r" : U"";
            script += separator + (p % 4 == 0 ? U"a cat here" : U"plain words");
            expected += separator + (p % 4 == 0 ? U"a dog here" : U"plain words");
        }
        setText(script);
        const uint64_t before = FTDocument::dirtyScanVisitCount();
        const int32_t hits = search.ReplaceAll(U"cat", U"dog");
        const uint64_t visits = FTDocument::dirtyScanVisitCount() - before;
        EXPECT_EQ(hits, paragraphs / 4);
        EXPECT_EQ(text(), expected);
        EXPECT_FALSE(doc()->hasDirtyParagraphs()) << "laid out once at the end";
        EXPECT_EQ(view->getUndoManager()->getUndoCount(), 1);
        view->getUndoManager()->undo();
        EXPECT_EQ(text(), script);
        return static_cast<double>(visits) / std::max(hits, 1);
    };
    const double small = visitsPerHit(400);
    const double large = visitsPerHit(4000);
    EXPECT_LE(large, small + 1.0) << "small " << small << ", large " << large;
    // One walk over the script and one over the paragraphs replaced in.
    EXPECT_LE(large, 6.0);
}

namespace {

// A document that, at its third replacement, either fails (the occurrence
// deleted, its replacement not inserted: an exception out of the middle of a
// replacement) or goes on as long work does until Replace All's progress
// window shows, and then presses its Cancel, as a user would. From then on
// each replacement takes a millisecond, as on a slow machine, so that the
// work hears of the Cancel at its next pause long before it has replaced
// everything.
class StoppingDocument : public FTDocument {
public:
    using FTDocument::FTDocument;
    void insertString(const Text& text, const FTCharacterStyle* style) override
    {
        if (failInstead && inserted + 1 == stopAt)
            throw std::runtime_error("the replacement failed");
        FTDocument::insertString(text, style);
        ++inserted;
        if (inserted > stopAt) {
            QElapsedTimer slow;
            slow.start();
            while (slow.nsecsElapsed() < 1000000) {
            }
        }
        if (inserted != stopAt)
            return;
        QElapsedTimer waited;
        waited.start();
        try {
            // The ticks let the event loop run and show the window; once
            // Cancel is pressed, the next pause of the work hears of it.
            while (waited.elapsed() < 20000) {
                WorkPulse::tick();
                QProgressDialog* window = ScriptLoad::progressWindow();
                if (window && window->isVisible() && !window->wasCanceled()) {
                    title = window->windowTitle();
                    window->cancel();
                }
            }
        } catch (const WorkPulse::Cancelled&) {
        }
    }

    bool failInstead = false;
    int inserted = 0;
    int stopAt = 3;
    QString title;
};

} // namespace

// Whatever ends Replace All part way, a Cancel in its progress window
// (between two replacements) or a failure inside a replacement, what was
// replaced is one "Replace All" step: undo gives the text back exactly,
// redo the changed text, and the script is marked modified (its window
// asks before it closes). The failure reaches the caller afterwards.
TEST(ReplaceAllStoppedTest, WhatWasReplacedIsOneUndoStepAndTheScriptIsChanged)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "a failure part way" : "Cancel part way");
        FixedMetricsScope metrics;
        FormattedText view;
        view.resize(500, 300);
        view.setDefaultFont(U"Liberation Sans");
        view.setDefaultFontSize(12);
        std::shared_ptr<StoppingDocument> document;
        view.NewDocument = [&] {
            document = std::make_shared<StoppingDocument>(&view);
            document->failInstead = fails;
            return document;
        };
        view.openControl();
        constexpr int kParagraphs = 400;
        Text script;
        for (int p = 0; p < kParagraphs; ++p)
            script.append(p > 0 ? U"\r" : U"").append(U"a cat here");
        view.setText(script);
        ASSERT_EQ(view.getDoc(), document);
        int modifiedMarks = 0;
        clsScriptSearch search{{[&] { return &view; }, [&] { ++modifiedMarks; }, {}}};

        int32_t replaced = -1;
        int32_t found = -1;
        if (fails)
            EXPECT_THROW(search.ReplaceAll(U"cat", U"dog", &found), std::runtime_error);
        else
            replaced = search.ReplaceAll(U"cat", U"dog", &found);
        // How many there were, however far it came.
        EXPECT_EQ(found, kParagraphs);
        // Whole replacements first, then (after a failure) the occurrence
        // deleted and not replaced, then the others as they were.
        const int whole = fails ? document->stopAt - 1 : replaced;
        if (!fails) {
            EXPECT_EQ(document->title, QStringLiteral("Replace All"));
            EXPECT_GE(replaced, 3);
            EXPECT_LT(replaced, kParagraphs);
        }
        Text expected;
        for (int p = 0; p < kParagraphs; ++p)
            expected.append(p > 0 ? U"\r" : U"")
                .append(p < whole ? U"a dog here" : fails && p == whole ? U"a  here" : U"a cat here");
        const Text changed = document->getText();
        EXPECT_EQ(changed, expected);
        EXPECT_GE(modifiedMarks, 1) << "the script is changed";
        EXPECT_FALSE(document->hasDirtyParagraphs()) << "what was replaced is laid out";
        QProgressDialog* window = ScriptLoad::progressWindow();
        EXPECT_TRUE(!window || !window->isVisible()) << "the progress window closes";

        FTCUndoManager* undo = view.getUndoManager();
        ASSERT_EQ(undo->getUndoCount(), 1);
        EXPECT_EQ(undo->getUndoName(), U"Replace All");
        undo->undo();
        EXPECT_EQ(document->getText(), script) << "undo gives the text back exactly";
        EXPECT_EQ(undo->getUndoCount(), 0);
        ASSERT_TRUE(undo->isRedoable());
        undo->redo();
        EXPECT_EQ(document->getText(), changed) << "redo gives the changed text";
    }
}

TEST_F(SearchFixture, ReplaceAllLeavesTheCaretAfterTheLastReplacement)
{
    setText(U"one cat\rtwo cat three");
    EXPECT_EQ(search.ReplaceAll(U"cat", U"x\ry"), 2);
    EXPECT_EQ(text(), U"one x\ry\rtwo x\ry three");
    EXPECT_EQ(where(), "caret 3.1");
}

TEST_F(SearchFixture, ReplaceChangesOnlyAMatchingSelection)
{
    setText(U"a Word here");
    // Differs from the term: nothing at all.
    select(0, 2, 0, 5);
    search.Replace(U"word", U"X");
    EXPECT_EQ(text(), U"a Word here");
    EXPECT_EQ(where(), "0.2-0.5");
    // No selection: nothing.
    caretAt(0, 2);
    search.Replace(U"word", U"X");
    EXPECT_EQ(text(), U"a Word here");
    EXPECT_FALSE(view->getUndoManager()->canUndo());

    // Reads as the term without case: replaced, caret after it, nothing selected.
    select(0, 2, 0, 6);
    search.Replace(U"word", U"thing");
    EXPECT_EQ(text(), U"a thing here");
    EXPECT_EQ(where(), "caret 0.7");
}

TEST_F(SearchFixture, UndoAfterReplaceGivesTheOldText)
{
    struct Step {
        Text replacement;
        Text after;
        std::string caret;
    };
    for (const Step& s : {Step{U"dog", U"my dog sat", "caret 0.6"}, Step{U"", U"my  sat", "caret 0.3"},
                          Step{U"big\rdog", U"my big\rdog sat", "caret 1.3"}}) {
        SCOPED_TRACE(std::string(s.caret));
        setText(U"my cat sat");
        select(0, 3, 0, 6);
        search.Replace(U"cat", s.replacement);
        EXPECT_EQ(text(), s.after);
        EXPECT_EQ(where(), s.caret);
        FTCUndoManager* undo = view->getUndoManager();
        ASSERT_TRUE(undo->canUndo());
        EXPECT_EQ(undo->getUndoName(), U"Paste");
        undo->undo();
        EXPECT_EQ(text(), U"my cat sat");
        undo->redo();
        EXPECT_EQ(text(), s.after);
    }
}

TEST_F(SearchFixture, UndoOfAnEarlierStepAfterReplaceKeepsTheText)
{
    setText(U"aa cat bb");
    caretAt(0, 9);
    view->InsertTextWithUndo(U" end");
    select(0, 3, 0, 6);
    search.Replace(U"cat", U"lion");
    EXPECT_EQ(text(), U"aa lion bb end");
    FTCUndoManager* undo = view->getUndoManager();
    undo->undo();
    undo->undo();
    EXPECT_EQ(text(), U"aa cat bb");
}

TEST_F(SearchFixture, ReplaceAndFindSelectsTheNextOccurrence)
{
    setText(U"cat cat cat");
    ASSERT_TRUE(search.FindNext(U"cat"));
    ASSERT_EQ(where(), "0.0-0.3");
    EXPECT_TRUE(search.ReplaceAndFind(U"cat", U"cats"));
    EXPECT_EQ(text(), U"cats cat cat");
    EXPECT_EQ(where(), "0.5-0.8");
    // A selection that is not the term: nothing replaced, the search starts
    // at its end.
    select(0, 0, 0, 2);
    EXPECT_TRUE(search.ReplaceAndFind(U"cat", U"x"));
    EXPECT_EQ(text(), U"cats cat cat");
    EXPECT_EQ(where(), "0.5-0.8");
    // The last one replaced, then nothing left after wrapping: false.
    setText(U"cat");
    select(0, 0, 0, 3);
    EXPECT_FALSE(search.ReplaceAndFind(U"cat", U"dog"));
    EXPECT_EQ(text(), U"dog");
}

TEST_F(SearchFixture, ColorAllKeepsTheSelectionAndRedrawsOnlyWhenItColoured)
{
    setText(U"red and RED\rnothing");
    view->update(true, true);
    int drawnLines = 0;
    view->DrawLine = [&](FTParagraphProxy*, FTLine&, Graphics&, bool, int32_t, int32_t, double, double, int32_t,
                         int32_t, int32_t, bool, double) { ++drawnLines; };
    select(1, 1, 1, 4);
    const std::string xmlBefore = doc()->getXML();
    EXPECT_EQ(search.ColorAll(U"blue", Color(0x0000FF)), 0);
    EXPECT_EQ(doc()->getXML(), xmlBefore);
    EXPECT_EQ(modifiedMarks, 0);
    EXPECT_EQ(drawnLines, 0);

    EXPECT_EQ(search.ColorAll(U"red", Color(0xFF0000)), 2);
    EXPECT_GT(drawnLines, 0);
    EXPECT_EQ(where(), "1.1-1.4");
    EXPECT_EQ(modifiedMarks, 1);
    EXPECT_EQ(text(), U"red and RED\rnothing");
    const auto colourBefore = [&](int32_t paragraph, int32_t offset) {
        const auto item = doc()->getObjectAtOffset(FTInsertionOffset(doc(), paragraph, offset, false));
        return item ? item->textColor.rgb : 0xBADu;
    };
    EXPECT_EQ(colourBefore(0, 1), 0xFF0000u);
    EXPECT_EQ(colourBefore(0, 3), 0xFF0000u);
    EXPECT_EQ(colourBefore(0, 4), 0x000000u);
    EXPECT_EQ(colourBefore(0, 9), 0xFF0000u);
    EXPECT_EQ(colourBefore(1, 1), 0x000000u);
}

// Undoing Replace All gives the text back with the first occurrence alone
// selected, never everything from the first to the last one (the next key
// would replace it all); redo leaves the caret after the last replacement.
TEST_F(SearchFixture, UndoOfReplaceAllSelectsOnlyTheFirstOccurrence)
{
    struct Case {
        const char* name;
        Text text;
        Text replacement;
        std::string afterUndo;
        std::string afterRedo;
    };
    const Case cases[] = {
        {"FirstAndLastLines", U"The cat sat.\rA middle line.\rThe end, cat", U"dog", "0.4-0.7", "caret 2.12"},
        {"LongerReplacement", U"cat\rcat cat", U"tigers", "0.0-0.3", "caret 1.13"},
        {"NewParagraphs", U"a cat b\rc cat", U"x\ry", "0.2-0.5", "caret 3.1"},
        {"Deleted", U"one cat\rtwo cat three", U"", "0.4-0.7", "caret 1.4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setText(c.text);
        caretAt(1, 1);
        ASSERT_GT(search.ReplaceAll(U"cat", c.replacement), 0);
        const Text replaced = text();
        FTCUndoManager* undo = view->getUndoManager();
        ASSERT_EQ(undo->getUndoName(), U"Replace All");
        undo->undo();
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(where(), c.afterUndo);
        undo->redo();
        EXPECT_EQ(text(), replaced);
        EXPECT_EQ(where(), c.afterRedo);
        undo->undo();
        // The next key replaces that one occurrence, nothing more.
        view->InsertTextWithUndo(U"X");
        Text expected = c.text;
        const std::size_t dot = c.afterUndo.find('.'), dash = c.afterUndo.find('-');
        const int32_t paragraph = std::stoi(c.afterUndo.substr(0, dot));
        std::size_t at = 0;
        for (int32_t i = 0; i < paragraph; ++i)
            at = expected.find(U'\r', at) + 1;
        at += std::stoul(c.afterUndo.substr(dot + 1, dash - dot - 1));
        expected.replace(at, 3, 1, U'X');
        EXPECT_EQ(text(), expected);
        undo->undo();
        EXPECT_EQ(text(), c.text);
    }
}

// Color All is one undo step "Color All": undo takes the colours back and
// only them, the older edits stay, and caret and selection are as they were.
TEST_F(SearchFixture, ColorAllIsOneUndoStepAfterTheOlderEdits)
{
    setText(U"red and RED\rnothing\rred again");
    caretAt(1, 7);
    view->InsertTextWithUndo(U" here");
    const std::string older = doc()->getXML();
    FTCUndoManager* undo = view->getUndoManager();
    const int32_t stepsBefore = undo->getUndoCount();
    select(1, 1, 1, 4);
    EXPECT_EQ(search.ColorAll(U"red", Color(0xFF0000)), 3);
    const std::string coloured = doc()->getXML();
    const auto colourAt = [&](int32_t paragraph, int32_t offset) {
        const auto item = doc()->getObjectAtOffset(FTInsertionOffset(doc(), paragraph, offset, false));
        return item ? item->textColor.rgb : 0xBADu;
    };
    ASSERT_EQ(colourAt(2, 1), 0xFF0000u);
    EXPECT_EQ(undo->getUndoCount(), stepsBefore + 1);
    EXPECT_EQ(undo->getUndoName(), U"Color All");

    undo->undo();
    EXPECT_EQ(doc()->getXML(), older);
    EXPECT_EQ(text(), U"red and RED\rnothing here\rred again");
    EXPECT_EQ(where(), "1.1-1.4");
    for (const auto& [paragraph, offset] : {std::pair{0, 1}, std::pair{0, 9}, std::pair{2, 1}})
        EXPECT_EQ(colourAt(paragraph, offset), 0x000000u) << paragraph << "." << offset;
    undo->redo();
    EXPECT_EQ(doc()->getXML(), coloured);
    EXPECT_EQ(where(), "1.1-1.4");
    // The step before it is the older edit's.
    undo->undo();
    undo->undo();
    EXPECT_EQ(text(), U"red and RED\rnothing\rred again");

    // No occurrence: no step.
    setText(U"plain");
    EXPECT_EQ(search.ColorAll(U"red", Color(0xFF0000)), 0);
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(SearchFixture, ViewWithoutADocumentFindsNothing)
{
    FormattedText bare;
    clsScriptSearch none{{[&] { return &bare; }, {}, {}}};
    EXPECT_FALSE(none.FindNext(U"x"));
    EXPECT_EQ(none.ReplaceAll(U"x", U"y"), 0);
    EXPECT_EQ(none.ColorAll(U"x", Color(0)), 0);
    none.Replace(U"x", U"y");
    clsScriptSearch noView{{}};
    EXPECT_FALSE(noView.FindNext(U"x"));
}

} // namespace
