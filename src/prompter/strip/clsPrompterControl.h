#pragma once
// A control of the prompter's strip: a light object that knows its
// rectangle (strip coordinates, origin at the strip's top left), draws
// itself into the strip's picture, takes the pointer events the strip routes
// to it, asks the strip to show its tooltip after the pointer has rested on
// it for a second, and reports its action to the strip by its id.
//
// Setters store a value and mark the control dirty only when it changes;
// the strip redraws only while something is dirty.

#include "platform/draw/Color.h"
#include "platform/text/Text.h"

#include <cstdint>
#include <memory>

class Graphics;
class ZRB_clsTimeout;
class clsPrompterToolbar;

class clsPrompterControl {
public:
    explicit clsPrompterControl(int32_t id);
    virtual ~clsPrompterControl();
    clsPrompterControl(const clsPrompterControl&) = delete;
    clsPrompterControl& operator=(const clsPrompterControl&) = delete;

    // --- properties ------------------------------------------------------------------
    Color BackgroundColor() const { return mBackgroundcolor; }
    void setBackgroundColor(Color value);
    bool Enabled() const { return mEnabled; }
    void setEnabled(bool value);
    int32_t Height() const { return mHeight; }
    void setHeight(int32_t value);
    int32_t Left() const { return mLeft; }
    void setLeft(int32_t value);
    int32_t Top() const { return mTop; }
    void setTop(int32_t value);
    int32_t Width() const { return mWidth; }
    void setWidth(int32_t value);
    const Text& ToolTip() const { return mTooltip; }
    void setToolTip(const Text& value);
    int32_t ControlID() const { return m_iControlID; }
    // A tooltip wait is running.
    bool TooltipPending() const { return m_oTTimer != nullptr; }

    // Must be drawn again; cleared by the strip after drawing.
    bool Dirty = false;
    // The strip that holds the control (a back reference; Close clears it).
    clsPrompterToolbar* Toolbar = nullptr;

    // --- operations ---------------------------------------------------------------------
    // Detaches the control from its strip; a pending wait runs out harmlessly.
    virtual void Close();
    // Left and top edges inside, right and bottom edges outside.
    virtual bool ContainsPoint(int32_t x, int32_t y) const;
    // Cancels the tooltip wait, then asks the subclass; true takes the press.
    virtual bool MouseDown(int32_t x, int32_t y);
    virtual void MouseDrag(int32_t x, int32_t y);
    virtual void MouseExit();
    virtual void MouseMove(int32_t x, int32_t y);
    virtual void MouseUp(int32_t x, int32_t y);
    virtual void Render(Graphics& g);

protected:
    // Hands the control's id to the strip's ControlAction.
    virtual void OnControlAction();

    // Events raised to the subclass.
    virtual bool Event_MouseDown(int32_t x, int32_t y);
    virtual void Event_MouseDrag(int32_t x, int32_t y);
    virtual void Event_MouseUp(int32_t x, int32_t y);
    virtual void Event_Render(Graphics& g);

private:
    void StartTooltipTimeout();
    void CancelTooltipTimeout();
    void TooltipTimeout();

    Color mBackgroundcolor{0x000000};
    bool mEnabled = false;
    int32_t mHeight = 0;
    int32_t mLeft = 0;
    Text mTooltip;
    int32_t mTop = 0;
    int32_t mWidth = 0;
    int32_t m_iControlID = 0;
    std::shared_ptr<ZRB_clsTimeout> m_oTTimer;
};
