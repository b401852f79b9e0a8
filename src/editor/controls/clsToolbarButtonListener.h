#pragma once
// Connects the toolbar button of an editor window's title bar to the
// window's ToggleToolbar. Linux title bars have no such button, so nothing
// creates a listener; the class keeps the connection ready for a platform
// that raises the click.

// What the listener needs of the window it serves.
class ToolbarToggling {
public:
    virtual ~ToolbarToggling() = default;
    // Shows the window's toolbar when it is hidden and hides it otherwise.
    virtual void ToggleToolbar() = 0;
};

class clsToolbarButtonListener {
public:
    // Listens to the window's title-bar toolbar button.
    explicit clsToolbarButtonListener(ToolbarToggling& window);

    // The window that Listen named, or null.
    ToolbarToggling* listenedWindow() const { return m_listened; }
    // The title-bar button was clicked: toggles the window's toolbar;
    // answers false (the click is not consumed).
    bool WindowToolbarButtonClicked();

protected:
    void Listen(ToolbarToggling& window) { m_listened = &window; }

private:
    ToolbarToggling* m_wScriptEditor;
    ToolbarToggling* m_listened = nullptr;
};
