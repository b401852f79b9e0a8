// The text view's context menu: a picture under the click is asked first,
// the owner otherwise, and the owner sees the caret where it stood.

#include "MouseFixture.h"

#include "platform/system/MenuItem.h"
#include "platform/draw/Picture.h"
#include "textengine/items/FTPicture.h"

#include <any>

namespace {

// A picture that builds its own menu and handles its choices.
class MenuPicture : public FTPicture {
public:
    // placePicture relies on this 120 by 60 size to find the picture's middle.
    MenuPicture(FormattedText* view, bool handles) : FTPicture(view, Picture(120, 60), true, false), handles(handles) {}
    bool handles;
    int built = 0;
    int chosen = 0;

protected:
    // The call is counted before the choice, so a refusal is recorded too. Returning false leaves
    // base untouched, and the owner can still fill it.
    bool Event_ConstructContextualMenu(MenuItem* base, int, int) override
    {
        ++built;
        if (!handles)
            return false;
        base->append(MenuItem(U"Picture entry", std::string("picture")));
        return true;
    }
    bool Event_ContextualMenuAction(const MenuItem*) override
    {
        ++chosen;
        return handles;
    }
};

class FormattedTextContextMenuTest : public MouseFixture {
protected:
    void SetUp() override
    {
        // The final \r leaves an empty third paragraph, which is where placePicture puts its
        // picture.
        openWith(U"first line of text\rsecond line\r");
        view->ConstructContextualMenu = [this](std::vector<Canvas::MenuItem>& base, int, int) {
            // The caret is read while the handler runs, so one that was moved for the menu and put
            // back afterwards would still show up here.
            caretsSeen.push_back(caret());
            base.push_back({U"Owner entry", "owner"});
            return true;
        };
        view->ContextualMenuAction = [this](const Canvas::MenuItem& item) {
            caretsSeen.push_back(caret());
            actions.push_back(item.tag);
            return true;
        };
    }

    std::shared_ptr<MenuPicture> placePicture(bool handles, QPoint& middle)
    {
        auto picture = std::make_shared<MenuPicture>(view.get(), handles);
        doc()->setInsertionPoint(2, 0, true);
        doc()->insertPicture(picture);
        // The picture has to be laid out before its place on a page can be looked up.
        view->update(true, true);
        std::shared_ptr<FTPage> page;
        int32_t x = 0;
        int32_t y = 0;
        EXPECT_TRUE(view->findPictureCoordinates(picture, page, x, y));
        int32_t dx = 0;
        int32_t dy = 0;
        view->convertPageToDisplayCoordinates(page->getAbsolutePage(), x, y, dx, dy);
        // Half of 120 by 60, added in display pixels, so it is the centre only while the picture
        // is drawn at its own size.
        middle = QPoint(dx + 60, dy + 30);
        return picture;
    }

    std::vector<std::string> caretsSeen;
    std::vector<std::string> actions;
};

TEST_F(FormattedTextContextMenuTest, TheOwnerSeesTheCaretWhereItStood)
{
    click(pointAt(0, 3), 1000);
    // A point in the other paragraph: if asking for the menu moved the caret there, it would no
    // longer read "0,3".
    const QPoint elsewhere = pointAt(1, 6);
    std::vector<Canvas::MenuItem> base;
    EXPECT_TRUE(view->callConstructContexualMenu(base, elsewhere.x(), elsewhere.y()));
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(caret(), "0,3");
    // Set by hand, as if a mouse press were still under way; carrying out the action has to clear
    // it.
    view->inMouseDownEvent = true;
    EXPECT_TRUE(view->callContextualMenuAction(base[0]));
    // One entry comes from building the menu and one from the choice.
    EXPECT_EQ(caretsSeen, (std::vector<std::string>{"0,3", "0,3"}));
    EXPECT_EQ(actions, std::vector<std::string>{"owner"});
    EXPECT_FALSE(view->inMouseDownEvent);
}

TEST_F(FormattedTextContextMenuTest, APictureUnderTheClickIsAskedFirst)
{
    QPoint middle;
    const auto picture = placePicture(true, middle);
    std::vector<Canvas::MenuItem> base;
    EXPECT_TRUE(view->callConstructContexualMenu(base, middle.x(), middle.y()));
    EXPECT_EQ(picture->built, 1);
    // The owner's handler records a caret whenever it runs, so an empty list proves it was not
    // asked.
    EXPECT_TRUE(caretsSeen.empty());
    Canvas::MenuItem entry{U"Picture entry", "picture"};
    // This call gets only the item and no point, so it follows the construct call made at the
    // picture's middle.
    EXPECT_TRUE(view->callContextualMenuAction(entry));
    EXPECT_EQ(picture->chosen, 1);
    EXPECT_TRUE(actions.empty());
}

TEST_F(FormattedTextContextMenuTest, APictureThatDeclinesLeavesTheMenuToTheOwner)
{
    QPoint middle;
    const auto picture = placePicture(false, middle);
    std::vector<Canvas::MenuItem> base;
    EXPECT_TRUE(view->callConstructContexualMenu(base, middle.x(), middle.y()));
    EXPECT_EQ(picture->built, 1);
    ASSERT_EQ(base.size(), 1u);
    EXPECT_TRUE(view->callContextualMenuAction(base[0]));
    // The picture is asked again for the choice, although the entry is the owner's; it declines,
    // and only then does the owner act.
    EXPECT_EQ(picture->chosen, 1);
    EXPECT_EQ(actions, std::vector<std::string>{"owner"});
}

TEST_F(FormattedTextContextMenuTest, WithoutHandlersThereIsNoMenu)
{
    // SetUp has installed both handlers, so they are taken out again here; with no picture under
    // the point either, both calls must answer false.
    view->ConstructContextualMenu = nullptr;
    view->ContextualMenuAction = nullptr;
    std::vector<Canvas::MenuItem> base;
    const QPoint p = pointAt(0, 2);
    EXPECT_FALSE(view->callConstructContexualMenu(base, p.x(), p.y()));
    EXPECT_FALSE(view->callContextualMenuAction(Canvas::MenuItem{U"x", "x"}));
}

} // namespace
