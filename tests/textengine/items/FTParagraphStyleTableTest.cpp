/*
 * Checks the paragraph styles a document keeps and the default style it falls back on. Styles go
 * in through addParagraphStyle and can be found by name, ignoring case, or by the id they had when
 * they were added. A lookup that fails gives the default style, which is held apart from the table
 * and survives clearing it. The comparisons are between pointers, so they show that the very same
 * style object comes back and not an equal one.
 */
#include "EngineFixture.h"
#include "textengine/items/FTParagraphStyle.h"

#include <stdexcept>

namespace {

class FTParagraphStyleTableTest : public EngineFixture {
protected:
    // Returns the pointer that was given to the document, for the tests to compare lookups with.
    std::shared_ptr<FTParagraphStyle> add(const Text& name)
    {
        auto s = std::make_shared<FTParagraphStyle>(view.get(), name);
        doc->addParagraphStyle(s);
        return s;
    }
};

TEST_F(FTParagraphStyleTableTest, KeyedByNameWithoutCaseAndFoundById)
{
    auto heading = add(U"Heading");
    auto body = add(U"Body");
    const auto fallback = doc->getDefaultParagraphStyle();
    // Without this check a null default would let the comparisons with fallback below pass for the
    // wrong reason.
    ASSERT_TRUE(fallback);

    EXPECT_EQ(doc->getParagraphStyle(U"heading"), heading);
    EXPECT_EQ(doc->getParagraphStyle(U"BODY"), body);
    EXPECT_TRUE(doc->hasParagraphStyle(U"hEADING"));
    EXPECT_FALSE(doc->hasParagraphStyle(U"Footer"));
    EXPECT_EQ(doc->getParagraphStyle(body->getId()), body);

    // Lookups that find nothing answer the default style, never null.
    EXPECT_EQ(doc->getParagraphStyle(U"Footer"), fallback);
    EXPECT_EQ(doc->getParagraphStyle(0), fallback);
    // Neither id is 0, so their sum differs from both and belongs to no style in the table.
    EXPECT_EQ(doc->getParagraphStyle(heading->getId() + body->getId()), fallback);
}

TEST_F(FTParagraphStyleTableTest, NameDifferingOnlyInCaseReplaces)
{
    add(U"Body");
    auto replacement = add(U"BODY");
    EXPECT_EQ(doc->getParagraphStyles().size(), 1u);
    EXPECT_EQ(doc->getParagraphStyle(U"body"), replacement);
}

TEST_F(FTParagraphStyleTableTest, IdsAreReadWhenTheStyleIsAdded)
{
    // A replacement under the same name brings its own id; the id it replaced
    // finds nothing any more. An id changed later does not move the style.
    auto body = add(U"Body");
    const int32_t oldId = body->getId();
    auto replacement = std::make_shared<FTParagraphStyle>(view.get(), U"body");
    // Set before adding, because the document notes the id at that moment.
    replacement->setId(oldId + 1000);
    doc->addParagraphStyle(replacement);
    EXPECT_EQ(doc->getParagraphStyle(oldId + 1000), replacement);
    EXPECT_EQ(doc->getParagraphStyle(oldId), doc->getDefaultParagraphStyle());
    // With an old id of 5 the replacement is found under 1005 and stays there after this change; 5
    // and 2005 both lead to the default style.
    replacement->setId(oldId + 2000);
    EXPECT_EQ(doc->getParagraphStyle(oldId + 1000), replacement);
    EXPECT_EQ(doc->getParagraphStyle(oldId + 2000), doc->getDefaultParagraphStyle());
}

TEST_F(FTParagraphStyleTableTest, ClearKeepsTheDefault)
{
    auto body = add(U"Body");
    const auto fallback = doc->getDefaultParagraphStyle();
    doc->clearParagraphStyles();
    EXPECT_FALSE(doc->hasParagraphStyle(U"Body"));
    EXPECT_EQ(doc->getParagraphStyle(U"Body"), fallback);
    // The local pointer keeps the removed style alive, so its id can still be asked for; clearing
    // has emptied the lookup by id as well as the one by name.
    EXPECT_EQ(doc->getParagraphStyle(body->getId()), fallback);
    EXPECT_THROW(doc->addParagraphStyle(nullptr), std::invalid_argument);
}

TEST_F(FTParagraphStyleTableTest, DefaultStyleDefinesTheViewsDefaultsOnly)
{
    // Set before the style is created, so the colour below shows that the view's current default
    // is used.
    view->DefaultTextColor = Color(0x202020);
    auto d = doc->createDefaultParagraphStyle();
    EXPECT_EQ(d->getId(), 0);
    EXPECT_EQ(d->getStyleName(), U"");
    EXPECT_TRUE(d->isFontNameDefined());
    EXPECT_EQ(d->getFontName(), U"Liberation Sans");
    EXPECT_TRUE(d->isFontSizeDefined());
    EXPECT_EQ(d->getFontSize(), 12);
    EXPECT_TRUE(d->isTextColorDefined());
    EXPECT_EQ(d->getTextColor(), Color(0x202020));
    EXPECT_TRUE(d->isAfterSpaceDefined());
    EXPECT_EQ(d->getAfterSpace(), 0.15);

    bool on = false;
    // Font name, font size, text colour and space after are defined above. The attributes listed
    // from here on must stay undefined, so that the default style does not claim to set them.
    EXPECT_FALSE(d->isBoldDefined() || d->isItalicDefined() || d->isUnderlineDefined()
                 || d->isStrikeThroughDefined() || d->isScriptLevelDefined() || d->isBackgroundColorDefined()
                 || d->isMarkDefined(on));
    EXPECT_FALSE(d->isAlignmentDefined() || d->isBeforeSpaceDefined() || d->isFirstIndentDefined()
                 || d->isLeftMarginDefined() || d->isRightMarginDefined() || d->isLineSpacingDefined());
    EXPECT_EQ(doc->getDefaultParagraphStyle()->getId(), 0);
}

TEST_F(FTParagraphStyleTableTest, ViewsOwnDefaultStyleIsTakenWithIdZero)
{
    auto own = std::make_shared<FTParagraphStyle>(view.get(), U"Editor default");
    own->setId(7);
    own->setLineSpacing(2.0);
    // The function holds the style by shared pointer. It is set before the new document is made,
    // which then takes this style as its default.
    view->defaultParagraphStyle = [own] { return own; };

    auto other = std::make_shared<FTDocument>(view.get());
    EXPECT_EQ(other->getDefaultParagraphStyle(), own);
    // Taking over the view's style overwrites its id 7 with 0, on the shared object itself.
    EXPECT_EQ(own->getId(), 0);
    EXPECT_TRUE(other->getParagraphStyles().empty());

    // Setting a default keeps its id and leaves the table alone.
    auto next = std::make_shared<FTParagraphStyle>(view.get(), U"Next");
    const int32_t id = next->getId();
    other->setDefaultParagraphStyle(next);
    EXPECT_EQ(other->getDefaultParagraphStyle(), next);
    // Unlike the style supplied by the view, one set directly keeps its id.
    EXPECT_EQ(next->getId(), id);
    EXPECT_FALSE(other->hasParagraphStyle(U"Next"));
    EXPECT_EQ(other->getParagraphStyle(U"missing"), next);
}

} // namespace
