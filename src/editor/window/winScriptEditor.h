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
#include "platform/Color.h"
#include "platform/Picture.h"
#include "platform/Timer.h"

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

class winScriptEditor : public WindowMenuWindow, public IScriptEditorWindow {
    Q_OBJECT
public:
    winScriptEditor();
    ~winScriptEditor() override;

    // Makes this window the one the script windows' editor factory makes.
    static void registerFactory();

    // --- the content area's design ---------------------------------------------------
    static constexpr int kDesignWidth = 1091;
    static constexpr int kDesignHeight = 547;
    static constexpr int kMinWidth = 1091;
    static constexpr int kMinHeight = 64;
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
    void setText(const Text& text) override;
    void setXML(std::string_view xml) override;
    void Show() override { WindowMenuWindow::Show(); }
    // The Edit menu's Undo, Redo, Cut, Copy, Paste, Delete and Select All go
    // to the text view while it has the focus; everything else to the
    // window's own handlers.
    bool MenuCommand(const QString& name) override;
    void Close() override { close(); }

    // --- public operations ------------------------------------------------------------------
    // The markup colours and the default colour the palette applies.
    const std::vector<Color>& MarkupColors() const { return m_arcMarkup; }
    Color DefaultColor() const { return m_cDefault; }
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

    // Prompting and the way back (winScriptEditorPrompting.cpp).
    void bindPromptingCommands();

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

    // The menu bar: routing and enabling (winScriptEditorMenu.cpp).
    void bindMenuCommands();

    // The Setup palette (winScriptEditorPalette.cpp).
    void bindPaletteCommands();

    // Interface state and the spell-check timer (winScriptEditorState.cpp).
    void bindStateCommands();

    // Search and the markup colours (winScriptEditorSearch.cpp).
    void bindSearchCommands();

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

    // Control handlers of this window.
    FTScrollbar* ftcScript_GetHorizontalScrollbar();
    FTScrollbar* ftcScript_GetVerticalScrollbar();
    void ftcScript_TextChanged();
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

    void setTextShown();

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
};
