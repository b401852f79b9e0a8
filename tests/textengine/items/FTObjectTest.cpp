/*
 * Checks what FTObject provides to the kinds of item derived from it and what a paragraph adds
 * when it holds them: positions, ids, copying, default answers, measuring and the link to the
 * view. TestItem measures with simple formulas, so results can be worked out by hand, while
 * BareItem overrides just the length and so exposes the base's own answers. Positions are handed
 * out by the paragraph, when an item is added and again on updatePositions, and not worked out by
 * the item when asked. Tests that read positions therefore add the item to a paragraph first.
 */
#include "EngineFixture.h"
#include "textengine/items/FTObject.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/core/FTUtilities.h"

namespace {

// An item of a chosen length that measures with fixed numbers, standing in
// for the kinds.
class TestItem : public FTObject {
public:
    // With newId false the id stays 0, which suits clone, since copy brings the source's id over
    // afterwards.
    TestItem(FormattedText* view, int32_t length, bool newId = true) : FTObject(view, newId), m_length(length) {}
    int32_t getLength() const override { return m_length; }
    void setLength(int32_t n) { m_length = n; }

    std::shared_ptr<FTBase> clone() override
    {
        // Made without an id of its own. copy writes from this item into the argument, and the
        // length has to go through the constructor because m_length belongs to this class and not
        // to the base.
        auto copyItem = std::make_shared<TestItem>(getParentControl(), m_length, false);
        copy(*copyItem);
        return copyItem;
    }
    int32_t drawnX() const
    {
        int32_t page = 0, x = 0, y = 0;
        getLastDrawnCoordinates(page, x, y);
        return x;
    }
    void setLastDrawn(int32_t x)
    {
        // Page and y are read first and written back, so the call changes x alone.
        int32_t page = 0, oldX = 0, y = 0;
        getLastDrawnCoordinates(page, oldX, y);
        setLastDrawnCoordinates(page, x, y);
    }
    void setSelectRect(int32_t x, int32_t y, int32_t w, int32_t h) { saveSelectDimensions(x, y, w, h); }
    int32_t selectRectWidth() const
    {
        int32_t x = 0, y = 0, w = 0, h = 0;
        getSelectionDimensions(x, y, w, h);
        return w;
    }

protected:
    // At scale 1 the ascent is 9 and the height 12, which leaves a descent of 3. The width is 5
    // for each position of length and ignores x.
    double Event_Ascent(double scale) override { return 9 * scale; }
    double Event_Height(double scale) override { return 12 * scale; }
    double Event_Width(double scale, double x) override { return 5 * m_length * scale; }

private:
    int32_t m_length;
};

// An item that answers none of the hooks.
class BareItem : public FTObject {
public:
    explicit BareItem(FormattedText* view) : FTObject(view, false) {}
    int32_t getLength() const override { return 0; }
};

} // namespace

class FTObjectTest : public EngineFixture {};

TEST_F(FTObjectTest, ParagraphNumbersItemsFromOneWithZeroLengthItemsSharingTheirStart)
{
    // The end is start + length - 1. Length 4 gives 1 to 4; the empty marker starts at 5 and ends
    // at 4, one before its start; the next item starts at 5 as well. An end below the start is
    // thus the normal sign of an item without length.
    auto paragraph = std::make_shared<FTParagraph>(view.get(), 0);
    auto a = std::make_shared<TestItem>(view.get(), 4);
    auto marker = std::make_shared<TestItem>(view.get(), 0);
    auto b = std::make_shared<TestItem>(view.get(), 1);
    paragraph->addObject(a);
    paragraph->addObject(marker);
    paragraph->addObject(b);

    EXPECT_EQ(a->getStartPosition(), 1);
    EXPECT_EQ(a->getEndPosition(), 4);
    EXPECT_EQ(marker->getStartPosition(), 5);
    EXPECT_EQ(marker->getEndPosition(), 4);
    EXPECT_EQ(b->getStartPosition(), 5);
    EXPECT_EQ(b->getEndPosition(), 5);
    EXPECT_EQ(paragraph->getLength(), 5);
    EXPECT_EQ(a->getParagraph(), paragraph);

    // A changed length shows only after the next numbering.
    a->setLength(6);
    EXPECT_EQ(a->getEndPosition(), 4);
    // Numbering again gives 1 to 6 for the grown item, so the last item moves from 5 to 7.
    paragraph->updatePositions();
    EXPECT_EQ(a->getEndPosition(), 6);
    EXPECT_EQ(b->getStartPosition(), 7);
}

TEST_F(FTObjectTest, IdsComeFromTheCounterAndCopiesKeepThem)
{
    // Has to be read before the item is made. The counter holds the last id given out, so the next
    // item gets one more.
    const int32_t before = FTUtilities::nextID;
    auto item = std::make_shared<TestItem>(view.get(), 3);
    EXPECT_EQ(item->getId(), before + 1);
    EXPECT_EQ(std::make_shared<TestItem>(view.get(), 3, false)->getId(), 0);
    EXPECT_EQ(item->cloneItem()->getId(), item->getId());
}

TEST_F(FTObjectTest, CopyCarriesCommonFieldsButNotTheItemsOwnPlace)
{
    auto paragraph = std::make_shared<FTParagraph>(view.get(), 0);
    auto source = std::make_shared<TestItem>(view.get(), 3);
    // Adding gives the source positions 1 to 3 and a paragraph. The copy must take over the first
    // and leave the second.
    paragraph->addObject(source);
    source->textColor = Color(0x112233);
    source->underline = true;
    source->marked = true;
    source->setMarkColor(Color(0x00FF00));
    source->setHyperLink(U"https://example.org/\u00E9");
    source->setInNewWindow(true);
    source->setUseCustomHyperLinkColor(true);
    source->setHyperLinkColorVisited(Color(0x010101));
    source->setColorOpacity(40);
    source->setHasShadow(true);
    source->setShadowAngle(45);
    source->setTag(7);
    source->setTrimSide(2);
    source->setSelectRect(1, 2, 30, 4);
    // A value far from the starting one, so a copy that took it along would be noticed at the end.
    source->setLastDrawn(99);

    // The cast holds because TestItem's clone makes a TestItem. The base's own answer to cloneItem
    // is the item itself, which the ASSERT_NE rules out.
    auto copy = std::static_pointer_cast<TestItem>(source->cloneItem());
    ASSERT_NE(copy, source);
    EXPECT_EQ(copy->getId(), source->getId());
    EXPECT_EQ(copy->getStartPosition(), 1);
    EXPECT_EQ(copy->getEndPosition(), 3);
    EXPECT_EQ(copy->textColor, Color(0x112233));
    EXPECT_TRUE(copy->underline);
    EXPECT_TRUE(copy->marked);
    EXPECT_EQ(copy->markColor(), Color(0x00FF00));
    EXPECT_EQ(copy->hyperLink(), source->hyperLink());
    EXPECT_TRUE(copy->inNewWindow());
    EXPECT_TRUE(copy->useCustomHyperLinkColor());
    EXPECT_EQ(copy->hyperLinkColorVisited(), Color(0x010101));
    EXPECT_EQ(copy->colorOpacity(), 40);
    EXPECT_TRUE(copy->hasShadow());
    EXPECT_EQ(copy->shadowAngle(), 45);
    EXPECT_EQ(copy->getTrimSide(), 2);
    EXPECT_EQ(copy->selectRectWidth(), 30);
    EXPECT_EQ(std::any_cast<int>(copy->tag()), 7);
    // Its own paragraph and last drawing place stay its own.
    EXPECT_EQ(copy->getParagraph(), nullptr);
    // The copy shows a new item's x here and not the source's 99.
    EXPECT_EQ(copy->drawnX(), -11);
}

TEST_F(FTObjectTest, DefaultAnswersOfTheBase)
{
    auto item = std::make_shared<BareItem>(view.get());
    // The base answers with the item itself.
    EXPECT_EQ(item->cloneItem(), item);
    // Hooks that are not overridden measure 0 at a scale of 2 too, and the descent, height less
    // ascent, follows from them.
    EXPECT_EQ(item->getAscent(2), 0.0);
    EXPECT_EQ(item->getHeight(2), 0.0);
    EXPECT_EQ(item->getDescent(2), 0.0);
    EXPECT_EQ(item->getWidth(1, 0), 0.0);
    EXPECT_EQ(item->getWidth(1, 3, 1, 0), 0.0);
    EXPECT_EQ(item->seekEndPosition(1, 100), 0);
    // The flag picks between one NUL character and one space, so even an item of length 0 yields a
    // text of one character.
    EXPECT_EQ(item->getText(true), Text(1, U'\0'));
    EXPECT_EQ(item->getText(false), U" ");
    // The range is not applied: asking for 1 to 5 still gives a single space.
    EXPECT_EQ(item->getText(1, 5), U" ");
    EXPECT_EQ(item->getCharacter(7), U"@");
    EXPECT_FALSE(item->isEmpty(true));
    EXPECT_TRUE(item->isMonolithic());
    EXPECT_FALSE(item->isResizable());
    // The base compares neither kind nor length: an empty BareItem counts as the same as a
    // TestItem of length 2.
    EXPECT_TRUE(item->isSame(*std::make_shared<TestItem>(view.get(), 2)));
    EXPECT_FALSE(item->callConstructContextualMenu(nullptr, 1, 2));
    EXPECT_FALSE(item->callContextualMenuAction(nullptr));
    EXPECT_EQ(item->getRTF(1, 2), "");
}

TEST_F(FTObjectTest, MeasuringGoesThroughTheHooks)
{
    auto item = std::make_shared<TestItem>(view.get(), 2);
    // At scale 2 the ascent is 9 * 2 = 18 and the height 12 * 2 = 24, so the descent is 24 - 18 =
    // 6. The width below is 5 * 2 = 10 at scale 1.
    EXPECT_EQ(item->getAscent(2), 18.0);
    EXPECT_EQ(item->getHeight(2), 24.0);
    EXPECT_EQ(item->getDescent(2), 6.0);
    EXPECT_EQ(item->getWidth(1, 0), 10.0);
}

TEST_F(FTObjectTest, LinesFlagsAndDump)
{
    auto item = std::make_shared<TestItem>(view.get(), 5);
    EXPECT_FALSE(item->hasLines());
    // Strike-through alone is enough for hasLines. Underline and mark are then added, so
    // clearLines has to deal with all three being on.
    item->strikeThrough = true;
    EXPECT_TRUE(item->hasLines());
    item->underline = true;
    item->marked = true;
    item->clearLines();
    EXPECT_FALSE(item->hasLines());

    auto paragraph = std::make_shared<FTParagraph>(view.get(), 0);
    paragraph->addObject(std::make_shared<TestItem>(view.get(), 2));
    paragraph->addObject(item);
    // The entry already in the vector shows that dump appends instead of replacing. The item has
    // length 5 behind one of length 2, so its lines read 3 and 7.
    std::vector<std::string> lines{"before"};
    item->dump(lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Start Position: 3");
    EXPECT_EQ(lines[2], "End Position: 7");
}

TEST_F(FTObjectTest, SetParentRebindsAParagraphsItems)
{
    auto paragraph = std::make_shared<FTParagraph>(view.get(), 0);
    auto item = std::make_shared<TestItem>(view.get(), 1);
    paragraph->addObject(item);
    FormattedText other;
    auto otherDoc = std::make_shared<FTDocument>(&other);
    other.setDoc(otherDoc);
    // The paragraph passes the new view on to an item it already holds. The item's document
    // follows from the view, which is why setDoc comes before the checks.
    paragraph->setParent(&other);
    EXPECT_EQ(item->getParentControl(), &other);
    EXPECT_EQ(item->getDoc(), otherDoc);
    EXPECT_EQ(paragraph->getDoc(), otherDoc);
}
