// The drawn toolbar without showing it: the editor toolbar's items and their
// places, and mouse tracking from press to release.

#include "editor/controls/clsScriptEditorToolbar.h"
#include "editor/controls/clsToolbarButtonListener.h"
#include "platform/system/Errors.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ItemType = clsToolbarItem::enToolbarItemType;

// An editor toolbar opened in a window of the given width.
struct EditorToolbar {
    // The handlers go in before openControl() because the test reads what they record while the
    // toolbar opens. The default width of 1091 is the one the geometry check expects.
    explicit EditorToolbar(int width = 1091)
    {
        window.resize(width, 400);
        bar = new clsScriptEditorToolbar(&window);
        // Stores the item count as it stands when the event fires. The -1 it starts from would
        // remain if the event never came.
        bar->opened = [this] { countAtOpened = bar->Count(); };
        bar->action = [this](int32_t index) {
            log += 'A';
            log += std::to_string(index);
        };
        bar->openControl();
    }
    // Declared before the raw pointer to its child toolbar, which no code here deletes: the window
    // takes the toolbar with it.
    QWidget window;
    clsScriptEditorToolbar* bar = nullptr;
    int countAtOpened = -1;
    std::string log;
};

TEST(Toolbar, EditorToolbarBuildsItsEighteenItemsWhenItOpens)
{
    EditorToolbar t;
    clsScriptEditorToolbar& bar = *t.bar;
    EXPECT_EQ(t.countAtOpened, 18) << "the owner hears Open after the items exist";
    EXPECT_EQ(bar.Count(), 18);
    EXPECT_EQ(bar.geometry(), QRect(0, 0, 1091, bar.height()));
    EXPECT_GT(bar.height(), 49);
    EXPECT_EQ(bar.BackColor, Color(0xB7B8BA));
    EXPECT_EQ(bar.BorderColor, Color(0x6B6C6E));

    // Each left edge is the previous one plus that item's width, starting at 3: a button adds 40
    // and a spacer 6, so 3 + 40 = 43, then 43 + 6 = 49.
    const struct {
        std::shared_ptr<clsToolbarItem> item;  // null for a spacer
        const char32_t* caption;
        ItemType type;
        int left;
    } expected[] = {
        {bar.tiPrompt, U"Prompt", ItemType::SingleButton, 3}, {nullptr, U"", ItemType::Spacer, 43},
        {bar.tiNew, U"New", ItemType::LeftButton, 49},        {bar.tiOpen, U"Open", ItemType::CenterButton, 89},
        {bar.tiSave, U"Save", ItemType::CenterButton, 129},   {bar.tiSaveAs, U"Save As", ItemType::CenterButton, 169},
        {bar.tiRevert, U"Revert", ItemType::CenterButton, 209}, {bar.tiPrint, U"Print", ItemType::RightButton, 249},
        {nullptr, U"", ItemType::Spacer, 289},                {bar.tiFind, U"Search", ItemType::SingleButton, 295},
        {nullptr, U"", ItemType::Spacer, 335},                {bar.tiUndo, U"Undo", ItemType::LeftButton, 341},
        {bar.tiRedo, U"Redo", ItemType::RightButton, 381},    {nullptr, U"", ItemType::Spacer, 421},
        {bar.tiCopy, U"Copy", ItemType::LeftButton, 427},     {bar.tiPaste, U"Paste", ItemType::CenterButton, 467},
        {bar.tiCut, U"Cut", ItemType::CenterButton, 507},     {bar.tiDelete, U"Delete", ItemType::RightButton, 547},
    };
    for (int i = 0; i < 18; ++i) {
        const auto item = bar.Item(i);
        const auto& e = expected[i];
        // A spacer has no named member to compare with, so only its caption, type and place are
        // checked.
        if (e.item) {
            EXPECT_EQ(item, e.item) << i;
        }
        EXPECT_EQ(item->sCaption, Text(e.caption)) << i;
        EXPECT_EQ(item->eType, e.type) << i;
        EXPECT_EQ(item->iLeft, e.left) << i;
        EXPECT_EQ(item->iWidth, e.type == ItemType::Spacer ? 6 : 40) << i;
        EXPECT_TRUE(item->Enabled()) << i;
        EXPECT_EQ(item->oToolbar, &bar) << i;
    }
    // Spacers take up indexes too: the two before this item make it 9, not 7. The action indexes
    // in the tests below count the same way.
    EXPECT_EQ(bar.Item(9), bar.tiFind);
    EXPECT_THROW(bar.Item(18), OutOfBoundsException);
    EXPECT_THROW(bar.Item(-1), OutOfBoundsException);

    // Closing drops the items' references to the toolbar.
    int closes = 0;
    // Adds 1 if the item has already lost its toolbar when the event arrives and 100 if not, so a
    // total of 1 proves both a single event and the order.
    bar.closed = [&] { closes += bar.tiFind->oToolbar ? 100 : 1; };
    bar.closeControl();
    EXPECT_EQ(closes, 1);
    bar.tiFind->setEnabled(false);  // belongs to no toolbar: only stored
    EXPECT_FALSE(bar.tiFind->Enabled());
}

struct ToolbarStep {
    char kind;  // 'd' press, 'm' drag, 'u' release
    int x, y;
};

TEST(Toolbar, PressDragAndRelease)
{
    // Opened only to learn the height, which the table needs before any case has its own toolbar.
    EditorToolbar probe;
    const int H = probe.bar->height();
    // A press takes both y = 0 and y = H, while a drag or release at y = 0 counts as outside. In
    // "out and back in", tiNew covers x 49 to 88: the press gives "+", x = 100 shows it released
    // ("r"), x = 88 is its last pixel ("p"), and the release there gives "A2".
    const struct {
        const char* name;
        std::vector<ToolbarStep> steps;
        const char* expected;  // "+"/"-" press answers, "A<i>" actions, "p"/"r" tiNew pressed after a drag
    } cases[] = {
        {"click", {{'d', 60, 20}, {'u', 60, 20}}, "+A2"},
        {"press at y = 0 is taken, release there is outside", {{'d', 60, 0}, {'u', 60, 0}}, "+"},
        {"press at y = Height is taken", {{'d', 60, H}, {'u', 60, H - 1}}, "+A2"},
        {"press below the toolbar", {{'d', 60, H + 1}}, "-"},
        {"press above the toolbar", {{'d', 60, -1}}, "-"},
        {"out and back in", {{'d', 60, 20}, {'m', 100, 20}, {'m', 88, 20}, {'u', 88, 20}}, "+rpA2"},
        {"drag to y = 0 shows released", {{'d', 60, 20}, {'m', 60, 0}, {'u', 60, 20}}, "+rA2"},
        {"released on another item", {{'d', 60, 20}, {'u', 100, 20}}, "+"},
        {"spacer", {{'d', 45, 20}, {'u', 46, 20}}, "+A1"},
        {"right of the last item, over the logo", {{'d', 1060, 20}, {'u', 1060, 20}}, "-"},
        {"no press tracked: release does nothing", {{'u', 60, 20}}, ""},
    };
    for (const auto& c : cases) {
        // A new toolbar for each case, so neither the log nor a tracked press carries over.
        EditorToolbar t;
        for (const ToolbarStep& s : c.steps) {
            if (s.kind == 'd') {
                t.log += t.bar->Event_MouseDown(s.x, s.y) ? "+" : "-";
            } else if (s.kind == 'm') {
                t.bar->Event_MouseDrag(s.x, s.y);
                // Reads tiNew whichever item was pressed, so drag steps only make sense in cases
                // that press it.
                t.log += t.bar->tiNew->bPressed ? "p" : "r";
            } else {
                t.bar->Event_MouseUp(s.x, s.y);
            }
        }
        EXPECT_EQ(t.log, c.expected) << c.name;
        // Holds for each case because every accepted press in the table is followed by a release.
        for (int i = 0; i < t.bar->Count(); ++i)
            EXPECT_FALSE(t.bar->Item(i)->bPressed) << c.name << ": item " << i << " left pressed";
    }

    // A disabled item refuses the press: nothing is tracked, no action follows.
    EditorToolbar t;
    t.bar->tiNew->setEnabled(false);
    EXPECT_FALSE(t.bar->Event_MouseDown(60, 20));
    EXPECT_FALSE(t.bar->tiNew->bPressed);
    t.bar->Event_MouseUp(60, 20);
    EXPECT_EQ(t.log, "");
}

TEST(Toolbar, ListenerTogglesItsWindowsToolbar)
{
    struct Window : ToolbarToggling {
        void ToggleToolbar() override { ++toggles; }
        int toggles = 0;
    } window;
    clsToolbarButtonListener listener(window);
    EXPECT_EQ(listener.listenedWindow(), &window);
    // The answer is false even though the toggle took place; the count below shows that both
    // clicks got through.
    EXPECT_FALSE(listener.WindowToolbarButtonClicked());
    EXPECT_FALSE(listener.WindowToolbarButtonClicked());
    EXPECT_EQ(window.toggles, 2);
}

} // namespace

namespace {

TEST(Toolbar, CommandMayDeleteTheToolbar)
{
    // On the heap because the action deletes it in the middle of the release.
    auto* window = new QWidget;
    window->resize(800, 300);
    auto* bar = new clsScriptEditorToolbar(window);
    bar->openControl();
    // A shared copy keeps the item alive after its toolbar is gone, so it can still be examined at
    // the end.
    const auto item = bar->tiSave;
    int actions = 0;
    bar->action = [&](int32_t) {
        // Counted before the delete, since this closure is stored in the toolbar that goes with
        // the window.
        ++actions;
        delete window;
    };
    // x = 130 falls on tiSave, which starts at 129.
    ASSERT_TRUE(bar->Event_MouseDown(130, 20));
    bar->Event_MouseUp(130, 20);
    // From here on `window` and `bar` dangle; only the item and the counter may be read.
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(item->bPressed);
    EXPECT_EQ(item->oToolbar, nullptr);
}

} // namespace
