#pragma once
// The base of the document-like windows (the script editor and the prompter
// windows): it lists itself in the Window menu when it opens and carries the
// handlers of Minimize and Zoom Window. A window of this class is deleted when
// it closes.

#include "app/menus/MenuHandlerTable.h"

#include <QMainWindow>

class QMenu;

class WindowMenuWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit WindowMenuWindow(QWidget* parent = nullptr);

    // True once a close of the window has been accepted.
    bool isClosed() const { return m_closed; }

    // Makes the window visible and brings it to the front; full-screen windows
    // show themselves their own way. A window made to open behind is shown
    // behind the others instead, without the keyboard.
    virtual void Show();

    // While one lives, the windows made open behind the ones in front (a
    // show on air keeps its screens and its keys): they show without being
    // raised or activated, and lowered under the others, until the user
    // activates one or it is brought forward (openBehind(false)).
    class OpeningBehind {
    public:
        explicit OpeningBehind(bool on);
        ~OpeningBehind();
        OpeningBehind(const OpeningBehind&) = delete;
        OpeningBehind& operator=(const OpeningBehind&) = delete;

    private:
        bool m_on;
    };
    bool opensBehind() const { return m_behind; }
    void openBehind(bool behind);

    // Opening: adds the Window-menu entry, then raises Open.
    virtual void Event_Open();
    // Menu-enabling pass while this window is in front: Minimize on, Zoom
    // Window off (in the given Window menu), then raises EnableMenuItems.
    virtual void Event_EnableMenuItems(QMenu* windowMenu);
    // Menu handlers of Minimize and Zoom Window; false lets the command travel on.
    virtual bool _WindowMinimize_Action();
    virtual bool _WindowZoom_Action();

    // A menu command while this window is in front: the handler bound under
    // the item's name (Minimize and Zoom Window are bound from the start).
    // False lets the command travel on to the application.
    virtual bool MenuCommand(const QString& name);
    MenuHandlerTable& menuHandlers() { return m_menuHandlers; }

protected:
    // Events for the subclasses, raised after the base has done its work.
    virtual void Open() {}
    virtual void EnableMenuItems() {}

    bool event(QEvent* event) override;

private:
    MenuHandlerTable m_menuHandlers;
    bool m_opened = false;
    bool m_closed = false;
    bool m_behind = false;
};
