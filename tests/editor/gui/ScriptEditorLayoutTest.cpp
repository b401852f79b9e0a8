// Every control of the script editor window in its place, at the size the
// window is made at and after it is widened and heightened, and the script
// list's arithmetic.

#include "EditorWindowFixture.h"

#include "editor/controls/cCustomTabs.h"
#include "editor/controls/clsScriptEditorToolbar.h"
#include "editor/window/ccScriptList.h"
#include "textengine/view/FTScrollbar.h"
#include "textengine/view/FormattedText.h"

#include <QMenuBar>
#include <QStackedWidget>

namespace {

enum : int { lockL = 1, lockT = 2, lockR = 4, lockB = 8 };

struct Place {
    const char* name;
    int left, top, width, height;
    int locks;
    bool shown;      // visible on its page (or on the window) when made
    const char* tip; // nullptr: none
};

// Content coordinates; controls on the pages too.
const Place kPlaces[] = {
    {"oScriptList", 1103, 73, 253, 453, lockT | lockR | lockB, false, nullptr},
    {"cvLogo", 10, 5, 24, 24, lockL | lockT, true, nullptr},
    {"cvStrikethrough", 1187, 680, 22, 22, lockL | lockT, false, "Strikethrough"},
    {"ccTabMain", 10, 41, 1045, 32, lockL | lockT | lockR, true, nullptr},
    {"ppMain", 10, 73, 1045, 453, lockL | lockT | lockR | lockB, true, nullptr},
    {"ccMiniSlider1", 574, 80, 179, 46, lockL | lockT, true, "Adjust prompter speed"},
    {"btnChangeCaseArrow", 492, 105, 16, 16, lockL | lockT, true, "Change Case"},
    {"oFileMenu", 20, 150, 1025, 366, lockL | lockT | lockR | lockB, true, nullptr},
    {"btnCuePoint", 839, 97, 24, 24, lockL | lockT, true, "Insert Bookmark"},
    {"btnReplace", 804, 97, 24, 24, lockL | lockT, true, "Replace"},
    {"btnFind", 780, 97, 24, 24, lockL | lockT, true, "Find"},
    {"btnRedo", 746, 97, 24, 24, lockL | lockT, true, "Redo"},
    {"btnUndo", 722, 97, 24, 24, lockL | lockT, true, "Undo"},
    {"btnPaste", 688, 97, 24, 24, lockL | lockT, true, "Paste"},
    {"btnCut", 666, 97, 24, 24, lockL | lockT, true, "Cut"},
    {"btnCopy", 644, 97, 24, 24, lockL | lockT, true, "Copy"},
    {"btnIndent", 608, 97, 24, 24, lockL | lockT, true, "Indent Paragraph"},
    {"btnAlignRight", 584, 97, 24, 24, lockL | lockT, true, "Align text to right"},
    {"btnAlignCenter", 560, 97, 24, 24, lockL | lockT, true, "Center text"},
    {"btnAlignLeft", 536, 97, 24, 24, lockL | lockT, true, "Align text to left"},
    {"btnUnderline", 446, 97, 24, 24, lockL | lockT, true, "Underline"},
    {"btnItalic", 422, 97, 24, 24, lockL | lockT, true, "Italic"},
    {"btnBold", 398, 97, 24, 24, lockL | lockT, true, "Bold"},
    {"btnColorArrow", 286, 81, 97, 24, lockL | lockT, true, "Change markup colors"},
    {"cvColor4", 359, 98, 24, 24, lockL | lockT, true, "Markup color #4"},
    {"cvColor3", 335, 98, 24, 24, lockL | lockT, true, "Markup color #3"},
    {"cvColor2", 311, 98, 24, 24, lockL | lockT, true, "Markup color #2"},
    {"cvColor1", 287, 98, 24, 24, lockL | lockT, true, "Markup color #1"},
    {"cvColorDefault", 253, 98, 24, 24, lockL | lockT, true, "Default color"},
    {"cboFontSize", 183, 99, 58, 20, lockL | lockT, true, "Font Size"},
    {"cboFont", 20, 99, 151, 20, lockL | lockT, true, "Font"},
    {"ftcScript", 20, 150, 1025, 364, lockL | lockT | lockR | lockB, true, nullptr},
    {"btnControlSettings", 758, 86, 24, 24, lockL | lockT, true, "Control Settings"},
    {"btnLooping", 447, 86, 24, 24, lockL | lockT, true, "Continuous Loop"},
    {"btnShowTimerArrow", 418, 95, 16, 16, lockL | lockT, true, "Timer Type"},
    {"btnShowTimer", 396, 87, 24, 24, lockL | lockT, true, "Show Timer"},
    {"btnDualScreen", 360, 87, 24, 24, lockL | lockT, true, "Dual-Screen Mode"},
    {"btnFullScreen", 324, 87, 24, 24, lockL | lockT, true, "Full-Screen Mode"},
    {"btnHorizontal", 288, 87, 24, 24, lockL | lockT, true, "Horizontal Mirror"},
    {"btnVertical", 252, 86, 24, 24, lockL | lockT, true, "Vertical Mirror"},
    {"btnCueShapeArrow", 188, 94, 16, 16, lockL | lockT, true, "Select your type of pointer here"},
    {"btnCueShape", 165, 86, 24, 24, lockL | lockT, true, "Select your type of pointer here"},
    {"btnLineSpacingArrow", 139, 94, 16, 16, lockL | lockT, true, "Select your line-spacing here"},
    {"btnLineSpacing", 117, 86, 24, 24, lockL | lockT, true, "Select your line-spacing here"},
    {"btnMargins", 66, 86, 24, 24, lockL | lockT, true, "Select your margin-width here"},
    {"btnPrompt", 987, 80, 48, 48, lockT | lockR, true, "Prompt"},
    {"btnHelp", 988, 83, 24, 24, lockT | lockR, true, nullptr},
    {"btnInfo", 1024, 83, 24, 24, lockT | lockR, true, nullptr},
    {"btnChangeCase", 470, 97, 24, 24, lockL | lockT, true, "Change Case"},
    {"lnHome", 10, 140, 1045, 1, lockL | lockT | lockR, true, nullptr},
    {"lnPrompter", 10, 140, 1045, 1, lockL | lockT | lockR, true, nullptr},
    {"btnFontScale", 483, 87, 24, 24, lockL | lockT, true, "Font Size"},
    {"btnFontScaleArrow", 506, 95, 16, 16, lockL | lockT, true, "Font Size"},
    {"lnFile", 10, 140, 1045, 1, lockL | lockT | lockR, true, nullptr},
    {"btnCueColor", 216, 86, 24, 24, lockL | lockT, true, "Select cue color"},
    {"btnPrompterBackColor", 30, 86, 24, 24, lockL | lockT, true, "Select background color"},
    {"btnDefaultFontColor", 534, 86, 24, 24, lockL | lockT, true, "Default color"},
    {"btnMarginArrow", 89, 94, 16, 16, lockL | lockT, true, "Select your margin-width here"},
    {"btnScriptList", 1060, 73, 24, 72, lockT | lockR, true, nullptr},
};

QRect inContent(const winScriptEditor& editor, const QWidget* control)
{
    return QRect(control->parentWidget()->mapTo(editor.content(), control->pos()), control->size());
}

QRect grown(const Place& p, int dw, int dh)
{
    QRect r(p.left, p.top, p.width, p.height);
    if ((p.locks & lockL) && (p.locks & lockR))
        r.setWidth(r.width() + dw);
    else if (p.locks & lockR)
        r.translate(dw, 0);
    if ((p.locks & lockT) && (p.locks & lockB))
        r.setHeight(r.height() + dh);
    else if (p.locks & lockB)
        r.translate(0, dh);
    return r;
}

// Resizes the window so that its content area has the size.
void resizeContent(winScriptEditor& editor, int width, int height)
{
    const QSize frame = editor.size() - editor.content()->size();
    editor.resize(width + frame.width(), height + frame.height());
    QApplication::sendPostedEvents();
    QTest::qWait(30);
}

} // namespace

TEST_F(EditorWindowFixture, EveryControlKeepsItsPlaceAsTheWindowGrows)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->content()->size(), QSize(1091, 547));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("evening-news.vl5s"));
    EXPECT_TRUE(editor->menuBar()->isVisible());

    // 59 placed controls here, the five timers, the two scroll bars inside
    // the text view and the toolbar below: 67.
    const struct {
        int dw, dh;
    } steps[] = {{0, 0}, {200, 0}, {200, 100}};
    for (const auto& step : steps) {
        resizeContent(*editor, 1091 + step.dw, 547 + step.dh);
        ASSERT_EQ(editor->content()->size(), QSize(1091 + step.dw, 547 + step.dh));
        for (const Place& p : kPlaces) {
            const auto* control = editor->content()->findChild<QWidget*>(QLatin1String(p.name));
            ASSERT_TRUE(control) << p.name;
            EXPECT_EQ(inContent(*editor, control), grown(p, step.dw, step.dh))
                << p.name << " at +" << step.dw << " +" << step.dh;
            if (step.dw == 0) {
                EXPECT_EQ(control->isVisibleTo(control->parentWidget()), p.shown) << p.name;
                EXPECT_EQ(control->toolTip(), p.tip ? QString::fromUtf8(p.tip) : QString()) << p.name;
            }
        }
    }

    // The scroll bars belong to the text view, which keeps them on its edges.
    auto* text = editor->content()->findChild<FormattedText*>(QStringLiteral("ftcScript"));
    ASSERT_TRUE(text);
    EXPECT_EQ(editor->vScroll->parentWidget(), text);
    EXPECT_EQ(editor->hScroll->parentWidget(), text);
    EXPECT_EQ(editor->vScroll->objectName(), QStringLiteral("vScroll"));
    EXPECT_EQ(editor->hScroll->objectName(), QStringLiteral("hScroll"));
    // The toolbar: hidden, at the top edge, as wide as the content.
    EXPECT_EQ(editor->tbr->objectName(), QStringLiteral("tbr"));
    EXPECT_FALSE(editor->tbr->isVisible());
    EXPECT_EQ(editor->tbr->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(editor->tbr->width(), editor->content()->width());
    // The timers: periods, all stopped once the window is open and inactive.
    const struct {
        Timer* timer;
        int period;
    } timers[] = {{editor->tmrSpellCheck.get(), 2000}, {editor->tmrUpdateUI.get(), 250},
                  {editor->tmrFontSize.get(), 5},      {editor->tmrStart.get(), 5},
                  {editor->tmrFocus.get(), 5}};
    for (const auto& t : timers)
        EXPECT_EQ(t.timer->period(), t.period);

    // Never narrower than 960 (a 1,920-pixel screen at a scale of 2, every
    // control of the pages still in view); as low as 64.
    resizeContent(*editor, 700, 30);
    EXPECT_EQ(editor->content()->width(), 960);
    EXPECT_EQ(editor->content()->height(), 64);
}

TEST_F(EditorWindowFixture, TheScriptListTakesItsWidthFromThePagesAndGivesItBack)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    editor->btnScriptList_Action();
    EXPECT_TRUE(editor->m_bScriptListOpened);
    EXPECT_TRUE(editor->oScriptList->isVisible());
    // At the design width the page would end at 792, left of Replace and the
    // cue point (which end at 863): the window grows by 81 so that the page
    // keeps them, 10 to spare.
    EXPECT_EQ(editor->content()->width(), 1091 + 81);
    EXPECT_EQ(editor->ppMain->geometry(), QRect(10, 73, 863, 453));
    EXPECT_EQ(editor->ccTabMain->width(), 863);
    EXPECT_EQ(editor->oScriptList->geometry(), QRect(888, 73, 253, 453));
    // The text view follows its page.
    auto* text = editor->content()->findChild<FormattedText*>(QStringLiteral("ftcScript"));
    EXPECT_EQ(text->width(), 1025 - 263 + 81);
    // Not narrower while the list is open.
    resizeContent(*editor, 1091, 547);
    EXPECT_EQ(editor->content()->width(), 1091 + 81);

    // A resize in between: closing gives back what the window would have had.
    resizeContent(*editor, 1291, 647);
    EXPECT_EQ(editor->ppMain->width(), 982);
    EXPECT_EQ(editor->oScriptList->geometry(), QRect(1007, 73, 253, 553));
    editor->btnScriptList_Action();
    EXPECT_FALSE(editor->m_bScriptListOpened);
    EXPECT_FALSE(editor->oScriptList->isVisible());
    EXPECT_EQ(editor->ppMain->geometry(), QRect(10, 73, 1245, 553));
    EXPECT_EQ(editor->ccTabMain->width(), 1245);
    EXPECT_EQ(text->width(), 1225);
    resizeContent(*editor, 1091, 547);
    EXPECT_EQ(editor->ppMain->geometry(), QRect(10, 73, 1045, 453));
}
