#pragma once
// Answers the modal windows a test opens, the way a person would: each step
// acts on the next modal window that shows (a new one, or the one under a
// window that just closed). Steps act from the event loop, never inside
// the poll, so a click that opens another modal window does not block it.

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;

    explicit ModalScript(std::vector<Step> steps) : steps(std::move(steps))
    {
        QObject::connect(&poll, &QTimer::timeout, [this] { look(); });
        poll.start(20);
    }

    // How many steps have acted.
    size_t done() const { return next; }
    // The classes of the modal windows seen, in order.
    QStringList seen;

    // Presses the button with the caption, or the one whose caption starts so.
    static void press(QWidget* window, const QString& caption)
    {
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->text() == caption) {
                QPointer<QAbstractButton> target = button;
                QTimer::singleShot(0, [target] {
                    if (target)
                        target->click();
                });
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
    }

private:
    void look()
    {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible() || window == last || next >= steps.size())
            return;
        last = window;
        seen << QString::fromLatin1(window->metaObject()->className());
        const size_t step = next++;
        steps[step](window);
    }

    std::vector<Step> steps;
    size_t next = 0;
    QPointer<QWidget> last;
    QTimer poll;
};
