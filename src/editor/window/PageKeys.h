#pragma once
// The keys that turn the editor window's pages (File, Home, Setup) as a tab
// widget's keys turn its tabs: Ctrl+Tab and Ctrl+PageDown to the next page,
// Ctrl+Shift+Tab and Ctrl+PageUp to the one before, round the ends. They
// work wherever the keys are in the window: they are taken before the
// focused control (the text view would take Ctrl+Tab as a tab character and
// Ctrl+PageDown as a scroll) and before the menus' shortcuts.

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

class PageKeys : public QObject {
public:
    // turn(+1) or turn(-1) for such a key reaching a widget of the window.
    PageKeys(QWidget* window, std::function<void(int step)> turn);
    ~PageKeys() override;

    // +1 for a key that turns to the next page, -1 for the page before, 0
    // for any other key.
    static int stepOf(const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    std::function<void(int)> m_turn;
};
