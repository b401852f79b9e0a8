/*
 * Exercises the attribute side of FTObject through a bare item: background, mark, shadow, opacity,
 * style codes, link colours, selection colour and scale. A test builds an item on the fixture's
 * view, changes it through the change calls and reads the result back through getters or public
 * fields. Some answers come from the view instead of the item (default link colours, focus,
 * scale), so several tests alter the view between two reads to show which side is asked. The last
 * test feeds the item from an RTF record and from a character style, and then checks what it
 * writes to an RTF context.
 */
#include "EngineFixture.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPalette>
#include "platform/draw/Color.h"
#include "rtf/RTFContext.h"
#include "rtf/RTFStyleAttributes.h"
#include "rtf/RTFWriter.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTObject.h"
#include "textengine/items/FTStyleRun.h"

namespace {

// A non-text item (as a picture or tab would be) with the base's answers.
class PlainItem : public FTObject {
public:
    // True asks the base for a new id; the tests here do not read it.
    explicit PlainItem(FormattedText* view) : FTObject(view, true) {}
};

} // namespace

class FTObjectAttributesTest : public EngineFixture {};

TEST_F(FTObjectAttributesTest, BackgroundAndMarkKeepTheirColourWhenSwitchedOff)
{
    PlainItem item(view.get());
    item.changeBackgroundColor(Color(0x00FF00));
    EXPECT_TRUE(item.useBackgroundColor());
    // Without an argument the call clears the flag and leaves the stored colour alone, so 0x00FF00
    // can still be read below.
    item.changeBackgroundColor();
    EXPECT_FALSE(item.useBackgroundColor());
    EXPECT_EQ(item.getBackgroundColor(), Color(0x00FF00));

    item.changeMark(Color(0x123456));
    EXPECT_TRUE(item.marked);
    item.changeMark();
    EXPECT_FALSE(item.marked);
    EXPECT_EQ(item.markColor(), Color(0x123456));

    // After the flag and the colour come offset, blur, opacity and angle. The four numbers all
    // differ, so two arguments stored in each other's place would fail the checks below.
    item.ChangeShadow(true, Color(0x102030), 3.5, 2.0, 80.0, 45.0);
    EXPECT_TRUE(item.hasShadow());
    EXPECT_EQ(item.shadowColor(), Color(0x102030));
    EXPECT_DOUBLE_EQ(item.shadowOffset(), 3.5);
    EXPECT_DOUBLE_EQ(item.shadowBlur(), 2.0);
    EXPECT_DOUBLE_EQ(item.shadowOpacity(), 80.0);
    EXPECT_DOUBLE_EQ(item.shadowAngle(), 45.0);
    // Transparency is stored unchanged, without limits.
    item.ChangeOpacity(140.0);
    EXPECT_DOUBLE_EQ(item.colorOpacity(), 140.0);
}

TEST_F(FTObjectAttributesTest, StyleCodesOfTheBaseTouchOnlyUnderlineStrikeThroughAndPlain)
{
    PlainItem item(view.get());
    item.changeColor(Color(0xFF0000));
    // Code 3 switches the underline and code 4 the strike-through; the single switch-off of code 4
    // further down tells the two apart.
    item.changeStyle(3, true);
    item.changeStyle(4, true);
    EXPECT_TRUE(item.underline);
    EXPECT_TRUE(item.strikeThrough);

    // Both lines are on and the text is red by now, so a code in this list that cleared a line or
    // recoloured the text would show up here.
    for (int code : {1, 2, 5, 6, 9})
        item.changeStyle(code, true);
    EXPECT_TRUE(item.underline);
    EXPECT_TRUE(item.strikeThrough);
    EXPECT_EQ(item.textColor, Color(0xFF0000));

    item.changeStyle(4, false);
    EXPECT_FALSE(item.strikeThrough);

    // Plain clears the lines and turns the text black, whatever the flag says.
    item.changeStyle(4, true);
    // Both lines are on and the text is still red before this call, so the three results below
    // come from code 0 alone, although it is passed false.
    item.changeStyle(0, false);
    EXPECT_FALSE(item.underline);
    EXPECT_FALSE(item.strikeThrough);
    EXPECT_EQ(item.textColor, Color(0x000000));
}

TEST_F(FTObjectAttributesTest, CustomLinkColoursComeOnOnlyForNewColoursAndGoOffWhenRepeated)
{
    PlainItem item(view.get());
    const Color blue(0x0000FF), red(0xFF0000), purple(0x800080), grey(0xC0C0C0), green(0x00FF00);

    // These are the four colours a newly made item already holds, in the order normal, rollover,
    // visited, disabled. Nothing differs, so the custom flag stays off.
    item.ChangeHyperLinkColor(blue, red, purple, grey, true, true, true, true);
    EXPECT_FALSE(item.useCustomHyperLinkColor());

    // One differing colour out of the four is enough to switch the custom flag on.
    item.ChangeHyperLinkColor(green, red, purple, grey, true, true, true, true);
    EXPECT_TRUE(item.useCustomHyperLinkColor());
    EXPECT_EQ(item.hyperLinkColor(), green);

    // The same colours again hand the item back to the view's colours.
    item.ChangeHyperLinkColor(green, red, purple, grey, true, true, true, true);
    EXPECT_FALSE(item.useCustomHyperLinkColor());
    // Only the flag went off; the item still stores green, which is why the next call differs from
    // it in the disabled colour alone.
    EXPECT_EQ(item.hyperLinkColor(), green);

    item.ChangeHyperLinkColor(green, red, purple, Color(0x010101), false, true, false, false);
    Color n, r, v, d;
    // Each start value is the opposite of what is expected below, so a reference the getter left
    // unwritten would fail its check.
    bool un = true, ur = false, uv = true, ud = true;
    item.getHyperLinkColorAndUnderline(n, r, v, d, un, ur, uv, ud);
    EXPECT_EQ(n, green);
    EXPECT_EQ(d, Color(0x010101));
    EXPECT_FALSE(un);
    EXPECT_TRUE(ur);
    EXPECT_FALSE(uv);
    EXPECT_FALSE(ud);
}

TEST_F(FTObjectAttributesTest, LinkColourOfAStateFollowsTheViewUnlessCustom)
{
    PlainItem item(view.get());
    // States 0 to 3 stand for normal, rollover, visited and disabled, as the custom colours below
    // show.
    EXPECT_EQ(item.getHyperLinkColor(0), Color(0x0000FF));
    // This is the view's disabled colour. A new item stores 0xC0C0C0 for it, so the answer shows
    // that the item's own value is passed over while the custom flag is off.
    EXPECT_EQ(item.getHyperLinkColor(3), Color(0xCCCCCC));
    // Changed after the item was built: the item must ask the view at the time of the call and not
    // keep a copy from its construction.
    view->defaultHyperLinkColorRollover = Color(0x00AA00);
    EXPECT_EQ(item.getHyperLinkColor(1), Color(0x00AA00));
    // States outside 0 to 3 answer black on either side of the range; state 7 below shows the same
    // with custom colours on.
    EXPECT_EQ(item.getHyperLinkColor(4), Color(0x000000));
    EXPECT_EQ(item.getHyperLinkColor(-1), Color(0x000000));

    // All four differ from the colours the item started with, so the custom flag comes on and the
    // view's colours no longer count.
    item.ChangeHyperLinkColor(Color(0x111111), Color(0x222222), Color(0x333333), Color(0x444444), true, true, true,
                              true);
    EXPECT_EQ(item.getHyperLinkColor(0), Color(0x111111));
    EXPECT_EQ(item.getHyperLinkColor(1), Color(0x222222));
    EXPECT_EQ(item.getHyperLinkColor(2), Color(0x333333));
    EXPECT_EQ(item.getHyperLinkColor(3), Color(0x444444));
    EXPECT_EQ(item.getHyperLinkColor(7), Color(0x000000));
}

TEST_F(FTObjectAttributesTest, RemovingALinkRestoresTheViewsColoursAndKeepsTheWindowFlag)
{
    PlainItem item(view.get());
    item.ChangeHyperLink(U"https://example.org", true);
    item.ChangeHyperLinkColor(Color(0x111111), Color(0x222222), Color(0x333333), Color(0x444444), false, false,
                              false, false);
    // Set after the item received its own colours, so 0x00FFFF in the visited slot below can only
    // have come from the view.
    view->defaultHyperLinkColorVisited = Color(0x00FFFF);

    item.removeHyperlinks();
    EXPECT_TRUE(item.hyperLink().empty());
    EXPECT_TRUE(item.inNewWindow());
    EXPECT_FALSE(item.useCustomHyperLinkColor());
    Color n, r, v, d;
    // The item was given false for all four underlines and these variables start false too, so
    // true at the end means the removal brought the underlines back.
    bool un = false, ur = false, uv = false, ud = false;
    item.getHyperLinkColorAndUnderline(n, r, v, d, un, ur, uv, ud);
    EXPECT_EQ(n, view->defaultHyperLinkColor);
    EXPECT_EQ(r, view->defaultHyperLinkColorRollover);
    EXPECT_EQ(v, Color(0x00FFFF));
    EXPECT_EQ(d, view->defaultHyperLinkColorDisabled);
    EXPECT_TRUE(un && ur && uv && ud);
}

TEST_F(FTObjectAttributesTest, ObjectColourAndScale)
{
    PlainItem item(view.get());
    // The greys below belong to a view without the focus; with the focus the highlight colour
    // would be used instead.
    ASSERT_FALSE(view->getFocusState());
    EXPECT_EQ(item.getObjectColor(), Color(0xDADADA));
    item.changeBackgroundColor(Color(0x00FF00));
    // A background lowers each component by 50: 0xDA is 218, and 218 - 50 = 168, which is 0xA8.
    EXPECT_EQ(item.getObjectColor(), Color(0xA8A8A8));

    view->setScale(1.5);
    // With false the view's scale is used and the 4.0 is ignored; with true the 4.0 is handed back
    // as it is.
    EXPECT_DOUBLE_EQ(item.getObjectScale(false, 4.0), 1.5);
    EXPECT_DOUBLE_EQ(item.getObjectScale(true, 4.0), 4.0);
    view->IsHiDPT = true;
    // The flag doubles the view's scale: 1.5 * 2 = 3.0.
    EXPECT_DOUBLE_EQ(item.getObjectScale(false, 4.0), 3.0);
}

TEST_F(FTObjectAttributesTest, SelectionColourComponentsNeverGoBelowZero)
{
    // With the focus the desktop's highlight colour is used; a dark one must
    // stay a valid, darker colour over a background.
    PlainItem item(view.get());
    QFocusEvent focusIn(QEvent::FocusIn);
    // sendEvent delivers before it returns, so the focus state can be asserted on the next line
    // without running an event loop.
    QApplication::sendEvent(view.get(), &focusIn);
    ASSERT_TRUE(view->getFocusState());
    // The palette belongs to the whole application, so it has to be put back at the end or later
    // tests would see this highlight. The checks in between are EXPECTs, which carry on after a
    // failure, so the restoring line is still reached.
    const QPalette saved = QGuiApplication::palette();
    QPalette palette = QGuiApplication::palette();
    // Red 20 and blue 40 lie below the 50 that a background takes off. For this colour the shaded
    // result is 0, 70, 0, where plain subtraction would give -30 for red.
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(20, 120, 40));
    QGuiApplication::setPalette(palette);
    // Read back instead of repeating the numbers above, so the expectations follow whatever
    // highlight the engine really sees.
    const Color highlight = Color::systemHighlight();
    EXPECT_EQ(item.getObjectColor(), Color(highlight.rgb));
    item.changeBackgroundColor(Color(0xFFFF00));
    const Color shaded = item.getObjectColor();
    EXPECT_EQ(shaded.red(), std::max(0, highlight.red() - 50));
    EXPECT_EQ(shaded.green(), std::max(0, highlight.green() - 50));
    EXPECT_EQ(shaded.blue(), std::max(0, highlight.blue() - 50));
    EXPECT_EQ(shaded.alpha, 0);
    QGuiApplication::setPalette(saved);
}

TEST_F(FTObjectAttributesTest, NonTextItemsTakeLinesColoursAndBackgroundFromRecordsAndStyles)
{
    PlainItem item(view.get());
    item.changeColor(Color(0x445566));
    RTFStyleAttributes attributes;
    attributes.underline = true;
    attributes.strikeThrough = true;
    attributes.bold = true;
    attributes.useBackgroundColor = true;
    attributes.backgroundColor = Color(0xFFFF00);
    attributes.textColor = Color(0xFF0000);  // not in force
    // The record's flag for the text colour is not set, so the item must keep 0x445566, while both
    // lines and the background, whose flags are set, are taken over.
    item.copyStyleData(attributes);
    EXPECT_TRUE(item.underline);
    EXPECT_TRUE(item.strikeThrough);
    EXPECT_EQ(item.textColor, Color(0x445566));
    EXPECT_TRUE(item.useBackgroundColor());
    EXPECT_EQ(item.getBackgroundColor(), Color(0xFFFF00));

    FTCharacterStyle style(view.get(), Text(U"Style"));
    style.setBold(true);
    style.setTextColor(Color(0x00FF00));
    // Switched off first, so the next check shows that a style without a background does not bring
    // the old one back.
    item.changeBackgroundColor();
    item.updateWithStyle(&style);
    EXPECT_FALSE(item.useBackgroundColor());
    EXPECT_EQ(item.textColor, Color(0x445566));
    style.setBackgroundColor(Color(0x00FFFF));
    item.updateWithStyle(&style);
    EXPECT_TRUE(item.useBackgroundColor());
    EXPECT_EQ(item.getBackgroundColor(), Color(0x00FFFF));
    // A null style is accepted and leaves the item as it was.
    item.updateWithStyle(nullptr);
    EXPECT_EQ(item.getBackgroundColor(), Color(0x00FFFF));

    // Black text and nothing else writes nothing.
    PlainItem blackItem(view.get());
    RTFWriter writer;
    blackItem.getRTF(writer);
    const RTFContext& context = writer.getContext();
    EXPECT_FALSE(context.useForegroundColor || context.useBackgroundColor || context.underline
                 || context.strikeThrough);
}
