/*
 * Checks how a style changes the look of a text run, either as a character style that the run
 * takes by id from the document's table, or as a paragraph style handed to the run directly. Each
 * test starts from a run with known font, size and effects, so that a changed attribute can be
 * told from a kept one. The table has to hold the style before the run is given its id, because
 * the run receives only the number.
 */
#include "EngineFixture.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTStyleRun.h"

#include <pugixml.hpp>

namespace {

class FTCharacterStyleApplyTest : public EngineFixture {
protected:
    // Bold starts off while italic and underline start on, so a style that sets bold shows as a
    // change, and effects a style leaves undefined show as kept.
    std::shared_ptr<FTStyleRun> run()
    {
        auto r = std::make_shared<FTStyleRun>(view.get(), U"Some text", true, -1);
        r->setFont(U"Liberation Serif");
        r->setFontSize(14);
        r->bold = false;
        r->italic = true;
        r->underline = true;
        r->textColor = Color(0x336699);
        return r;
    }

    // Owns the elements the tests write to; a pugi node is only a handle into it.
    pugi::xml_document xml;
};

TEST_F(FTCharacterStyleApplyTest, NamedStyleFromTheTableAppliesAndIsRemoved)
{
    auto style = std::make_shared<FTCharacterStyle>(view.get(), U"Highlight");
    style->setBold(true);
    style->setBackgroundColor(Color(0xFFFF00));
    style->setMarkColor(Color(0x00FF00));
    doc->addCharacterStyle(style);

    auto r = run();
    r->changeCharacterStyle(style->getId());
    EXPECT_EQ(r->getCharacterStyle(), style->getId());
    EXPECT_TRUE(r->bold);
    EXPECT_EQ(r->getBackgroundColor(), Color(0xFFFF00));
    EXPECT_TRUE(r->marked);
    EXPECT_EQ(r->markColor(), Color(0x00FF00));
    // What the style leaves undefined stays, except the text colour, which a
    // style without one sets to black.
    EXPECT_TRUE(r->italic);
    EXPECT_TRUE(r->underline);
    EXPECT_EQ(r->font(), U"Liberation Serif");
    EXPECT_EQ(r->fontSize(), 14);
    EXPECT_EQ(r->textColor, Color(0x000000));

    // Removing the style brings back the run's own format; background and
    // mark, which the saved format does not define, stay.
    r->changeCharacterStyle(0);
    EXPECT_EQ(r->getCharacterStyle(), 0);
    EXPECT_FALSE(r->bold);
    EXPECT_TRUE(r->italic);
    EXPECT_EQ(r->textColor, Color(0x336699));
    EXPECT_EQ(r->fontSize(), 14);
    EXPECT_EQ(r->getBackgroundColor(), Color(0xFFFF00));
    EXPECT_TRUE(r->marked);
}

TEST_F(FTCharacterStyleApplyTest, ReloadedPartialStyleStillChangesOnlyWhatItDefines)
{
    auto style = std::make_shared<FTCharacterStyle>(view.get(), U"Big");
    style->setFontSize(30);
    style->setTextColor(Color(0x800000));
    pugi::xml_node e = xml.append_child("FTCharacterStyle");
    style->getXML(e);
    // The table gets the copy read back from XML, not the original. Both carry the same id, so the
    // lookup below finds the reloaded one.
    doc->addCharacterStyle(std::make_shared<FTCharacterStyle>(view.get(), e));

    auto r = run();
    r->changeCharacterStyle(style->getId());
    EXPECT_EQ(r->fontSize(), 30);
    EXPECT_EQ(r->textColor, Color(0x800000));
    EXPECT_TRUE(r->italic);
    EXPECT_TRUE(r->underline);
    EXPECT_EQ(r->font(), U"Liberation Serif");
}

TEST_F(FTCharacterStyleApplyTest, ParagraphStyleAppliesItsCharacterPart)
{
    auto style = std::make_shared<FTParagraphStyle>(view.get(), U"Body");
    style->setFontName(U"Liberation Mono");
    // Spacing and margin belong to the paragraph; the font name is the only character attribute
    // set here, so the run's size and effects must stay as run() made them.
    style->setLineSpacing(2.0);
    style->setLeftMargin(1.0);

    auto r = run();
    r->updateWithStyle(style.get());
    EXPECT_EQ(r->font(), U"Liberation Mono");
    EXPECT_EQ(r->fontSize(), 14);
    EXPECT_TRUE(r->italic);
    EXPECT_TRUE(r->underline);
    EXPECT_FALSE(r->bold);

    // A run shows every attribute its own description defines.
    FTCharacterStyle own(view.get(), *r);
    EXPECT_TRUE(r->isSameCharacterStyle(own));
    // One differing attribute that the description defines is enough to end the match.
    r->bold = true;
    EXPECT_FALSE(r->isSameCharacterStyle(own));
}

} // namespace
