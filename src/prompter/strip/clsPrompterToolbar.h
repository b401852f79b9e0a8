#pragma once
// The control strip across the top of a prompter display: play and pause,
// beginning, end, settings, fit to time, the speed slider, the cue toggle,
// previous and next script and exit, with a tooltip box and the logo at the
// right end. It draws itself into a picture that the render paths show,
// takes the prompter's pointer events and turns its controls' actions into
// calls on the prompter, its window and its script.
//
// The picture is rebuilt only when the strip or a control is dirty; each
// rebuild raises Version, so a path that keeps the picture as a texture
// uploads it only after a change.

#include "platform/draw/Picture.h"
#include "platform/text/Text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Graphics;
class IPrompterWindow;
class clsPrompter;
class clsPrompterButton;
class clsPrompterControl;
class clsPrompterSlider;
class clsScript;

class clsPrompterToolbar {
public:
    // Control ids, as ControlAction receives them.
    enum ControlId : int32_t {
        IdBeginning = 0,
        IdPlay = 1,
        IdEnd = 2,
        IdSlower = 3,
        IdSlider = 4,
        IdFaster = 5,
        IdSettings = 6,
        IdPreviousScript = 7,
        IdNextScript = 8,
        IdExit = 9,
        IdFitToTime = 10,
        IdToggleCue = 11,
    };

    // Builds the controls and loads the icons and the logo. prompterCue
    // gives the cue pointer style of the settings (the arrow, 2, when empty).
    explicit clsPrompterToolbar(clsPrompter& prompter, std::function<int32_t()> prompterCue = {});
    ~clsPrompterToolbar();
    clsPrompterToolbar(const clsPrompterToolbar&) = delete;
    clsPrompterToolbar& operator=(const clsPrompterToolbar&) = delete;

    // --- actions -------------------------------------------------------------------
    // Performs the action of the control with the id; other ids do nothing.
    virtual void ControlAction(int32_t id);
    // Hides or shows the cue pointer.
    void ToggleCueState();
    // Enables the cue toggle when the cue setting is not 0.
    void SetCueMenuEnabled();
    bool CueState() const { return m_bCueState; }

    // --- pointer (strip coordinates) ---------------------------------------------------
    bool MouseDown(int32_t x, int32_t y);
    void MouseDrag(int32_t x, int32_t y);
    void MouseMove(int32_t x, int32_t y);
    void MouseUp(int32_t x, int32_t y);
    void MouseExit();
    clsPrompterControl* ActiveControl() const { return m_oActiveControl.get(); }

    // --- tooltips -----------------------------------------------------------------------
    void ShowTooltip(clsPrompterControl& control);
    void HideTooltip();
    // Hides the tooltip and forgets every pending one (a dialog opens over
    // the strip).
    void DismissTooltip();
    // How many times DismissTooltip ran.
    int32_t TooltipDismissals() const { return m_iTooltipDismissals; }
    const Text& Tooltip() const { return m_sTooltip; }
    int32_t TooltipX() const { return m_iTooltipX; }

    // --- picture ----------------------------------------------------------------------
    bool IsUpdateRequired() const;
    // Rebuilds the picture when required.
    void Update();
    int32_t Version() const { return m_iVersion; }
    // Null until the first Update. Its size in points is the strip's; it
    // holds the pixels of a screen of the pixel ratio below.
    const Picture* DisplayPicture() const { return m_pictBuffer ? &*m_pictBuffer : nullptr; }
    // Device pixels a point of the screen the strip shows on (2 at a display
    // scale of 2): the picture is drawn at that many, so that its text stays
    // sharp and its icons keep their size in points.
    double DevicePixelRatio() const { return m_dPixelRatio; }
    void setDevicePixelRatio(double value);

    // --- controls and properties ------------------------------------------------------
    clsPrompterButton* PlayButton() const { return m_oPlayButton; }
    clsPrompterButton* SettingsButton() const { return m_oSettings; }
    clsPrompterButton* FitToTimeButton() const { return m_oFitToTime; }
    clsPrompterButton* PrevScriptButton() const { return m_oPrevScript; }
    clsPrompterButton* NextScriptButton() const { return m_oNextScript; }
    clsPrompterButton* ToggleCueButton() const { return m_oToggleCue; }
    clsPrompterSlider* Slider() const { return m_oSlider; }
    const std::vector<std::shared_ptr<clsPrompterControl>>& Controls() const { return m_aroControl; }

    // The slider value, -5 to 5.
    double CurrentSpeed();
    void setCurrentSpeed(double value);
    // The slider value / 5, in the prompter's speed units.
    double PrompterSpeed() const;
    void setPrompterSpeed(double value);
    int32_t Width() const { return mWidth; }
    void setWidth(int32_t value);
    int32_t Height() const { return mHeight; }
    void setHeight(int32_t value);
    // Detaches every control from the strip.
    void Close();

    bool Dirty = true;

private:
    void AddControl(const std::shared_ptr<clsPrompterControl>& control);
    clsPrompterButton* CreateButton(int32_t id, int32_t left, int32_t top, int32_t width, int32_t height,
                                    std::shared_ptr<Picture> picture);
    std::shared_ptr<clsPrompterControl> HitItem(int32_t x, int32_t y) const;
    void DrawTooltip(Graphics& g, const Text& text, int32_t x);
    IPrompterWindow* GetPrompterWindow() const;
    void PromptNextScript();
    void PromptPreviousScript();
    void callScript(const std::function<void(const std::shared_ptr<clsScript>&)>& binding);
    int32_t PrompterCue() const;

    double mCurrentSpeed = 0;
    double m_dPixelRatio = 1;
    int32_t mHeight = 0;
    int32_t mWidth = 0;
    std::vector<std::shared_ptr<clsPrompterControl>> m_aroControl;
    bool m_bCueState = true;
    int32_t m_iTooltipX = 0;
    int32_t m_iTooltipDismissals = 0;
    int32_t m_iVersion = 0;
    std::shared_ptr<clsPrompterControl> m_oActiveControl;
    clsPrompterButton* m_oFitToTime = nullptr;
    clsPrompterButton* m_oNextScript = nullptr;
    clsPrompterButton* m_oPlayButton = nullptr;
    clsPrompterButton* m_oPrevScript = nullptr;
    clsPrompter& m_oPrompter;
    clsPrompterButton* m_oSettings = nullptr;
    clsPrompterSlider* m_oSlider = nullptr;
    clsPrompterButton* m_oToggleCue = nullptr;
    std::shared_ptr<Picture> m_picLogo;
    std::optional<Picture> m_pictBuffer;
    std::shared_ptr<Picture> m_pictCueOff;
    std::shared_ptr<Picture> m_pictCueOn;
    Text m_sTooltip;
    std::function<int32_t()> m_prompterCue;
};
