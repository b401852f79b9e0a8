#include "editor/window/InterfaceWake.h"

#include "platform/system/GuiThread.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <vector>

// The one filter on the application and the wakes it serves, in the order
// they were made.
class InterfaceWake::Filter : public QObject {
public:
    static Filter*& instance()
    {
        GuiThread::check("the interface wake filter");
        static Filter* filter = nullptr;
        return filter;
    }

    static void add(InterfaceWake* wake)
    {
        Filter*& filter = instance();
        if (!filter) {
            filter = new Filter;
            if (qApp)
                qApp->installEventFilter(filter);
            // Paste depends on what the clipboard holds, whoever put it there;
            // not on a selection made anywhere (X11's primary selection).
            if (QClipboard* clipboard = QGuiApplication::clipboard()) {
                Filter* self = filter;
                connect(clipboard, &QClipboard::changed, self, [self](QClipboard::Mode mode) {
                    if (mode == QClipboard::Clipboard)
                        self->wakeWhere([](const InterfaceWake&) { return true; });
                });
            }
        }
        filter->m_wakes.push_back(wake);
    }

    static void remove(InterfaceWake* wake)
    {
        Filter*& filter = instance();
        if (!filter)
            return;
        std::erase(filter->m_wakes, wake);
        if (!filter->m_wakes.empty())
            return;
        if (qApp)
            qApp->removeEventFilter(filter);
        // The last wake gone from inside one of the filter's own calls: the
        // filter goes once that call is over.
        if (filter->m_calling > 0)
            filter->m_orphaned = true;
        else
            delete filter;
        filter = nullptr;
    }

    int count() const { return static_cast<int>(m_wakes.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (canChangeState(event) && watched->isWidgetType()) {
            const QWidget* window = static_cast<QWidget*>(watched)->window();
            // Nothing of this filter is touched after the call: it may be gone.
            wakeWhere([window](const InterfaceWake& w) { return w.m_window == window; });
        }
        return false;
    }

private:
    // Wakes those `pick` chooses. A wake may end other wakes (a window
    // closed from it), or the last one: each is looked for again before
    // it is called.
    template <typename Pick>
    void wakeWhere(const Pick& pick)
    {
        std::vector<InterfaceWake*> picked;
        for (InterfaceWake* w : m_wakes)
            if (w->m_wake && pick(*w))
                picked.push_back(w);
        if (picked.empty())
            return;
        ++m_calling;
        for (InterfaceWake* w : picked)
            if (std::find(m_wakes.begin(), m_wakes.end(), w) != m_wakes.end())
                w->m_wake();
        if (--m_calling == 0 && m_orphaned)
            delete this;
    }

    std::vector<InterfaceWake*> m_wakes;
    int m_calling = 0;
    bool m_orphaned = false;
};

InterfaceWake::InterfaceWake(QWidget* window, std::function<void()> wake) : m_window(window), m_wake(std::move(wake))
{
    Filter::add(this);
}

InterfaceWake::~InterfaceWake() { Filter::remove(this); }

int InterfaceWake::watching()
{
    const Filter* filter = Filter::instance();
    return filter ? filter->count() : 0;
}

bool InterfaceWake::canChangeState(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
        return true;
    case QEvent::MouseMove:
        // A drag selects or moves; a pointer only passing over changes nothing.
        return static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton;
    default:
        return false;
    }
}
