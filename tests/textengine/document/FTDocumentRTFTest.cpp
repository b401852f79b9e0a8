// The document's RTF: export of the whole document and of a range, and the
// round trip through getRTF and setRTF.

#include "FtcRtfReaderFixture.h"

#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTTabStop.h"

#include <string>
#include <vector>

namespace {

// Returns only the stops not flagged isDefault, in paragraph order, so a comparison of two
// paragraphs is not decided by the default grid that buildScript gives both documents.
std::vector<double> ownStops(FTParagraph& p)
{
    std::vector<double> stops;
    for (const auto& stop : p.getTabStops())
        if (!stop->isDefault)
            stops.push_back(stop->getTabStop());
    return stops;
}

} // namespace

// Two documents in two views: the inherited doc is the source, and other reads the exported text.
// Checks on other therefore see only what the RTF carried across, not state left behind in doc.
class FTDocumentRTFTest : public FtcRtfReaderFixture {
protected:
    FTDocumentRTFTest()
    {
        other = newViewWithDocument(otherView, true);
        other->deleteAll();
    }

    void add(const std::shared_ptr<FTParagraph>& p) { doc->addParagraph(p); }

    // A centred bold title, mixed bold text with indents and a tab stop, a
    // coloured and a raised run, a link with an accented character, a
    // picture and a paragraph starting a new page.
    void buildScript()
    {
        // Tests address these paragraphs by index, so the order of the add calls matters: 0 title,
        // 1 mixed, 2 colour and raised, 3 link, 4 picture, 5 page break. Clearing first makes the
        // title paragraph 0.
        doc->clearParagraphs();
        doc->addDefaultTabStops(1, 0.5);
        other->addDefaultTabStops(1, 0.5);

        auto title = paragraphOf({bold(U"Opening Title")});
        title->setAlignment(2);
        add(title);

        // The range test counts on these lengths: "Plain and " fills offsets 0 to 10, "bold" 10 to
        // 14, and " words" ends at 20, before the tab.
        auto mixed = paragraphOf({run(U"Plain and "), bold(U"bold"), run(U" words"), tab(), run(U"after the tab")});
        mixed->setLeftMargin(0.5);
        mixed->setRightMargin(0.25);
        // Negative, so the first line hangs out to the left of the other lines: 0.5 - 0.25 = 0.25.
        mixed->setFirstIndent(-0.25);
        mixed->setBeforeSpace(0.125);
        mixed->setAfterSpace(0.25);
        mixed->setLineSpacing(1.5);
        mixed->addTabStop(1, 1.5);
        add(mixed);

        auto red = run(U"red words");
        red->changeColor(Color(0xC00000));
        auto raised = run(U"2");
        // The round-trip test expects this run to read back with scriptLevel 1.
        raised->changeStyle(5, true);
        add(paragraphOf({red, run(U" and E=mc"), raised}));

        auto linked = run(U"the café page");
        // The accent stands in the target as well as in the shown text, so both places have to
        // carry a non-ASCII character through the RTF.
        linked->ChangeHyperLink(U"https://example.org/café", false);
        add(paragraphOf({run(U"Visit "), linked, run(U".")}));

        add(paragraphOf({run(U"Logo "), picture(24, 12), run(U" end")}));

        auto scene = paragraphOf({run(U"Scene two")});
        scene->setPageBreak(true);
        add(scene);
        doc->getInsertionPoint()->setInsertionPoint(0, 0, false, true);
    }

    // Declared before other, so it is destroyed after other has released its reference to the
    // document.
    std::unique_ptr<FormattedText> otherView;
    std::shared_ptr<FTDocument> other;
};

TEST_F(FTDocumentRTFTest, DocumentSurvivesARoundTrip)
{
    buildScript();
    const int32_t count = doc->getParagraphCount();
    const std::string rtf = doc->getRTF();
    other->setRTF(rtf);

    // Fatal on a mismatch, because the loop below indexes both documents up to count.
    ASSERT_EQ(other->getParagraphCount(), count) << rtf;
    EXPECT_EQ(other->operator_compare(doc.get()), 0);
    for (int32_t i = 0; i < count; ++i) {
        auto a = doc->getParagraph(i);
        auto b = other->getParagraph(i);
        // Repeats the comparison paragraph by paragraph, so a failure names the paragraph and
        // shows both versions of it.
        EXPECT_EQ(a->operator_compare(*b), 0) << "paragraph " << i << ": " << describe(*a) << " / " << describe(*b);
        EXPECT_EQ(a->getParagraphAttributes(), b->getParagraphAttributes()) << "paragraph " << i;
        EXPECT_EQ(ownStops(*a), ownStops(*b)) << "paragraph " << i;
    }
    // The look that comparison leaves to the runs themselves.
    const auto& title = dynamic_cast<const FTStyleRun&>(*other->getParagraph(0)->getItem(0));
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.font(), U"Liberation Sans");
    // Item indexes follow the order given to paragraphOf: red is 0, " and E=mc" is 1, the raised
    // "2" is 2. Casting to a reference throws if the item is not a style run, which fails the test
    // instead of reading through null.
    const auto& red = dynamic_cast<const FTStyleRun&>(*other->getParagraph(2)->getItem(0));
    EXPECT_EQ(red.textColor, Color(0xC00000));
    const auto& raised = dynamic_cast<const FTStyleRun&>(*other->getParagraph(2)->getItem(2));
    EXPECT_EQ(raised.scriptLevel, 1);
    const auto& link = dynamic_cast<const FTStyleRun&>(*other->getParagraph(3)->getItem(1));
    EXPECT_EQ(link.hyperLink(), U"https://example.org/café");
    EXPECT_EQ(other->getDisplayMargins(), doc->getDisplayMargins());
    EXPECT_EQ(other->getDocumentMargins(), doc->getDocumentMargins());
}

TEST_F(FTDocumentRTFTest, TwipValuesSurviveExport)
{
    // RTF measures these in twips, 1440 to the inch. 49 twips are 2.45 points, so rounding to
    // whole points on the way in or out would change the number written back.
    doc->setRTF("{\\rtf1 \\li49\\ri7\\fi-13\\sb3\\sa1 Text}");
    const std::string rtf = doc->getRTF();
    // The trailing space closes the number: "\ri7 " does not match "\ri70", so a longer value
    // cannot pass for the expected one.
    for (const char* word : {"\\li49 ", "\\ri7 ", "\\fi-13 ", "\\sb3 ", "\\sa1 "})
        EXPECT_NE(rtf.find(word), std::string::npos) << word << " in " << rtf;
}

TEST_F(FTDocumentRTFTest, PageGeometryIsWrittenEvenAtTheDefaults)
{
    // Nothing is set on the document here. The expected numbers are twips: 8.5 x 1440 = 12240, 11
    // x 1440 = 15840, and one inch for each margin.
    const std::string rtf = doc->getRTF();
    for (const char* word : {"\\paperw12240", "\\paperh15840", "\\margl1440", "\\margr1440", "\\margt1440",
                             "\\margb1440"})
        EXPECT_NE(rtf.find(word), std::string::npos) << word << " in " << rtf;
}

TEST_F(FTDocumentRTFTest, RangeExportHoldsOnlyTheRange)
{
    buildScript();
    auto at = [&](int32_t p, int32_t o) { return FTInsertionOffset(doc, p, o, false); };

    // Inside one paragraph: exactly the characters between the offsets.
    other->setRTF(doc->getRTF(at(1, 6), at(1, 14)));
    // Offset 6 skips "Plain " and offset 14 is the end of "bold", so the range starts inside one
    // run and ends with the next.
    EXPECT_EQ(other->getParagraphCount(), 1);
    EXPECT_EQ(other->getParagraph(0)->getText(false), U"and bold");

    // Over paragraphs: the tail of the first, those between, the head of the last.
    other->deleteAll();
    other->setRTF(doc->getRTF(at(0, 8), at(2, 3)));
    // From offset 8, behind "Opening ", to offset 3 of "red words": two cut paragraphs with
    // paragraph 1 whole between them.
    ASSERT_EQ(other->getParagraphCount(), 3);
    EXPECT_EQ(other->getParagraph(0)->getText(false), U"Title");
    EXPECT_EQ(other->getParagraph(1)->getText(false), doc->getParagraph(1)->getText(false));
    EXPECT_EQ(other->getParagraph(2)->getText(false), U"red");
    // The document's own paragraphs are not cut.
    EXPECT_EQ(doc->getParagraph(0)->getText(false), U"Opening Title");

    // Reversed or unset: styles and geometry, no paragraph.
    for (const std::string& rtf : {doc->getRTF(at(2, 0), at(1, 0)), doc->getRTF(FTInsertionOffset::unset(doc), at(1, 0))}) {
        // \pard opens a paragraph's formatting, so its absence shows that no paragraph was
        // written, while the page width shows that the rest still was.
        EXPECT_EQ(rtf.find("\\pard"), std::string::npos) << rtf;
        EXPECT_NE(rtf.find("\\paperw12240"), std::string::npos) << rtf;
    }
}

TEST_F(FTDocumentRTFTest, RunsKeepTheirOwnEffectsInsideAStyledParagraph)
{
    // A paragraph style that switches effects on: the runs that do not
    // have them must not read back with them.
    auto heading = std::make_shared<FTParagraphStyle>(view.get(), U"Heading");
    heading->setBold(true);
    heading->setItalic(true);
    heading->setUnderline(true);
    heading->setStrikeThrough(true);
    heading->setTextColor(Color(0xC00000));
    doc->addParagraphStyle(heading);
    doc->clearParagraphs();
    auto plain = run(U"plain");
    auto both = bold(U"bold");
    // Each run has a different part of the style's effects: none, bold with italic, and underline
    // alone. Effects therefore have to be told apart run by run, not once for the paragraph.
    both->italic = true;
    auto p = paragraphOf({plain, both, underlined(U"lined")});
    p->setParagraphStyle(heading->getId(), false);
    add(p);

    other->setRTF(doc->getRTF());
    ASSERT_EQ(other->getParagraphCount(), 1);
    EXPECT_EQ(other->getParagraph(0)->operator_compare(*doc->getParagraph(0)), 0)
        << describe(*other->getParagraph(0));
    const auto* read = dynamic_cast<const FTStyleRun*>(other->getParagraph(0)->getItem(0).get());
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->bold || read->italic || read->underline || read->strikeThrough);
    // Black is the run's own colour; the style's 0xC00000 must not reach it.
    EXPECT_EQ(read->textColor, Color(0x000000));
    // The style itself reads back with its effects.
    EXPECT_TRUE(other->getParagraphStyle(U"Heading")->getBold());
}

TEST_F(FTDocumentRTFTest, RunKeepsItsCharacterStyle)
{
    // The only named style of the document: the writer must not number it
    // 0, which reads back as no style.
    auto strong = std::make_shared<FTCharacterStyle>(view.get(), U"Strong");
    strong->setBold(true);
    doc->addCharacterStyle(strong);
    doc->clearParagraphs();
    auto styled = run(U"styled");
    styled->changeCharacterStyle(strong->getId());
    add(paragraphOf({run(U"plain "), styled}));

    other->setRTF(doc->getRTF());
    // Looked up by name, because the id in the reading document need not equal strong's id. The
    // expected run list below uses this id for the same reason.
    const auto read = other->getCharacterStyle(U"Strong");
    ASSERT_TRUE(read);
    EXPECT_NE(read->getId(), 0);
    std::vector<std::pair<Text, int32_t>> runs;
    const auto p = other->getParagraph(0);
    // Items that are not style runs and runs of length 0 are passed over, so only runs with text
    // are compared.
    for (int32_t i = 0; i < p->getItemCount(); ++i)
        if (const auto* r = dynamic_cast<const FTStyleRun*>(p->getItem(i).get()); r && r->getLength() > 0)
            runs.emplace_back(r->getText(false), r->getCharacterStyle());
    EXPECT_EQ(runs, (std::vector<std::pair<Text, int32_t>>{{U"plain ", 0}, {U"styled", read->getId()}}));
}

TEST_F(FTDocumentRTFTest, RunsSwitchOffWhatTheirStyleSwitchesOn)
{
    auto loud = std::make_shared<FTCharacterStyle>(view.get(), U"Loud");
    loud->setBold(true);
    loud->setItalic(true);
    loud->setTextColor(Color(0xC00000));
    doc->addCharacterStyle(loud);
    doc->clearParagraphs();
    auto full = run(U"full");
    full->changeCharacterStyle(loud->getId());
    auto quiet = run(U"quiet");
    quiet->changeCharacterStyle(loud->getId());
    // The overrides follow changeCharacterStyle, so they are laid over the style. Styles 1 and 2
    // are the bold and italic that the last check expects to be off.
    quiet->changeStyle(1, false);
    quiet->changeStyle(2, false);
    quiet->changeColor(Color(0x000000));
    add(paragraphOf({full, run(U" "), quiet}));

    other->setRTF(doc->getRTF());
    const auto read = other->getCharacterStyle(U"Loud");
    ASSERT_TRUE(read);
    // The defaulted comparison covers all four members, so a run with the right look but without
    // its character style still fails.
    struct Look {
        bool bold, italic;
        uint32_t color;
        bool styled;
        bool operator==(const Look&) const = default;
    };
    // Finds the first run whose text matches exactly, so text merged into a neighbouring run
    // counts as missing. ASSERT macros need a void function, hence ADD_FAILURE and an empty Look,
    // whose styled is false and so matches neither expectation.
    auto look = [&](const Text& text) {
        const auto p = other->getParagraph(0);
        for (int32_t i = 0; i < p->getItemCount(); ++i)
            if (const auto* r = dynamic_cast<const FTStyleRun*>(p->getItem(i).get()); r && r->getText(false) == text)
                return Look{r->bold, r->italic, r->textColor.rgb, r->getCharacterStyle() == read->getId()};
        ADD_FAILURE() << "no run holds " << TextUtil::toUtf8(text);
        return Look{};
    };
    EXPECT_TRUE(look(U"full") == (Look{true, true, 0xC00000, true}));
    // Has none of the style's effects yet still refers to it: the reader must keep the link to the
    // style and the overrides side by side.
    EXPECT_TRUE(look(U"quiet") == (Look{false, false, 0x000000, true}));
}
