#pragma once
// The windows of ours that show or become active while it watches, other
// than the show's own: what a show on air must not see come over it.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <vector>

class WindowWatch : public QObject {
public:
    explicit WindowWatch(std::vector<QWidget*> show) : m_show(std::move(show)) { qApp->installEventFilter(this); }
    ~WindowWatch() override { qApp->removeEventFilter(this); }

    QStringList seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && std::find(m_show.begin(), m_show.end(), w) == m_show.end())
                seen << QStringLiteral("%1 \u201C%2\u201D %3")
                            .arg(QLatin1String(w->metaObject()->className()), w->windowTitle(),
                                 event->type() == QEvent::Show ? QStringLiteral("shown") : QStringLiteral("active"));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::vector<QWidget*> m_show;
};
