#pragma once
// Tells its owner once the desktop's screens have changed: a screen added
// or taken away (a cable pulled, a projector switched off and on again), a
// screen moved or resized (monitors swapped, a resolution changed), another
// main screen. A burst of such changes (the server reports each monitor on
// its own) is told once, a moment after the last of them.

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

class QScreen;
class QWidget;

class PrompterScreenWatch : public QObject {
public:
    PrompterScreenWatch(QObject* owner, std::function<void()> changed);

    // How long after the last change the owner is told.
    static constexpr int kSettleMs = 150;

private:
    void watchScreen(QScreen* screen);
    void noteChange();

    std::function<void()> m_changed;
    QTimer m_settle;
};

// How a full-screen show (drawn through OpenGL or directly) keeps to its
// screens while they change: the operator's screen and, with a talent
// window, the talent's, both known again by their names.
namespace PrompterScreenFollow {

// Notes the names of the show's screens and tells the stand-by window
// where the show is.
void NoteScreens(QWidget* show, QWidget* talentWindow, int32_t primary, int32_t talent, QString& primaryName,
                 QString& talentName);

// Finds the show's screens again by their names: the operator's (the first
// screen once it is gone) and the talent's, present only while it is there
// apart from the operator's (else the talent screen is left as it was).
void FindScreens(const QString& primaryName, const QString& talentName, bool hasTalentWindow, int32_t& primary,
                 int32_t& talent, bool& talentPresent);

// Places the show's windows on the screens found again. Without its talent
// screen the show goes on on the operator's screen alone, at its size, and
// the keyboard goes to the operator's window if no window has it;
// otherwise positionWindow places both and the talent window comes back
// above the stand-by picture. bringToFront gives the show the keyboard.
void PlaceWindows(QWidget* show, QWidget* talentWindow, bool talentPresent, int32_t primary, int32_t talent,
                  const std::function<void()>& positionWindow, const std::function<void()>& bringToFront);

// Raises the talent window, shown on its present screen, where the window
// manager has it under the stand-by picture. Only then: a raise changes the
// stacking, which is told again.
void KeepTalentAboveStandBy(QWidget* talentWindow, bool talentPresent);

} // namespace PrompterScreenFollow
