// winScriptEditor: the pictures of its buttons, tabs and logo.

#include "editor/window/winScriptEditor.h"

#include "app/pictures/HIDPIPicture.h"
#include "app/pictures/modGlobals.h"
#include "app/settings/mPreferences.h"
#include "app/ui/EventCanvas.h"
#include "editor/controls/cCustomTabs.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/util/mScriptEditorUtil.h"
#include "editor/window/ButtonMBS.h"
#include "editor/window/mEditorIcons.h"
#include "platform/draw/WindowScale.h"

// Loads the named pictures for the editor's buttons, tabs and logo and hands them to the controls.
// Open runs the palette, mini prompter and window steps in that order, then passes the markup
// colours to setMarkupColors. Plain buttons go through tables into setButtonIcons, which asks for
// pictures at the button's own size. The three colour buttons instead keep untinted templates in
// fields, from which RebuildColorButtons makes tinted pictures, so the templates must be loaded
// before it runs.
double winScriptEditor::windowPictureScale() const { return windowScale(this); }

std::shared_ptr<Picture> winScriptEditor::CopyPicture(const Picture* picture) const
{
    return mEditorIcons::CopyPicture(picture);
}

std::shared_ptr<Picture> winScriptEditor::MakeColorIcon(const Picture* templatePicture, Color colour) const
{
    return mEditorIcons::MakeColorIcon(templatePicture, colour);
}

// Both pictures are requested at the button's current width and height, so the button needs its
// final size before this call. The two scales are separate because one caller loads the normal
// picture at a different scale from the pressed one.
void winScriptEditor::setButtonIcons(clsEditorPictureButton* button, const QString& icon, const QString& pressed,
                                     double iconScale, double pressedScale)
{
    const int w = button->width();
    const int h = button->height();
    button->HasBorder = false;
    auto normal = mEditorIcons::NamedPicture(icon, iconScale, w, h);
    button->setIcon(normal.get());
    auto down = mEditorIcons::NamedPicture(pressed, pressedScale, w, h);
    button->setPressedIcon(down.get());
    button->update();
}

void winScriptEditor::SetPalletIcons()
{
    // Read once, so every row below loads at the same scale. If the window's scale changes later,
    // these buttons keep their pictures until this method runs again.
    const double scale = windowPictureScale();
    const struct {
        clsEditorPictureButton* button;
        const char* icon;
        const char* pressed;
    } table[] = {
        {btnBold, "HOME_Bold", "HOME_Bold_g"},
        {btnItalic, "HOME_Italic", "HOME_Italic_g"},
        {btnChangeCase, "HOME_ChangeCase", "HOME_ChangeCase_g"},
        {btnChangeCaseArrow, "PROMPTER_DropDownArrow02", "PROMPTER_DropDownArrow02_g"},
        {btnUnderline, "HOME_Underline", "HOME_Underline_g"},
        {btnAlignLeft, "HOME_LeftJustified", "HOME_LeftJustified_g"},
        {btnAlignCenter, "HOME_Centered", "HOME_Centered_g"},
        {btnAlignRight, "HOME_RightJustified", "HOME_RightJustified_g"},
        {btnIndent, "HOME_ParagraphSpacing", "HOME_ParagraghSpacing_g"},
        {btnCuePoint, "HOME_Bookmark", "HOME_Bookmark_g"},
        {btnCopy, "HOME_Copy", "HOME_Copy_g"},
        {btnCut, "HOME_Cut", "HOME_Cut_g"},
        {btnPaste, "HOME_Paste", "HOME_Paste_g"},
        {btnUndo, "HOME_Undo", "HOME_Undo_g"},
        {btnRedo, "HOME_Redo", "HOME_Redo_g"},
        {btnFind, "HOME_Find", "HOME_Find_g"},
        {btnReplace, "HOME_Replace", "HOME_Replace_g"},
    };
    for (const auto& row : table)
        setButtonIcons(row.button, QLatin1String(row.icon), QLatin1String(row.pressed), scale, scale);

    // The markup arrow: a picture wider than tall keeps its size, any other
    // is scaled up four times.
    auto arrow = mEditorIcons::NamedPicture(QStringLiteral("HOME_ColorsArrow"), -1, btnColorArrow->width(), 17);
    btnColorArrow->ImageNormal = modGlobals::ResizePic(arrow, arrow->width(), arrow->height() * 4);
    btnColorArrow->update();
}

void winScriptEditor::SetMiniPrompterIcons()
{
    btnCueColor->HasBorder = false;
    // This template and the five below stay in fields because each new colour is tinted from the
    // untouched original, not from the last tinted result.
    m_picCueColor = mEditorIcons::NamedPicture(QStringLiteral("PROMPTER_CueColors"), -1);
    m_picCueColorPressed = mEditorIcons::NamedPicture(QStringLiteral("PROMPTER_CueColors_g"), -1);
    btnPrompterBackColor->HasBorder = false;
    m_picBackColor = mEditorIcons::NamedPicture(QStringLiteral("PROMPTER_BackgroundColor"), -1);
    m_picBackColorPressed = mEditorIcons::NamedPicture(QStringLiteral("PROMPTER_BackgroundColor_g"), -1);
    btnDefaultFontColor->HasBorder = false;
    m_picFontColor = mEditorIcons::NamedPicture(QStringLiteral("PROMPTER_TypeColor"), -1);
    m_picFontColorPressed = mEditorIcons::NamedPicture(QStringLiteral("PROMPTER_TypeColor_g"), -1);
    // Forced, because the templates have just been loaded: a button whose recorded colour already
    // equals its setting would otherwise be skipped and never receive its picture.
    RebuildColorButtons(true);

    const double scale = windowPictureScale();
    const struct {
        clsEditorPictureButton* button;
        const char* icon;
        const char* pressed;
    } table[] = {
        {btnPrompt, "PROMPTER_Prompter", "PROMPTER_Prompter_g"},
        {btnMargins, "PROMPTER_Margins", "PROMPTER_Margins_g"},
        {btnMarginArrow, "PROMPTER_DropDownArrow02", "PROMPTER_DropDownArrow02_g"},
        {btnLineSpacing, "PROMPTER_LineSpacing", "PROMPTER_LineSpacing_g"},
        {btnLineSpacingArrow, "PROMPTER_DropDownArrow02", "PROMPTER_DropDownArrow02_g"},
        {btnCueShape, "PROMPTER_CuePoints", "PROMPTER_CuePoints_g"},
        {btnCueShapeArrow, "PROMPTER_DropDownArrow02", "PROMPTER_DropDownArrow02_g"},
        {btnVertical, "PROMPTER_FlipV", "PROMPTER_FlipV_g"},
        {btnHorizontal, "PROMPTER_FlipH", "PROMPTER_FlipH_g"},
        {btnFullScreen, "PROMPTER_FullScreen", "PROMPTER_FullScreen_g"},
        {btnDualScreen, "PROMPTER_DualScreen", "PROMPTER_DualScreen_g"},
        {btnShowTimer, "PROMPTER_ShowTimer", "PROMPTER_ShowTimer_g"},
        {btnShowTimerArrow, "PROMPTER_DropDownArrow02", "PROMPTER_DropDownArrow02_g"},
        {btnLooping, "PROMPTER_Progress", "PROMPTER_Progress_g"},
        {btnControlSettings, "PROMPTER_ControlSettings", "PROMPTER_ControlSettings_g"},
        {btnFontScale, "PROMPTER_TypeIncrease", "PROMPTER_TypeIncrease_g"},
        {btnFontScaleArrow, "PROMPTER_DropDownArrow02", "PROMPTER_DropDownArrow02_g"},
    };
    for (const auto& row : table) {
        // The flip button's normal picture is always the 1x one.
        const double iconScale = row.button == btnHorizontal ? -1 : scale;
        setButtonIcons(row.button, QLatin1String(row.icon), QLatin1String(row.pressed), iconScale, scale);
    }
}

// Retints the buttons whose colour setting differs from the colour last recorded for them, or all
// three when force is true. For example, with 0xFF0000 both recorded and set, an unforced call
// leaves that button alone; once the setting becomes 0x00FF00, both its pictures are made again.
void winScriptEditor::RebuildColorButtons(bool force)
{
    const struct {
        clsEditorPictureButton* button;
        // Read once while the table is built, so the colour compared, the one used for tinting and
        // the one recorded are the same value.
        Color setting;
        // Points at the window's own field, so the loop can write the new colour back for the next
        // comparison.
        Color* shown;
        const std::shared_ptr<Picture>* normal;
        const std::shared_ptr<Picture>* pressed;
    } table[] = {
        {btnCueColor, mPreferences::CueColor(), &m_cCueColor, &m_picCueColor, &m_picCueColorPressed},
        {btnPrompterBackColor, mPreferences::PrompterBackgroundColor(), &m_cBackgroundColor, &m_picBackColor,
         &m_picBackColorPressed},
        {btnDefaultFontColor, mPreferences::PrompterTextColor(), &m_cFontColor, &m_picFontColor,
         &m_picFontColorPressed},
    };
    for (const auto& row : table) {
        if (!force && row.setting.rgb == row.shown->rgb)
            continue;
        // When tinting gives no picture, the button keeps the one it had. The colour is still
        // recorded below, so another try with the same colour needs force.
        if (auto icon = MakeColorIcon(row.normal->get(), row.setting))
            row.button->setIcon(icon.get());
        if (auto pressed = MakeColorIcon(row.pressed->get(), row.setting))
            row.button->setPressedIcon(pressed.get());
        row.button->update();
        *row.shown = row.setting;
    }
}

void winScriptEditor::SetWindowIcons()
{
    const double scale = windowPictureScale();
    // Set before the repaint request, since cvLogo_Paint draws from this field and draws nothing
    // while it is null.
    m_picIcon = mEditorIcons::NamedHIDPIPicture(QStringLiteral("VLIcon_Velorin"), -1);
    cvLogo->update();

    // The images are assigned straight to the fields here, so both buttons are asked to repaint
    // once all four are in place.
    btnHelp->ImageNormal = mEditorIcons::NamedPicture(QStringLiteral("FILE_Help"), scale);
    btnHelp->ImagePressed = mEditorIcons::NamedPicture(QStringLiteral("FILE_Help_g"), scale);
    btnInfo->ImageNormal = mEditorIcons::NamedPicture(QStringLiteral("FILE_Info"), scale);
    btnInfo->ImagePressed = mEditorIcons::NamedPicture(QStringLiteral("FILE_Info_g"), scale);
    btnHelp->update();
    btnInfo->update();

    btnScriptList->HasBorder = false;
    auto listTab = mEditorIcons::NamedPicture(QStringLiteral("VLIcon_ScriptListTab"), scale, 24, 72);
    btnScriptList->setIcon(listTab.get());

    const struct {
        const char* name;
        float width;
    } tabs[] = {{"File", 90}, {"Home", 90}, {"Setup", 120}};
    // Each name stands for four pictures: "File" loads File_Green, File_Green_MASK, File and
    // File_MASK, all at 90 by 32. A new row needs all four, because AddTab is given the pictures
    // themselves, not pointers. Every run of this method adds the tabs again; Open calls it once.
    for (const auto& tab : tabs) {
        const QString name = QLatin1String(tab.name);
        auto picture = [&](const QString& n) { return mEditorIcons::NamedPictureSized(n, scale, tab.width, 32); };
        const auto selected = picture(name + QStringLiteral("_Green"));
        const auto selectedMask = picture(name + QStringLiteral("_Green_MASK"));
        const auto notSelected = picture(name);
        const auto notSelectedMask = picture(name + QStringLiteral("_MASK"));
        ccTabMain->AddTab(*selected, *selectedMask, *notSelected, *notSelectedMask);
    }
    // Comes after the loop so that the Home tab exists when it is selected.
    ccTabMain->setValue(kHomePage);
}

void winScriptEditor::setMarkupColors(const std::vector<Color>& colours)
{
    // Stored first, because SetMarkupIcons takes no argument and reads this field.
    m_arcMarkup = colours;
    SetMarkupIcons();
}

void winScriptEditor::SetMarkupIcons()
{
    clsEditorPictureButton* const buttons[] = {cvColor1, cvColor2, cvColor3, cvColor4};
    // Stops at the shorter of the four buttons and the list. With two colours only cvColor1 and
    // cvColor2 change and the others keep their pictures; a fifth colour stays in the list but
    // gets no button.
    for (size_t i = 0; i < 4 && i < m_arcMarkup.size(); ++i) {
        if (auto picture = mScriptEditorUtil::ColorIcon(m_arcMarkup[i], 16, 16))
            buttons[i]->setIcon(picture.get());
    }
}
