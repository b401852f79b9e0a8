#pragma once
// The framework's canvas control over a QWidget. Qt's events become virtual
// Event_* hooks with plain values, so that the classes built on a canvas (the
// text view, the drawn controls) never see a Qt event type and can be tested
// by calling the hooks directly.
//
// Coordinates are the widget's own pixels, origin at its top left. A hook
// that answers bool returns true for "handled": the Qt event is then
// accepted, otherwise it goes on to the parent widget.
//
// The mouse follows the framework's rules:
// - Event_MouseDown answers whether the canvas takes the gesture; only then
//   do the drags (moves with the button down) and the release of that gesture
//   arrive as Event_MouseDrag and Event_MouseUp.
// - Qt delivers the second press of a double click as an event of its own;
//   the canvas hands it on as an ordinary press, so a double click arrives as
//   two presses (each with its release). Counting clicks is the caller's.
// - A press with the right button is a contextual click (isContextualClick()
//   during that press); the menu request that follows it arrives as
//   Event_ConstructContextualMenu.
// - Moves with no button down arrive as Event_MouseMove (the canvas tracks
//   the mouse), the pointer entering and leaving as Event_MouseEnter/Exit.
// - The wheel arrives in notches (one click of an ordinary wheel), with the
//   framework's signs: a positive deltaY scrolls down (the wheel turned
//   towards the user), a positive deltaX scrolls right. Fine-grained wheels
//   and touchpads are summed until a whole notch is reached.
//
// Open and close: Event_Open runs once, when the canvas is first shown or
// when openControl() is called before that. Event_Close runs once through
// closeControl(), after an open; a subclass that answers it calls
// closeControl() in its destructor (or its owner does when it closes), since
// the base's destructor can no longer reach the subclass.

// The text type comes with the metrics: the drawing layer's one door into
// the text layer.
#include "platform/text/TextMetrics.h"

#include <QWidget>
#include <string>
#include <vector>

class Graphics;

class Canvas : public QWidget {
    Q_OBJECT
public:
    // One entry of a context menu that a canvas builds in
    // Event_ConstructContextualMenu; the chosen entry comes back to
    // Event_ContextualMenuAction. A separator has no text and is never chosen.
    struct MenuItem {
        Text text;
        std::string tag;
        bool enabled = true;
        bool checked = false;
        bool separator = false;
    };

    explicit Canvas(QWidget* parent = nullptr);
    ~Canvas() override;

    // Runs Event_Open unless the canvas is open already.
    void openControl();
    // Runs Event_Close once after an open; later calls do nothing.
    void closeControl();
    bool isOpen() const { return m_opened && !m_closed; }

    // The modifier keys of the event being handled (of the last one outside
    // an event): Shift, Option (Alt) and Command (Ctrl).
    bool shiftKey() const { return m_shift; }
    bool optionKey() const { return m_option; }
    bool commandKey() const { return m_command; }
    // Sets the modifier state as an event would, for code that hands an
    // event on to the hooks itself (a window forwarding keys, tests).
    void setModifierKeys(bool shift, bool option, bool command);
    // True while a press of the right button is handled.
    bool isContextualClick() const { return m_contextualClick; }

    // --- hooks a subclass answers (public, so that tests and forwarding
    // owners can call them with plain values) -------------------------------
    virtual void Event_Open() {}
    virtual void Event_Close() {}
    // A failure thrown here ends the paint (its painter closed) and goes on
    // to the top of the event loop from the loop, not through Qt's painting.
    virtual void Event_Paint(Graphics& g) {}
    virtual void Event_Resized(int width, int height) {}
    virtual void Event_GotFocus() {}
    virtual void Event_LostFocus() {}
    virtual bool Event_MouseDown(int x, int y) { return false; }
    virtual void Event_MouseDrag(int x, int y) {}
    virtual void Event_MouseUp(int x, int y) {}
    virtual void Event_MouseMove(int x, int y) {}
    virtual void Event_MouseEnter() {}
    virtual void Event_MouseExit() {}
    virtual bool Event_MouseWheel(int x, int y, int deltaX, int deltaY) { return false; }
    // Appends the entries of the context menu for a click at (x, y); true
    // shows the menu.
    virtual bool Event_ConstructContextualMenu(std::vector<MenuItem>& base, int x, int y) { return false; }
    // The entry the user chose; true = handled.
    virtual bool Event_ContextualMenuAction(const MenuItem& hitItem) { return false; }

protected:
    // Shows the menu at (x, y) and answers the index of the chosen entry, -1
    // for none. Tests answer it themselves instead of opening a menu.
    virtual int showContextualMenu(const std::vector<MenuItem>& items, int x, int y);

    // --- Qt's events -----------------------------------------------------------
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    // Takes the modifier state of an input event.
    void takeModifiers(Qt::KeyboardModifiers modifiers);

private:
    void press(QMouseEvent* event);
    void forgetLostGesture(Qt::MouseButtons down);

    bool m_opened = false;
    bool m_closed = false;
    bool m_shift = false;
    bool m_option = false;
    bool m_command = false;
    bool m_contextualClick = false;
    // The button whose press the canvas took; NoButton outside a gesture.
    Qt::MouseButton m_gestureButton = Qt::NoButton;
    // Wheel turns not yet amounting to a whole notch, in Qt's eighths of a degree.
    int m_wheelRestX = 0;
    int m_wheelRestY = 0;
};
