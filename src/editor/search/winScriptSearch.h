#pragma once
// The Find window: one shared window, titled "Find", through which the user
// finds, replaces and colours text in a script. It belongs to no editor:
// every button acts on the script manager's current editor at the moment of
// the press (the editor window activated last), through that window's
// IScriptSearchEditor.
//
// Two modes: find only (the find field and Next) and find and replace (also
// the replace field, the result text, the five colour buttons and the three
// replace buttons). The window's size never changes; hidden controls leave
// empty space. Return presses Next in both modes; Escape and Ctrl+W close
// the window, the text found staying selected. The only feedback is the
// result text and the beep; no message box is ever shown.
//
// The one instance lives until the user closes the window (it deletes itself
// then); the next Instance() makes a fresh one with empty fields.

#include "platform/draw/Color.h"
#include "platform/text/Text.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class IScriptSearchEditor;
class QLabel;
class QLineEdit;
class QPushButton;
class clsPictureButton;
class clsScriptManager;

class winScriptSearch : public QWidget {
    Q_OBJECT
public:
    // The open instance, or a new hidden one.
    static winScriptSearch* Instance();
    // The beep of a miss; tests put their own to count beeps. An empty
    // function restores the system beep.
    static void setBeep(std::function<void()> beep);

    // The manager whose current editor the buttons act on; null until set.
    clsScriptManager* ScriptManager() const { return m_scriptManager; }
    void setScriptManager(clsScriptManager* manager) { m_scriptManager = manager; }

    // Shows the window in find-only (false) or find-and-replace mode (true)
    // and brings it to the front; typed texts and the result stay.
    void Load(bool replace);

    // What becoming the active window does: the buttons are enabled when
    // there is a current editor, and the colour buttons take its colours.
    void Event_Activate();

    // --- the button actions -----------------------------------------------------------
    void pbNext_Action();
    void pbReplaceAll_Action();
    void pbReplace_Action();
    void pbReplaceAndFind_Action();
    // Colour button 1..5 is index 0..4.
    void HandleColor(int index);

    // --- controls --------------------------------------------------------------------
    QLineEdit* efFind() const { return m_efFind; }
    QLineEdit* efReplaceWith() const { return m_efReplaceWith; }
    QLabel* searchLabel() const { return m_searchLabel; }
    QLabel* replaceLabel() const { return m_replaceLabel; }
    QPushButton* pbNext() const { return m_pbNext; }
    QPushButton* pbReplaceAll() const { return m_pbReplaceAll; }
    QPushButton* pbReplace() const { return m_pbReplace; }
    QPushButton* pbReplaceAndFind() const { return m_pbReplaceAndFind; }
    QLabel* stResult() const { return m_stResult; }
    clsPictureButton* cvColor(int index) const { return m_cvColor.at(index); }
    // The colours of the colour buttons as last taken from an editor.
    const std::vector<Color>& colors() const { return m_arcColor; }

protected:
    explicit winScriptSearch(QWidget* parent = nullptr);
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Claims Escape and Close before a menu's shortcut (File > Close) can.
    bool event(QEvent* event) override;
    static bool closesWindow(const QKeyEvent* event);

private:
    // The current editor as the search target; null without a manager or editor.
    IScriptSearchEditor* currentEditor() const;
    // Steps 1 to 4 shared by the buttons: the editor and the trimmed term,
    // or null when the press ends there.
    IScriptSearchEditor* beginAction(Text& term);
    void EnableControls(bool enabled);
    void NotFoundAlert();
    void setResult(const QString& text);

    clsScriptManager* m_scriptManager = nullptr;
    std::vector<Color> m_arcColor;

    QLineEdit* m_efFind = nullptr;
    QLabel* m_searchLabel = nullptr;
    QLineEdit* m_efReplaceWith = nullptr;
    QLabel* m_replaceLabel = nullptr;
    QPushButton* m_pbNext = nullptr;
    QPushButton* m_pbReplaceAll = nullptr;
    QPushButton* m_pbReplace = nullptr;
    QPushButton* m_pbReplaceAndFind = nullptr;
    QLabel* m_stResult = nullptr;
    std::array<clsPictureButton*, 5> m_cvColor{};
};
