#pragma once
// How a full-screen show (drawn through OpenGL or directly) keeps to its
// screens, one for each show window: the dual-screen search of a display,
// then, while the show is up, the operator's and the talent's screens known
// again by their names whenever the screens change (PrompterScreenWatch),
// each picture full on the monitor whose role it has, and the stacking
// the window manager makes watched (WindowStacking::Watch). A monitor that
// comes while the show is up takes no role. Without its screen the talent's
// window is hidden and the show goes on on the operator's screen; without
// the operator's screen the operator's windows wait minimised and the
// talent's window has the keyboard; without either the operator's picture
// goes on on the main screen. The editor under the show is put back
// at its place on the operator's screen whenever a window manager moved it
// meanwhile (a monitor gone, the monitors swapped) and as the show ends.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class PrompterScreenWatch;
class QTimer;
class QWidget;
namespace WindowStacking {
class Watch;
}

class PrompterScreenFollow : public QObject {
public:
    // What the show's window does for it.
    struct Hooks {
        // The talent's window; null while there is none.
        std::function<QWidget*()> talentWindow;
        // The windows of the operator's picture: the show's window (and the
        // OpenGL output window over it).
        std::function<std::vector<QWidget*>()> operatorWindows;
        // Places the show's windows on the screens of the two indices.
        std::function<void()> positionWindow;
        // Gives the show the keyboard, once no modal window stands.
        std::function<void()> bringToFront;
        // The window that takes the show's keys: the operator's picture's
        // (the talent's while the operator's waits without its monitor).
        std::function<QWidget*()> keyboardWindow;
        // The screens changed (a moment after a burst): the show's window
        // follows them (Follow, and what its path does besides).
        std::function<void()> screensChanged;
        // The window manager's stacking changed (managerChanged: a window
        // manager started, restarted or was replaced).
        std::function<void(bool managerChanged)> stackingChanged;
    };

    // How soon the show takes the keyboard back once it went elsewhere.
    static constexpr int kKeyboardBackMs = 50;
    // How often it looks again whether a window manager granted it.
    static constexpr int kKeyboardTries = 40;

    // primary and talent: the show window's screen indices, kept by it.
    PrompterScreenFollow(QWidget* show, int32_t& primary, int32_t& talent, Hooks hooks);

    // A display's dual-screen search: with the dual-screen setting, the
    // screen that holds the show window's centre and another screen
    // (mPrompter::FindScreens). An operator's index that names no present
    // screen becomes the first screen that is not the talent's. True when a
    // talent screen was found, present and apart from the operator's.
    bool Search();

    // The display placed the show: the screens' names and the editor's
    // place on the operator's screen are noted, the standby window told
    // where the show is, and the watches start.
    void Watch(QWidget* editor);

    // Whether the operator's picture has a monitor to stand on: its own,
    // or the main screen while neither of the show's monitors is there. False
    // while the operator's windows wait minimised.
    bool OperatorPictureShown() const { return m_operatorPictureShown; }
    bool TalentScreenPresent() const { return m_talentPresent; }

    // The screens changed: the show's windows follow. False when the show
    // is not up (its window hidden), nothing done.
    bool Follow();

    // Raises the talent window, shown on its present screen, where the
    // window manager has it under the standby picture. Only then: a raise
    // changes the stacking, which is told again.
    void KeepTalentAboveStandBy();

    // The editor back whole at its place on the operator's screen, when it
    // stands elsewhere and that screen is there.
    void PutEditorBack();

    // The indices of the screens of those names among the present screens'
    // names; -1 for a name no present screen has (or an empty one).
    struct Found {
        int32_t primary = -1;
        int32_t talent = -1;
    };
    static Found FindScreens(const QStringList& present, const QString& primaryName, const QString& talentName);

private:
    QWidget* talentWindow() const { return m_hooks.talentWindow ? m_hooks.talentWindow() : nullptr; }
    void WaitWithoutOperatorScreen(QWidget* talent);
    // The keyboard went elsewhere than the show's key window while the show
    // is up (to a window that is not ours, or to another of the show's):
    // the show takes it back a moment later, unless a window of ours apart
    // from the show (the editor, a dialog) has it then.
    void KeepKeyboard();
    void TakeKeyboardBack();
    bool KeyboardAway() const;

    QWidget* m_show;
    int32_t& m_primary;
    int32_t& m_talent;
    Hooks m_hooks;
    QString m_primaryName;
    QString m_talentName;
    bool m_operatorPictureShown = true;
    bool m_talentPresent = true;
    QPointer<QWidget> m_editor;
    // The editor's frame corner from the operator's screen's corner, and
    // its content's size; empty while no editor is noted.
    QRect m_editorPlace;
    PrompterScreenWatch* m_screenWatch = nullptr;
    WindowStacking::Watch* m_stackingWatch = nullptr;
    QTimer* m_keyboardBack = nullptr;
    int m_keyboardTries = 0;
};
