// The editor's named pictures and its picture routines.

#include "app/pictures/ZRB_Resources.h"
#include "editor/window/mEditorIcons.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// Pictures looked up at the window's scale: ".png" and "@2x.png".
const char* const kWindowScaleNames[] = {
    "HOME_Bold", "HOME_Bold_g", "HOME_Italic", "HOME_Italic_g", "HOME_ChangeCase", "HOME_ChangeCase_g",
    "PROMPTER_DropDownArrow02", "PROMPTER_DropDownArrow02_g", "HOME_Underline", "HOME_Underline_g",
    "HOME_LeftJustified", "HOME_LeftJustified_g", "HOME_Centered", "HOME_Centered_g", "HOME_RightJustified",
    "HOME_RightJustified_g", "HOME_ParagraphSpacing", "HOME_ParagraghSpacing_g", "HOME_Bookmark",
    "HOME_Bookmark_g", "HOME_Copy", "HOME_Copy_g", "HOME_Cut", "HOME_Cut_g", "HOME_Paste", "HOME_Paste_g",
    "HOME_Undo", "HOME_Undo_g", "HOME_Redo", "HOME_Redo_g", "HOME_Find", "HOME_Find_g", "HOME_Replace",
    "HOME_Replace_g", "PROMPTER_Prompter", "PROMPTER_Prompter_g", "PROMPTER_Margins", "PROMPTER_Margins_g",
    "PROMPTER_LineSpacing", "PROMPTER_LineSpacing_g", "PROMPTER_CuePoints", "PROMPTER_CuePoints_g",
    "PROMPTER_FlipV", "PROMPTER_FlipV_g", "PROMPTER_FlipH_g", "PROMPTER_FullScreen", "PROMPTER_FullScreen_g",
    "PROMPTER_DualScreen", "PROMPTER_DualScreen_g", "PROMPTER_ShowTimer", "PROMPTER_ShowTimer_g",
    "PROMPTER_Progress", "PROMPTER_Progress_g", "PROMPTER_ControlSettings", "PROMPTER_ControlSettings_g",
    "PROMPTER_TypeIncrease", "PROMPTER_TypeIncrease_g", "FILE_Help", "FILE_Help_g", "FILE_Info", "FILE_Info_g",
    "VLIcon_ScriptListTab",
};

// Pictures always taken at 1x.
const char* const kOneScaleNames[] = {
    "HOME_ColorsArrow", "PROMPTER_CueColors", "PROMPTER_CueColors_g", "PROMPTER_BackgroundColor",
    "PROMPTER_BackgroundColor_g", "PROMPTER_TypeColor", "PROMPTER_TypeColor_g", "PROMPTER_FlipH", "VLIcon_Velorin",
    "FILE_Save", "FILE_Save_g", "FILE_SaveAs", "FILE_SaveAs_g", "FILE_Open", "FILE_Open_g", "FILE_Close",
    "FILE_Close_g", "File", "File_MASK", "File_Green", "File_Green_MASK", "Home", "Home_MASK", "Home_Green",
    "Home_Green_MASK", "Setup", "Setup_MASK", "Setup_Green", "Setup_Green_MASK",
};

// A key pixel has to match the template key exactly and be fully opaque. Alpha counts transparency
// here: 0 is opaque and 255 invisible, so a pixel in the key colour with even a little
// transparency is passed over.
bool hasKeyPixel(const Picture& p)
{
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (p.pixel(x, y).rgb == mEditorIcons::kTemplateKey && p.pixel(x, y).alpha == 0)
                return true;
    return false;
}

} // namespace

// The window-scale names need both files, and the second has to be exactly twice the first. The 1x
// names are looked up under the plain ".png" name alone, so a missing "@2x.png" is no failure for
// them.
TEST(EditorPictures, EveryNamedPictureIsInTheResourcesAtTheScalesItIsLookedUpAt)
{
    for (const char* name : kWindowScaleNames) {
        for (const char* suffix : {".png", "@2x.png"}) {
            const auto png = ZRB_Resources::GetPNG(QLatin1String(name) + QLatin1String(suffix));
            // Has to stop the test: the size comparison below dereferences both pictures.
            ASSERT_TRUE(png) << name << suffix;
        }
        const auto one = ZRB_Resources::GetPNG(QLatin1String(name) + QStringLiteral(".png"));
        const auto two = ZRB_Resources::GetPNG(QLatin1String(name) + QStringLiteral("@2x.png"));
        // A 16 x 16 picture, for example, needs a 32 x 32 partner. Any other ratio would change
        // the drawn size between scales.
        EXPECT_EQ(two->width(), 2 * one->width()) << name;
        EXPECT_EQ(two->height(), 2 * one->height()) << name;
    }
    for (const char* name : kOneScaleNames)
        EXPECT_TRUE(ZRB_Resources::GetPNG(QLatin1String(name) + QStringLiteral(".png"))) << name;
    // The buttons' sizes: 16 x 16 arrows, the 48 x 48 Prompt button, the tall list tab.
    EXPECT_EQ(ZRB_Resources::GetPNG(QStringLiteral("PROMPTER_DropDownArrow02.png"))->width(), 16);
    EXPECT_EQ(ZRB_Resources::GetPNG(QStringLiteral("PROMPTER_Prompter.png"))->height(), 48);
    EXPECT_EQ(ZRB_Resources::GetPNG(QStringLiteral("VLIcon_ScriptListTab.png"))->height(), 72);
    // The markup arrow is wider than tall, so the window keeps its size.
    const auto arrow = ZRB_Resources::GetPNG(QStringLiteral("HOME_ColorsArrow.png"));
    EXPECT_GT(arrow->width(), arrow->height());
    // The colour templates hold opaque key pixels for the colour to show.
    for (const char* name : {"PROMPTER_CueColors", "PROMPTER_BackgroundColor", "PROMPTER_TypeColor"})
        EXPECT_TRUE(hasKeyPixel(*ZRB_Resources::GetPNG(QLatin1String(name) + QStringLiteral(".png")))) << name;
}

TEST(EditorPictures, MakeColorIconReplacesOnlyTheExactKeyAndKeepsTransparency)
{
    // One row with a pixel for each case. The colour's second argument is its transparency, and
    // leaving it out means opaque.
    Picture source(4, 1);
    source.setPixel(0, 0, Color(0x1A1919));        // the key: replaced
    source.setPixel(1, 0, Color(0x1A1A19));        // one step off: kept
    source.setPixel(2, 0, Color(0x191919));        // kept
    source.setPixel(3, 0, Color(0x1A1919, 255));   // invisible: carries no colour
    const auto icon = mEditorIcons::MakeColorIcon(&source, Color(0x00FF00));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixel(0, 0).rgb, 0x00FF00u);
    EXPECT_EQ(icon->pixel(0, 0).alpha, 0);
    EXPECT_EQ(icon->pixel(1, 0).rgb, 0x1A1A19u);
    EXPECT_EQ(icon->pixel(2, 0).rgb, 0x191919u);
    // Only the transparency is checked. The colour of an invisible pixel cannot be seen, so the
    // routine is free to change it or leave it.
    EXPECT_EQ(icon->pixel(3, 0).alpha, 255);
    // The template itself is untouched.
    EXPECT_EQ(source.pixel(0, 0).rgb, 0x1A1919u);
    // Without a template the result is empty, so callers that may pass null have to test it.
    EXPECT_FALSE(mEditorIcons::MakeColorIcon(nullptr, Color(0x00FF00)));

    // A real template: every key pixel takes the colour, no other pixel changes.
    const auto templ = ZRB_Resources::GetPNG(QStringLiteral("PROMPTER_BackgroundColor.png"));
    ASSERT_TRUE(templ);
    const auto coloured = mEditorIcons::MakeColorIcon(templ.get(), Color(0x123456));
    // Counts the hits, since the loop would also pass on a template that holds no key pixel at
    // all.
    int replaced = 0;
    for (int y = 0; y < templ->height(); ++y)
        for (int x = 0; x < templ->width(); ++x) {
            const Color before = templ->pixel(x, y);
            const Color after = coloured->pixel(x, y);
            if (before.rgb == mEditorIcons::kTemplateKey && before.alpha == 0) {
                EXPECT_EQ(after.rgb, 0x123456u);
                ++replaced;
            } else if (before.alpha < 255) {
                // Reached by visible pixels of other colours and by partly transparent ones, even
                // in the key colour. Those at alpha 255 match neither branch and go unchecked.
                EXPECT_EQ(after.rgb, before.rgb);
            }
        }
    EXPECT_GT(replaced, 0);
}

TEST(EditorPictures, AMissingPictureIsAVisiblePlaceholderAndAWarning)
{
    // Qt takes the handler as a plain function pointer, which a lambda converts to only if it
    // captures nothing. A static local can be used without a capture.
    static int warnings = 0;
    // A static keeps its value when the test is repeated in the same process, so the count starts
    // over here.
    warnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        // Only warnings that name this picture count; other Qt messages during the call cannot
        // upset the total.
        if (type == QtWarningMsg && text.contains(QStringLiteral("NoSuchPicture")))
            ++warnings;
    });
    // The last two arguments become the placeholder's width and height. They differ, 16 and 20, so
    // that a swap would show.
    const auto picture = mEditorIcons::NamedPicture(QStringLiteral("NoSuchPicture"), 1, 16, 20);
    // Put back before the first assertion: a failing ASSERT returns at once and would leave the
    // counting handler installed for later tests.
    qInstallMessageHandler(previous);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 16);
    EXPECT_EQ(picture->height(), 20);
    EXPECT_EQ(warnings, 1);
    // Not blank: the frame shows where the picture belongs.
    EXPECT_EQ(picture->pixel(0, 0).alpha, 0);
    // The corner is compared with a point three rows down and halfway across, so a picture filled
    // with one flat colour fails.
    EXPECT_NE(picture->pixel(0, 0).rgb, picture->pixel(8, 3).rgb);
    // Called this way, the same unknown name gives an empty pointer and no placeholder, so the
    // result has to be tested before use.
    EXPECT_FALSE(mEditorIcons::NamedHIDPIPicture(QStringLiteral("NoSuchPicture"), -1));
}
