// Round trips through the script file and RTF: a loaded paragraph holds
// exactly the file's items, values read are values written again, long lists
// from a file are bounded, and documents made by RTF loads come back unchanged
// through the script file.

#include "common/FileBytes.h"
#include "FTDocumentXMLFixture.h"
#include "platform/system/Errors.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/items/FTTabStop.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The RTF files the stability checks load: the producers' files of the tests
// and the RTF reader's fuzz corpus.
std::vector<std::filesystem::path> rtfInputs()
{
    const std::filesystem::path data(VELORIN_TEST_DATA_DIR);
    std::vector<std::filesystem::path> files;
    for (const auto& folder : {data / "rtf", data / ".." / ".." / "fuzz" / "corpus"}) {
        if (!std::filesystem::is_directory(folder))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.'
                && entry.path().filename() != "README.txt" && entry.path().extension() != ".html"
                && entry.path().extension() != ".md" && entry.path().extension() != ".fodt")
                files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Inputs whose document still changes through getXML -> setXML -> getXML for
// reasons outside the script file's reading and writing; each with the reason.
// Empty it as those are mended.
const std::set<std::string> kUnstableInputs = {
};

const FTStyleRun& runAt(const FTDocument& d, int32_t paragraph, int32_t item)
{
    return dynamic_cast<const FTStyleRun&>(*d.getParagraph(paragraph)->getItem(item));
}

} // namespace

class FTDocumentXMLRoundTripTest : public FTDocumentXMLFixture {
protected:
    std::string paragraphsXml(const std::string& paragraphs, const std::string& characterStyles = "")
    {
        return "<root><CharacterStyles>" + characterStyles + "</CharacterStyles><Paragraphs>" + paragraphs
               + "</Paragraphs></root>";
    }

    // A third document, for a second round trip.
    std::shared_ptr<FTDocument> freshDocument()
    {
        views.push_back(std::make_unique<FormattedText>());
        FormattedText& v = *views.back();
        v.setDefaultFont(U"Liberation Sans");
        v.setDefaultFontSize(12);
        auto d = std::make_shared<FTDocument>(&v);
        v.setDoc(d);
        return d;
    }

    std::vector<std::unique_ptr<FormattedText>> views;
};

TEST_F(FTDocumentXMLRoundTripTest, ALoadedParagraphHoldsExactlyTheFileItems)
{
    struct Case {
        const char* what;
        std::string paragraph;
        std::vector<std::string> items;   // describe() of each item
    };
    const Case cases[] = {
        {"an empty run of its own look", R"(<FTParagraph ls="1" a="1"><FTStyleRun f="Liberation Mono" s="20" b="true" tc="200 0 0" t=""/></FTParagraph>)",
         {"**"}},
        {"a leading tab", R"(<FTParagraph ls="1" a="1"><FTTab/><FTStyleRun t="after"/></FTParagraph>)", {"T", "after"}},
        {"two runs of the default look", R"(<FTParagraph ls="1" a="1"><FTStyleRun f="Liberation Sans" s="12" t="one "/><FTStyleRun f="Liberation Sans" s="12" t="two"/></FTParagraph>)",
         {"one two"}},
        {"no items at all", R"(<FTParagraph ls="1" a="1"/>)", {""}},
        {"only an item no kind reads", R"(<FTParagraph ls="1" a="1"><Unknown/></FTParagraph>)", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->setXML(paragraphsXml(c.paragraph));
        ASSERT_EQ(doc->getParagraphCount(), 1);
        const auto p = doc->getParagraph(0);
        std::vector<std::string> items;
        for (int32_t i = 0; i < p->getItemCount(); ++i)
            items.push_back(describe(*p->getItem(i)));
        EXPECT_EQ(items, c.items);
    }

    // The empty paragraph keeps its own run's look, not the default one.
    doc->setXML(paragraphsXml(cases[0].paragraph));
    const FTStyleRun& own = runAt(*doc, 0, 0);
    EXPECT_EQ(own.font(), U"Liberation Mono");
    EXPECT_EQ(own.fontSize(), 20);
    EXPECT_TRUE(own.bold);
    EXPECT_EQ(own.textColor, Color(0xC80000));
}

TEST_F(FTDocumentXMLRoundTripTest, ARunInACharacterStyleOfTheDefaultLookKeepsItsIdAndSize)
{
    // The run looks exactly like a new paragraph's empty run; before, it
    // merged into that run and lost its style id and original size.
    const std::string text = paragraphsXml(
        R"(<FTParagraph ls="1" a="1"><FTStyleRun cs="501" f="Liberation Sans" s="12" os="17" t="styled"/>)"
        R"(<FTStyleRun f="Liberation Sans" s="12" b="true" t=" bold"/></FTParagraph>)",
        R"(<FTCharacterStyle n="Quiet" sid="501" f="Liberation Sans" s="12"/>)");
    doc->setXML(text);
    other->setXML(doc->getXML());
    auto third = freshDocument();
    third->setXML(other->getXML());
    for (const FTDocument* d : {doc.get(), other.get(), third.get()}) {
        ASSERT_EQ(d->getParagraph(0)->getItemCount(), 2);
        const FTStyleRun& styled = runAt(*d, 0, 0);
        EXPECT_EQ(styled.getText(false), U"styled");
        EXPECT_EQ(styled.getCharacterStyle(), 501);
        EXPECT_EQ(styled.getOriginalFontSize(), 17);
        EXPECT_EQ(runAt(*d, 0, 1).getCharacterStyle(), 0);
    }
    EXPECT_EQ(other->getXML(), third->getXML());
}

TEST_F(FTDocumentXMLRoundTripTest, ValuesReadAreTheValuesWrittenAgain)
{
    // A link of nothing but control characters writes as nothing: it reads as
    // no link, and its colours are not written for a link that is not there.
    doc->setXML(paragraphsXml(R"(<FTParagraph ls="1" a="1"><FTStyleRun t="a" cushl="&#1;&#2;" cushlc="1 2 3"/>)"
                              R"(<FTStyleRun t="b" b="true" cushl="&#1;x&#2;"/></FTParagraph>)"));
    EXPECT_FALSE(runAt(*doc, 0, 0).isHyperlink());
    EXPECT_EQ(runAt(*doc, 0, 1).hyperLink(), U"x");
    const std::string once = doc->getXML();
    EXPECT_EQ(once.find("cushlc=\"1 2 3\""), std::string::npos);
    other->setXML(once);
    EXPECT_EQ(other->getXML(), once);

    // An opacity is a percentage.
    struct Case {
        const char* written;
        double read;
    };
    for (const Case& c : {Case{"150", 100}, Case{"-20", 0}, Case{"37.5", 37.5}, Case{"nan", 0}, Case{"1e400", 100}}) {
        SCOPED_TRACE(c.written);
        doc->setXML(paragraphsXml(std::string(R"(<FTParagraph ls="1" a="1"><FTStyleRun t="a" cuto=")") + c.written
                                  + "\"/></FTParagraph>"));
        EXPECT_EQ(runAt(*doc, 0, 0).colorOpacity(), c.read);
    }
}

TEST_F(FTDocumentXMLRoundTripTest, TabStopListsFromAFileAreSortedOnceAndBounded)
{
    // Out of order, two stops at one place (kept in the file's order), and
    // more than a paragraph keeps.
    std::string list = "2:3 1:0.5 3:3";
    for (int i = 0; i < 1500; ++i)
        list += " 0:" + std::to_string(10 + (i * 7) % 1500);
    doc->setXML(paragraphsXml("<FTParagraph ls=\"1\" a=\"1\" ts=\"" + list + "\"/>"));
    auto stops = doc->getParagraph(0)->getTabStops();
    stops.erase(std::remove_if(stops.begin(), stops.end(), [](const auto& s) { return s->isDefault; }), stops.end());
    ASSERT_EQ(stops.size(), FTParagraph::maximumTabStops);
    EXPECT_EQ(stops[0]->getTabStop(), 0.5);
    EXPECT_EQ(stops[1]->getTabType(), 2);
    EXPECT_EQ(stops[2]->getTabType(), 3);
    EXPECT_TRUE(std::is_sorted(stops.begin(), stops.end(),
                               [](const auto& a, const auto& b) { return a->getTabStop() < b->getTabStop(); }));
    EXPECT_EQ(stops.back()->getTabStop(), 10 + 996);

    // The same through RTF.
    std::string rtf = "{\\rtf1\\ansi\\pard";
    for (int i = 0; i < 1200; ++i)
        rtf += "\\tx" + std::to_string(1440 * ((i * 7) % 1200 + 1));
    rtf += " a\\tab b}";
    other->deleteAll();
    other->setRTF(rtf);
    auto rtfStops = other->getParagraph(0)->getTabStops();
    rtfStops.erase(std::remove_if(rtfStops.begin(), rtfStops.end(), [](const auto& s) { return s->isDefault; }),
                   rtfStops.end());
    ASSERT_EQ(rtfStops.size(), FTParagraph::maximumTabStops);
    EXPECT_EQ(rtfStops.front()->getTabStop(), 1);
    EXPECT_EQ(rtfStops.back()->getTabStop(), 1000);
}

TEST_F(FTDocumentXMLRoundTripTest, AnEmptySuperscriptParagraphKeepsItsSizeThroughRTF)
{
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "last paragraph" : "middle paragraph");
        doc->deleteAll();
        doc->getParagraph(0)->insertString(0, U"before");
        auto empty = FTParagraph::create(view.get(), 1, 0);
        empty->changeSize(20);
        empty->changeStyle(5, true);
        doc->addParagraph(empty);
        if (!atEnd) {
            auto after = FTParagraph::create(view.get(), 2, 0);
            after->insertString(0, U"after");
            doc->addParagraph(after);
        }
        const FTStyleRun& written = runAt(*doc, 1, 0);
        ASSERT_EQ(written.scriptLevel, 1);
        ASSERT_EQ(written.getOriginalFontSize(), 20);
        const int32_t shown = written.fontSize();
        ASSERT_LT(shown, 20);

        auto second = freshDocument();
        auto third = freshDocument();
        second->deleteAll();
        second->setRTF(doc->getRTF());
        third->deleteAll();
        third->setRTF(second->getRTF());
        for (const FTDocument* d : {second.get(), third.get()}) {
            ASSERT_EQ(d->getParagraphCount(), atEnd ? 2 : 3);
            ASSERT_EQ(d->getParagraph(1)->getLength(), 0);
            const FTStyleRun& read = runAt(*d, 1, 0);
            EXPECT_EQ(read.scriptLevel, 1);
            EXPECT_EQ(read.getOriginalFontSize(), 20);
            EXPECT_EQ(read.fontSize(), shown);
        }
    }
}

TEST_F(FTDocumentXMLRoundTripTest, EmptyParagraphsOfRTFLoadsKeepTheirLookThroughTheScriptFile)
{
    int emptyParagraphs = 0;
    for (const auto& path : rtfInputs()) {
        SCOPED_TRACE(path.filename().string());
        doc->deleteAll();
        doc->setRTF(readFile(path));
        other->setXML(doc->getXML());
        ASSERT_EQ(other->getParagraphCount(), doc->getParagraphCount());
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i) {
            if (doc->getParagraph(i)->getLength() != 0)
                continue;
            ++emptyParagraphs;
            const FTStyleRun& before = runAt(*doc, i, 0);
            const FTStyleRun& after = runAt(*other, i, 0);
            EXPECT_EQ(TextUtil::toUtf8(after.font()), TextUtil::toUtf8(before.font())) << "paragraph " << i;
            EXPECT_EQ(after.fontSize(), before.fontSize()) << "paragraph " << i;
            EXPECT_EQ(after.bold, before.bold) << "paragraph " << i;
        }
    }
    EXPECT_GT(emptyParagraphs, 0);
}

TEST_F(FTDocumentXMLRoundTripTest, DocumentsOfRTFLoadsComeBackUnchangedThroughTheScriptFile)
{
    const auto files = rtfInputs();
    ASSERT_GE(files.size(), 4u);
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const auto& path : files)
        inputs.emplace_back(path.filename().string(), readFile(path));
    // Small cases of what made documents change.
    const std::pair<const char*, const char*> snippets[] = {
        {"snippet: line ends inside a run", "{\\rtf1\\ansi a\\'0db\\'0ac\\par d}"},
        {"snippet: empty paragraphs of their own look",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\pard\\f1\\fs40\\b \\par}"
         "{\\pard text\\par}{\\pard\\f1\\fs16\\super {\\f1\\fs16\\super }}}"},
        {"snippet: link of control characters",
         "{\\rtf1\\ansi {\\field{\\*\\fldinst HYPERLINK \"\\'01\\'02\"}{\\fldrslt x}} y}"},
        {"snippet: leading tab and many stops", "{\\rtf1\\ansi\\pard\\tx720\\tx360\\tx720 \\tab a\\tab b\\par}"},
    };
    for (const auto& [name, rtf] : snippets)
        inputs.emplace_back(name, rtf);
    for (const auto& [name, rtf] : inputs) {
        SCOPED_TRACE(name);
        doc->deleteAll();
        doc->setRTF(rtf);
        const std::string once = doc->getXML();
        other->setXML(once);
        const std::string twice = other->getXML();
        if (kUnstableInputs.count(name) != 0)
            continue;
        // Where they part, for the reader of a failure.
        size_t at = 0;
        while (at < once.size() && at < twice.size() && once[at] == twice[at])
            ++at;
        const size_t from = at > 120 ? at - 120 : 0;
        EXPECT_EQ(twice, once) << "first difference at " << at << ":\n  once:  " << once.substr(from, 240)
                               << "\n  twice: " << twice.substr(from, 240);
    }
}

TEST_F(FTDocumentXMLRoundTripTest, ATypingStyleWaitingAtTheCaretSavesAsTheFileReadsBack)
{
    // A style chosen with nothing selected waits at the caret in an empty
    // run of its own, splitting the run it stands in. Saved, the file must
    // read back and save again to the same text, and the open document keeps
    // its waiting style.
    const auto boldStyle = std::make_shared<FTCharacterStyle>(view.get(), Text());
    boldStyle->setBold(true);
    for (const int32_t offset : {3, 7, 0}) {
        SCOPED_TRACE(offset);
        doc->clearParagraphs();
        auto paragraph = paragraphOf({run(U"one two")});
        paragraph->addObject(tab());
        add(paragraph);
        doc->insertStyleAtInsertion(paragraph, offset, boldStyle.get());
        const auto waitingRuns = [&] {
            int count = 0;
            for (int32_t i = 0; i < paragraph->getItemCount(); ++i)
                if (const auto* r = dynamic_cast<const FTStyleRun*>(paragraph->getItem(i).get()))
                    count += r->getLength() == 0 && r->isSaved() ? 1 : 0;
            return count;
        };
        ASSERT_EQ(waitingRuns(), 1);
        const std::string once = doc->getXML();
        EXPECT_EQ(waitingRuns(), 1);
        other->setXML(once);
        EXPECT_EQ(other->getXML(), once);
        EXPECT_EQ(other->getText(), U"one two\t");
    }
}
