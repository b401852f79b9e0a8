/*
 * Checks how a run takes its look from a named style, a paragraph style or an RTF record, and how
 * it passes that look on to a style, an RTF writer or the pieces it is split into. A style reaches
 * a run by two paths: changeCharacterStyle looks it up by id and saves the run's own format first,
 * so that id 0 can bring it back, while updateWithStyle lays a style over the run directly. The
 * lookup by id depends on the style having been added to the document. Most tests start from the
 * same plain run in 12 point Liberation Sans and compare attributes one by one.
 */
#include "EngineFixture.h"

#include <functional>
#include "rtf/RTFStyleAttributes.h"
#include "rtf/RTFWriter.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/items/FTTab.h"

// Named character styles, paragraph styles and RTF records applied to runs,
// and the runs' common attributes written to RTF.
class FTStyleRunStylesTest : public EngineFixture {
protected:
    // The font is deliberately not the default Arial: a test can then tell a font that was kept or
    // restored from one that fell back to the default.
    std::shared_ptr<FTStyleRun> run(const Text& text)
    {
        auto r = std::make_shared<FTStyleRun>(view.get(), text, true, -1);
        r->setFont(U"Liberation Sans");
        r->setFontSize(12);
        return r;
    }

    // A named style that makes text bold, 20 points, in Courier, red and
    // superscript, with a green background and a blue mark.
    std::shared_ptr<FTCharacterStyle> namedStyle()
    {
        auto style = std::make_shared<FTCharacterStyle>(view.get(), Text(U"Loud"));
        style->setBold(true);
        style->setFontName(U"Courier");
        style->setFontSize(20);
        style->setTextColor(Color(0xFF0000));
        // The level comes with a size of its own. A run taking this style is expected at the full
        // 20 points, unlike one raised by changeStyle(5, true), which goes from 12 to 7.
        style->setScriptLevel(1);
        style->setUnderline(true);
        style->setBackgroundColor(Color(0x00FF00));
        style->setMarkColor(Color(0x0000FF));
        // changeCharacterStyle gets nothing but an id, so the style has to be in the document
        // before a run can take its look.
        doc->addCharacterStyle(style);
        return style;
    }
};

TEST_F(FTStyleRunStylesTest, ApplyingAndRemovingANamedStyleRestoresTheOwnFormat)
{
    auto style = namedStyle();
    auto r = run(U"text");
    // The style leaves italic and strike-through undefined but defines a text colour. So the first
    // two must survive both changes of style, and the colour must be replaced and later come back.
    r->italic = true;
    r->changeColor(Color(0x336699));
    r->strikeThrough = true;

    r->changeCharacterStyle(style->getId());
    EXPECT_EQ(r->getCharacterStyle(), style->getId());
    EXPECT_TRUE(r->bold);
    EXPECT_TRUE(r->italic);  // not defined by the style: kept
    EXPECT_TRUE(r->underline);
    EXPECT_TRUE(r->strikeThrough);
    EXPECT_EQ(r->font(), Text(U"Courier"));
    EXPECT_EQ(r->fontSize(), 20);
    EXPECT_EQ(r->scriptLevel, 1);
    EXPECT_EQ(r->textColor, Color(0xFF0000));
    EXPECT_TRUE(r->useBackgroundColor());
    EXPECT_EQ(r->getBackgroundColor(), Color(0x00FF00));
    EXPECT_TRUE(r->marked);
    EXPECT_EQ(r->markColor(), Color(0x0000FF));
    // Only attributes the style defines are compared, so the run's italic and strike-through do
    // not count as differences.
    EXPECT_TRUE(r->isSameCharacterStyle(*style));

    // A clone carries its own copy of the saved format.
    auto copy = r->cloneRun();

    // Returning to style 0 uses up the saved format, so the clone has to be taken before this call
    // to have one of its own.
    r->changeCharacterStyle(0);
    EXPECT_EQ(r->getCharacterStyle(), 0);
    EXPECT_FALSE(r->bold);
    EXPECT_TRUE(r->italic);
    EXPECT_FALSE(r->underline);
    EXPECT_TRUE(r->strikeThrough);
    EXPECT_EQ(r->font(), Text(U"Liberation Sans"));
    EXPECT_EQ(r->fontSize(), 12);
    EXPECT_EQ(r->scriptLevel, 0);
    EXPECT_EQ(r->textColor, Color(0x336699));
    // The saved format defines neither background nor mark: they stay.
    EXPECT_TRUE(r->useBackgroundColor());
    EXPECT_TRUE(r->marked);

    // Style 0 a second time has nothing saved to return to.
    r->bold = true;
    // If the saved format were still held, its bold of false would overwrite the bold just set by
    // hand.
    r->changeCharacterStyle(0);
    EXPECT_TRUE(r->bold);

    // The original has already used its saved format. The clone still goes back from 20 points to
    // 12, so the two do not share it.
    copy->changeCharacterStyle(0);
    EXPECT_FALSE(copy->bold);
    EXPECT_EQ(copy->fontSize(), 12);
}

TEST_F(FTStyleRunStylesTest, AnUnknownStyleIdIsKeptWithoutChangingTheFormat)
{
    auto r = run(U"text");
    r->changeColor(Color(0x336699));
    // No style with this id was added, so there is no look to apply. The id is stored all the
    // same, and the run's format is saved as it would be for a known style.
    r->changeCharacterStyle(4711);
    EXPECT_EQ(r->getCharacterStyle(), 4711);
    EXPECT_EQ(r->textColor, Color(0x336699));
    // Set after the format was saved, so the return to style 0 has to undo it.
    r->bold = true;
    r->changeCharacterStyle(0);
    EXPECT_FALSE(r->bold);  // the format saved before the unknown style
}

TEST_F(FTStyleRunStylesTest, UpdateWithStyleChangesOnlyWhatTheStyleDefines)
{
    auto r = run(U"text");
    r->bold = true;
    r->changeColor(Color(0x336699));
    r->changeMark(Color(0x00FFFF));

    FTCharacterStyle nothing(view.get(), Text(U"Nothing"));
    // With nothing defined there is nothing that could differ, so even this bold, coloured and
    // marked run counts as the same.
    EXPECT_TRUE(r->isSameCharacterStyle(nothing));
    r->updateWithStyle(&nothing);
    // A style without a text colour turns the text black; the rest stays.
    EXPECT_EQ(r->textColor, Color(0x000000));
    EXPECT_TRUE(r->bold);
    EXPECT_TRUE(r->marked);
    EXPECT_EQ(r->fontSize(), 12);

    // The empty style has just turned the text black. The colour is set again so that the null
    // style can be seen to change nothing, not even the colour.
    r->changeColor(Color(0x336699));
    r->updateWithStyle(static_cast<const FTCharacterStyle*>(nullptr));
    EXPECT_EQ(r->textColor, Color(0x336699));

    // A style may define the absence of a mark; the script level is taken
    // without reducing the size.
    FTCharacterStyle unmark(view.get(), Text(U"Unmark"));
    // Without an argument the setter defines the mark as absent, which is not the same as leaving
    // it undefined: the empty style above kept the run's mark, this one removes it.
    unmark.setMarkColor();
    unmark.setScriptLevel(-1);
    r->updateWithStyle(&unmark);
    EXPECT_FALSE(r->marked);
    EXPECT_EQ(r->scriptLevel, -1);
    EXPECT_EQ(r->fontSize(), 12);

    // A paragraph style is applied as the character style it extends.
    FTParagraphStyle paragraphStyle(view.get(), Text(U"Body"));
    paragraphStyle.setItalic(true);
    paragraphStyle.setTextColor(Color(0x00AA00));
    paragraphStyle.setAlignment(2);
    r->updateWithStyle(&paragraphStyle);
    EXPECT_TRUE(r->italic);
    EXPECT_EQ(r->textColor, Color(0x00AA00));
}

TEST_F(FTStyleRunStylesTest, SameCharacterStyleComparesEachDefinedAttribute)
{
    // Each expected result is relative to this run: Liberation Sans, 12 points, black text, a blue
    // mark, and no background, bold, italic, underline, strike-through or script level.
    auto r = run(U"text");
    r->changeMark(Color(0x0000FF));
    struct Case {
        const char* name;
        std::function<void(FTCharacterStyle&)> define;
        bool same;
    };
    // Each row expected to differ defines a single attribute, so a failure points straight at it.
    // The size and the text colour miss by the smallest step: 13 against 12, and Color(1) against
    // black.
    const std::vector<Case> cases = {
        {"matching font, letter case ignored", [](FTCharacterStyle& s) { s.setFontName(U"LIBERATION SANS"); }, true},
        {"matching size and colour", [](FTCharacterStyle& s) { s.setFontSize(12); s.setTextColor(Color(0)); }, true},
        {"mark colour", [](FTCharacterStyle& s) { s.setMarkColor(Color(0x0000FF)); }, true},
        {"background", [](FTCharacterStyle& s) { s.setBackgroundColor(Color(0x00FF00)); }, false},
        {"bold", [](FTCharacterStyle& s) { s.setBold(true); }, false},
        {"font", [](FTCharacterStyle& s) { s.setFontName(U"Courier"); }, false},
        {"size", [](FTCharacterStyle& s) { s.setFontSize(13); }, false},
        {"italic", [](FTCharacterStyle& s) { s.setItalic(true); }, false},
        {"other mark colour", [](FTCharacterStyle& s) { s.setMarkColor(Color(0xFF0000)); }, false},
        {"script level", [](FTCharacterStyle& s) { s.setScriptLevel(1); }, false},
        {"strike-through", [](FTCharacterStyle& s) { s.setStrikeThrough(true); }, false},
        {"text colour", [](FTCharacterStyle& s) { s.setTextColor(Color(1)); }, false},
        {"underline", [](FTCharacterStyle& s) { s.setUnderline(true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new style for each row, since attributes defined by an earlier row would otherwise
        // join the comparison.
        FTCharacterStyle style(view.get(), Text(U"S"));
        c.define(style);
        EXPECT_EQ(r->isSameCharacterStyle(style), c.same);
    }
}

TEST_F(FTStyleRunStylesTest, CopyStyleDataIntoAStyleDefinesTheRunsLook)
{
    auto r = run(U"text");
    r->italic = true;
    // Raises the run to script level 1 and reduces its size from 12 to 7. The style is expected to
    // receive the reduced size, not the original one.
    r->changeStyle(5, true);
    r->changeColor(Color(0x123456));
    r->changeBackgroundColor(Color(0x00FF00));
    FTCharacterStyle style(view.get(), Text());
    // Here the argument is the target. With RTFStyleAttributes as the argument the same name works
    // the other way round, and the run is what changes.
    r->copyStyleData(style);
    // Bold is off in the run, yet it arrives as defined and false rather than as undefined.
    EXPECT_TRUE(style.isBoldDefined() && !style.getBold());
    EXPECT_TRUE(style.isItalicDefined() && style.getItalic());
    EXPECT_EQ(style.getFontName(), Text(U"Liberation Sans"));
    EXPECT_EQ(style.getFontSize(), 7);
    EXPECT_EQ(style.getScriptLevel(), 1);
    EXPECT_EQ(style.getTextColor(), Color(0x123456));
    EXPECT_TRUE(style.isUnderlineDefined() && style.isStrikeThroughDefined());
    // The run does have a background in force, but the copy leaves both background and mark
    // undefined, so neither passes into a style this way.
    EXPECT_FALSE(style.isBackgroundColorDefined());
    bool markOn = true;
    EXPECT_FALSE(style.isMarkDefined(markOn));
}

TEST_F(FTStyleRunStylesTest, RunTakesTheRtfReadersAttributes)
{
    RTFStyleAttributes attributes;
    attributes.bold = true;
    attributes.italic = true;
    attributes.characterStyle = 3;
    attributes.font.font = U"Liberation Serif";
    attributes.fontSize = 18;
    attributes.scriptLevel = -1;
    attributes.hyperlink = U"https://example.org";
    attributes.underline = true;
    attributes.strikeThrough = true;
    attributes.useForegroundColor = true;
    attributes.textColor = Color(0x0000AA);
    attributes.useBackgroundColor = true;
    attributes.backgroundColor = Color(0xFFFF00);

    auto r = run(U"text");
    r->copyStyleData(attributes);
    EXPECT_TRUE(r->bold && r->italic && r->underline && r->strikeThrough);
    // The id is taken as it stands in the record. This test adds no style for it, and the look
    // comes from the record's own attributes.
    EXPECT_EQ(r->getCharacterStyle(), 3);
    EXPECT_EQ(r->font(), Text(U"Liberation Serif"));
    EXPECT_EQ(r->scriptLevel, -1);
    // The script level reduces the record's 18 points to 11, while the original size keeps the 18.
    EXPECT_EQ(r->fontSize(), 11);
    EXPECT_DOUBLE_EQ(r->getOriginalFontSize(), 18.0);
    EXPECT_EQ(r->hyperLink(), Text(U"https://example.org"));
    EXPECT_EQ(r->textColor, Color(0x0000AA));
    EXPECT_TRUE(r->useBackgroundColor());
    EXPECT_EQ(r->getBackgroundColor(), Color(0xFFFF00));

    // Without a size of its own a lowered run is reduced from the view's size;
    // a tiny one never reaches 0.
    RTFStyleAttributes unsized;
    unsized.scriptLevel = 1;
    auto u = run(U"u");
    u->changeColor(Color(0x445566));
    u->copyStyleData(unsized);
    EXPECT_EQ(u->fontSize(), 7);
    EXPECT_DOUBLE_EQ(u->getOriginalFontSize(), 12.0);
    // A missing font and a missing colour are treated differently: the run's Liberation Sans gives
    // way to the default font, but its colour stays.
    EXPECT_EQ(u->font(), Text(U"Arial"));
    EXPECT_EQ(u->textColor, Color(0x445566));  // no colour in the record: kept
    RTFStyleAttributes tiny;
    tiny.scriptLevel = 1;
    tiny.fontSize = 1;
    u->copyStyleData(tiny);
    EXPECT_EQ(u->fontSize(), 1);
}

TEST_F(FTStyleRunStylesTest, CommonAttributesGoToTheWritersCurrentState)
{
    RTFWriter plainWriter;
    auto plain = run(U"plain");
    // The common attributes alone (the run's own group form is tested with its XML).
    plain->FTObject::getRTF(plainWriter);
    const RTFContext& untouched = plainWriter.getContext();
    EXPECT_FALSE(untouched.useForegroundColor || untouched.useBackgroundColor || untouched.underline
                 || untouched.strikeThrough);

    RTFWriter writer;
    auto r = run(U"rich");
    // One step of red away from black. The plain run's black text asks for no foreground colour,
    // and this smallest difference is enough to have one written.
    r->changeColor(Color(0x010000));
    r->changeBackgroundColor(Color(0x00FF00));
    r->underline = true;
    r->strikeThrough = true;
    r->changeMark(Color(0xFF0000));
    // The qualified call selects FTObject's version whatever the run itself overrides.
    r->FTObject::getRTF(writer);
    const RTFContext& context = writer.getContext();
    EXPECT_TRUE(context.useForegroundColor);
    EXPECT_EQ(context.foregroundColor, Color(0x010000));
    EXPECT_TRUE(context.useBackgroundColor);
    EXPECT_EQ(context.backgroundColor, Color(0x00FF00));
    EXPECT_TRUE(context.underline);
    EXPECT_TRUE(context.strikeThrough);

    // A background colour out of force is not written.
    RTFWriter offWriter;
    // Without an argument the setter puts the background out of force. The check needs a new
    // writer, because the context of the first already has the flag set.
    r->changeBackgroundColor();
    r->FTObject::getRTF(offWriter);
    EXPECT_FALSE(offWriter.getContext().useBackgroundColor);
}

TEST_F(FTStyleRunStylesTest, SplitOnTabsGivesRunsAndTabItems)
{
    auto r = run(U"a\t\tb");
    r->bold = true;
    // Every tab becomes an item, with a run before, between and after, so n tabs give 2n + 1
    // items. Two tabs give five, and the run between the adjacent tabs is empty.
    const auto items = r->splitOnTabs();
    ASSERT_EQ(items.size(), 5u);
    const std::vector<Text> texts = {U"a", U"\t", U"", U"\t", U"b"};
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->getText(false), texts[i]) << i;
        const auto* part = dynamic_cast<const FTStyleRun*>(items[i].get());
        EXPECT_EQ(part != nullptr, i % 2 == 0) << i;
        if (part) {
            EXPECT_TRUE(part->bold);
            // All the runs keep the id of the run that was split, so the id no longer tells them
            // apart; the tabs get different ones.
            EXPECT_EQ(part->getId(), r->getId());
        } else {
            EXPECT_NE(dynamic_cast<const FTTab*>(items[i].get()), nullptr);
            EXPECT_NE(items[i]->getId(), r->getId());
        }
    }
    // The split builds new items and leaves its source whole.
    EXPECT_EQ(r->getText(false), Text(U"a\t\tb"));

    // One tab gives 2 x 1 + 1 = 3 items: the empty runs on both sides are kept.
    const auto single = run(U"\t")->splitOnTabs();
    ASSERT_EQ(single.size(), 3u);
    EXPECT_EQ(single[0]->getLength(), 0);
    EXPECT_EQ(single[2]->getLength(), 0);

    // Without a tab the result is one run, even for empty text, and not an empty list.
    const auto empty = run(U"")->splitOnTabs();
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0]->getLength(), 0);
}
