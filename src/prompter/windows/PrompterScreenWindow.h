#pragma once
// A borderless window of a full-screen show that shows one output of the
// show's drawing path over a whole screen: the talent's window on the
// talent screen, and (where the operator's picture has a window of its own,
// the OpenGL path) the output window laid over the show window. It owns no
// prompter: it holds the show's container, whose engine its picture draws,
// and hands it every key (through a hidden key field that has the focus)
// and mouse gesture. The output window's picture carries the strip, takes
// strip presses and reports the pointer; the talent's never does either. A
// close asked by the window manager ends the whole show. Its owner shows it
// once it stands at its place.

#include "prompter/paths/PrompterDrawingPath.h"
#include "prompter/windows/clsSurfaceMouse.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>

class QLineEdit;
class ccScriptPrompter;

class PrompterScreenWindow : public QWidget {
public:
    ~PrompterScreenWindow() override;

    // The owner's container; set right after construction.
    QPointer<ccScriptPrompter> ccPrompter;
    // The size the prompter is laid out for, set by the owner; the picture
    // is cut to the window.
    int32_t PrompterWidth = 0;
    int32_t PrompterHeight = 0;

    PrompterDrawingPath::Output Output() const { return m_output; }
    QWidget* picture() const { return m_picture; }
    QLineEdit* efKeyPress() const { return m_efKeyPress; }
    // Frames the picture has drawn since construction.
    int64_t FramesRendered() const { return m_path.FramesRendered(m_output); }

    // The picture at the window's top-left corner, the prompter's size cut
    // to the window's.
    void PositionControls();

protected:
    // size, picture and keyFieldTop: the design-time layout of the kind.
    PrompterScreenWindow(PrompterDrawingPath& path, PrompterDrawingPath::Output output, const QSize& size,
                         const QRect& picture, int keyFieldTop);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void HandleKey(QKeyEvent* event);

    PrompterDrawingPath& m_path;
    const PrompterDrawingPath::Output m_output;
    QWidget* m_picture = nullptr;
    QLineEdit* m_efKeyPress = nullptr;
    clsSurfaceMouse m_mouse;
};
