// The background spell check: a pass over several paragraphs on the event
// loop, one paragraph per tick, marking what the view's handler answers.

#include "ParagraphFixture.h"
#include "common/FixedMetrics.h"
#include "platform/system/ErrorReport.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraphCounts.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/document/FTSpellCheckTimer.h"
#include "textengine/core/FTSpellCheckWord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <stdexcept>
#include <string>
#include <vector>

class FTSpellCheckTimerTest : public ParagraphFixture {
protected:
    FTSpellCheckTimerTest()
    {
        // Every word that begins with "x" is misspelled.
        view->spellCheckParagraph = [this](const Text& text) {
            checked.push_back(TextUtil::toUtf8(text));
            if (text == failOn)
                throw std::runtime_error("checker failed");
            std::vector<FTSpellCheckWord> words;
            for (size_t i = 0; i < text.size(); ++i)
                if (text[i] == U'x' && (i == 0 || text[i - 1] == U' ')) {
                    size_t end = text.find(U' ', i);
                    if (end == Text::npos)
                        end = text.size();
                    words.emplace_back(int32_t(i + 1), int32_t(end));
                }
            return words;
        };
    }
    std::shared_ptr<FTParagraph> add(const Text& text)
    {
        auto p = paragraphOf({run(text)}, doc->getParagraphCount());
        doc->addParagraph(p);
        return p;
    }
    static bool runPass(FTBaseTimer& timer)
    {
        timer.restart();
        QElapsedTimer clock;
        clock.start();
        while (timer.mode() != Timer::Mode::Off && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return timer.mode() == Timer::Mode::Off;
    }
    static bool marked(const FTParagraph& p, const Text& word)
    {
        for (int32_t i = 0; i < p.getItemCount(); ++i)
            if (const auto* run = dynamic_cast<const FTStyleRun*>(p.getItem(i).get()))
                if (run->getText(false) == word)
                    return run->misspelled;
        return false;
    }

    std::vector<std::string> checked;
    Text failOn;
};

TEST_F(FTSpellCheckTimerTest, APassChecksEveryParagraphInOrder)
{
    auto a = add(U"good xbad good");
    auto b = add(U"");
    auto c = add(U"xone and xtwo");
    FTSpellCheckTimer timer(doc);
    EXPECT_EQ(timer.period(), 1);
    EXPECT_EQ(timer.mode(), Timer::Mode::Off) << "a new timer waits for a pass to be asked for";

    ASSERT_TRUE(runPass(timer));
    // The empty paragraph is passed over without asking the view.
    EXPECT_EQ(checked, (std::vector<std::string>{"good xbad good", "xone and xtwo"}));
    EXPECT_TRUE(marked(*a, U"xbad"));
    EXPECT_FALSE(marked(*a, U" good"));
    EXPECT_TRUE(marked(*c, U"xone"));
    EXPECT_TRUE(marked(*c, U"xtwo"));
}

TEST_F(FTSpellCheckTimerTest, AParagraphWhoseCheckFailsDoesNotStopThePass)
{
    add(U"xa");
    add(U"fails here");
    auto last = add(U"xc");
    failOn = U"fails here";
    std::vector<std::string> reports;
    ScopedFailureHandler hook(
        [&](const std::string& message, const char* where) { reports.push_back(std::string(where) + ": " + message); });
    FTSpellCheckTimer timer(doc);
    ASSERT_TRUE(runPass(timer));
    EXPECT_EQ(checked, (std::vector<std::string>{"xa", "fails here", "xc"}));
    EXPECT_TRUE(marked(*last, U"xc"));
    EXPECT_EQ(reports, (std::vector<std::string>{"the background spell check: checker failed"}));
}

// A view whose owner keeps a version of its spelling answers.
class VersionedSpellingView : public FormattedText {
public:
    std::optional<uint64_t> spellCheckVersion() const override { return version; }
    uint64_t version = 1;
};

// A document at rest is not checked over and over: a pass runs only for
// paragraphs whose text or dictionaries changed since their last check, and
// marks that stand as answered are left alone, so nothing is composed again.
class FTSpellCheckAtRestTest : public FTSpellCheckTimerTest {
protected:
    FTSpellCheckAtRestTest()
    {
        auto own = std::make_unique<VersionedSpellingView>();
        own->setDefaultFont(U"Liberation Sans");
        own->setDefaultFontSize(12);
        own->spellCheckParagraph = view->spellCheckParagraph;
        versioned = own.get();
        doc = std::make_shared<FTDocument>(own.get());
        own->setDoc(doc);
        view = std::move(own);
    }
    // Asks the document for a background pass and runs it to its end.
    bool backgroundPass()
    {
        doc->checkSpelling(true);
        FTSpellCheckTimer* timer = doc->getSpellCheckTimer();
        QElapsedTimer clock;
        clock.start();
        while (timer->mode() != Timer::Mode::Off && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return timer->mode() == Timer::Mode::Off;
    }

    VersionedSpellingView* versioned = nullptr;
};

TEST_F(FTSpellCheckAtRestTest, OnlyChangedTextOrDictionariesAreCheckedAgain)
{
    auto a = add(U"good xbad good");
    auto b = add(U"plain words");
    ASSERT_TRUE(backgroundPass());
    EXPECT_EQ(checked, (std::vector<std::string>{"good xbad good", "plain words"}));
    EXPECT_TRUE(marked(*a, U"xbad"));
    doc->compose();
    EXPECT_TRUE(a->isSpellCheckCurrent());

    // Nothing changed: no pass starts, nothing is asked, nothing composed.
    checked.clear();
    const uint64_t compositions = FTDocument::compositionCount();
    doc->checkSpelling(true);
    EXPECT_EQ(doc->getSpellCheckTimer()->mode(), Timer::Mode::Off);
    ASSERT_TRUE(backgroundPass());
    doc->compose();
    EXPECT_TRUE(checked.empty());
    EXPECT_EQ(FTDocument::compositionCount(), compositions + 1) << "only the compose call of the test";
    EXPECT_FALSE(doc->hasDirtyParagraphs());

    // A changed paragraph is checked again, the other is not.
    b->insertString(0, U"xnew ");
    doc->compose();
    ASSERT_TRUE(backgroundPass());
    EXPECT_EQ(checked, (std::vector<std::string>{"xnew plain words"}));
    EXPECT_TRUE(marked(*b, U"xnew"));

    // Another dictionary (a word learned): every paragraph is checked again;
    // the mark the new answer drops goes, and that paragraph is laid out anew.
    doc->compose();
    checked.clear();
    versioned->version = 2;
    view->spellCheckParagraph = [this](const Text& text) {
        checked.push_back(TextUtil::toUtf8(text));
        return std::vector<FTSpellCheckWord>{};
    };
    ASSERT_TRUE(backgroundPass());
    EXPECT_EQ(checked.size(), 2u);
    EXPECT_FALSE(marked(*a, U"xbad"));
    EXPECT_TRUE(a->isDirty()) << "the underline goes at once";
}

TEST_F(FTSpellCheckAtRestTest, AnUnchangedAnswerLeavesTheParagraphAsItIs)
{
    auto a = add(U"one xtwo three");
    a->spellCheckParagraph(false);
    ASSERT_TRUE(marked(*a, U"xtwo"));
    doc->compose();
    const int32_t items = a->getItemCount();
    a->spellCheckParagraph(true);
    EXPECT_FALSE(a->isDirty()) << "marks that stand are not set again";
    EXPECT_EQ(a->getItemCount(), items);
    EXPECT_TRUE(marked(*a, U"xtwo"));
}

// An undo (or a paste of the same text) puts runs back without the marks
// their check left: the text is the one checked, yet the paragraph is checked
// again and its marks come back.
TEST_F(FTSpellCheckAtRestTest, RunsPutBackWithoutTheirMarksAreCheckedAgain)
{
    add(U"a first line");
    auto a = add(U"good xbad good");
    ASSERT_TRUE(backgroundPass());
    ASSERT_TRUE(marked(*a, U"xbad"));
    doc->compose();
    ASSERT_TRUE(a->isSpellCheckCurrent());

    // The items as an undo puts them back: read from the paragraph's XML.
    const std::string xml = doc->getXML(FTInsertionOffset(doc, 1, 0, false), FTInsertionOffset(doc, 1, 14, false));
    doc->selectSegment(1, 0, 1, 14);
    doc->deleteSelected();
    doc->insertXml(xml, true, true);
    ASSERT_EQ(doc->getParagraph(1), a);
    ASSERT_EQ(a->getText(true), Text(U"good xbad good"));
    ASSERT_FALSE(marked(*a, U"xbad"));
    EXPECT_FALSE(a->isSpellCheckCurrent());

    checked.clear();
    doc->compose();
    ASSERT_TRUE(backgroundPass());
    EXPECT_EQ(checked, std::vector<std::string>{"good xbad good"});
    EXPECT_TRUE(marked(*a, U"xbad"));
    EXPECT_TRUE(a->isSpellCheckCurrent());
}

// The editor's spell-check tick on a document at rest asks no paragraph for
// its text, at any length: which paragraphs are stale is known from their
// compositions. An edit then has the next pass ask for the edited
// paragraph's text alone, not for every paragraph's.
TEST_F(FTSpellCheckAtRestTest, AnIdleTickAsksNoParagraphForItsText)
{
    struct Size {
        int paragraphs;
        bool inBackground;  // checked by the background pass, else all at once
    };
    for (const Size size : {Size{12, true}, Size{3000, false}}) {
        SCOPED_TRACE(size.paragraphs);
        while (doc->getParagraphCount() < size.paragraphs)
            add(doc->getParagraphCount() % 7 == 3 ? U"one xbad word" : U"plain good words");
        doc->compose();
        if (size.inBackground)
            ASSERT_TRUE(backgroundPass());
        else
            doc->checkSpelling(false);
        doc->compose();
        ASSERT_TRUE(marked(*doc->getParagraph(3), U"xbad"));

        checked.clear();
        const uint64_t texts = FTParagraphCounts::spellCheckTexts;
        for (int tick = 0; tick < 3; ++tick)
            doc->checkSpelling(true);
        EXPECT_EQ(FTParagraphCounts::spellCheckTexts, texts);
        EXPECT_EQ(doc->getSpellCheckTimer()->mode(), Timer::Mode::Off);
        EXPECT_TRUE(checked.empty());
    }

    doc->getParagraph(1500)->insertString(0, U"xnew ");
    doc->compose();
    const uint64_t texts = FTParagraphCounts::spellCheckTexts;
    ASSERT_TRUE(backgroundPass());
    EXPECT_EQ(checked, (std::vector<std::string>{"xnew plain good words"}));
    EXPECT_TRUE(marked(*doc->getParagraph(1500), U"xnew"));
    EXPECT_LT(FTParagraphCounts::spellCheckTexts - texts, 10u) << "not one per paragraph";
}

namespace {

// An opened view laid out as the script editor shows its text, whose owner
// marks every word that begins with "x".
class OpenSpellingView : public FormattedText {
public:
    std::optional<uint64_t> spellCheckVersion() const override { return 1; }

protected:
    std::vector<FTSpellCheckWord> raiseSpellCheckParagraph(const Text& text) override
    {
        std::vector<FTSpellCheckWord> words;
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == U'x' && (i == 0 || text[i - 1] == U' '))
                words.emplace_back(int32_t(i + 1), int32_t(std::min(text.find(U' ', i), text.size())));
        return words;
    }
};

} // namespace

// The background pass's redraws lay out again only the paragraphs whose
// marks changed: the others keep their lines and their slices, and the page
// is not filled anew. A few marks at a time, and marks in every paragraph,
// hundreds for each redraw (a long script's first pass): a redraw that
// placed the whole script again stalled the window for as long as that took.
TEST(FTSpellCheckRedrawTest, ARedrawLaysOutAndPlacesOnlyTheParagraphsWhoseMarksChanged)
{
    struct Case {
        const char* name;
        int paragraphs;
        int markedEvery;  // one paragraph in so many gets a mark
    };
    for (const Case c : {Case{"AFewMarks", 150, 10}, Case{"MarksInEveryParagraph", 1200, 1}}) {
        SCOPED_TRACE(c.name);
        FixedMetricsScope metrics;
        OpenSpellingView view;
        view.resize(400, 300);
        view.setDefaultFont(U"Liberation Sans");
        view.setDefaultFontSize(12);
        view.Mode = 2;  // edit view, as the editor lays its text out
        view.openControl();
        const std::shared_ptr<FTDocument> doc = view.getDoc();
        const auto marks = [&c](int32_t i) { return i > 0 && (i - 1) % c.markedEvery == c.markedEvery / 2; };
        for (int i = 0; i < c.paragraphs; ++i) {
            auto p = std::make_shared<FTParagraph>(&view, doc->getParagraphCount());
            auto r = std::make_shared<FTStyleRun>(&view, marks(doc->getParagraphCount()) ? Text(U"a xbad line")
                                                                                          : Text(U"a good line"),
                                                  true, -1);
            r->updateWithStyle(doc->getDefaultParagraphStyle().get());
            p->addObjectFast(r);
            p->updatePositions(true);
            doc->addParagraph(p);
            p->makeDirty();
        }
        view.updateFull();
        const std::shared_ptr<FTPage> page = doc->getPage(0);
        ASSERT_EQ(page->getParagraphCount(), doc->getParagraphCount());
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < page->getParagraphCount(); ++i)
            ids.push_back(page->normalSliceId(*doc->getParagraph(i)));

        const uint64_t compositions = FTParagraphCounts::lineCompositions;
        const uint64_t placed = FTDocument::placedParagraphCount();
        const uint64_t redraws = FTDocument::compositionCount();
        doc->checkSpelling(true);
        FTSpellCheckTimer* timer = doc->getSpellCheckTimer();
        QElapsedTimer clock;
        clock.start();
        while (timer->mode() != Timer::Mode::Off && clock.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_EQ(timer->mode(), Timer::Mode::Off);

        int32_t changed = 0;
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i) {
            const std::shared_ptr<FTParagraph> p = doc->getParagraph(i);
            changed += marks(i) ? 1 : 0;
            EXPECT_EQ(page->normalSliceId(*p) != ids[static_cast<size_t>(i)], marks(i)) << i;
            EXPECT_FALSE(p->isDirty()) << i;
        }
        EXPECT_EQ(changed, c.paragraphs / c.markedEvery);
        EXPECT_EQ(FTParagraphCounts::lineCompositions - compositions, static_cast<uint64_t>(changed));
        // Each paragraph whose marks changed was placed once, by the redraw
        // after its check, and no other paragraph was placed at all.
        EXPECT_GE(FTDocument::compositionCount() - redraws, 1u);
        EXPECT_EQ(FTDocument::placedParagraphCount() - placed, static_cast<uint64_t>(changed));
        EXPECT_EQ(doc->getPage(0), page) << "the page is not filled anew";
        // Where the slices stand is where laying the whole text out puts them.
        std::vector<double> ys;
        for (int32_t i = 0; i < page->getParagraphCount(); ++i)
            ys.push_back(page->getParagraph(i)->getYPosition());
        const int32_t inPlace = doc->getPageHeightLength();
        view.updateFull();
        EXPECT_EQ(doc->getPageHeightLength(), inPlace);
        for (int32_t i = 0; i < doc->getPage(0)->getParagraphCount(); ++i)
            EXPECT_EQ(doc->getPage(0)->getParagraph(i)->getYPosition(), ys[static_cast<size_t>(i)]) << i;
    }
}
