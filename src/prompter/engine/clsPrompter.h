#pragma once
// The prompter engine: one instance plays one script in one prompter display.
// It holds the display options, the geometry of the display, the scroll
// position and the speed, the started and paused state, the line that stands
// at the cue and the elapsed prompting time.
//
// Lengths are display pixels, y growing downwards. The scroll position is
// the document offset that stands at the cue line: a document offset d shows
// at display y = d - round(Position) + CuePosition. The position stays a
// real number and moves by Speed x MaxSpeedPPS x the milliseconds the frame
// timer measured, so a late tick gives a longer step at the same speed.
//
// The prompter container creates and wires the engine: it hands over the
// strip (not for the mini prompter) and the document, copies the settings
// into the display properties, sets the size and the cue on every resize
// and the script when one is displayed.
//
// Implemented over clsPrompter.cpp (state, speed and scrolling),
// clsPrompterNavigation.cpp (visible slices, the line at the cue, jumps,
// time), clsPrompterPointer.cpp (hit tests and pointer routing) and
// clsPrompterFrame.cpp (what a frame shows, for either drawing path).

#include "platform/draw/Color.h"
#include "prompter/engine/PrompterFrame.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FTLine;
class FTPage;
class Graphics;
class IPrompterWindow;
class Picture;
class PrompterBands;
class clsPrompterDoc;
class QImage;
class clsPrompterToolbar;
class clsScript;

class clsPrompter {
public:
    // Cue pointer styles.
    enum enPointerType : int32_t {
        PointerNone = 0,
        PointerFullOutline = 1,
        PointerArrow = 2,
        PointerSingleLine = 3,
        PointerMovingFullOutline = 4,
        PointerMovingArrow = 5,
        PointerMovingSingleLine = 6,
        PointerMovingBall = 7,
        PointerMovingBox = 8,
        PointerVerticalLine = 9,
        PointerHighlightWord = 10,
    };

    // What the engine and its strip ask of the script being played. The
    // container binds these to the script and its manager; each takes the
    // script the engine plays. An empty one is skipped.
    struct ScriptLink {
        // The script's prompter window, or none.
        std::function<IPrompterWindow*(const std::shared_ptr<clsScript>&)> prompterWindow;
        // The script's StopPrompting.
        std::function<void(const std::shared_ptr<clsScript>&)> stopPrompting;
        // The script manager's PromptNextScript / PromptPreviousScript.
        std::function<void(const std::shared_ptr<clsScript>&)> promptNextScript;
        std::function<void(const std::shared_ptr<clsScript>&)> promptPreviousScript;
        // The ChangeSpeed of the script's editor window (slider units, -5
        // to 5); skipped by the binder when the script has no editor.
        std::function<void(const std::shared_ptr<clsScript>&, double)> editorChangeSpeed;
    };

    clsPrompter();
    virtual ~clsPrompter();
    clsPrompter(const clsPrompter&) = delete;
    clsPrompter& operator=(const clsPrompter&) = delete;

    // --- display options and geometry (set by the container) -------------------
    double Acceleration = 0;
    bool AutoHide = false;
    Color BackgroundColor{0x000000};
    bool bMiniPrompter = false;
    bool ContinuousLoop = false;
    Color CueColor{0x00FF00};
    int32_t Height = 0;
    int32_t Margin = 0;
    bool MirrorHorizontal = false;
    bool MirrorVertical = false;
    // Last pointer position over the display; -1 after the pointer left it.
    int32_t MouseX = 0;
    int32_t MouseY = 0;
    double OverallSpeed = 0;
    int32_t PointerType = PointerNone;
    bool ShowControls = false;
    bool ShowProgress = false;
    bool ShowTimeElapsed = false;
    bool ShowTimeRemaining = false;
    // Signed speed factor: 1 moves at MaxSpeedPPS, negative towards the start.
    double Speed = 0;
    int32_t Width = 0;
    ScriptLink scriptLink;

    // --- computed properties ---------------------------------------------------------
    int32_t AvailableWidth() const;
    int32_t CuePosition() const { return mCueposition; }
    // Also the document's TextStartOffset.
    void setCuePosition(int32_t value);
    // The speed in slider units, -5 to 5: with a strip, the strip's value.
    double CurrentSpeed();
    void setCurrentSpeed(double value);
    int32_t LineHeight() const { return m_iLineHeight; }
    double LinePosition() const { return m_dLinePosition; }
    int32_t LineTop() const { return m_iLineTop; }
    double Position() const { return m_dYPosition; }
    // Stored unchanged: no clamping, no change of ScriptPosition.
    void setPosition(double value) { m_dYPosition = value; }
    const std::shared_ptr<clsScript>& Script() const { return m_oScript; }
    // Another script resets the scroll state; the same one changes nothing.
    void setScript(const std::shared_ptr<clsScript>& script);
    double ScriptPosition() const { return m_dScriptPosition; }
    // Elapsed prompting time in milliseconds; counts while started.
    double PromptTimeMs() const { return m_dPromptTimeMs; }
    // The measured height of the whole text; 0 while not measured.
    double TextEnd() const { return m_dYEnd; }
    // The page slices that may be visible, as the last frame step found them.
    int32_t StartParagraph() const { return m_iStartParagraph; }
    int32_t EndParagraph() const { return m_iEndParagraph; }
    std::shared_ptr<clsPrompterDoc> Document() const { return m_oDoc.lock(); }
    clsPrompterToolbar* Toolbar() const { return m_oControls.get(); }

    // --- state, speed and scrolling ----------------------------------------------------
    // One frame step by the elapsed milliseconds.
    virtual void AdvancePrompter(double elapsedMs);
    virtual void Pause();
    virtual void Resume();
    virtual void Stop();
    // Stopped, elapsed time 0; the paused flag stays.
    virtual void Clear();
    virtual void PromptToggle();
    virtual bool IsRunning() const;
    virtual bool IsStarted() const;
    virtual void Faster();
    virtual void Slower();
    virtual void InitSpeedSlider();
    virtual bool AreControlsVisible() const;
    virtual int32_t ControlsHeight() const;
    virtual double LeftMarginWidth() const;
    virtual double RightMarginWidth() const;
    // Drops what was cached for drawing and the measured text height, so the
    // next frame step measures the text as it is laid out now.
    virtual void ResetDisplay();
    // Not owned: the container's hidden text view owns the document.
    virtual void SetDocument(const std::shared_ptr<clsPrompterDoc>& document);
    // The engine owns its strip.
    virtual void SetToolbar(std::unique_ptr<clsPrompterToolbar> toolbar);

    // --- drawing ------------------------------------------------------------------------
    // A band of the script's text: forwards to the document's DrawText.
    virtual void DrawText(Graphics& g, int32_t top, int32_t left, int32_t height);
    // The word under the travelling position of the current line, in
    // display x; width 0 when no word stands there.
    virtual void FindCurrentWordBounds(int32_t& left, int32_t& width);
    // The time box's text: whole minutes and seconds, two digits at least,
    // a negative count with one leading "-" ("-01:05").
    static std::u32string TimeText(int32_t seconds);
    // The seconds the time box shows now.
    int32_t TimeBoxSeconds() const;
    // Raised by every ResetDisplay: what a renderer drew from the text
    // before is stale when it changed.
    int32_t DisplayGeneration() const { return m_iDisplayGeneration; }
    // The time box's picture: the seconds as "mm:ss" in a box open at the top.
    static QImage CreateTimerPicture(int32_t seconds, int32_t width, int32_t height);

    // --- what a frame shows (clsPrompterFrame.cpp) -----------------------------------
    // The frame of the present state, for the drawing paths to draw: the
    // bands of the text (drawn first where the ring lacks them), the marks,
    // the strip prepared at stripPixelRatio (0 leaves its ratio), and each
    // output's mirroring with the talent's output shown or not. Valid until
    // the next call.
    const PrompterFrame& DescribeFrame(bool talentShown, double stripPixelRatio);
    // Draws the bands the present position shows that the ring does not
    // hold yet; the windows call it after a reset, before the frame timer
    // starts again, so the first frames draw no text.
    void PrepareBands();
    // Rows of the band ring for the present height.
    int32_t DisplayRows() const;
    // Bands drawn into the ring since construction.
    int64_t BandsDrawn() const;
    // Whether the show is a two-screen one (the operator's screen and the
    // talent's); none: a single screen.
    std::function<bool()> twoScreenShow;
    // How the operator's output shows the frame: unmirrored in a two-screen
    // show or beside a talent output, else as the talent's (the settings).
    PrompterFrame::Mirror OperatorMirror(bool talentShown = false) const;
    PrompterFrame::Mirror TalentMirror() const;

    // --- navigation and timing -------------------------------------------------------
    virtual void GotoBeginning();
    virtual void GotoEnd();
    virtual void GotoNextLine();
    virtual void GotoPreviousLine();
    virtual void GotoNextCuePoint();
    virtual void GotoPreviousCuePoint();
    virtual void CueToggle();
    // Whole seconds until the end at the present speed (negative backwards).
    virtual int32_t TimeRemainingSec() const;
    // Sets Speed so that the rest of the text takes that many seconds; a
    // time of 0 or less changes nothing.
    virtual void FitSpeedToTimeRemaining(int32_t seconds);
    // The whole seconds the rest of the text takes at the highest speed:
    // a shorter time cannot be fitted.
    int32_t ShortestTimeRemainingSec() const;
    // The line at display height y among the visible slices; out values
    // untouched (and paragraph and line -1) when none stands there.
    void FindCurrentLineAt(int32_t y, int32_t& lineTop, int32_t& lineHeight, int32_t& paragraph,
                           int32_t& line) const;
    std::shared_ptr<FTLine> FindLine(int32_t y) const;

    // --- pointer input ---------------------------------------------------------------------
    virtual bool InControlArea(int32_t x, int32_t y) const;
    virtual bool InCueAdjustmentRegion(int32_t x, int32_t y) const;
    virtual bool InCueAdjustmentRegion() const;
    virtual bool MouseDown(int32_t x, int32_t y);
    virtual void MouseDrag(int32_t x, int32_t y);
    virtual void MouseUp(int32_t x, int32_t y);
    virtual void MouseMove(int32_t x, int32_t y);
    virtual void MouseExit();

    // Pixels a second at Speed 1.
    double MaxSpeedPPS() const;
    // The largest speed factor either way: the strip's slider runs from
    // -5 to 5, Speed x 5.
    static constexpr double kMaxSpeed = 1.0;

    // --- what a frame shows ------------------------------------------------------------
    // Everything a frame of either render path is drawn from. Two equal
    // states draw the same frame, so a display that drew the one need not
    // draw the other.
    struct FrameState {
        double position = 0;
        int32_t width = 0, height = 0, cue = 0, generation = 0, margin = 0;
        uint32_t background = 0, cueColor = 0;
        int32_t pointerType = 0, lineTop = 0, lineHeight = 0;
        double linePosition = 0;
        bool showTime = false;
        int32_t timeSeconds = 0;
        bool showProgress = false;
        double scriptPosition = 0;
        int32_t controlsHeight = 0;
        bool cueAdjustment = false;
        int32_t mouseY = 0;
        bool controlsVisible = false, running = false, stripDirty = false, hasNextScript = false,
             hasPreviousScript = false;
        int32_t stripVersion = 0;
        PrompterFrame::Mirror operatorMirror, talentMirror;
        const void* document = nullptr;
        bool operator==(const FrameState&) const = default;
    };
    FrameState CurrentFrameState() const;
    // Raised when the pointer or the running state changed, so a display
    // resting between frames draws again at once.
    std::function<void()> changed;
    // Shows Speed and the running state on the strip (and the mini
    // prompter's editor); for whoever changed Speed directly.
    void SpeedChanged() { OnStateChanged(); }

private:
    // What both render paths do to the strip before drawing it: its width,
    // the next and previous script buttons as the script's manager has
    // neighbours, and the settings and fit-to-time buttons greyed while
    // the text runs (a dialog is opened from a resting prompter).
    void PrepareStrip(clsPrompterToolbar& strip);
    // The cue pointer of the present style, as marks.
    void DescribeCue(std::vector<PrompterFrame::Mark>& marks);

    double ActualSpeedPPS() const;
    void OnStateChanged();
    double ScrollDistance(double ms) const;
    void UpdateScrollPosition(double distance);
    void FindVisibleParagraphRange(const FTPage* page, int32_t offset, int32_t& first, int32_t& last) const;
    // The height of the whole text as page 0 lays it out; 0 without page 0.
    double MeasureText() const;

    int32_t mCueposition = 0;
    int32_t m_iDisplayGeneration = 0;
    double mCurrentSpeed = 0;
    bool m_bPaused = false;
    bool m_bStarted = false;
    double m_dLinePosition = 0;
    double m_dPromptTimeMs = 0;
    double m_dScriptPosition = 0;
    double m_dYEnd = 0;
    double m_dYPosition = 0;
    int32_t m_iEndParagraph = 0;
    int32_t m_iLastWidth = 0;
    int32_t m_iLineHeight = 0;
    int32_t m_iLineTop = 0;
    int32_t m_iStartParagraph = 0;
    std::unique_ptr<clsPrompterToolbar> m_oControls;
    std::weak_ptr<clsPrompterDoc> m_oDoc;
    std::shared_ptr<clsScript> m_oScript;
    std::unique_ptr<PrompterBands> m_oBands;
    PrompterFrame m_frame;
    std::unique_ptr<Picture> m_oTimeBox;
    int32_t m_iTimeBoxSeconds = 0;
};
