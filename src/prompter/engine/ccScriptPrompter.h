#pragma once
// The prompter container that every prompter display embeds, out of sight:
// a hidden text view (ftcPrompter) holding the prompter's copy of the script
// (a clsPrompterDoc), the engine that scrolls it (oPrompter) and the frame
// timer that drives the display. It copies the editor's document in and
// restyles it for reading at a distance, puts the line of the editor's
// caret at the cue, hands the settings to the engine, turns keys and mouse
// gestures into the prompter commands, and, when the display closes, tells
// the script where prompting stopped.
//
// The display (the holder) binds itself with SetPrompterWindow before it
// shows anything, and is driven back through IPrompterWindow. Operations
// that rebuild what is shown stop the frame timer first and start a new one
// at their end, so the holder is never advanced or drawn in between.
//
// Copying, restyling and laying out a big script takes seconds: it runs as
// a file load runs (the event loop goes on between paragraphs, a progress
// window shows after half a second). Meanwhile the engine has no document:
// every display draws its background only, and keys, gestures and the frame
// timer wait. A request that comes in meanwhile (another display, a reload,
// a new size) waits for the end of the copy; a copy is never started into a
// document that is being filled. Nor is one started inside other long work
// (a load, another prompter's copy, a layout; see WorkPulse.h): a display,
// reload or size asked meanwhile waits for that work to end. A cancelled copy leaves no script shown:
// a prompter window closes without handing a place back to the editor.
//
// Implemented over ccScriptPrompter.cpp (building, display, restyling,
// settings), ccScriptPrompterBuild.cpp (running a rebuild with progress),
// ccScriptPrompterAnimation.cpp (frame timer, resize, close) and
// ccScriptPrompterCommands.cpp (keys, gestures, cue, dialogs).

#include "app/input/mKeys.h"
#include "platform/system/ScreenSaverInhibit.h"
#include "prompter/engine/clsPrompter.h"
#include "prompter/engine/clsPrompterTimer.h"
#include "textengine/pages/FTInsertionOffset.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class FTCharacterStyle;
class FTDocument;
class FTStyleRun;
class FormattedText;
class IPrompterWindow;
class QCloseEvent;
class QKeyEvent;
class IScriptEditorWindow;
class clsPrompterDoc;
class clsScript;
class clsScriptManager;

class ccScriptPrompter : public QWidget {
public:
    // mini: the editor's mini prompter (no control strip; speed writes always
    // reach the engine).
    explicit ccScriptPrompter(QWidget* parent = nullptr, bool mini = false);
    ~ccScriptPrompter() override;

    // --- parts ----------------------------------------------------------------------
    bool bMiniPrompter = false;
    FormattedText* ftcPrompter() const { return m_ftcPrompter; }
    clsPrompter& oPrompter() { return m_oPrompter; }
    std::shared_ptr<clsPrompterDoc> PrompterDoc() const;
    const std::shared_ptr<clsScript>& Script() const { return m_oScript; }
    Color PromptTextColor() const { return m_promptTextColor; }

    // --- the holder and showing a script ------------------------------------------
    // The holder; it must also be a QWidget (its width, title and dialogs).
    void SetPrompterWindow(IPrompterWindow* window);
    IPrompterWindow* PrompterWindow() const { return m_wPrompter; }
    // Copies, restyles and positions the editor's document; width 0 means
    // the holder's width.
    void DisplayScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& doc, int32_t width);
    // Shows the script as DisplayScript does, keeping what of the copy is
    // still good: a copy made from this document as it stands now is not
    // made again, only restyled or wrapped anew where the settings or the
    // width changed since.
    void RefreshScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& doc,
                       int32_t width);
    // Whether the display shows this script's document as it stands (the
    // copy made from it since its last change), from its caret where it
    // stands now, with the settings as they are now: a refresh would
    // change nothing.
    bool ShowsCurrent(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& doc) const;
    // The settings changed: applies them again. Settings that shape the
    // text (font, sizes, text colour, line spacing, margin) restyle the
    // loaded copy (with progress, but no Cancel: the old look is gone);
    // the others only reach the engine.
    void Reload();
    // True while the copy is being made, restyled or laid out anew.
    bool Building() const { return m_bBuilding; }
    // True when the last DisplayScript did not finish (cancelled, or its
    // holder closed meanwhile): no script is shown.
    bool CopyCancelled() const { return m_bCopyCancelled; }
    // True when the last copy, restyling or layout showed a progress window.
    bool ProgressShown() const { return m_bProgressShown; }
    // Called for every paragraph the restyling goes over (tests slow it down).
    static std::function<void()>& restyleStepHook();
    // Called as each frame of a prompter display is drawn, on either render
    // path, before its drawing (tests make one frame fail).
    static std::function<void()>& frameHook();
    // A holder starts drawing a frame: frameHook's turn.
    static void FrameDrawing();
    // A frame failed (on any of the holder's screens): on a show each
    // failure counts in the report the show's end gives (which says how
    // often it came), on another holder the first failure of a run of
    // failed frames is reported; the next frames are drawn as ever; a run long enough to show that nothing new reaches
    // the screens stops the frames and ends the show (the editor comes back,
    // and the report with it); a holder that is no show (the mini prompter)
    // stands still. FrameDrawn ends a run.
    void FrameFailed(const std::exception_ptr& error);
    void FrameDrawn() { m_iFailedFramesInARow = 0; }
    // Frames that fail one after another before the show ends (about half a
    // second of frames).
    static constexpr int kFailedFramesToEnd = 30;
    // The speed in strip units (-5 to 5).
    double CurrentSpeed();
    void setCurrentSpeed(double value);

    // --- animation, size and closing ------------------------------------------------
    // Starts a frame timer unless one runs; the holder's prepareFrame runs first.
    // Without a holder there is nothing to drive: the timer starts once one
    // binds itself (SetPrompterWindow), unless stopped meanwhile.
    void StartAnimation();
    void StopAnimation();
    clsPrompterTimer* Timer() const { return m_oPrompterTimer.get(); }
    // The holder's drawing size: text width, engine size, cue at mid-height.
    void PrompterResized(int32_t width, int32_t height);
    // The holder's frame reached the screen (OpenGL surfaces): the next tick.
    void FramePresented();
    // Something may have changed what the display shows: a resting frame
    // timer ticks at its own pace again.
    void WakeAnimation();
    // True once the frame timer rests: the last frame drawn shows the
    // prompter as it stands.
    bool AnimationResting() const;
    // Frame timer ticks since construction (drawn or not).
    int64_t AnimationTicks() const { return m_iTicks; }
    // The holder closes: the stop position from the hidden view first, then
    // the timer stops, "LastSpeed" takes the speed's magnitude and the script
    // is told where prompting stopped. Runs once.
    void CloseContainer();
    // The window manager asked one of the show's windows, `closing`, to
    // close (Alt+F4, a close box; `event` is that window's close event), at
    // once or held through long work and asked again at its end: the event
    // is ignored, and once it has been answered the show ends on every
    // screen and the editor comes back, as the exit command ends it. False
    // for a close of our own (the event is the window's to answer) or once
    // closed.
    bool EndShowOnWindowManagerClose(QWidget* closing, QCloseEvent* event);
    const std::optional<FTInsertionOffset>& PromptEndOffset() const { return m_oPromptEndOffset; }

    // The microsecond clock new frame timers read (the program's clock when empty).
    clsPrompterTimer::MicrosecondClock clock;
    // The timer period in ms (the holder's screen refresh period when empty).
    std::function<int()> framePeriod;
    // Run after a display reset, just before a new frame timer starts: the
    // holder draws the bands its first frame needs.
    std::function<void()> prepareFrame;

    // --- commands -------------------------------------------------------------------
    // The key's code is the first character of the key text.
    void HandleKeyDown(const QString& key);
    // autoRepeat: the press is a held key's repeat, not a new press; the
    // commands that switch something (exit, pause and resume, reverse, the
    // cue shown or hidden) act once per press, the ones that step (speed,
    // lines, cue points, the ends) again at each repeat.
    void HandleKeyCode(int32_t code, bool autoRepeat = false);
    // Whether the command acts again at each repeat of a held key.
    static bool RepeatsWhileHeld(int32_t command);
    // A key event of a prompter display: every key is taken (none reaches a
    // text field); one with a code goes to the commands, its repeat flag with it.
    void HandleKeyEvent(QKeyEvent* event);
    void HandleMouse(mKeys::enMouse gesture);
    // Moves the cue to the clicked height (counted from the other edge on a
    // vertically mirrored single screen).
    void ChangeCuePosition(int32_t y);
    // Pauses and opens the fit-to-time dialog, window-modal on the holder
    // (on the script's editor for a mini prompter).
    void PromptFitToTime();
    // Pauses and opens the preferences through preferencesHook.
    void PromptSettings();

    // --- what every prompter window does with its input ----------------------------
    // A press at (x, y) of the surface at (left, top) in a holder of that size:
    // the strip's answer on the strip, a cue move in the margin of a prompter
    // that does not run, else a click gesture (right button: contextual). True
    // when the surface is to keep the mouse (drags and release follow).
    bool HolderMouseDown(int32_t x, int32_t y, int32_t left, int32_t top, int32_t holderWidth, int32_t holderHeight,
                         bool contextual);
    // A wheel turn in the framework's sign (positive: down, gesture 3; none: nothing).
    void HolderMouseWheel(int32_t deltaY);
    // The holder stopped being the active window: prompting pauses.
    void HolderDeactivated();

    // Opens the preferences from a prompter window (set by the program's entry).
    static std::function<void(QWidget* prompterWindow)>& preferencesHook();
    // Changes the speed shown in a script's editor window (set by the editor layer).
    static std::function<void(IScriptEditorWindow* editor, double speed)>& editorSpeedHook();
    // Whether the system prompts on two screens; mPrompter::DualScreenMode
    // unless replaced. The engine asks it for the operator's mirroring.
    std::function<bool()> dualScreenMode;

private:
    // The settings that shape the copy's text: its restyling and its width.
    struct TextLook {
        std::string fontName;
        int32_t fontSize = 0;
        bool bold = false;
        bool italic = false;
        bool strikethrough = false;
        bool underline = false;
        int32_t prompterFontSize = 0;
        Color textColor;
        double lineSpacing = 0;
        int32_t margin = 0;
        bool operator==(const TextLook&) const = default;
    };
    // Every setting a display takes (the speed excepted: it is the operator's).
    struct Settings {
        TextLook look;
        bool showTimer = false;
        bool showTimeElapsed = false;
        bool showTimeRemaining = false;
        bool showProgress = false;
        bool continuousLoop = false;
        bool mirrorHorizontal = false;
        bool mirrorVertical = false;
        double overallSpeed = 0;
        double acceleration = 0;
        Color cueColor;
        Color backgroundColor;
        int32_t pointerType = 0;
        bool operator==(const Settings&) const = default;
    };
    static Settings CurrentSettings();
    // DisplayScript, and with keepCopy RefreshScript.
    void ShowScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& doc, int32_t width,
                    bool keepCopy);
    // Whether the copy was made from the document as it stands now.
    bool CopyMadeFrom(const std::shared_ptr<FTDocument>& doc) const;
    // The copy takes the settings' look again (marked to be laid out).
    void RestyleCopy();
    // Where the display was put: the caret of the document shown.
    static std::optional<std::pair<int32_t, int32_t>> CaretOf(const std::shared_ptr<FTDocument>& doc);
    std::shared_ptr<FTDocument> ftcPrompter_NewDocument();
    void Event_Open();
    void BindScriptLink();
    void FormatScriptForPrompting();
    std::shared_ptr<FTCharacterStyle> GetDefaultStyle();
    void SetPrompterPosition(const std::shared_ptr<FTDocument>& doc);
    // keepSpeed: the running speed stays (a reload), else it starts again
    // at "LastSpeed".
    void SetPrompterPreferences(clsPrompter& prompter, bool keepSpeed = false);
    void ResetDisplay();
    // What stands at the cue: its paragraph, the offset where the cue's line
    // starts and how far down that line the cue is (1 at its bottom).
    struct CuePlace {
        int32_t paragraph = -1;
        int32_t offset = 0;
        double fraction = 1;
    };
    // The place RestorePlace last put at the cue, while the text has not
    // moved since: reloads one after another keep to the first one's text.
    CuePlace PlaceAtCue() const;
    // After the text was laid out anew: the same text at the cue, as far
    // down its line as before.
    void RestorePlace(const CuePlace& place);
    // The hidden view's width for the engine's width and margins.
    int32_t TextWidth(int32_t width) const;
    // Runs work that rebuilds the copy like a load: ticks let the event
    // loop run, a progress window shows after half a second (its Cancel
    // abandons cancellable work), the engine draws no text meanwhile.
    // Failures of the work are thrown on. Gone: this container was deleted.
    enum class BuildOutcome { Done, Cancelled, Gone };
    BuildOutcome RunBuild(const std::function<void()>& work, bool cancellable, const QString& label);
    // RunBuild of work that cannot be cancelled (only a closing holder stops
    // it, and the copy is abandoned then). True when it ran to its end;
    // false when this container may be gone, so the caller returns at once.
    bool RebuildCopy(const std::function<void()>& work, const QString& label);
    // The copy wrapped at textWidth, and at a size set while it was built.
    void LayOutCopy(int32_t textWidth);
    // A cancelled copy: nothing of it stays; a prompter window closes.
    void AbandonCopy();
    // What was asked while a copy was built, done once it is whole.
    void RunWaitingRequests();
    // What was asked while other long work was under way, done once it ends.
    void RunWaitingRequestsAfterWork();
    QString ScriptName() const;
    void PromptReverse();
    // After a jump to a cue point: the cue line is the place at the cue.
    void KeepCueLineAtCue();
    void DismissStripTooltip();
    void RunCommand(int32_t command, bool byKey);
    void ftcPrompter_Close();
    void OnTimerFailed(const std::exception_ptr& error);
    QWidget* HolderWidget() const;
    clsScriptManager* ScriptManager() const;

    FormattedText* m_ftcPrompter = nullptr;
    clsPrompter m_oPrompter;
    double mCurrentSpeed = 0;
    int32_t m_iDefaultStyleId = 0;
    // What each run of the copy was in the editor's copy, noted by the first
    // restyling: its unscaled size, and whether its text was black (black
    // text shows in the prompter text colour). A later restyling starts from
    // it, so sizes never compound and a new text colour reaches the same
    // runs. Kept here by run rather than as the runs' tags, which every line
    // piece and format carrier made from a run would copy.
    struct RunOrigin {
        std::weak_ptr<FTStyleRun> run;
        int32_t size = 0;
        bool black = false;
    };
    std::unordered_map<const FTStyleRun*, RunOrigin> m_runOrigins;
    std::optional<FTInsertionOffset> m_oPromptEndOffset;
    std::optional<CuePlace> m_keptPlace;
    double m_dKeptPosition = 0;
    std::unique_ptr<clsPrompterTimer> m_oPrompterTimer;
    // Stopped timers kept until no tick of theirs runs.
    std::vector<std::unique_ptr<clsPrompterTimer>> m_retiredTimers;
    std::shared_ptr<clsScript> m_oScript;
    // What the last frame of the running timer showed.
    std::optional<clsPrompter::FrameState> m_lastFrameState;
    int64_t m_iTicks = 0;
    IPrompterWindow* m_wPrompter = nullptr;
    // StartAnimation was asked while no holder was bound.
    bool m_bAnimationWaitsForHolder = false;
    Color m_promptTextColor{0x000000};
    bool m_bClosed = false;
    // A run of failed frames is ending the show.
    bool m_bEndingOnFailure = false;
    // The show this container held ends on failure: the frames its windows
    // still draw until they are down count as the show's.
    bool m_bShowEndsOnFailure = false;
    int m_iFailedFramesInARow = 0;
    // The rebuild in progress and what waits for its end.
    bool m_bBuilding = false;
    bool m_bBuildAbandoned = false;
    bool m_bCopyCancelled = false;
    bool m_bProgressShown = false;
    std::weak_ptr<FTDocument> m_buildSource;
    // What the copy was made from (the document and its revision then), the
    // look it was last styled to, and what the display last took: the
    // settings and the caret it was put at. Empty while no whole copy is held.
    std::weak_ptr<FTDocument> m_copySource;
    uint64_t m_copyRevision = 0;
    std::optional<TextLook> m_copyLook;
    std::optional<Settings> m_shownSettings;
    std::optional<std::pair<int32_t, int32_t>> m_shownCaret;
    std::optional<int32_t> m_resizedWidth;
    struct WaitingDisplay {
        std::shared_ptr<clsScript> script;
        std::shared_ptr<FTDocument> doc;
        int32_t width = 0;
        bool keepCopy = false;
    };
    std::optional<WaitingDisplay> m_waitingDisplay;
    bool m_bReloadWaiting = false;
    bool m_bRequestsScheduled = false;
    // The holder's size asked while other long work was under way.
    std::optional<std::pair<int32_t, int32_t>> m_waitingSize;
    // A show keeps the screen awake from its holder's binding to its close
    // (the mini prompter is no show).
    std::unique_ptr<ScreenSaverInhibit::Hold> m_screenAwake;
};
