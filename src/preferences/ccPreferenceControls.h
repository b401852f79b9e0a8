#pragma once
// The key and mouse mapping editor: for each of the twelve prompter commands a
// key button (opening the key-capture dialog) and a gesture pop-up. Every
// change goes to the settings store through mKeys at once, so a prompter sees
// it at its next key or click; the editor keeps the bindings as it first
// loaded them, and its host's Cancel gives them back (GiveBackBindings). A key
// or gesture that a change takes from another command is said in a note
// beside the rows, until the next change.

#include "app/input/mKeys.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class winKeyCode;

class ccPreferenceControls : public QWidget {
    Q_OBJECT
public:
    explicit ccPreferenceControls(QWidget* parent = nullptr);

    // Shows the current binding of every row. A pop-up that does not show its
    // row's gesture is selected anew, which stores the gesture again and
    // reloads: so a gesture stored on two rows ends on the lower one.
    // The first call keeps the bindings it finds, to be given back.
    void LoadKeys();
    // Stores again every binding as the first LoadKeys found it and shows
    // them: the host's Cancel. Nothing before a first load.
    void GiveBackBindings();

    QPushButton* bbKey(int index) const { return m_bbKey[size_t(index)]; }
    QComboBox* pmMouse(int index) const { return m_pmMouse[size_t(index)]; }
    QPushButton* pbKeyDefaults() const { return m_pbKeyDefaults; }
    // Says which command the last change took its key or gesture from;
    // hidden when it took none.
    QLabel* stTakenNote() const { return m_stTakenNote; }

    // Shows the key-capture dialog modally; replaceable so a host may run it
    // its own way. The default shows it with exec().
    static std::function<void(winKeyCode&)> showKeyCapture;

private:
    void pbKeyDefaults_Action();
    void pmMouse_Change(int index);
    void bbKey_Action(int index);
    // Shows what a change took from the other rows (`what` names
    // the key or gesture, `kind` is "key" or "mouse command").
    void noteTaken(const QList<int>& fromRows, const QString& what, const QString& kind);

    std::array<QPushButton*, 12> m_bbKey{};
    std::array<QComboBox*, 12> m_pmMouse{};
    QPushButton* m_pbKeyDefaults = nullptr;
    QLabel* m_stTakenNote = nullptr;
    // Above zero while LoadKeys runs: its own reselections are no user's change.
    int m_loading = 0;
    // The bindings when the editor was first loaded.
    std::optional<mKeys::Bindings> m_loadedBindings;
};
