#pragma once
// What the two borderless OpenGL windows of the full-screen prompter share:
// a prompter surface drawing the owner's one engine through a display
// context of its own, a hidden key field that hands every key to the owner's
// container, and presses and wheel turns going to that container. The
// output window (over the operator's screen) carries the control strip and
// reports the pointer; the talent window never does either.

#include "prompter/windows/clsSurfaceMouse.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>

class QLineEdit;
class ccScriptPrompter;
class clsDisplayContext;
class clsPrompterSurface;

class clsPrompterGLScreen : public QWidget {
public:
    ~clsPrompterGLScreen() override;

    // The owner's container; set right after construction.
    QPointer<ccScriptPrompter> ccPrompter;

    clsPrompterSurface* OpenGLSurface1() const { return m_surface; }
    QLineEdit* efKeyPress() const { return m_efKeyPress; }
    clsDisplayContext* DisplayContext() const { return m_oDisplayContext.get(); }
    // Frames the surface has drawn since construction.
    int64_t FramesRendered() const { return m_frames; }

    // Draws a frame of the shared engine (at the surface's next paint).
    void Render();
    // Replaces the display context: the old one draws a last frame and has
    // its textures deleted with its surface's context current.
    void ResetDisplay();

protected:
    // withStrip: the output window (strip drawn, pressed and pointed at).
    clsPrompterGLScreen(bool withStrip, const QSize& size, const QRect& surface, int keyFieldTop);

    void MakeDisplayContext();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void DestroyDisplayContext();
    void HandleKey(QKeyEvent* event);

    const bool m_withStrip;
    clsPrompterSurface* m_surface = nullptr;
    QLineEdit* m_efKeyPress = nullptr;
    std::unique_ptr<clsDisplayContext> m_oDisplayContext;
    clsSurfaceMouse m_mouse;
    int64_t m_frames = 0;
};

// The output window: lies over the full-screen window and shows the frame
// with the strip; mirrored only as its owner sets it. Its owner shows it
// once it stands at its place.
class winPrompterOpenGLScreen : public clsPrompterGLScreen {
public:
    explicit winPrompterOpenGLScreen();

    // The size the prompter is laid out for; the surface is clipped to the window.
    int32_t PrompterWidth = 0;
    int32_t PrompterHeight = 0;

    void setHorizontalMirror(bool value);
    void setVerticalMirror(bool value);
    // A talent window shows: this surface stops waiting for the display,
    // the talent's pacing is enough; without one (none, or its screen went
    // away) it waits for the display again and paces the frames itself.
    void SetDualMonitor(bool dual);
    void PositionControls();
};

// The talent window: over the talent screen, mirrored as the settings say,
// never with the strip; its surface paces the frames. Its owner shows it
// once it stands at its place.
class winPrompterTalentScreen : public clsPrompterGLScreen {
public:
    explicit winPrompterTalentScreen();

    // The surface's size (the talent screen's full size), set by the owner.
    int32_t iPrompterWidth = 0;
    int32_t iPrompterHeight = 0;

    void PositionControls();
    // Mirrors from the settings, then a new layout.
    void Reload();
};
