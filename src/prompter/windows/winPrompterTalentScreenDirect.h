#pragma once
// The talent window of the full-screen direct prompter: a black borderless
// window over the talent screen. It draws nothing itself: its owner's
// renderer paints the mirrored frame, without the strip, into its canvas on
// every frame. Keys, wheel turns and presses on it go to the owner's
// container; the pointer over it is never reported.

#include <QPointer>
#include <QWidget>

#include <cstdint>

class QLineEdit;
class ccScriptPrompter;
class clsPrompterCanvas;

class winPrompterTalentScreenDirect : public QWidget {
public:
    explicit winPrompterTalentScreenDirect(QWidget* parent = nullptr);
    ~winPrompterTalentScreenDirect() override;

    // The owner's container; set right after construction.
    QPointer<ccScriptPrompter> ccPrompter;
    // The canvas size, set by the owner.
    int32_t iPrompterWidth = 0;
    int32_t iPrompterHeight = 0;

    clsPrompterCanvas* cvPrompter() const { return m_cvPrompter; }
    QLineEdit* efKeyPress() const { return m_efKeyPress; }

    // The canvas at the window's top-left corner with the prompter's size.
    void PositionControls();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Asked by the window manager, the whole show ends, not this screen alone.
    void closeEvent(QCloseEvent* event) override;

private:
    bool cvPrompter_MouseDown(int x, int y);
    void HandleKey(QKeyEvent* event);

    clsPrompterCanvas* m_cvPrompter = nullptr;
    QLineEdit* m_efKeyPress = nullptr;
};
