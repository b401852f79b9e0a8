/*
 * Checks the document's table of character styles, which finds a style by id or by name. Ids are
 * unique in it and a second style with the same id takes the first one's place; names may repeat,
 * and are compared whole but without regard to case.
 */
#include "EngineFixture.h"
#include "textengine/items/FTCharacterStyle.h"

#include <stdexcept>

namespace {

class FTCharacterStyleTableTest : public EngineFixture {
protected:
    std::shared_ptr<FTCharacterStyle> add(const Text& name, int32_t id)
    {
        auto s = std::make_shared<FTCharacterStyle>(view.get(), name);
        // Must come before the add, which reads the id as the key.
        s->setId(id);
        doc->addCharacterStyle(s);
        return s;
    }
};

TEST_F(FTCharacterStyleTableTest, KeyedByIdAndFoundByNameWithoutCase)
{
    auto strong = add(U"Strong", 5);
    auto quiet = add(U"Quiet", 9);

    EXPECT_EQ(doc->getCharacterStyle(5), strong);
    EXPECT_EQ(doc->getCharacterStyle(9), quiet);
    EXPECT_EQ(doc->getCharacterStyle(6), nullptr);
    EXPECT_EQ(doc->getCharacterStyle(0), nullptr);

    EXPECT_EQ(doc->getCharacterStyle(U"STRONG"), strong);
    EXPECT_EQ(doc->getCharacterStyle(U"quiet"), quiet);
    EXPECT_EQ(doc->getCharacterStyle(U"Loud"), nullptr);
    EXPECT_TRUE(doc->hasCharacterStyle(U"sTrOnG"));
    EXPECT_FALSE(doc->hasCharacterStyle(U"Stron"));
}

TEST_F(FTCharacterStyleTableTest, SameIdReplacesAndSharedNameFindsTheFirst)
{
    add(U"Old", 5);
    auto first = add(U"Twin", 7);
    auto replacement = add(U"New", 5);
    add(U"twin", 8);

    EXPECT_EQ(doc->getCharacterStyle(5), replacement);
    EXPECT_FALSE(doc->hasCharacterStyle(U"Old"));
    // Four adds leave three entries: the second style with id 5 took over the slot of the first,
    // while 7 and 8 share a name but not an id.
    EXPECT_EQ(doc->getCharacterStyles().size(), 3u);
    // The replacement keeps the place of the style it replaced.
    EXPECT_EQ(doc->getCharacterStyles().front(), replacement);
    EXPECT_EQ(doc->getCharacterStyle(U"TWIN"), first);
}

TEST_F(FTCharacterStyleTableTest, KeyIsReadWhenTheStyleIsAdded)
{
    auto s = add(U"Moving", 12);
    // The style now reports 13 but stays filed under 12, so changing an id after the add does not
    // move the entry.
    s->setId(13);
    EXPECT_EQ(doc->getCharacterStyle(12), s);
    EXPECT_EQ(doc->getCharacterStyle(13), nullptr);
}

TEST_F(FTCharacterStyleTableTest, ClearEmptiesAndNullIsRefused)
{
    add(U"A", 1);
    doc->clearCharacterStyles();
    EXPECT_EQ(doc->getCharacterStyle(1), nullptr);
    EXPECT_TRUE(doc->getCharacterStyles().empty());
    EXPECT_THROW(doc->addCharacterStyle(nullptr), std::invalid_argument);
}

} // namespace
