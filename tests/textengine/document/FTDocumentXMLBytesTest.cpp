// The script file's exact bytes. A table of documents (plain text, runs of
// varied formats, pictures, cue marks with tags, tab stops, a typing style
// waiting at the caret, custom objects) is written and compared byte for
// byte with the text the writer gave for the same document when the files
// under tests/data/script-bytes were made: a faster writer must not change
// one byte of a saved script. The writer's two ways, the text made
// paragraph by paragraph and the whole tree handed to a SaveXML handler
// first, must give the same bytes.

#include "common/FileBytes.h"
#include "FTDocumentXMLFixture.h"
#include "platform/system/Base64.h"
#include "textengine/items/FTCustom.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A custom object that saves under its own element, made at the level of
// the document as such objects do, and one that saves as a picture.
class Meter : public FTCustom {
public:
    using FTCustom::FTCustom;

protected:
    pugi::xml_node SaveXML(pugi::xml_document& xml) override
    {
        pugi::xml_node element = xml.append_child("Meter");
        element.append_attribute("level").set_value("7 & <8>");
        return element;
    }
};

class Plain : public FTCustom {
public:
    using FTCustom::FTCustom;
};

std::string b64(const std::string& text) { return Base64::encode(text); }

// Style ids come from a counter of the whole process, so they depend on the
// tests run before this one (a shard runs another set): each id, where a
// style has it ("sid") and where a run names its style ("cs"), is written as
// the order of its first appearance, in the written and the recorded text
// alike, so that a run that names the wrong style still shows.
std::string withStyleIdsInOrder(const std::string& text)
{
    static const std::regex id(R"re( (sid|cs)="(\d+)")re");
    std::map<std::string, size_t> order;
    std::string out;
    auto from = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), id), end; it != end; ++it) {
        const auto& match = *it;
        out.append(from, match[0].first);
        const size_t n = order.emplace(match[2].str(), order.size()).first->second;
        out.append(" ").append(match[1].str()).append("=\"#").append(std::to_string(n)).append("\"");
        from = match[0].second;
    }
    out.append(from, text.cend());
    return out;
}

// The header of a script file of these paragraph and character styles.
std::string scriptOf(const std::string& paragraphStyles, const std::string& characterStyles,
                     const std::string& paragraphs)
{
    return "<root><version c=\"mVlr\" ft=\"VL5S\" fv=\"5.0\" dt=\"A &quot;tag&quot; &amp; &lt;more&gt; 'x'\"/>"
           "<FTDocument bm=\"1.25\" lm=\"0.75\" pbc=\"250 248 240\" ph=\"10\" pw=\"8\" rm=\"1.5\" tm=\"0.5\"/>"
           "<ParagraphStyles><FTParagraphStyle n=\"\" sid=\"0\" f=\"Liberation Sans\" s=\"12\" as=\"0.15\"/>"
           + paragraphStyles + "</ParagraphStyles><CharacterStyles>" + characterStyles
           + "</CharacterStyles><Paragraphs>" + paragraphs + "</Paragraphs></root>";
}

} // namespace

class FTDocumentXMLBytesTest : public FTDocumentXMLFixture {
protected:
    // New views and documents for the next case.
    void fresh()
    {
        doc.reset();
        doc = newViewWithDocument(view, true);
        other.reset();
        other = newViewWithDocument(otherView, true);
    }

    struct Case {
        const char* name;
        std::function<void()> build;
    };

    std::vector<Case> cases()
    {
        return {
            {"plain", [this] { buildPlain(); }},
            {"mixed", [this] { buildMixed(); }},
            {"pictures", [this] { buildPictures(); }},
            {"cues", [this] { buildCues(); }},
            {"tabstops", [this] { buildTabStops(); }},
            {"typing-style", [this] { buildTypingStyle(); }},
            {"custom", [this] { buildCustom(); }},
            {"script", [this] { buildScript(); }},
        };
    }

    // One run a paragraph: ASCII, Latin-1 (kept a byte a character), wide
    // characters, an empty paragraph.
    void buildPlain()
    {
        add(paragraphOf({run(U"In the beginning the prompter scrolled, and the talent read.")}));
        add(paragraphOf({run(U"Caf\u00E9 cr\u00E8me, na\u00EFve \u00FCber \u00A0\u00FF.")}));
        add(paragraphOf({run(U"Wide: \u2713 \u201Cquoted\u201D \U0001F600 \u4E2D\u6587.")}));
        add(paragraphOf({run(U"")}));
        add(paragraphOf({run(U"Quotes \" and ' and <tags> & ampersands.")}));
    }

    // Every attribute a run and a paragraph write, with named styles whose
    // names need escaping.
    void buildMixed()
    {
        const std::string style = "Act &quot;One&quot; &amp; &lt;Two&gt; 'x' \xC3\x9C" "berschrift";
        doc->setXML(scriptOf(
            "<FTParagraphStyle n=\"" + style + "\" sid=\"90001\" b=\"true\" s=\"20\" a=\"2\" lm=\"0.5\"/>",
            "<FTCharacterStyle n=\"Stress\" sid=\"90002\" i=\"true\" tc=\"200 0 0\" tcd=\"true\"/>",
            "<FTParagraph ls=\"1\" a=\"2\" ps=\"" + style
                + "\" pb=\"true\" as=\"0.25\" bs=\"0.1\"><FTStyleRun f=\"Liberation Serif\" s=\"20\" b=\"true\" "
                  "t=\"Scene one\"/></FTParagraph>"
                  "<FTParagraph ls=\"1.5\" a=\"1\" lm=\"0.5\" rm=\"0.25\" fi=\"-0.25\" bc=\"255 255 153\">"
                  "<FTStyleRun f=\"Liberation Sans\" s=\"12\" t=\"Plain, \"/>"
                  "<FTStyleRun f=\"Liberation Mono\" s=\"14\" i=\"true\" tc=\"0 0 160\" t=\"italic blue \"/>"
                  "<FTStyleRun f=\"Liberation Sans\" s=\"18\" b=\"true\" i=\"true\" u=\"true\" st=\"true\" "
                  "t=\"all of them \"/>"
                  "<FTStyleRun f=\"Liberation Sans\" s=\"12\" m=\"true\" mc=\"255 255 0\" bc=\"200 220 255\" "
                  "bcd=\"true\" t=\"marked \"/>"
                  "<FTStyleRun f=\"Liberation Sans\" s=\"12\" cs=\"90002\" t=\"stressed \"/>"
                  "<FTStyleRun f=\"Liberation Sans\" s=\"8\" os=\"12\" sps=\"true\" t=\"sup\"/>"
                  "<FTStyleRun f=\"Liberation Sans\" s=\"8\" os=\"12.5\" sbs=\"true\" t=\"sub\"/>"
                  "<FTStyleRun f=\"Liberation Sans\" s=\"12\" cushl=\"https://example.org/?a=1&amp;b=&quot;2&quot;\" "
                  "cushlc=\"0 0 255\" cushlcr=\"255 0 0\" cushlcv=\"128 0 128\" cushlcd=\"128 128 128\" "
                  "cushuln=\"true\" cushlucc=\"true\" t=\" a link\"/>"
                  "<FTStyleRun f=\"Liberation Sans\" s=\"12\" cuhs=\"true\" cusc=\"10 10 10\" cusb=\"2.5\" "
                  "cuso=\"1.5\" cusop=\"50\" cusa=\"45\" cuto=\"75\" t=\" shadowed\"/>"
                  "<FTStyleRun f=\"DejaVu Sans\" s=\"16\" te=\"true\" t=\""
                + b64(" \"quoted\" & <tagged> 'single' \xC3\xA9\xE2\x9C\x93") + "\"/></FTParagraph>"
                  "<FTParagraph ls=\"0.0001\" a=\"3\" as=\"1234567.875\"><FTStyleRun f=\"Liberation Sans\" s=\"12\" "
                  "tc=\"1 2 3\" t=\"Tiny spacing, wide space after.\"/></FTParagraph>"));
        // Names with characters an attribute writes as references.
        auto tabbed = std::make_shared<FTCharacterStyle>(view.get(), U"Tab\tand\nline\rend");
        tabbed->setBold(true);
        doc->addCharacterStyle(tabbed);
    }

    // Pictures made from pixels and read from a file, shown at other sizes,
    // with the attributes every item writes.
    void buildPictures()
    {
        std::string pixels;
        for (int i = 0; i < 4 * 3 * 3; ++i)
            pixels += static_cast<char>(i * 7);
        doc->setXML(scriptOf("", "",
                             "<FTParagraph ls=\"1\" a=\"1\"><FTStyleRun f=\"Liberation Sans\" s=\"12\" t=\"Read: \"/>"
                             "<FTPicture w=\"4\" h=\"3\" sw=\"8\" sh=\"6\" m=\"true\" mc=\"0 255 0\" d=\""
                                 + b64(pixels)
                                 + "\"/><FTStyleRun f=\"Liberation Sans\" s=\"12\" t=\" after\"/></FTParagraph>"));
        add(paragraphOf({run(U"Logo: "), picture(24, 12), run(U" end")}));
        auto shown = picture(30, 20);
        shown->setPictureSize(45, 30);
        add(paragraphOf({shown}));
    }

    // Cue marks between the runs, and tags on the document, its paragraphs
    // and some runs, written by the view's handler.
    void buildCues()
    {
        view->xmlEncodeTag = [](const FTBase& o) {
            return o.tag().has_value() ? std::any_cast<std::string>(o.tag()) : std::string();
        };
        for (int p = 0; p < 4; ++p) {
            auto cue = bold(U"*");
            cue->setFontSize(24);
            cue->textColor = Color(0xC80000);
            cue->setTag(std::string("cue ") + std::to_string(p));
            auto paragraph = paragraphOf({run(U"Before the cue "), cue, run(U" after it.")});
            if (p % 2)
                paragraph->setTag(std::string("paragraph & <") + std::to_string(p) + ">");
            add(paragraph);
        }
        doc->setTag(std::string("the script's own tag"));
    }

    // Stops of every kind at odd places, and tabs in paragraphs with and
    // without stops of their own.
    void buildTabStops()
    {
        doc->setXML(scriptOf(
            "", "",
            "<FTParagraph ls=\"1\" a=\"1\" ts=\"1:1.5 2:3 3:4.25 4:5.125 1:0.0001\">"
            "<FTStyleRun f=\"Liberation Sans\" s=\"12\" t=\"Name\"/><FTTab/>"
            "<FTStyleRun f=\"Liberation Sans\" s=\"12\" t=\"Cue\"/><FTTab/><FTTab/>"
            "<FTStyleRun f=\"Liberation Sans\" s=\"12\" b=\"true\" t=\"Time\"/></FTParagraph>"
            "<FTParagraph ls=\"1\" a=\"1\"><FTTab/><FTStyleRun f=\"Liberation Sans\" s=\"12\" t=\"default stops\"/>"
            "</FTParagraph>"));
        auto own = paragraphOf({run(U"a"), tab(), run(U"b")});
        own->addTabStop(2, 2.75);
        add(own);
    }

    // An empty run carrying a style chosen at the caret.
    void buildTypingStyle()
    {
        const auto boldStyle = std::make_shared<FTCharacterStyle>(view.get(), Text());
        boldStyle->setBold(true);
        auto paragraph = paragraphOf({run(U"one two")});
        paragraph->addObject(tab());
        add(paragraph);
        doc->insertStyleAtInsertion(paragraph, 3, boldStyle.get());
        add(paragraphOf({run(U"second")}));
    }

    void buildCustom()
    {
        add(paragraphOf({run(U"Gauge "), FTCustom::create<Meter>(view.get(), 30, 20, true), run(U" and "),
                         FTCustom::create<Plain>(view.get(), 10, 10, true), marker(), run(U" end")}));
    }
};

TEST_F(FTDocumentXMLBytesTest, EachDocumentWritesTheBytesItAlwaysWrote)
{
    const std::filesystem::path folder = std::filesystem::path(VELORIN_TEST_DATA_DIR) / "script-bytes";
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        fresh();
        c.build();
        const std::string text = doc->getXML();
        const std::string recorded = readFile(folder / (std::string(c.name) + ".xml"));
        ASSERT_FALSE(recorded.empty()) << "no recorded text for " << c.name;
        const std::string written = withStyleIdsInOrder(text);
        const std::string expected = withStyleIdsInOrder(recorded);
        const size_t at =
            std::mismatch(written.begin(), written.end(), expected.begin(), expected.end()).first - written.begin();
        const size_t from = at > 80 ? at - 80 : 0;
        EXPECT_EQ(written, expected) << "first difference at byte " << at << ":\n  written:  " << written.substr(from, 160)
                                  << "\n  recorded: " << expected.substr(from, 160);

        // Through the whole tree, as a SaveXML handler sees it: the same text.
        int handled = 0;
        doc->SaveXML = [&handled](pugi::xml_document&, pugi::xml_node) { ++handled; };
        EXPECT_EQ(doc->getXML(), text);
        EXPECT_EQ(handled, 1);
        doc->SaveXML = nullptr;

        // Read back, the text writes itself again.
        otherView->xmlEncodeTag = view->xmlEncodeTag;
        otherView->xmlDecodeTag = [](const std::string& data, FTBase& o) {
            if (!data.empty())
                o.setTag(data);
        };
        otherView->xmlObjectCreate = [this](pugi::xml_node e) -> std::shared_ptr<FTObject> {
            if (std::string(e.name()) != "Meter")
                return nullptr;
            return FTCustom::create<Meter>(otherView.get(), e, true);
        };
        other->setXML(text);
        EXPECT_EQ(other->getXML(), text);
    }
}
