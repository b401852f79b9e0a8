#include "prompter/screens/PrompterWindowPlace.h"

#include "app/settings/ZRB_Preferences.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace PrompterWindowPlace {

namespace {

const char* const kLeft = "PrompterWindowLeft";
const char* const kTop = "PrompterWindowTop";
const char* const kWidth = "PrompterWindowWidth";
const char* const kHeight = "PrompterWindowHeight";

QList<QRect> freeAreas()
{
    QList<QRect> areas;
    // The main screen first: a window off every screen goes there.
    if (const QScreen* main = QGuiApplication::primaryScreen())
        areas.append(main->availableGeometry());
    for (const QScreen* s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen())
            areas.append(s->availableGeometry());
    return areas;
}

int64_t sharedArea(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : int64_t(common.width()) * common.height();
}

// Once shown with its frame known: the frame moved (and if need be the
// window made smaller) onto the screen it stands on, when it sticks out.
// A window manager adds the frame a moment after the window is shown: the
// moves and resizes of the first seconds are watched for it; later ones are
// the user's own.
class FrameKeeper : public QObject {
public:
    explicit FrameKeeper(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent())
            return false;
        if (event->type() == QEvent::Show) {
            m_shown.start();
            m_framed = false;
        }
        const bool watching = m_shown.isValid() && !m_framed && m_shown.elapsed() < kWatchMs;
        if (watching
            && (event->type() == QEvent::Show || event->type() == QEvent::Move || event->type() == QEvent::Resize))
            QTimer::singleShot(0, this, [this] { keepFrameOnScreen(); });
        return false;
    }

private:
    static constexpr int kWatchMs = 3000;

    void keepFrameOnScreen()
    {
        auto* window = static_cast<QWidget*>(parent());
        if (!window->isVisible() || window->isMaximized() || window->isFullScreen())
            return;
        const QRect frame = window->frameGeometry();
        const QSize extra = frame.size() - window->size();
        // With its frame known (or none to come), the window is placed once.
        m_framed = !extra.isNull();
        const QRect fitted = Fit(QRect(frame.topLeft(), window->size()), freeAreas(), window->minimumSize(), extra);
        if (fitted.size() != window->size())
            window->resize(fitted.size());
        if (fitted.topLeft() != frame.topLeft())
            window->move(fitted.topLeft());
    }

    QElapsedTimer m_shown;
    bool m_framed = false;
};

} // namespace

QRect Fit(const QRect& wanted, const QList<QRect>& areas, const QSize& minimum, const QSize& extra)
{
    if (areas.isEmpty())
        return wanted;
    const QRect outer(wanted.topLeft(), wanted.size() + extra);
    int best = 0;
    int64_t bestShared = -1;
    for (int i = 0; i < areas.size(); ++i) {
        const int64_t shared = sharedArea(outer, areas[i]);
        if (shared > bestShared) {
            best = i;
            bestShared = shared;
        }
    }
    const QRect area = areas[best];
    // No larger than the area allows, no smaller than the window allows.
    const int width = std::max(std::min(wanted.width(), area.width() - extra.width()), minimum.width());
    const int height = std::max(std::min(wanted.height(), area.height() - extra.height()), minimum.height());
    const int outerWidth = width + extra.width();
    const int outerHeight = height + extra.height();
    // Inside the area: the right and bottom edges first, so that the left
    // and top edges win when the window is larger than the area.
    int left = std::min(wanted.left(), area.left() + area.width() - outerWidth);
    int top = std::min(wanted.top(), area.top() + area.height() - outerHeight);
    left = std::max(left, area.left());
    top = std::max(top, area.top());
    return QRect(left, top, width, height);
}

void Restore(QWidget* window, const QSize& designSize)
{
    if (!window)
        return;
    const QList<QRect> areas = freeAreas();
    QRect wanted(QPoint(0, 0), designSize);
    const int32_t width = ZRB_Preferences::IntegerValue(kWidth, 0);
    const int32_t height = ZRB_Preferences::IntegerValue(kHeight, 0);
    if (width > 0 && height > 0)
        wanted = QRect(ZRB_Preferences::IntegerValue(kLeft, 0), ZRB_Preferences::IntegerValue(kTop, 0), width, height);
    else if (!areas.isEmpty())
        wanted.moveCenter(areas.front().center());
    const QRect place = Fit(wanted, areas, window->minimumSize());
    window->resize(place.size());
    window->move(place.topLeft());
    new FrameKeeper(window);
}

void Remember(const QWidget* window)
{
    if (!window)
        return;
    QRect place(window->pos(), window->size());
    if (window->isMinimized() || window->isMaximized() || window->isFullScreen()) {
        // The normal geometry is the content's: its frame's corner lies up
        // and left of it by what the frame adds there.
        const QRect normal = window->normalGeometry();
        const QPoint frameOffset = window->geometry().topLeft() - window->pos();
        place = QRect(normal.topLeft() - frameOffset, normal.size());
    }
    if (place.width() <= 0 || place.height() <= 0)
        return;
    ZRB_Preferences::setIntegerValue(kLeft, place.left());
    ZRB_Preferences::setIntegerValue(kTop, place.top());
    ZRB_Preferences::setIntegerValue(kWidth, place.width());
    ZRB_Preferences::setIntegerValue(kHeight, place.height());
}

void PutOnMonitor(QWidget* window, const QRect& monitor, const QRect& freeArea, const QRect& place)
{
    const QSize extra = window->frameGeometry().size() - window->size();
    const QRect wanted(monitor.topLeft() + place.topLeft(), place.size());
    const QRect fitted = Fit(wanted, {freeArea}, window->minimumSize(), extra);
    if (window->size() != fitted.size())
        window->resize(fitted.size());
    if (window->frameGeometry().topLeft() != fitted.topLeft())
        window->move(fitted.topLeft());
}

} // namespace PrompterWindowPlace
