#pragma once
// Keeps Return, Enter and Escape in an open drop-down list. Before a key
// press is delivered, Qt asks the focused widget whether it wants the key
// rather than a shortcut having it. An open list closes on these keys there
// (choosing its item on Return and Enter) but does not say that it took the
// key, so a window's own shortcut for the key runs as well: the Preferences
// window's Return shortcut for OK closed the whole window and applied it.
// The guard answers for the open lists of a window that they take these
// keys; every other key, and these keys outside an open list, are left alone.

#include <QObject>

class QWidget;

class DropDownKeyGuard : public QObject {
public:
    // Guards every drop-down list inside the window (made before the call).
    // The guard lives as long as the window.
    static void install(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DropDownKeyGuard(QWidget* window);

    QWidget* window = nullptr;
};
