/*
 * Checks the character style built from a run, the reverse of applying a style to one. Such a
 * description has no name and the id 0. It defines effects, script level, font, size and text
 * colour even where they are off or unset in the run, but background and mark only when the run
 * has them.
 */
#include "EngineFixture.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTStyleRun.h"

namespace {

class FTCharacterStyleRunTest : public EngineFixture {
protected:
    std::shared_ptr<FTStyleRun> run()
    {
        // On and off alternate through the four effects and the script level is not 0, so a
        // mixed-up or defaulted field shows in the checks.
        auto r = std::make_shared<FTStyleRun>(view.get(), U"Hello", true, -1);
        r->setFont(U"Liberation Serif");
        r->setFontSize(14);
        r->bold = true;
        r->italic = false;
        r->underline = true;
        r->strikeThrough = false;
        r->scriptLevel = -1;
        r->textColor = Color(0x336699);
        return r;
    }
};

TEST_F(FTCharacterStyleRunTest, DescribesTheRunsWholeLook)
{
    auto r = run();
    r->changeBackgroundColor(Color(0xFFEE00));
    FTCharacterStyle s(view.get(), *r);

    EXPECT_EQ(s.getStyleName(), U"");
    EXPECT_EQ(s.getId(), 0);
    EXPECT_TRUE(s.getBold());
    EXPECT_FALSE(s.getItalic());
    EXPECT_TRUE(s.getUnderline());
    EXPECT_FALSE(s.getStrikeThrough());
    EXPECT_EQ(s.getScriptLevel(), -1);
    EXPECT_EQ(s.getFontName(), U"Liberation Serif");
    EXPECT_EQ(s.getFontSize(), 14);
    EXPECT_EQ(s.getTextColor(), Color(0x336699));
    EXPECT_EQ(s.getBackgroundColor(), Color(0xFFEE00));
    EXPECT_TRUE(s.isBackgroundColorDefined());
    EXPECT_TRUE(s.isBoldDefined() && s.isItalicDefined() && s.isUnderlineDefined() && s.isStrikeThroughDefined()
                && s.isScriptLevelDefined() && s.isFontNameDefined() && s.isFontSizeDefined()
                && s.isTextColorDefined());
}

TEST_F(FTCharacterStyleRunTest, UnsetFontAndSizeReadAsTheRunResolvesThem)
{
    FTStyleRun bare(view.get(), U"x", true, -1);
    // The description stores what the run resolves to, here the view's default size, and not an
    // empty name or a size of 0.
    FTCharacterStyle s(view.get(), bare);
    EXPECT_EQ(s.getFontName(), bare.font());
    EXPECT_FALSE(s.getFontName().empty());
    EXPECT_EQ(s.getFontSize(), view->DefaultFontSize());
    EXPECT_FALSE(s.isBackgroundColorDefined());
}

TEST_F(FTCharacterStyleRunTest, MarkIsDefinedOnlyForAMarkedRun)
{
    auto r = run();
    // A colour alone does not make the run marked. The switch below starts as true, so reading
    // false afterwards proves that isMarkDefined writes it even when it returns false.
    r->setMarkColor(Color(0x00FF00));
    bool on = true;
    EXPECT_FALSE(FTCharacterStyle(view.get(), *r).isMarkDefined(on));
    EXPECT_FALSE(on);

    r->marked = true;
    FTCharacterStyle marked(view.get(), *r);
    EXPECT_TRUE(marked.isMarkDefined(on));
    EXPECT_TRUE(on);
    EXPECT_EQ(marked.getMarkColor(), Color(0x00FF00));
}

} // namespace
