/*
 * Writes documents with the writer, parses the result with the reader and compares what comes back
 * with what was put in. The tests cover formatting of single runs, pictures with paragraph and
 * page attributes, stylesheets, and names outside Latin-1. The reader reports through callbacks
 * during parse, and the subclasses here take the formatting in force at the moment text arrives.
 * Lengths go in as inches and come back from the reader's attributes as twips, while styles give
 * inches again. Such a comparison shows that both sides agree, not that the words between them are
 * the expected ones.
 */
#include "rtf/RTFCharacterStyle.h"
#include "rtf/RTFParagraphStyle.h"
#include "rtf/RTFReader.h"
#include "rtf/RTFUtilities.h"
#include "rtf/RTFWriter.h"

#include <gtest/gtest.h>

#include <vector>

using RTFUtilities::RTFAlignment;

namespace {

// The character formatting of one run as the reader reports it.
struct RunFormat {
    // Empty means that no font was chosen; in the same way a size of 0 means that none was set.
    Text font;
    int32_t fontSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeThrough = false;
    int32_t scriptLevel = 0;
    bool useForegroundColor = false;
    uint32_t textColor = 0;
    bool useBackgroundColor = false;
    uint32_t backgroundColor = 0;
    Text hyperlink;

    // Compares every member, so the colour fields have to hold a fixed value while their flags are
    // off. Both the joining of runs and the final checks use this.
    bool operator==(const RunFormat&) const = default;
};

// Lets a failed comparison print the formatting in readable form. Colours are printed in
// hexadecimal, and the stream is put back to decimal before the link.
std::ostream& operator<<(std::ostream& os, const RunFormat& f)
{
    return os << "{font=" << TextUtil::toUtf8(f.font) << " size=" << f.fontSize << " b=" << f.bold
              << " i=" << f.italic << " ul=" << f.underline << " strike=" << f.strikeThrough
              << " script=" << f.scriptLevel << " fg=" << f.useForegroundColor << "/" << std::hex << f.textColor
              << " bg=" << f.useBackgroundColor << "/" << f.backgroundColor << std::dec
              << " link=" << TextUtil::toUtf8(f.hyperlink) << "}";
}

struct ReadRun {
    Text text;
    RunFormat format;
};

// Records the text the reader reports, joined into runs of equal formatting,
// and the paragraph breaks and pictures between them.
class RecordingReader : public RTFReader {
public:
    // Breaks and pictures stand in this list as marker runs with default formatting, so that their
    // position relative to the text is checked too.
    std::vector<ReadRun> runs;
    int paragraphs = 0;
    std::vector<Picture> pictures;
    std::vector<RTFUtilities::RTFAlignment> alignments;

protected:
    // Text and escaped characters arrive through separate callbacks. Sending both to add() puts a
    // run back together that the reader delivered in pieces.
    void TextSegment(const Text& text) override { add(text); }
    void EscapedCharacter(const Text& text) override { add(text); }
    void NewParagraph() override
    {
        ++paragraphs;
        runs.push_back({U"\u00b6", {}});
    }
    void AddPicture(const Picture& picture) override
    {
        pictures.push_back(picture);
        runs.push_back({U"[picture]", {}});
    }

private:
    void add(const Text& text)
    {
        // The style has to be read now, because it describes the text being delivered and changes
        // as parsing goes on.
        const RTFStyleAttributes& s = getCurrentStyle();
        RunFormat f;
        f.font = s.font.font;
        f.fontSize = s.fontSize;
        f.bold = s.bold;
        f.italic = s.italic;
        f.underline = s.underline;
        f.strikeThrough = s.strikeThrough;
        f.scriptLevel = s.scriptLevel;
        f.useForegroundColor = s.useForegroundColor;
        // Without its flag the colour is set to 0, so a value left in the state cannot make two
        // equal runs look different.
        f.textColor = s.useForegroundColor ? s.textColor.rgb : 0;
        f.useBackgroundColor = s.useBackgroundColor;
        f.backgroundColor = s.useBackgroundColor ? s.backgroundColor.rgb : 0;
        f.hyperlink = s.hyperlink;
        // Text joins the previous run only if the formatting is equal and that run is not a
        // marker. Without the marker test, plain text after a paragraph break would be appended to
        // the break itself, since both have default formatting.
        if (!runs.empty() && runs.back().format == f && runs.back().text != U"\u00b6" &&
            runs.back().text != U"[picture]")
            runs.back().text += text;
        else
            runs.push_back({text, f});
    }
};

} // namespace

TEST(RTFWriterRoundTrip, EachRunKeepsExactlyItsOwnFormatting)
{
    const Color red = Color::fromRGB(200, 0, 0);
    const Color yellow = Color::fromRGB(255, 255, 0);
    const Color blue = Color::fromRGB(0, 0, 255);

    struct Item {
        Text text;
        RunFormat format;
    };
    // Neighbouring items must differ in formatting, because the recording reader would join equal
    // ones and the number of runs would no longer match.
    std::vector<Item> items;
    // Starts from default formatting and applies the given change, so an item lists just what sets
    // it apart.
    auto fmt = [](auto change) {
        RunFormat f;
        change(f);
        return f;
    };
    items.push_back({U"Plain ", {}});
    items.push_back({U"Bold Arial 14", fmt([](RunFormat& f) {
                         f.font = U"Arial";
                         f.fontSize = 14;
                         f.bold = true;
                     })});
    items.push_back({U" italic red", fmt([&](RunFormat& f) {
                         f.italic = true;
                         f.useForegroundColor = true;
                         f.textColor = red.rgb;
                     })});
    // Plain text after formatted runs shows that nothing set in an earlier group remains in force.
    items.push_back({U" plain again", {}});
    items.push_back({U"under+strike", fmt([](RunFormat& f) { f.underline = f.strikeThrough = true; })});
    // The size expected back is the one handed to setSuperscript, and the level is reported as 1
    // or, for the subscript that follows, as -1.
    items.push_back({U"2", fmt([](RunFormat& f) {
                         f.scriptLevel = 1;
                         f.fontSize = 10;
                     })});
    items.push_back({U"i", fmt([](RunFormat& f) {
                         f.scriptLevel = -1;
                         f.fontSize = 10;
                     })});
    items.push_back({U"shaded", fmt([&](RunFormat& f) {
                         f.useBackgroundColor = true;
                         f.backgroundColor = yellow.rgb;
                     })});
    // Underline and colour are part of the expected result for a link. The loop below also sets
    // them on the writer, as it does for any other run.
    items.push_back({U"the link", fmt([&](RunFormat& f) {
                         f.hyperlink = U"http://example.com/page";
                         f.underline = true;
                         f.useForegroundColor = true;
                         f.textColor = blue.rgb;
                     })});
    items.push_back({U"bold link", fmt([&](RunFormat& f) {
                         f.hyperlink = U"http://example.com/bold";
                         f.bold = true;
                         f.fontSize = 18;
                         f.underline = true;
                         f.useForegroundColor = true;
                         f.textColor = blue.rgb;
                     })});
    items.push_back({U"share", fmt([&](RunFormat& f) {
                         // Backslashes and blanks in an address have to survive, although the
                         // backslash starts a control word in RTF.
                         f.hyperlink = U"\\\\server\\docs\\a b.rtf";
                         f.underline = true;
                         f.useForegroundColor = true;
                         f.textColor = blue.rgb;
                     })});
    items.push_back({U"after link", {}});
    // Combines the characters that RTF gives a meaning, braces and backslash, with a Latin-1
    // letter, the euro sign outside Latin-1 and a character above U+FFFF, which RTF can express
    // only as two 16-bit units. All of it must come back as one run.
    items.push_back({U"Courier caf\u00e9 {x} \\ \u20ac \U0001F600", fmt([](RunFormat& f) {
                         f.font = U"Courier New";
                         f.italic = true;
                     })});

    RTFWriter w;
    // A paragraph has to exist before the groups, which are placed in it.
    w.newParagraph();
    w.setAlignment(RTFAlignment::Center);
    for (const auto& item : items) {
        const RunFormat& f = item.format;
        // One group for each item limits its formatting to its own text.
        w.startGroup();
        if (!f.font.empty())
            w.setFont(f.font);
        // The two script calls take the size themselves, so setFontSize is used only when the run
        // stands on the baseline.
        if (f.scriptLevel > 0)
            w.setSuperscript(f.fontSize);
        else if (f.scriptLevel < 0)
            w.setSubscript(f.fontSize);
        else if (f.fontSize > 0)
            w.setFontSize(f.fontSize);
        if (f.bold)
            w.setBold();
        if (f.italic)
            w.setItalic();
        if (f.underline)
            w.setUnderline();
        if (f.strikeThrough)
            w.setStrikeThrough();
        if (f.useForegroundColor)
            w.setForegroundColor(Color(f.textColor));
        if (f.useBackgroundColor)
            w.setBackgroundColor(Color(f.backgroundColor));
        if (!f.hyperlink.empty())
            w.setHyperLink(f.hyperlink);
        w.setText(item.text);
        w.endGroup();
    }
    w.newParagraph();
    w.startGroup();
    w.setBold();
    // The tab is expected back as a character within the same run, not as a break between two
    // runs.
    w.setText(U"tab\there");
    w.endGroup();
    w.startGroup();
    w.setText(U" last");
    w.endGroup();

    const std::string rtf = w.getRTF();
    RecordingReader reader;
    reader.parse(rtf);

    std::vector<ReadRun> expected;
    for (const auto& item : items)
        expected.push_back({item.text, item.format});
    // One marker for two calls of newParagraph: the first opens the document's first paragraph and
    // is not reported as a break.
    expected.push_back({U"\u00b6", {}});
    RunFormat bold;
    bold.bold = true;
    expected.push_back({U"tab\there", bold});
    expected.push_back({U" last", {}});

    // Stops the test here on a mismatch, because the loop below uses the same index for both
    // lists. The message shows the whole document.
    ASSERT_EQ(reader.runs.size(), expected.size()) << rtf;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(TextUtil::toUtf8(reader.runs[i].text), TextUtil::toUtf8(expected[i].text)) << "run " << i;
        EXPECT_EQ(reader.runs[i].format, expected[i].format) << "run " << i << " "
                                                             << TextUtil::toUtf8(expected[i].text);
    }
}

TEST(RTFWriterRoundTrip, PictureAndParagraphAttributesReadBack)
{
    Picture pic(3, 2);
    pic.fill(Color::fromRGB(0, 0, 200));
    RTFWriter w;
    // Neither dimension is a whole number of twips: 8.27 * 1440 = 11908.8 is read back as 11909,
    // and 11.69 * 1440 = 16833.6 as 16834.
    w.setPageSize(8.27, 11.69);
    // Four different margins, in the order left, right, top, bottom, so that an exchange of two of
    // them shows below.
    w.setDocumentMargins(0.35, 0.5, 0.75, 1.25);
    w.newParagraph();
    w.setPageBreak();
    w.setAlignment(RTFAlignment::Right);
    w.setLeftMargin(0.35);
    w.setFirstIndent(-0.25);
    w.setBeforeSpace(0.1);
    w.setAfterSpace(0.2);
    w.setLineSpacing(1.5);
    w.addTabStop(1.5);
    w.startGroup();
    w.setText(U"x");
    w.endGroup();
    w.startGroup();
    // The writer takes the finished \pict group as a string and not the picture itself.
    w.setPicture(RTFUtilities::convertPNG(pic));
    w.endGroup();

    class ParagraphReader : public RTFReader {
    public:
        RTFParagraphAttributes seen;
        RTFDocumentAttributes page;
        std::vector<Picture> pictures;
    protected:
        // Samples the paragraph attributes when the text arrives, while they are in force. The
        // single letter x is there to trigger this.
        void TextSegment(const Text&) override { seen = getCurrentParagraphAttributes(); }
        void AddPicture(const Picture& p) override { pictures.push_back(p); }
        // Page size and margins are taken from what the reader hands over here, and are checked
        // after parse returns.
        void EndOfParsing(const RTFDocumentAttributes& a) override { page = a; }
    } reader;
    reader.parse(w.getRTF());

    EXPECT_TRUE(reader.seen.pageBreak);
    EXPECT_EQ(reader.seen.alignment, RTFAlignment::Right);
    EXPECT_EQ(reader.seen.leftMargin, 504);
    EXPECT_EQ(reader.seen.firstIndent, -360);
    EXPECT_EQ(reader.seen.beforeSpace, 144);
    EXPECT_EQ(reader.seen.afterspace, 288);
    // Line spacing comes back in the unit of the file, 1.5 * 240, and not as the factor that was
    // set.
    EXPECT_EQ(reader.seen.lineSpacing, 360);
    EXPECT_EQ(reader.seen.tabStops, std::vector<int32_t>{2160});
    EXPECT_EQ(reader.page.pageWidth, 11909);
    EXPECT_EQ(reader.page.pageHeight, 16834);
    EXPECT_EQ(reader.page.leftMargin, 504);
    EXPECT_EQ(reader.page.rightMargin, 720);
    EXPECT_EQ(reader.page.topMargin, 1080);
    EXPECT_EQ(reader.page.bottomMargin, 1800);
    ASSERT_EQ(reader.pictures.size(), 1u);
    EXPECT_EQ(reader.pictures[0].width(), 3);
    EXPECT_EQ(reader.pictures[0].height(), 2);
    // PNG is lossless, so a pixel can be compared exactly.
    EXPECT_EQ(reader.pictures[0].pixel(1, 1).rgb, Color::fromRGB(0, 0, 200).rgb);
}

TEST(RTFWriterRoundTrip, StylesheetReadsBackWithItsAttributes)
{
    // The semicolon is part of the name, although in an RTF stylesheet it also ends an entry. The
    // whole name has to come back, and the paragraph has to find its style by it.
    auto quote = std::make_shared<RTFParagraphStyle>(U"Quote; indented");
    quote->setAlignment(3);
    quote->setLeftMargin(0.5);
    quote->setRightMargin(0.25);
    quote->setFirstIndent(-0.25);
    quote->setBeforeSpace(0.1);
    quote->setAfterSpace(0.2);
    quote->setLineSpacing(1.5);
    quote->setFontName(U"Georgia");
    quote->setFontSize(13);
    quote->setItalic(true);
    auto strong = std::make_shared<RTFCharacterStyle>(U"Strong");
    strong->setBold(true);
    strong->setTextColor(Color::fromRGB(200, 0, 0));
    strong->setBackgroundColor(Color::fromRGB(255, 255, 0));

    RTFWriter w;
    // The character style is added first on purpose for the numbering checked below: the paragraph
    // style still gets 0 and the character style 1.
    w.addCharacterStyle(strong);
    w.addParagraphStyle(quote);
    w.newParagraph();
    w.setParagraphStyle(U"Quote; indented");
    w.startGroup();
    w.setText(U"q");
    w.endGroup();

    // The reader is used without a subclass, since the styles remain available from it after
    // parsing.
    RTFReader reader;
    reader.parse(w.getRTF());
    const auto paragraphStyles = reader.getParagraphStyles();
    const auto characterStyles = reader.getCharacterStyles();
    ASSERT_EQ(paragraphStyles.size(), 1u);
    ASSERT_EQ(characterStyles.size(), 1u);

    const RTFParagraphStyle& p = *paragraphStyles[0];
    EXPECT_EQ(TextUtil::toUtf8(p.getStyleName()), "Quote; indented");
    EXPECT_EQ(p.getStyleNumber(), 0);
    EXPECT_EQ(p.getAlignment(), 3);
    // The lengths used here are whole numbers of twips, for example 0.1 * 1440 = 144, so nothing
    // is lost to rounding and the inches agree again.
    EXPECT_DOUBLE_EQ(p.getLeftMargin(), 0.5);
    EXPECT_DOUBLE_EQ(p.getRightMargin(), 0.25);
    EXPECT_DOUBLE_EQ(p.getFirstIndent(), -0.25);
    EXPECT_DOUBLE_EQ(p.getBeforeSpace(), 0.1);
    EXPECT_DOUBLE_EQ(p.getAfterSpace(), 0.2);
    // Here the factor is restored from 360 / 240, unlike the raw number in the paragraph
    // attributes.
    EXPECT_DOUBLE_EQ(p.getLineSpacing(), 1.5);
    EXPECT_EQ(TextUtil::toUtf8(p.getFontName()), "Georgia");
    EXPECT_EQ(p.getFontSize(), 13);
    EXPECT_TRUE(p.getItalic());
    EXPECT_FALSE(p.getBold());

    const RTFCharacterStyle& c = *characterStyles[0];
    EXPECT_EQ(TextUtil::toUtf8(c.getStyleName()), "Strong");
    EXPECT_EQ(c.getStyleNumber(), 1);
    EXPECT_TRUE(c.getBold());
    EXPECT_TRUE(c.isTextColorDefined());
    EXPECT_EQ(c.getTextColor(), Color::fromRGB(200, 0, 0));
    EXPECT_TRUE(c.isBackgroundColorDefined());
    EXPECT_EQ(c.getBackgroundColor(), Color::fromRGB(255, 255, 0));
}

TEST(RTFWriterRoundTrip, NamesBeyondLatin1ReadBackWhole)
{
    // Such characters go out as Unicode words with no substitute after them;
    // the letters that follow belong to the name.
    const Text fontName = U"Ab\u20acc \u5b57\u4f53x";
    const Text styleName = U"\u0417\u0430\u0433 1";
    auto heading = std::make_shared<RTFParagraphStyle>(styleName);
    // This name begins with a character above U+FFFF, so its two halves have to be joined again
    // when the stylesheet is read.
    auto mark = std::make_shared<RTFCharacterStyle>(U"\U0001F600 mark");

    RTFWriter w;
    w.addParagraphStyle(heading);
    w.addCharacterStyle(mark);
    w.newParagraph();
    w.startGroup();
    w.setFont(fontName);
    w.setText(U"t");
    w.endGroup();

    RecordingReader reader;
    reader.parse(w.getRTF());
    // The opening paragraph reports no break, so the single letter is the only run, and its format
    // carries the font name under test.
    ASSERT_EQ(reader.runs.size(), 1u);
    EXPECT_EQ(TextUtil::toUtf8(reader.runs[0].format.font), TextUtil::toUtf8(fontName));
    ASSERT_EQ(reader.getParagraphStyles().size(), 1u);
    EXPECT_EQ(TextUtil::toUtf8(reader.getParagraphStyles()[0]->getStyleName()), TextUtil::toUtf8(styleName));
    ASSERT_EQ(reader.getCharacterStyles().size(), 1u);
    EXPECT_EQ(TextUtil::toUtf8(reader.getCharacterStyles()[0]->getStyleName()), "\U0001F600 mark");
}
