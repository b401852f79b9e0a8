#pragma once
// The script editor window: one per open script. A strip of picture tabs
// over a page panel with the File page (the file panel, Help and Info), the
// Home page (the formatting palette over the script's text view) and the
// Setup page (the prompter palette, the mini speed slider and the mini
// prompter); the script list opens at the right edge. The shared menu bar
// sits above the content area; every place and size below is in points of
// that content area, which is 1091 x 547 when made and never narrower than
// 1091 nor lower than 64.
//
// The 67 controls are members in the order they are made. None uses a Qt
// layout: ControlAnchors keeps each at its distances from the edges it is
// locked to. Controls on a page are children of that page of ppMain, whose
// origin is (10, 73) of the content area. Handlers are attached after each
// control's initial values, so making the window runs none.
//
// Implementation by topic: winScriptEditor.cpp (making the controls, the
// script, the interface the scripts use), winScriptEditorLifecycle.cpp
// (open, activate, deactivate, close, move, paint, resize, timers,
// settings), winScriptEditorTabs.cpp (tabs, pages, script list, scroll bars,
// toolbar), winScriptEditorIcons.cpp (button pictures), and one file per
// group of commands: winScriptEditorDocument.cpp (loading, saving, closing,
// printing), winScriptEditorPrompting.cpp (prompting and the mini prompter),
// winScriptEditorFormatting.cpp, winScriptEditorMenu.cpp (menu routing and
// enabling), winScriptEditorPalette.cpp (the Setup palette),
// winScriptEditorState.cpp (keeping the controls in step) and
// winScriptEditorSearch.cpp (Find and the markup colours).

#include "app/scripts/IScriptEditorWindow.h"
#include "app/windows/WindowMenuWindow.h"
#include "editor/search/IScriptSearchEditor.h"
#include "editor/search/clsMarkupColors.h"
#include "editor/search/clsScriptSearch.h"
#include "platform/draw/Color.h"
#include "platform/draw/Picture.h"
#include "platform/system/Timer.h"

#include <QHash>
#include <functional>
#include <memory>
#include <vector>

class ButtonMBS;
class ControlAnchors;
class EventCanvas;
class FTDocument;
class FTParagraphStyle;
class FTScrollbar;
class FormattedText;
class Graphics;
class HIDPIPicture;
class InterfaceWake;
class LineMBS;
class QStackedWidget;
class cCustomTabs;
class cboFontComboBox;
class cboFontSizeComboBox;
class ccMiniSlider;
class ftcScriptEditor;
class ccScriptFileMenu;
class ccScriptList;
class clsEditorPictureButton;
class clsPictureButton;
class clsScriptEditorToolbar;
class clsScriptManager;

class winScriptEditor : public WindowMenuWindow, public IScriptEditorWindow, public IScriptSearchEditor {
    Q_OBJECT
public:
    winScriptEditor();
    ~winScriptEditor() override;

    // Makes this window the one the script windows' editor factory makes.
    static void registerFactory();

    // --- the content area's design ---------------------------------------------------
    static constexpr int kDesignWidth = 1091;
    static constexpr int kDesignHeight = 547;
    // The least width keeps every control of the three pages in view and
    // fits a 1,920-pixel screen at a scale of 2 (960 points).
    static constexpr int kMinWidth = 960;
    static constexpr int kMinHeight = 64;
    // The room between the page's edge and the controls on it.
    static constexpr int kPageMargin = 10;
    // The page panel's origin in the content area.
    static constexpr int kPageLeft = 10;
    static constexpr int kPageTop = 73;

    // The widget that holds the window's controls (below the menu bar).
    QWidget* content() const;
    const ControlAnchors& anchors() const { return *m_anchors; }

    // --- controls, in creation order (page: W window, F File, H Home, S Setup) ----------
    std::unique_ptr<Timer> tmrSpellCheck;        //  1
    std::unique_ptr<Timer> tmrUpdateUI;          //  2
    ccScriptList* oScriptList = nullptr;         //  3 W
    EventCanvas* cvLogo = nullptr;               //  4 W
    clsPictureButton* cvStrikethrough = nullptr; //  5 W hidden
    cCustomTabs* ccTabMain = nullptr;            //  6 W
    QStackedWidget* ppMain = nullptr;            //  7 W
    ccMiniSlider* ccMiniSlider1 = nullptr;       //  8 S
    clsEditorPictureButton* btnChangeCaseArrow = nullptr;  //  9 H
    ccScriptFileMenu* oFileMenu = nullptr;       // 10 F
    clsEditorPictureButton* btnCuePoint = nullptr;    // 11 H
    clsEditorPictureButton* btnReplace = nullptr;     // 12 H
    clsEditorPictureButton* btnFind = nullptr;        // 13 H
    clsEditorPictureButton* btnRedo = nullptr;        // 14 H
    clsEditorPictureButton* btnUndo = nullptr;        // 15 H
    clsEditorPictureButton* btnPaste = nullptr;       // 16 H
    clsEditorPictureButton* btnCut = nullptr;         // 17 H
    clsEditorPictureButton* btnCopy = nullptr;        // 18 H
    clsEditorPictureButton* btnIndent = nullptr;      // 19 H
    clsEditorPictureButton* btnAlignRight = nullptr;  // 20 H
    clsEditorPictureButton* btnAlignCenter = nullptr; // 21 H
    clsEditorPictureButton* btnAlignLeft = nullptr;   // 22 H
    clsEditorPictureButton* btnUnderline = nullptr;   // 23 H
    clsEditorPictureButton* btnItalic = nullptr;      // 24 H
    clsEditorPictureButton* btnBold = nullptr;        // 25 H
    ButtonMBS* btnColorArrow = nullptr;               // 26 H
    clsEditorPictureButton* cvColor4 = nullptr;       // 27 H
    clsEditorPictureButton* cvColor3 = nullptr;       // 28 H
    clsEditorPictureButton* cvColor2 = nullptr;       // 29 H
    clsEditorPictureButton* cvColor1 = nullptr;       // 30 H
    clsEditorPictureButton* cvColorDefault = nullptr; // 31 H
    cboFontSizeComboBox* cboFontSize = nullptr;       // 32 H
    cboFontComboBox* cboFont = nullptr;               // 33 H
    // 34: ftcScript, the text view (private, below)
    FTScrollbar* vScroll = nullptr;                   // 35 H, inside ftcScript
    FTScrollbar* hScroll = nullptr;                   // 36 H, inside ftcScript
    clsEditorPictureButton* btnControlSettings = nullptr;  // 37 S
    clsEditorPictureButton* btnLooping = nullptr;          // 38 S
    clsEditorPictureButton* btnShowTimerArrow = nullptr;   // 39 S
    clsEditorPictureButton* btnShowTimer = nullptr;        // 40 S
    clsEditorPictureButton* btnDualScreen = nullptr;       // 41 S
    clsEditorPictureButton* btnFullScreen = nullptr;       // 42 S
    clsEditorPictureButton* btnHorizontal = nullptr;       // 43 S
    clsEditorPictureButton* btnVertical = nullptr;         // 44 S
    clsEditorPictureButton* btnCueShapeArrow = nullptr;    // 45 S
    clsEditorPictureButton* btnCueShape = nullptr;         // 46 S
    clsEditorPictureButton* btnLineSpacingArrow = nullptr; // 47 S
    clsEditorPictureButton* btnLineSpacing = nullptr;      // 48 S
    clsEditorPictureButton* btnMargins = nullptr;          // 49 S
    clsEditorPictureButton* btnPrompt = nullptr;           // 50 S
    ButtonMBS* btnHelp = nullptr;                          // 51 F
    ButtonMBS* btnInfo = nullptr;                          // 52 F
    clsEditorPictureButton* btnChangeCase = nullptr;       // 53 H
    LineMBS* lnHome = nullptr;                             // 54 H
    LineMBS* lnPrompter = nullptr;                         // 55 S
    clsEditorPictureButton* btnFontScale = nullptr;        // 56 S
    clsEditorPictureButton* btnFontScaleArrow = nullptr;   // 57 S
    LineMBS* lnFile = nullptr;                             // 58 F
    clsEditorPictureButton* btnCueColor = nullptr;         // 59 S
    clsEditorPictureButton* btnPrompterBackColor = nullptr; // 60 S
    clsEditorPictureButton* btnDefaultFontColor = nullptr; // 61 S
    clsEditorPictureButton* btnMarginArrow = nullptr;      // 62 S
    clsEditorPictureButton* btnScriptList = nullptr;       // 63 W
    std::unique_ptr<Timer> tmrFontSize;                    // 64
    clsScriptEditorToolbar* tbr = nullptr;                 // 65 W hidden
    std::unique_ptr<Timer> tmrStart;                       // 66
    std::unique_ptr<Timer> tmrFocus;                       // 67

    // --- window state -------------------------------------------------------------------
    bool m_bScriptListOpened = false;
    Color m_cBackgroundColor{0x000000};
    std::shared_ptr<Picture> m_picFontColor;
    std::shared_ptr<Picture> m_picFontColorPressed;
    std::shared_ptr<HIDPIPicture> m_picIcon;

    // --- IScriptEditorWindow ----------------------------------------------------------------
    QWidget* widget() override { return this; }
    std::shared_ptr<clsScript> Script() const override { return m_oScript; }
    // Takes the script; one that is set titles the window and makes the
    // mini prompter. No script only clears the reference.
    void setScript(const std::shared_ptr<clsScript>& script) override;
    // The announced settings: the standby screen, the font settings of an
    // empty script, and the line-spacing setting when that setting itself
    // changed since this window took it in (one "Line Spacing" undo step, so
    // the history matches the text); a formatting of the script's own
    // stays otherwise.
    void PreferencesChanged() override;
    void RefreshScriptList() override;
    void RefreshRecents() override;
    void SetTabPanel(int index) override;
    void changeFont(const QString& fontName) override;
    void DonePrompting() override;
    std::shared_ptr<FTDocument> getDoc() override;
    std::string getXML() override;
    void RefreshScript() override;
    void ScrollToOffset(const FTInsertionOffset& offset) override;
    void setRTF(std::string_view rtf) override;
    void setText(std::string_view utf8) override;
    void setTextFrom(const std::function<std::string_view()>& next) override;
    void setText(const Text& text);
    void setXML(std::string_view xml) override;
    // Empties the view and runs the load with the view's updates held, then
    // lays the text out once.
    void loadWithoutUpdates(const std::function<void()>& load);
    void composeHeld();
    // The view's layout of a long text (a new width, every paragraph
    // marked): run as a load runs, the windows painting on and a progress
    // window (without Cancel: the old layout is gone) after half a second.
    void LayOutLongText(const std::function<void()>& layOut);
    // The first time, the window cascades from the editor window in front
    // (see placeAmongEditors); then it comes to the front.
    void Show() override;
    // The Edit menu's Undo, Redo, Cut, Copy, Paste, Delete and Select All go
    // to the text view while it has the focus; everything else to the
    // window's own handlers.
    bool MenuCommand(const QString& name) override;
    void Close() override { close(); }
    bool AskBeforeQuit() override;
    void ForgetQuitAnswer() override;

    // --- public operations ------------------------------------------------------------------
    // The markup colours and the default colour the palette applies.
    const std::vector<Color>& MarkupColors() const override { return m_arcMarkup; }
    Color DefaultColor() const override { return m_cDefault; }
    // Gives the four markup buttons swatches of MarkupColors and sets the
    // colours (the markup colour dialog calls it after a confirmed change).
    void setMarkupColors(const std::vector<Color>& colours);
    // Makes the Setup page's mini prompter when the script has none; the
    // prompter commands supply it (until then nothing is made).
    void CreateMiniPrompter();
    // The document's four margins become 0.1 inch.
    void SetDefaultMargins();
    void ScriptListShow();
    void ScriptListHide();
    void SetMiniPrompterIcons();
    void SetPalletIcons();
    void SetWindowIcons();
    void ToggleToolbar();
    // Remakes the colour buttons' icons whose colour changed (all with true).
    void RebuildColorButtons(bool force);

    // --- the editor's commands, by topic ---------------------------------------------------
    // Each topic file binds its own handlers to the command names above in
    // its bind function, which the constructor runs after BindControls.

    // Document and file commands (winScriptEditorDocument.cpp).
    void bindDocumentCommands();
    // Save applies to a script without a file or with unsaved changes; Save
    // As always; Revert to a script with a file and unsaved changes. Each is
    // false without a script.
    bool IsFileSaveActionAvailable() const;
    bool IsFileSaveAsActionAvailable() const;
    bool IsFileRevertActionAvailable() const;
    // The file commands of the File menu, the file panel and the toolbar:
    // the script saves, asks for a file, reverts (each after its own
    // questions). Nothing without a script.
    void FileSaveAction();
    void FileSaveAsAction();
    void FileRevertAction();
    // The print dialog on the application's page set-up; once confirmed the
    // text view prints the pages the dialog chose. Cancelled: nothing.
    void FilePrintAction();
    // The save question before the window closes; true keeps it open. Only
    // a save that succeeded and "Don't Save" let a modified script's window
    // close; Cancel, Escape or any other end of the sheet keep it.
    bool AskSaveChanges();
    // A message sheet on a window: kind (ZRB::AlertKind), message,
    // explanation and the action, cancel and alternate captions (empty: no
    // such button); answers 1 action, 2 cancel, 3 alternate, 0 otherwise.
    // A window-modal QMessageBox until a test replaces it.
    using SheetHook = std::function<int(QWidget* window, int kind, const QString& message,
                                        const QString& explanation, const QString& action,
                                        const QString& cancel, const QString& alternate)>;
    static SheetHook& sheetHook();
    // The print dialog on the printer (true: confirmed). QPrintDialog until a
    // test replaces it.
    using PrintDialogHook = std::function<bool(QWidget* parent, class QPrinter& printer)>;
    static PrintDialogHook& printDialogHook();

    // Prompting and the way back (winScriptEditorPrompting.cpp).
    void bindPromptingCommands();
    // Starts prompting the script in the prompter window the settings
    // choose, or brings the one already running to the front. A failure
    // while that window takes the script or shows goes to the error report.
    void BeginPrompting();
    // The Setup page's mini prompter; null before CreateMiniPrompter made it.
    class ccPrompterDirect* MiniPrompter() const;

    // Formatting (winScriptEditorFormatting.cpp).
    void bindFormattingCommands();
    // A selection whose start and end are the same position becomes a plain
    // insertion point there (formatting an empty range would do nothing).
    void FixEmptySelection();
    // True only when the document has a selection and it is empty.
    bool HasEmptySelection() const;
    // True when the first selected paragraph (or the caret's) has a
    // first-line indent above 0.
    bool HasIndent() const;
    // The palette's style buttons: the text decides the toggle (all of the
    // selection carries the style: off, else on); afterwards the button
    // shows pressed exactly when all of the selection carries it.
    void btnBold_Action();
    void btnItalic_Action();
    void btnUnderline_Action();
    void cvStrikethrough_Action();
    // Alignment and indent, then the palette follows the selection.
    void btnAlignLeft_Action();
    void btnAlignCenter_Action();
    void btnAlignRight_Action();
    void btnIndent_Action();
    void btnChangeCase_Action();
    // The case pop-up: a chosen case is stored in "ChangeCase", then the
    // stored case is applied (also when the menu was dismissed).
    void btnChangeCaseArrow_Action();
    // The cue mark "*" in place of the selection, as one "Paste" step.
    void btnCuePoint_Action();
    void cboFont_FontChanged();
    // A size of 0 is ignored.
    void cboFontSize_FontSizeChanged();
    // The Format menu's Size, Style, Alignment and Line Spacing items; each
    // answers true (handled).
    bool _Size9_Action();
    bool _Size10_Action();
    bool _Size12_Action();
    bool _Size14_Action();
    bool _Size18_Action();
    bool _Size24_Action();
    bool _Size32_Action();
    bool _Size48_Action();
    bool _Size72_Action();
    bool _StylePlain_Action();
    bool _StyleBold_Action();
    bool _StyleItalic_Action();
    bool _StyleUnderline_Action();
    bool _StyleStrikeThrough_Action();
    bool _AlignmentLeft_Action();
    bool _AlignmentCenter_Action();
    bool _AlignmentRight_Action();
    bool _LineSpacing_1_Action();
    bool _LineSpacing_15_Action();
    bool _LineSpacing_2_Action();
    bool _LineSpacing_25_Action();
    bool _LineSpacing_3_Action();
    // The selection (or the caret's word) to the case the "ChangeCase"
    // setting names: 0 lower, 1 upper, 2 title; any other value nothing.
    void ChangeCase();
    // Each selected paragraph (or the caret's) switches on its own: an
    // indented one to no first-line indent, the others to 1 inch. A change
    // marks the script modified; no undo step.
    void Indent();
    // The size on the selection, the caret's word or the typing style; the
    // focus returns to the text.
    void changeFontSize(int32_t points);
    // Every paragraph of the script takes the spacing; a change is one undo
    // step ("Line Spacing") and marks the script modified.
    void setLineSpacing(double spacing);
    // Fills the style from the font settings: name, bold, italic,
    // strike-through, underline, size and line spacing, nothing else.
    void ApplyDefaultParagraphStyle(FTParagraphStyle& style);
    // The text view's default paragraph style: a new nameless style filled
    // from the font settings.
    std::shared_ptr<FTParagraphStyle> ftcScript_DefaultParagraphStyle();

    // The menu bar: routing and enabling (winScriptEditorMenu.cpp).
    void bindMenuCommands();
    // Binds this window's menu handlers by item name (File, Edit's spell
    // check and find items, the Format submenus' sizes, styles, alignments
    // and line spacings); each runs the command named after its handler.
    void AddMenuHandlers();
    // The window's menu-enabling step (the command "EnableMenuItems"): the
    // text view's Edit items while it has the focus, then, with a script,
    // the File items, the check marks from the selection and the first
    // paragraph's line spacing, and the items only this window enables.
    void EnableEditorMenuItems();

    // The Setup palette (winScriptEditorPalette.cpp).
    void bindPaletteCommands();
    // Shows a speed factor the mini prompter reports on the speed slider
    // (slider units are the factor x 5) without sending it back.
    void ChangeSpeed(double speed);
    // The font-size menu's captions: "10%" to "200%" in steps of 10.
    static std::vector<QString> FontScale();
    // Opens the key and mouse settings modally within the editor window; the
    // program's entry sets it (the preferences sit above the editor). Without
    // one the Control Settings button does nothing.
    static std::function<void(QWidget* editor)> ShowControlSettings;
    // The palette's handlers (bound by name as "<control>_<event>").
    void btnVertical_Action();
    void btnHorizontal_Action();
    void btnFullScreen_Action();
    void btnDualScreen_Action();
    void btnShowTimer_Action();
    void btnLooping_Action();
    void btnShowTimerArrow_Action();
    void btnCueShape_Action();
    void btnLineSpacing_Action();
    void btnMargins_Action();
    void btnFontScale_Action();
    void btnCueColor_Action();
    void btnPrompterBackColor_Action();
    void btnDefaultFontColor_Action();
    void btnControlSettings_Action();
    void ccMiniSlider1_ValueChanged();

    // Interface state and the spell-check timer (winScriptEditorState.cpp).
    void bindStateCommands();
    // The interface timer's periods: the usual one, and the wait after a
    // run that failed.
    static constexpr int kUpdateUIPeriod = 250;
    static constexpr int kUpdateUIRetryPeriod = 1500;
    // Runs in a row that found nothing to write, with nothing woken in
    // between, after which the interface timer rests.
    static constexpr int kUpdateUIQuietRuns = 4;
    // Brings every control and the menus in step with the text, the script
    // and the settings, writing only what differs; nothing without a script.
    void UpdateUI();
    // Something happened that may change what the controls or the menus
    // show (an input, a command, the clipboard, a setting): a resting
    // interface timer runs again, and its next run brings the menus up to
    // date too.
    void WakeUpdateUI();
    // The interface timer runs from now (activation, a load).
    void StartUpdateUI();
    // The interface timer rests: every run since the last wake-up found
    // nothing to change.
    bool UpdateUIResting() const { return m_uiResting; }
    // Shows the selection's (or the caret's) font, size, styles and
    // alignment; an empty selection leaves the controls as they are.
    void UpdateStyleControls();
    // The interface timer's action: UpdateUI, with its failure rule.
    void UpdateUITimerAction();
    // The spell-check timer's action: restarts the background spell check.
    // A failure stops the timer for good and is raised again.
    void SpellCheckTimerAction();
    // The font-size timer's action: the size box shows its stored size again.
    void FontSizeTimerAction();
    // Edit > Spell Check: switches spell checking, stores the setting and
    // starts or stops the spell-check timer. Handled (true).
    bool _EditSpellCheck_Action();

    // Search and the markup colours (winScriptEditorSearch.cpp).
    void bindSearchCommands();
    // The search operations the Find window calls on the current editor,
    // on this window's text view (clsScriptSearch).
    bool FindNext(const Text& term) override;
    void Replace(const Text& term, const Text& replacement) override;
    bool ReplaceAndFind(const Text& term, const Text& replacement) override;
    int32_t ReplaceAll(const Text& term, const Text& replacement, int32_t* found = nullptr) override;
    int32_t ColorAll(const Text& term, Color colour) override;
    // Opens the shared Find window on this window's script manager, with
    // its replace row (true) or without.
    void EditSearchAction(bool replace);
    // The colour buttons: the text view's text colour command with the
    // button's colour (markup button 1..4 is index 0..3).
    void cvColorDefault_Action();
    void cvColor_Action(int index);
    // Runs the Markup Colors dialog over this window; after OK this window
    // (only) takes the stored colours.
    void btnColorArrow_Action();

    // --- hooks filled in by the editor's commands -------------------------------------------
    // Each fills in a palette, file or toolbar command, named as the
    // control's handler ("btnBold_Action", "oFileMenu_Save", ...) or as the
    // operation ("FileSaveAction", "BeginPrompting", "UpdateUI",
    // "EditCopy", "MiniPrompterDisplayScript", ...); a command without one
    // does nothing. The markup colour buttons ("cvColorDefault_Action",
    // "cvColor1_Action" .. "cvColor4_Action", "btnColorArrow_Action") are
    // reached the same way. runCommand answers whether one ran.
    void setCommand(const QString& name, std::function<void()> command);
    // Asked before the window closes (true keeps it open); the editor's
    // save question. Without one the window closes.
    std::function<bool(bool appQuitting)> CancelClose;
    // The font and caret commands of the editor (changeFont, ScrollToOffset).
    std::function<void(const QString& fontName)> onChangeFont;
    std::function<void(const FTInsertionOffset& offset)> onScrollToOffset;
    bool runCommand(const QString& name);

    // The file panel's events and the window's own handlers.
    void btnScriptList_Action();
    void ccTabMain_Change();
    // The next (step 1) or previous (step -1) page, round the ends, from
    // the keys (PageKeys): the keys go to the page's first control, to the
    // Prompt button on the Setup page, to the text on the Home page.
    void TurnPage(int step);
    void tbr_Action(int32_t index);
    void tmrStart_Action();
    void tmrFocus_Action();
    void btnHelp_Action();
    void btnInfo_Action();

    // The window's frame lines around the page panel, on the content area.
    void Event_Paint(Graphics& g);
    // The window moved: a move onto another screen re-places the standby window.
    void Event_Moved();
    // A move or resize refits the text view and redraws the script-list button.
    void Resize();
    int32_t screenIndex() const { return m_iScreen; }

protected:
    // Window events.
    void Open() override;
    void EnableMenuItems() override;
    virtual void Event_Activate();
    virtual void Event_Deactivate();
    // True keeps the window open (the save question of the editor's commands).
    virtual bool Event_CancelClose(bool appQuitting);
    virtual void Event_Close();

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // F10 that no control took opens the menu bar's first menu, as on this
    // desktop; the arrow keys go on from there.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Making the window.
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void _CreateControls2();
    void BindControls();
    void ApplyTabOrder();
    template <class T> T* place(T* control, const char* name);
    QWidget* pageFor(int panel) const;
    // Re-applies every control's locks: the content's, then each page's at
    // the page panel's size (pages not shown get no resize of their own).
    void layoutControls();

    ftcScriptEditor* ftcScript() const { return m_ftcScript; }
    clsScriptManager* ScriptManager() const;
    // The text view's document as the passes that run on activation, focus
    // and the timers (menus, controls, the Setup preview, the announced
    // settings) may read it: null while there is none, while it has no
    // paragraph (emptied, or replaced by one not built yet) and while a load
    // of this window builds it or a layout or a bulk edit holds it. Those
    // passes leave what the text decides as it is until it can be read.
    std::shared_ptr<FTDocument> ReadableDoc() const;
    // True while this window's text is loaded (setXML, loadWithoutUpdates).
    bool Loading() const { return m_loadDepth > 0; }

    // The interface update's two halves (winScriptEditorState.cpp): the
    // window's controls, then the menus (while the window is active).
    void UpdateInterfaceControls();
    void UpdateMenus();
    // What the controls UpdateInterfaceControls writes show now, as numbers.
    std::vector<int> ShownInterfaceState() const;
    // The interface timer stops: the window is inactive or minimised.
    void StopUpdateUI();

    // Control handlers of this window.
    FTScrollbar* ftcScript_GetHorizontalScrollbar();
    FTScrollbar* ftcScript_GetVerticalScrollbar();
    void ftcScript_TextChanged();
    // The script's text changed: the script is modified, and the Setup page's
    // preview shows the new text when that page is in front.
    void ScriptTextChanged();
    void cvLogo_Paint(Graphics& g);
    void lnLine_Open(LineMBS* line);
    void tmrUpdateUI_Action();
    void tmrSpellCheck_Action();
    void tmrFontSize_Action();

    // Pictures.
    double windowPictureScale() const;
    std::shared_ptr<Picture> CopyPicture(const Picture* picture) const;
    std::shared_ptr<Picture> MakeColorIcon(const Picture* templatePicture, Color colour) const;
    void SetMarkupIcons();
    void setButtonIcons(clsEditorPictureButton* button, const QString& icon, const QString& pressed, double iconScale,
                        double pressedScale);

    std::shared_ptr<clsScript> m_oScript;
    std::vector<Color> m_arcMarkup;
    Color m_cDefault{0x000000};
    Color m_cCueColor{0x000000};
    Color m_cFontColor{0x000000};
    int32_t m_iScreen = 0;
    std::shared_ptr<Picture> m_picBackColor;
    std::shared_ptr<Picture> m_picBackColorPressed;
    std::shared_ptr<Picture> m_picCueColor;
    std::shared_ptr<Picture> m_picCueColorPressed;

    EventCanvas* m_content = nullptr;
    ftcScriptEditor* m_ftcScript = nullptr;
    ControlAnchors* m_anchors = nullptr;
    QHash<QString, std::function<void()>> m_commands;
    bool m_closing = false;
    int m_loadDepth = 0;
    // The announced settings wait for a load of this window to end.
    bool m_preferencesDue = false;
    // A new window stands one title bar's height down and right of the
    // editor window in front, and on past any other editor window's place,
    // so that every title bar shows; past the screen's bottom (right) edge
    // it goes on from the top (left). The first editor stays where the
    // desktop puts it.
    void placeAmongEditors();
    bool m_placed = false;
    // The line-spacing setting as this window last took it in (0: not yet):
    // announced settings re-space the script only when it changed.
    double m_lineSpacingSetting = 0;

    // Interface state (winScriptEditorState.cpp).
    // A spell check failed: the spell-check timer stays stopped.
    bool m_bSpellCheckFailed = false;
    // The interface update's rest (winScriptEditorState.cpp).
    std::unique_ptr<InterfaceWake> m_interfaceWake;
    int m_settingsListener = 0;
    int m_uiQuietRuns = 0;
    bool m_uiWoken = true;
    bool m_uiResting = false;

    // Search state.
    std::unique_ptr<clsScriptSearch> m_search;
    std::unique_ptr<clsMarkupColors> m_markup;
};
