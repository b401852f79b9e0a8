/*
 * Builds a script editor window from a design table and routes its events to commands looked up by
 * name. The constructor depends on order: Layout makes the content area and its anchors,
 * CreateControls the widgets on the window and its three pages, and BindControls the handlers on
 * those widgets. Most clicks travel from a control's callback through runCommand to the function
 * last stored by setCommand. The table gives place its rectangles and ApplyTabOrder its key order,
 * with the object name linking row and widget. Menu edits go to the text view while it has the
 * keys.
 */
#include "editor/window/winScriptEditor.h"

#include "app/menus/VelorinMenuBar.h"
#include "app/scripts/ScriptWindows.h"
#include "app/scripts/clsScript.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/settings/mPreferences.h"
#include "app/ui/EventCanvas.h"
#include "editor/controls/cCustomTabs.h"
#include "editor/controls/cboFontComboBox.h"
#include "editor/controls/cboFontSizeComboBox.h"
#include "editor/controls/ccMiniSlider.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/controls/clsPictureButton.h"
#include "editor/controls/clsScriptEditorToolbar.h"
#include "editor/window/ButtonMBS.h"
#include "editor/window/ControlAnchors.h"
#include "editor/window/PageKeys.h"
#include "editor/window/InterfaceWake.h"
#include "editor/window/LineMBS.h"
#include "editor/window/ccScriptFileMenu.h"
#include "editor/window/ccScriptList.h"
#include "textengine/document/FTDocument.h"
#include "textengine/view/FTScrollbar.h"
#include "editor/view/ftcScriptEditor.h"
#include "platform/system/HeldClicks.h"

#include <QMenuBar>
#include <QStackedWidget>
#include <QScreen>
#include <algorithm>
#include <cstring>
#include <map>

namespace {

using L = ControlAnchors;
constexpr int LT = L::Left | L::Top;
constexpr int LTR = L::Left | L::Top | L::Right;
constexpr int LTRB = L::Left | L::Top | L::Right | L::Bottom;
constexpr int TR = L::Top | L::Right;
constexpr int TRB = L::Top | L::Right | L::Bottom;

// The design of every placed control: its page (0 the window, 1 File,
// 2 Home, 3 Setup), its rectangle in the content area, its locks, its place
// in the tab order among its siblings and its tooltip.
struct Design {
    // Doubles as the widget's object name. place looks the row up by it and ApplyTabOrder finds
    // the widget by it, so a name changed in only one place loses its position or its turn in the
    // tab order.
    const char* name;
    int panel;
    // Page controls are measured from the content area as well, not from their page; place does
    // the conversion.
    int left, top, width, height;
    int locks;
    // Only the relative order among controls with the same parent counts, so the numbers start
    // again on each page.
    int tab;
    const char* tip;
};

// The order of the rows matters only as a tie-break between equal tab numbers; stacking follows
// the order in which the controls are created. On the Home page the tab numbers lead from cboFont
// (1) to the text view (2) and then to cboFontSize (3), although the two boxes stand side by side.
const Design kDesign[] = {
    {"cvLogo", 0, 10, 5, 24, 24, LT, 0, nullptr},
    {"ccTabMain", 0, 10, 41, 1045, 32, LTR, 1, nullptr},
    {"ppMain", 0, 10, 73, 1045, 453, LTRB, 2, nullptr},
    {"btnScriptList", 0, 1060, 73, 24, 72, TR, 3, nullptr},
    {"tbr", 0, 1096, 585, 322, 59, LT, 4, nullptr},
    {"oScriptList", 0, 1103, 66, 253, 468, TRB, 5, nullptr},
    {"cvStrikethrough", 0, 1187, 680, 22, 22, LT, 6, "Strikethrough"},
    // File
    {"lnFile", 1, 10, 140, 1045, 1, LTR, 0, nullptr},
    {"oFileMenu", 1, 20, 150, 1025, 366, LTRB, 1, nullptr},
    {"btnHelp", 1, 988, 83, 24, 24, TR, 2, nullptr},
    {"btnInfo", 1, 1024, 83, 24, 24, TR, 3, nullptr},
    // Home
    {"cboFont", 2, 20, 99, 151, 20, LT, 1, "Font"},
    {"cboFontSize", 2, 183, 99, 58, 20, LT, 3, "Font Size"},
    {"cvColorDefault", 2, 253, 98, 24, 24, LT, 4, "Default color"},
    {"btnColorArrow", 2, 286, 81, 97, 24, LT, 5, "Change markup colors"},
    {"cvColor1", 2, 287, 98, 24, 24, LT, 6, "Markup color #1"},
    {"cvColor2", 2, 311, 98, 24, 24, LT, 7, "Markup color #2"},
    {"cvColor3", 2, 335, 98, 24, 24, LT, 8, "Markup color #3"},
    {"cvColor4", 2, 359, 98, 24, 24, LT, 9, "Markup color #4"},
    {"btnBold", 2, 398, 97, 24, 24, LT, 10, "Bold"},
    {"btnItalic", 2, 422, 97, 24, 24, LT, 11, "Italic"},
    {"btnUnderline", 2, 446, 97, 24, 24, LT, 12, "Underline"},
    {"btnChangeCase", 2, 470, 97, 24, 24, LT, 13, "Change Case"},
    {"btnChangeCaseArrow", 2, 492, 105, 16, 16, LT, 14, "Change Case"},
    {"btnAlignLeft", 2, 536, 97, 24, 24, LT, 15, "Align text to left"},
    {"btnAlignCenter", 2, 560, 97, 24, 24, LT, 16, "Center text"},
    {"btnAlignRight", 2, 584, 97, 24, 24, LT, 17, "Align text to right"},
    {"btnIndent", 2, 608, 97, 24, 24, LT, 18, "Indent Paragraph"},
    {"btnCopy", 2, 644, 97, 24, 24, LT, 19, "Copy"},
    {"btnCut", 2, 666, 97, 24, 24, LT, 20, "Cut"},
    {"btnPaste", 2, 688, 97, 24, 24, LT, 21, "Paste"},
    {"btnUndo", 2, 722, 97, 24, 24, LT, 22, "Undo"},
    {"btnRedo", 2, 746, 97, 24, 24, LT, 23, "Redo"},
    {"btnFind", 2, 780, 97, 24, 24, LT, 24, "Find"},
    {"btnReplace", 2, 804, 97, 24, 24, LT, 25, "Replace"},
    {"btnCuePoint", 2, 839, 97, 24, 24, LT, 26, "Insert Bookmark"},
    {"lnHome", 2, 10, 140, 1045, 1, LTR, 0, nullptr},
    {"ftcScript", 2, 20, 150, 1025, 364, LTRB, 2, nullptr},
    // Setup
    {"btnPrompterBackColor", 3, 30, 86, 24, 24, LT, 20, "Select background color"},
    {"btnMargins", 3, 66, 86, 24, 24, LT, 2, "Select your margin-width here"},
    {"btnMarginArrow", 3, 89, 94, 16, 16, LT, 3, "Select your margin-width here"},
    {"btnLineSpacing", 3, 117, 86, 24, 24, LT, 4, "Select your line-spacing here"},
    {"btnLineSpacingArrow", 3, 139, 94, 16, 16, LT, 5, "Select your line-spacing here"},
    {"btnCueShape", 3, 165, 86, 24, 24, LT, 6, "Select your type of pointer here"},
    {"btnCueShapeArrow", 3, 188, 94, 16, 16, LT, 7, "Select your type of pointer here"},
    {"btnCueColor", 3, 216, 86, 24, 24, LT, 19, "Select cue color"},
    {"btnVertical", 3, 252, 86, 24, 24, LT, 8, "Vertical Mirror"},
    {"btnHorizontal", 3, 288, 87, 24, 24, LT, 9, "Horizontal Mirror"},
    {"btnFullScreen", 3, 324, 87, 24, 24, LT, 10, "Full-Screen Mode"},
    {"btnDualScreen", 3, 360, 87, 24, 24, LT, 11, "Dual-Screen Mode"},
    {"btnShowTimer", 3, 396, 87, 24, 24, LT, 12, "Show Timer"},
    {"btnShowTimerArrow", 3, 418, 95, 16, 16, LT, 13, "Timer Type"},
    {"btnLooping", 3, 447, 86, 24, 24, LT, 14, "Continuous Loop"},
    {"btnFontScale", 3, 483, 87, 24, 24, LT, 17, "Font Size"},
    {"btnFontScaleArrow", 3, 506, 95, 16, 16, LT, 18, "Font Size"},
    {"btnDefaultFontColor", 3, 534, 86, 24, 24, LT, 21, "Default color"},
    {"ccMiniSlider1", 3, 574, 80, 179, 46, LT, 15, "Adjust prompter speed"},
    {"btnControlSettings", 3, 758, 86, 24, 24, LT, 16, "Control Settings"},
    {"btnPrompt", 3, 987, 80, 48, 48, TR, 1, "Prompt"},
    {"lnPrompter", 3, 10, 140, 1045, 1, LTR, 0, nullptr},
};

// Scans the table for an exact, case-sensitive match. Null means the name has no row, which place
// accepts by leaving the control without anchors or tooltip.
const Design* designOf(const char* name)
{
    for (const Design& d : kDesign)
        if (std::strcmp(d.name, name) == 0)
            return &d;
    return nullptr;
}

} // namespace

// The order of the calls is a requirement: Layout creates m_content and m_anchors, which the
// controls need, and BindControls dereferences the controls without testing them. The bind calls
// come after BindControls, so a command they store under a name already used there replaces the
// earlier one. Show comes last, when the window is fully wired.
winScriptEditor::winScriptEditor()
{
    Layout();
    CreateControls();
    BindControls();
    bindDocumentCommands();
    bindPromptingCommands();
    bindFormattingCommands();
    bindMenuCommands();
    bindPaletteCommands();
    bindStateCommands();
    bindSearchCommands();
    ApplyTabOrder();
    new PageKeys(this, [this](int step) { TurnPage(step); });
    // What may change the controls or the menus wakes the interface update.
    m_interfaceWake = std::make_unique<InterfaceWake>(this, [this] { WakeUpdateUI(); });
    // The listener captures this, so its handle is kept for the destructor to remove it.
    m_settingsListener = ZRB_Preferences::addWriteListener([this] { WakeUpdateUI(); });
    Show();
}

winScriptEditor::~winScriptEditor()
{
    // Without this, a preference written after the window is gone would call WakeUpdateUI on a
    // destroyed object.
    ZRB_Preferences::removeWriteListener(m_settingsListener);
    // Done in the destructor's body because the child widgets still exist here; the Qt base
    // classes delete them only afterwards.
    if (tbr)
        tbr->closeControl();
}

// Hands ScriptWindows a function that makes a new editor on each call and returns it as
// IScriptEditorWindow, so that the caller need not know this class.
void winScriptEditor::registerFactory()
{
    ScriptWindows::setEditorFactory([]() -> IScriptEditorWindow* { return new winScriptEditor; });
}

QWidget* winScriptEditor::content() const { return m_content; }

// --- making the window ------------------------------------------------------------------

void winScriptEditor::Layout()
{
    // The menu bar goes in first because its height is measured further down to size the window.
    setMenuBar(VelorinMenuBar::instance().createBar());
    setWindowTitle(QStringLiteral("Velorin5"));
    m_anchors = new ControlAnchors(this);
    m_content = new EventCanvas(this);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setMinimumSize(kMinWidth, kMinHeight);
    m_content->setMaximumSize(32000, 32000);
    m_content->Paint = [this](Graphics& g) { Event_Paint(g); };
    setCentralWidget(m_content);
    // The design size is recorded before any control is added, since the rectangles in kDesign are
    // meant for a content area of exactly this size.
    m_anchors->setDesignSize(m_content, QSize(kDesignWidth, kDesignHeight));
    m_content->resize(kDesignWidth, kDesignHeight);
    // The design height covers the content alone, so the menu bar's height is added to the
    // window's. Without a menu bar this is 0.
    const int bar = menuBar() ? menuBar()->sizeHint().height() : 0;
    resize(kDesignWidth, kDesignHeight + bar);
    // A screen smaller than the design (a laptop at a scale of 2) gets a
    // window that fits it.
    if (QScreen* where = screen()) {
        const QRect room = where->availableGeometry();
        // The size is first cut to the free screen area and then raised to the minimum, so the
        // minimum wins. A window 900 high on a screen with 800 free becomes 800, unless kMinHeight
        // + bar is larger, in which case it extends past the free area.
        resize(std::max(kMinWidth, std::min(width(), room.width())),
               std::max(kMinHeight + bar, std::min(height(), room.height())));
    }
}

// Turns the table's page number into a parent widget: 0 gives the content area, and 1 to 3 give
// the stacked pages at index 0 to 2. Until ppMain exists every number gives the content area, so
// controls meant for a page must be created after the pages.
QWidget* winScriptEditor::pageFor(int panel) const
{
    if (panel <= 0 || ppMain == nullptr)
        return m_content;
    return ppMain->widget(panel - 1);
}

// Works from the outside in. Anchoring the content area first gives ppMain its new size, which the
// pages then take before their own controls are anchored; in the reverse order the pages would be
// laid out for the previous size.
void winScriptEditor::layoutControls()
{
    m_anchors->apply(m_content);
    for (int i = 0; i < ppMain->count(); ++i) {
        QWidget* page = ppMain->widget(i);
        // Each page is sized by hand because a stacked widget resizes only the page on show. A
        // hidden one would otherwise be laid out with stale dimensions.
        page->setGeometry(0, 0, ppMain->width(), ppMain->height());
        m_anchors->apply(page);
    }
}

// Names a control, moves it to the page its row asks for and registers its rectangle and locks
// with the anchors. It returns the same pointer, so that a control can be created, placed and
// stored in one statement. A name without a row still gets its object name but nothing else.
template <class T> T* winScriptEditor::place(T* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    const Design* d = designOf(name);
    if (d == nullptr)
        return control;
    QWidget* parent = pageFor(d->panel);
    // Reparenting hides a widget in Qt, so it is skipped when the control was already made with
    // the right parent.
    if (control->parentWidget() != parent)
        control->setParent(parent);
    QRect rect(d->left, d->top, d->width, d->height);
    // Moves the rectangle from content coordinates to page coordinates. The text view's row says
    // (20, 150), so on its page it stands at (20 - kPageLeft, 150 - kPageTop). Controls on the
    // window itself keep their numbers.
    if (d->panel > 0)
        rect.translate(-kPageLeft, -kPageTop);
    m_anchors->add(control, rect, d->locks);
    if (d->tip)
        control->setToolTip(QString::fromUtf8(d->tip));
    return control;
}

namespace {

// The timer is handed out switched off and without an action, so nothing can fire while the window
// is still being built. BindControls adds the action, and setting another mode starts it.
std::unique_ptr<Timer> makeTimer(int period)
{
    auto timer = std::make_unique<Timer>();
    timer->setPeriod(period);
    timer->setMode(Timer::Mode::Off);
    return timer;
}

clsEditorPictureButton* pictureButton(QWidget* parent)
{
    auto* button = new clsEditorPictureButton(parent);
    button->HasBorder = true;
    button->Transparent = false;
    // Reached with Tab (pressed with Space or Return); a click leaves the
    // keys where they were.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// The first part must run first: it creates ppMain and its pages, which pageFor needs in the other
// two.
void winScriptEditor::CreateControls()
{
    _CreateControls0();
    _CreateControls1();
    _CreateControls2();
}

void winScriptEditor::_CreateControls0()
{
    tmrSpellCheck = makeTimer(2000);
    tmrUpdateUI = makeTimer(250);
    oScriptList = place(new ccScriptList(m_content), "oScriptList");
    oScriptList->hide();
    cvLogo = place(new EventCanvas(m_content), "cvLogo");
    cvLogo->setFocusPolicy(Qt::NoFocus);
    cvStrikethrough = place(new clsPictureButton(m_content), "cvStrikethrough");
    cvStrikethrough->setFocusPolicy(Qt::NoFocus);
    cvStrikethrough->hide();
    ccTabMain = place(new cCustomTabs(m_content), "ccTabMain");
    ccTabMain->setFocusPolicy(Qt::NoFocus);
    // Set before BindControls attaches the change handler, so choosing the first tab does not run
    // ccTabMain_Change on a half-built window. The stack below is set to the same page by hand for
    // that reason.
    ccTabMain->setValue(kFilePage);

    ppMain = new QStackedWidget(m_content);
    static const char* const kPages[] = {"ppMainFile", "ppMainHome", "ppMainSetup"};
    // The order of the names fixes the page indexes, and pageFor relies on it: File is index 0,
    // Home 1 and Setup 2.
    for (const char* name : kPages) {
        auto* page = new QWidget(ppMain);
        page->setObjectName(QLatin1String(name));
        page->setAutoFillBackground(false);
        ppMain->addWidget(page);
        // The same size as ppMain's row in kDesign. The two must change together, or the controls
        // on the pages would be anchored against a size the page never had in the design.
        m_anchors->setDesignSize(page, QSize(1045, 453));
    }
    place(ppMain, "ppMain");
    ppMain->setCurrentIndex(kFilePage);

    // The mini speed slider's place on the Setup page.
    ccMiniSlider1 = place(new ccMiniSlider(pageFor(3)), "ccMiniSlider1");
    btnChangeCaseArrow = place(pictureButton(pageFor(2)), "btnChangeCaseArrow");
    oFileMenu = place(new ccScriptFileMenu(pageFor(1)), "oFileMenu");
    oFileMenu->bRecents = false;
    btnCuePoint = place(pictureButton(pageFor(2)), "btnCuePoint");
    btnReplace = place(pictureButton(pageFor(2)), "btnReplace");
    btnFind = place(pictureButton(pageFor(2)), "btnFind");
    btnRedo = place(pictureButton(pageFor(2)), "btnRedo");
    btnUndo = place(pictureButton(pageFor(2)), "btnUndo");
    btnPaste = place(pictureButton(pageFor(2)), "btnPaste");
    btnCut = place(pictureButton(pageFor(2)), "btnCut");
    btnCopy = place(pictureButton(pageFor(2)), "btnCopy");
    btnIndent = place(pictureButton(pageFor(2)), "btnIndent");
    btnAlignRight = place(pictureButton(pageFor(2)), "btnAlignRight");
    btnAlignCenter = place(pictureButton(pageFor(2)), "btnAlignCenter");
    btnAlignLeft = place(pictureButton(pageFor(2)), "btnAlignLeft");
    btnUnderline = place(pictureButton(pageFor(2)), "btnUnderline");
    btnItalic = place(pictureButton(pageFor(2)), "btnItalic");
    btnBold = place(pictureButton(pageFor(2)), "btnBold");
    // Made before the four colour swatches on purpose of stacking: its rectangle reaches down to
    // 105 while theirs begin at 98, and Qt puts later siblings on top, so the swatches get the
    // clicks in the shared strip.
    btnColorArrow = place(new ButtonMBS(pageFor(2)), "btnColorArrow");
    btnColorArrow->setFocusPolicy(Qt::TabFocus);
    cvColor4 = place(pictureButton(pageFor(2)), "cvColor4");
    cvColor3 = place(pictureButton(pageFor(2)), "cvColor3");
    cvColor2 = place(pictureButton(pageFor(2)), "cvColor2");
    cvColor1 = place(pictureButton(pageFor(2)), "cvColor1");
}

void winScriptEditor::_CreateControls1()
{
    cvColorDefault = place(pictureButton(pageFor(2)), "cvColorDefault");

    // The size box lists 9 to 72 itself; the font box fills its own list.
    cboFontSize = place(new cboFontSizeComboBox(pageFor(2)), "cboFontSize");
    // Selected before FontSizeChanged is attached, so this first choice does not run the font size
    // command.
    cboFontSize->setCurrentIndex(0);
    cboFont = place(new cboFontComboBox(pageFor(2)), "cboFont");

    // The text view: page geometry first, then its design values.
    m_ftcScript = new ftcScriptEditor(pageFor(2));
    m_lineSpacingSetting = mPreferences::LineSpacing();
    m_ftcScript->setDefaultTabStop(0.5);
    m_ftcScript->EditViewMargin = 0.1;
    m_ftcScript->EditViewPrintMargin = 0.5;
    m_ftcScript->PageHeight = 11.0;
    m_ftcScript->PageWidth = 8.5;
    place(m_ftcScript, "ftcScript");
    m_ftcScript->setDefaultFont(U"Arial");
    m_ftcScript->setDefaultFontSize(12);
    m_ftcScript->DefaultTextColor = Color(0x000000);
    m_ftcScript->BackgroundColor = Color(0xA0ADCD);
    m_ftcScript->BorderColor = Color(0xA0A0A0);
    m_ftcScript->CaretColor = Color(0x000000);
    m_ftcScript->InvisiblesColor = Color(0x526AFF);
    m_ftcScript->MarginGuideColor = Color(0xCACACA);
    m_ftcScript->UndoLimit = 128;
    m_ftcScript->AllowBackgroundUpdates = true;
    m_ftcScript->AllowPictures = true;
    m_ftcScript->AutoComplete = false;
    m_ftcScript->DrawControlBorder = true;
    m_ftcScript->ShowInvisibles = false;
    m_ftcScript->ShowMarginGuides = false;
    m_ftcScript->ShowPilcrows = false;
    m_ftcScript->IsHiDPT = false;
    m_ftcScript->SpellCheckEnabled = true;

    vScroll = new FTScrollbar(Qt::Vertical, m_ftcScript);
    vScroll->setObjectName(QStringLiteral("vScroll"));
    // The scroll bars are children of the text view and have no row in kDesign. The subtracted 20
    // and 150 are the left and top of ftcScript's row, which turn content coordinates into the
    // view's own: 124 - 20 = 104 and 236 - 150 = 86. If that row moves, these numbers must follow.
    vScroll->setGeometry(124 - 20, 236 - 150, 16, 100);
    hScroll = new FTScrollbar(Qt::Horizontal, m_ftcScript);
    hScroll->setObjectName(QStringLiteral("hScroll"));
    hScroll->setGeometry(159 - 20, 422 - 150, 365, 16);
    for (FTScrollbar* bar : {vScroll, hScroll}) {
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setSingleStep(1);
        bar->setPageStep(20);
        // With tracking off, a Qt slider reports its new value when the handle is released rather
        // than at each step of the drag.
        bar->setTracking(false);
    }

    btnControlSettings = place(pictureButton(pageFor(3)), "btnControlSettings");
    btnLooping = place(pictureButton(pageFor(3)), "btnLooping");
    btnShowTimerArrow = place(pictureButton(pageFor(3)), "btnShowTimerArrow");
    btnShowTimer = place(pictureButton(pageFor(3)), "btnShowTimer");
    btnDualScreen = place(pictureButton(pageFor(3)), "btnDualScreen");
    btnFullScreen = place(pictureButton(pageFor(3)), "btnFullScreen");
    btnHorizontal = place(pictureButton(pageFor(3)), "btnHorizontal");
    btnVertical = place(pictureButton(pageFor(3)), "btnVertical");
    btnCueShapeArrow = place(pictureButton(pageFor(3)), "btnCueShapeArrow");
    btnCueShape = place(pictureButton(pageFor(3)), "btnCueShape");
    btnLineSpacingArrow = place(pictureButton(pageFor(3)), "btnLineSpacingArrow");
    btnLineSpacing = place(pictureButton(pageFor(3)), "btnLineSpacing");
    btnMargins = place(pictureButton(pageFor(3)), "btnMargins");
    btnPrompt = place(pictureButton(pageFor(3)), "btnPrompt");
    btnHelp = place(new ButtonMBS(pageFor(1)), "btnHelp");
    btnInfo = place(new ButtonMBS(pageFor(1)), "btnInfo");
    btnHelp->setFocusPolicy(Qt::TabFocus);
    btnInfo->setFocusPolicy(Qt::TabFocus);
    btnChangeCase = place(pictureButton(pageFor(2)), "btnChangeCase");
    lnHome = place(new LineMBS(pageFor(2)), "lnHome");
    lnPrompter = place(new LineMBS(pageFor(3)), "lnPrompter");
    btnFontScale = place(pictureButton(pageFor(3)), "btnFontScale");
    btnFontScaleArrow = place(pictureButton(pageFor(3)), "btnFontScaleArrow");
    lnFile = place(new LineMBS(pageFor(1)), "lnFile");
    btnCueColor = place(pictureButton(pageFor(3)), "btnCueColor");
    btnPrompterBackColor = place(pictureButton(pageFor(3)), "btnPrompterBackColor");
}

void winScriptEditor::_CreateControls2()
{
    btnDefaultFontColor = place(pictureButton(pageFor(3)), "btnDefaultFontColor");
    btnMarginArrow = place(pictureButton(pageFor(3)), "btnMarginArrow");
    btnScriptList = place(pictureButton(m_content), "btnScriptList");
    tmrFontSize = makeTimer(5);
    // The toolbar places itself (not anchored): made at its design place,
    // it moves to the top edge when it opens.
    tbr = new clsScriptEditorToolbar(m_content);
    tbr->setObjectName(QStringLiteral("tbr"));
    // Repeats the rectangle of the tbr row in kDesign, because the toolbar does not go through
    // place. ApplyTabOrder is the only reader of that row here, so changing its position there has
    // no effect.
    tbr->setGeometry(1096, 585, 322, 59);
    tbr->setFocusPolicy(Qt::NoFocus);
    tbr->hide();
    // The toolbar builds its items now and moves itself to the top edge,
    // still hidden; it follows the content's width by itself.
    tbr->openControl();
    tmrStart = makeTimer(5);
    tmrFocus = makeTimer(5);
}

// Groups the controls by their actual parent, sorts each group by tab number and chains neighbours
// with setTabOrder. For controls numbered 0, 1 and 2 it links 0 to 1 and then 1 to 2. The groups
// are never linked to each other, so the map's order by address does not matter, and a group of
// one needs no link.
void winScriptEditor::ApplyTabOrder()
{
    std::map<QWidget*, std::vector<std::pair<int, QWidget*>>> byParent;
    for (const Design& d : kDesign) {
        // The search goes through all descendants of the content area, so object names must be
        // unique across the pages. A row whose control does not exist is passed over.
        auto* control = m_content->findChild<QWidget*>(QLatin1String(d.name));
        if (control && control->parentWidget())
            byParent[control->parentWidget()].push_back({d.tab, control});
    }
    for (auto& [parent, controls] : byParent) {
        // A stable sort keeps the table's order between siblings that share a number.
        std::stable_sort(controls.begin(), controls.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 1; i < controls.size(); ++i)
            QWidget::setTabOrder(controls[i - 1].second, controls[i].second);
    }
}

// Handlers are attached after every control has its initial values.
void winScriptEditor::BindControls()
{
    // All five timers were made switched off, so attaching their actions starts none of them.
    tmrSpellCheck->action = [this] { tmrSpellCheck_Action(); };
    tmrUpdateUI->action = [this] { tmrUpdateUI_Action(); };
    tmrFontSize->action = [this] { tmrFontSize_Action(); };
    tmrStart->action = [this] { tmrStart_Action(); };
    tmrFocus->action = [this] { tmrFocus_Action(); };
    cvLogo->Paint = [this](Graphics& g) { cvLogo_Paint(g); };
    ccTabMain->change = [this](cCustomTabs*) { ccTabMain_Change(); };
    tbr->action = [this](int32_t index) { tbr_Action(index); };
    btnScriptList->action = [this](clsPictureButton*) { btnScriptList_Action(); };
    btnHelp->action = [this](ButtonMBS*, int, int) { btnHelp_Action(); };
    btnInfo->action = [this](ButtonMBS*, int, int) { btnInfo_Action(); };
    // Bound apart from the table of buttons below because a ButtonMBS passes different arguments
    // to its action than a clsPictureButton.
    btnColorArrow->action = [this](ButtonMBS*, int, int) { runCommand(QStringLiteral("btnColorArrow_Action")); };
    // The three lines share one handler, which receives the line that opened so that it can tell
    // them apart.
    for (LineMBS* line : {lnHome, lnPrompter, lnFile})
        line->opened = [this](LineMBS* l) { lnLine_Open(l); };

    // The command is looked up when the event arrives, not now, so it may be stored after this
    // call. Until then the event does nothing.
    cboFont->FontChanged = [this] { runCommand(QStringLiteral("cboFont_FontChanged")); };
    cboFontSize->FontSizeChanged = [this] { runCommand(QStringLiteral("cboFontSize_FontSizeChanged")); };
    // Escape in either box gives the keys back to the text.
    cboFont->EscapePressed = [this] { m_ftcScript->setFocus(Qt::OtherFocusReason); };
    cboFontSize->EscapePressed = [this] { m_ftcScript->setFocus(Qt::OtherFocusReason); };
    ccMiniSlider1->ValueChanged = [this] { runCommand(QStringLiteral("ccMiniSlider1_ValueChanged")); };
    m_ftcScript->GetHorizontalScrollbar = [this] { return ftcScript_GetHorizontalScrollbar(); };
    m_ftcScript->GetVerticalScrollbar = [this] { return ftcScript_GetVerticalScrollbar(); };
    m_ftcScript->TextChanged = [this] { ftcScript_TextChanged(); };
    m_ftcScript->LongLayout = [this](const std::function<void()>& layOut) { LayOutLongText(layOut); };

    // The palette buttons reach the editor's commands by their handler's name.
    const std::pair<clsPictureButton*, const char*> buttons[] = {
        {cvStrikethrough, "cvStrikethrough_Action"},
        {btnChangeCaseArrow, "btnChangeCaseArrow_Action"},
        {btnCuePoint, "btnCuePoint_Action"},
        {btnReplace, "btnReplace_Action"},
        {btnFind, "btnFind_Action"},
        {btnRedo, "btnRedo_Action"},
        {btnUndo, "btnUndo_Action"},
        {btnPaste, "btnPaste_Action"},
        {btnCut, "btnCut_Action"},
        {btnCopy, "btnCopy_Action"},
        {btnIndent, "btnIndent_Action"},
        {btnAlignRight, "btnAlignRight_Action"},
        {btnAlignCenter, "btnAlignCenter_Action"},
        {btnAlignLeft, "btnAlignLeft_Action"},
        {btnUnderline, "btnUnderline_Action"},
        {btnItalic, "btnItalic_Action"},
        {btnBold, "btnBold_Action"},
        {cvColor4, "cvColor4_Action"},
        {cvColor3, "cvColor3_Action"},
        {cvColor2, "cvColor2_Action"},
        {cvColor1, "cvColor1_Action"},
        {cvColorDefault, "cvColorDefault_Action"},
        {btnControlSettings, "btnControlSettings_Action"},
        {btnLooping, "btnLooping_Action"},
        {btnShowTimerArrow, "btnShowTimerArrow_Action"},
        {btnShowTimer, "btnShowTimer_Action"},
        {btnDualScreen, "btnDualScreen_Action"},
        {btnFullScreen, "btnFullScreen_Action"},
        {btnHorizontal, "btnHorizontal_Action"},
        {btnVertical, "btnVertical_Action"},
        {btnCueShapeArrow, "btnCueShapeArrow_Action"},
        {btnCueShape, "btnCueShape_Action"},
        {btnLineSpacingArrow, "btnLineSpacingArrow_Action"},
        {btnLineSpacing, "btnLineSpacing_Action"},
        {btnMargins, "btnMargins_Action"},
        {btnPrompt, "btnPrompt_Action"},
        {btnChangeCase, "btnChangeCase_Action"},
        {btnFontScale, "btnFontScale_Action"},
        {btnFontScaleArrow, "btnFontScaleArrow_Action"},
        {btnCueColor, "btnCueColor_Action"},
        {btnPrompterBackColor, "btnPrompterBackColor_Action"},
        {btnDefaultFontColor, "btnDefaultFontColor_Action"},
        {btnMarginArrow, "btnMarginArrow_Action"},
    };
    // Adding a button takes a row in the table above and a command stored under the same name. A
    // misspelt name raises no error: runCommand returns false and the click has no effect.
    for (const auto& [button, handler] : buttons) {
        const QString name = QLatin1String(handler);
        // The name is captured by value because the loop's variables are gone by the time of a
        // click.
        button->action = [this, name](clsPictureButton*) { runCommand(name); };
    }
    // Prompt clicked while the Setup page still prepares its preview (long
    // work, the input held back) plays the script once that work is done.
    HeldClicks::keep(btnPrompt, [this] { runCommand(QStringLiteral("btnPrompt_Action")); });

    // The table holds the addresses of the menu's callback members, so that one loop can assign
    // them all. oFileMenu must therefore exist by now.
    const std::pair<std::function<void(ccScriptFileMenu*)>*, const char*> fileEvents[] = {
        {&oFileMenu->Save, "oFileMenu_Save"},         {&oFileMenu->SaveAs, "oFileMenu_SaveAs"},
        {&oFileMenu->Revert, "oFileMenu_Revert"},     {&oFileMenu->OpenFile, "oFileMenu_OpenFile"},
        {&oFileMenu->CloseFile, "oFileMenu_CloseFile"}, {&oFileMenu->NewScript, "oFileMenu_NewScript"},
        {&oFileMenu->PrintScript, "oFileMenu_PrintScript"},
    };
    // Each event runs the command of the same name. This includes CloseFile, whose command is
    // stored only after the loop; that is early enough, since the lookup happens when the event
    // fires.
    for (const auto& [event, handler] : fileEvents) {
        const QString name = QLatin1String(handler);
        *event = [this, name](ccScriptFileMenu*) { runCommand(name); };
    }
    // Closing and the manager's commands need nothing beyond the window.
    setCommand(QStringLiteral("oFileMenu_CloseFile"), [this] { close(); });
}

// --- commands ---------------------------------------------------------------------------

void winScriptEditor::setCommand(const QString& name, std::function<void()> command)
{
    // Storing under a name already in use replaces its command, and an empty function removes it.
    // The table thus never holds an empty function, which runCommand could not call without an
    // exception.
    if (command)
        m_commands.insert(name, std::move(command));
    else
        m_commands.remove(name);
}

// Names are matched exactly, including case. The result tells whether a command was found, not
// whether it succeeded; the control callbacks in BindControls ignore it, so an unbound control
// stays silent.
bool winScriptEditor::runCommand(const QString& name)
{
    auto it = m_commands.constFind(name);
    if (it == m_commands.constEnd())
        return false;
    // A copy: the command may replace itself.
    const std::function<void()> command = *it;
    command();
    return true;
}

// --- the script -------------------------------------------------------------------------

void winScriptEditor::setScript(const std::shared_ptr<clsScript>& script)
{
    // Stored before the null test, so passing null still replaces the previous script. The
    // window's title and the mini prompter are then left as they were.
    m_oScript = script;
    if (!script)
        return;
    // Unsaved changes show as a prefix: a modified script titled Speech gives "* Speech", an
    // unmodified one just "Speech".
    setWindowTitle(script->Modified() ? QStringLiteral("* ") + script->Title() : script->Title());
    // Comes after the script is stored, so that a command reading it gets the new one.
    CreateMiniPrompter();
}

// Goes through the command table like a button click, so it does nothing until a command of this
// name is stored.
void winScriptEditor::CreateMiniPrompter() { runCommand(QStringLiteral("CreateMiniPrompter")); }

// Offers a menu item to the text view first and to the base window second, and returns whether it
// was handled. The view is considered only while it has the keys, so that Copy or Paste does not
// act on the script while the user is typing elsewhere.
bool winScriptEditor::MenuCommand(const QString& name)
{
    // Woken before the command is dispatched, so each way out of this method is covered, including
    // the early returns.
    WakeUpdateUI();
    if (m_ftcScript && m_ftcScript->hasKeys()) {
        // Select All stands apart from the table below because the view has its own method for it,
        // whose result is passed on as the answer.
        if (name.compare(QLatin1String("EditSelectAll"), Qt::CaseInsensitive) == 0)
            return m_ftcScript->_EditSelectAll_Action();
        const std::pair<const char*, int> edits[] = {
            {"EditUndo", ftcScriptEditor::TagUndo}, {"EditRedo", ftcScriptEditor::TagRedo},
            {"EditCut", ftcScriptEditor::TagCut},   {"EditCopy", ftcScriptEditor::TagCopy},
            {"EditPaste", ftcScriptEditor::TagPaste}, {"EditClear", ftcScriptEditor::TagDelete},
        };
        for (const auto& [item, tag] : edits)
            if (name.compare(QLatin1String(item), Qt::CaseInsensitive) == 0) {
                // An edit that is not possible now is dropped but still counts as handled. With
                // nothing to undo, EditUndo returns true here and is not passed to the base
                // window, which could otherwise act on it in another way.
                if (m_ftcScript->isEditCommandEnabled(tag))
                    m_ftcScript->runEditCommand(tag);
                return true;
            }
    }
    // Reached by items that are not text edits, and by the edit items too when the text view does
    // not have the keys.
    return WindowMenuWindow::MenuCommand(name);
}
