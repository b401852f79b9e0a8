#include "prompter/screens/mPrompterScreens.h"

#include "app/scripts/IPrompterWindow.h"
#include "app/settings/mPreferences.h"
#include "platform/draw/WindowBackground.h"
#include "platform/system/DesktopMonitors.h"
#include "platform/system/GuiThread.h"
#include "platform/system/WorkPulse.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace mPrompter {

namespace {

// The prompter's background colour of the settings, opaque.
QRgb prompterBackground() { return QRgb(0xFF000000u | mPreferences::PrompterBackgroundColor().rgb); }

} // namespace

bool FindScreens(const QRect& window, const std::vector<QRect>& screens, int32_t& primary, int32_t& other)
{
    // 64 bits: a window far off the desktop must not overflow the centre.
    const int64_t cx = int64_t(window.left()) + window.width() / 2;
    const int64_t cy = int64_t(window.top()) + window.height() / 2;
    for (size_t i = 0; i < screens.size(); ++i) {
        const QRect& s = screens[i];
        const bool holds = s.left() < cx && cx < int64_t(s.left()) + s.width() && s.top() < cy
                           && cy < int64_t(s.top()) + s.height();
        if (holds)
            primary = static_cast<int32_t>(i);
        else
            other = static_cast<int32_t>(i);
    }
    return primary != other;
}

namespace {

// The desktop's monitors, the main one first: as the X server has them now
// (Qt's screens can stay behind a burst of changes for good), else Qt's.
std::vector<DesktopMonitors::Monitor> orderedMonitors()
{
    std::vector<DesktopMonitors::Monitor> monitors;
    if (std::optional<std::vector<DesktopMonitors::Monitor>> server = DesktopMonitors::now()) {
        monitors = std::move(*server);
    } else {
        for (const QScreen* s : QGuiApplication::screens())
            monitors.push_back({s->name(), s->geometry(), s == QGuiApplication::primaryScreen()});
    }
    // The framework's screen 0 is the main screen.
    std::stable_partition(monitors.begin(), monitors.end(),
                          [](const DesktopMonitors::Monitor& m) { return m.primary; });
    return monitors;
}

} // namespace

std::vector<QRect> ScreenRects()
{
    std::vector<QRect> rects;
    for (const DesktopMonitors::Monitor& m : orderedMonitors())
        rects.push_back(m.rect);
    return rects;
}

QString ScreenName(int32_t index)
{
    const std::vector<DesktopMonitors::Monitor> monitors = orderedMonitors();
    return index >= 0 && index < int32_t(monitors.size()) ? monitors[size_t(index)].name : QString();
}

int32_t ScreenIndex(const QString& name)
{
    if (name.isEmpty())
        return -1;
    const std::vector<DesktopMonitors::Monitor> monitors = orderedMonitors();
    for (int32_t i = 0; i < int32_t(monitors.size()); ++i)
        if (monitors[size_t(i)].name == name)
            return i;
    return -1;
}

namespace {

// The monitor that last had the talent's role, by its name.
QString& talentMonitor()
{
    static QString name;
    GuiThread::check("mPrompter's talent monitor");
    return name;
}

} // namespace

bool FindScreens(const QWidget* window, int32_t& primary, int32_t& other)
{
    if (!window)
        return primary != other;
    const bool found =
        FindScreens(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()), ScreenRects(), primary, other);
    if (!found || !ScreenExists(other))
        return found;
    const int32_t kept = ScreenIndex(talentMonitor());
    if (kept >= 0 && kept != primary)
        other = kept;
    talentMonitor() = ScreenName(other);
    return found;
}

bool ScreenExists(int32_t index) { return index >= 0 && index < int32_t(ScreenRects().size()); }

QRect ScreenRect(int32_t index)
{
    const std::vector<QRect> screens = ScreenRects();
    if (screens.empty())
        return QRect(0, 0, 1024, 768);
    if (index < 0 || index >= int32_t(screens.size()))
        return screens.front();
    return screens[size_t(index)];
}

QRect ScreenFreeArea(int32_t index)
{
    const QRect whole = ScreenRect(index);
    const QString name = ScreenName(index);
    for (const QScreen* s : QGuiApplication::screens())
        if (s->name() == name && s->geometry() == whole)
            return s->availableGeometry();
    return whole;
}

namespace {

// Where a window manager leaves a window that asked for the full-screen
// state elsewhere than on the screen it was to cover (one that moved it
// along with a monitor that went and came back, one that took no notice of
// a change of the monitors, fluxbox at times), the window asks for it there
// once more, and then covers its screen by its geometry alone, without the
// state; for each cover, once the window manager's moves have settled.
class CoverKeeper : public QObject {
public:
    explicit CoverKeeper(QWidget* window) : QObject(window)
    {
        setObjectName(QStringLiteral("CoverKeeper"));
        window->installEventFilter(this);
        m_settle.setSingleShot(true);
        m_settle.setInterval(kSettleMs);
        connect(&m_settle, &QTimer::timeout, this, [this] { keep(); });
    }

    static constexpr int kSettleMs = 300;

    void expect(const QRect& screen)
    {
        m_wanted = screen;
        m_tries = 0;
        m_settle.start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && !m_wanted.isNull()
            && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            m_settle.start();
        return false;
    }

private:
    void keep()
    {
        auto* window = static_cast<QWidget*>(parent());
        if (m_wanted.isNull() || !window->isVisible() || (window->windowState() & Qt::WindowMinimized)
            || window->geometry() == m_wanted)
            return;
        const Qt::WindowStates state = window->windowState();
        if (m_tries++ == 0) {
            // Asked again, from a pixel beside it (so that Qt asks at all).
            window->setWindowState(state & ~Qt::WindowFullScreen);
            window->setGeometry(m_wanted.translated(1, 0));
            window->setGeometry(m_wanted);
            window->setWindowState(state | Qt::WindowFullScreen);
            return;
        }
        // Taken for a full-screen window of another monitor: placed by its
        // geometry alone.
        const QRect wanted = std::exchange(m_wanted, QRect());
        window->setWindowState(state & ~Qt::WindowFullScreen);
        window->setGeometry(wanted);
    }

    int m_tries = 0;
    QRect m_wanted;
    QTimer m_settle;
};

CoverKeeper* coverKeeper(QWidget* window)
{
    // (Found by name: the class has no meta-object of its own to cast by.)
    if (QObject* kept = window->findChild<QObject*>(QStringLiteral("CoverKeeper"), Qt::FindDirectChildrenOnly))
        return static_cast<CoverKeeper*>(kept);
    return new CoverKeeper(window);
}

} // namespace

void CoverScreen(QWidget* window, const QRect& screen)
{
    if (!window || screen.isEmpty())
        return;
    const Qt::WindowStates state = window->windowState();
    // Kept there, whatever the window manager does with it next.
    coverKeeper(window)->expect(screen);
    if ((state & Qt::WindowFullScreen) && window->geometry() == screen && !(state & Qt::WindowMinimized))
        return;
    // Moved while full screen, a window would stay on its monitor: the state
    // goes first and comes back once the window stands on the new one.
    if (state & Qt::WindowFullScreen)
        window->setWindowState(state & ~Qt::WindowFullScreen);
    // Where Qt has it at that place already (a window minimised, or moved
    // by the window manager, whose last word Qt took) it would ask nothing
    // of the window manager: it is moved a pixel first, so that it asks.
    if (window->geometry() == screen)
        window->setGeometry(screen.translated(1, 0));
    window->setGeometry(screen);
    window->setWindowState((state & ~(Qt::WindowMinimized | Qt::WindowMaximized)) | Qt::WindowFullScreen);
}

void MakeScreenWindow(QWidget* window, const QSize& size)
{
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window->setWindowTitle(QStringLiteral("Untitled"));
    window->setProperty(IPrompterWindow::kShowScreenProperty, true);
    PaintPrompterBackground(window);
    // The native window shows the background from the moment it is mapped,
    // however long a window manager takes before the first paint.
    WindowBackground::keep(window, prompterBackground);
    window->resize(size);
    window->setMinimumSize(64, 64);
    window->setMaximumSize(32000, 32000);
}

QLineEdit* MakeKeyField(QWidget* parent, QObject* filter, const QRect& geometry)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("efKeyPress"));
    field->setGeometry(geometry);
    // Read-only: no caret and no blink timer; the filter takes every key
    // before the field would.
    field->setReadOnly(true);
    field->installEventFilter(filter);
    return field;
}

void PaintPrompterBackground(QWidget* widget)
{
    const QColor background = QColor::fromRgb(prompterBackground());
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::Base, background);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

void PaintWindowedPrompterBackground(QWidget* window, QWidget* menuBar)
{
    // Every role of the bar's palette set on the bar itself, so that none
    // follows the window's new one.
    QPalette bar;
    if (menuBar) {
        bar = menuBar->palette();
        for (int g = 0; g < int(QPalette::NColorGroups); ++g)
            for (int r = 0; r < int(QPalette::NColorRoles); ++r)
                if (QPalette::ColorRole(r) != QPalette::NoRole)
                    bar.setBrush(QPalette::ColorGroup(g), QPalette::ColorRole(r),
                                 bar.brush(QPalette::ColorGroup(g), QPalette::ColorRole(r)));
    }
    PaintPrompterBackground(window);
    if (menuBar)
        menuBar->setPalette(bar);
    WindowBackground::apply(window, prompterBackground());
}

void KeepWindowedPrompterBackground(QWidget* window, QWidget* menuBar)
{
    PaintWindowedPrompterBackground(window, menuBar);
    WindowBackground::keep(window, prompterBackground);
}

void PaintNow(std::initializer_list<QWidget*> windows)
{
    // How long a window manager may take to map a window before the work
    // goes on regardless.
    constexpr int kMapWaitMs = 500;
    // From the event loop of other long work (whose display waits for its
    // end): that work's own event loop paints the windows.
    if (WorkPulse::underWay())
        return;
    // The wait is long work of its own: what the event loop reaches
    // meanwhile (a new size, another display) waits for the copy's end, and
    // a close asked meanwhile is held for it. The caller looks whether it is
    // still there afterwards.
    const WorkPulse::Work wait;
    std::vector<QPointer<QWidget>> shown;
    for (QWidget* w : windows)
        if (w && w->isWindow() && w->isVisible() && w->windowHandle())
            shown.emplace_back(w);
    const auto allExposed = [&shown] {
        for (const QPointer<QWidget>& w : shown)
            if (w && w->windowHandle() && !w->windowHandle()->isExposed())
                return false;
        return true;
    };
    QElapsedTimer waited;
    waited.start();
    while (!allExposed() && waited.elapsed() < kMapWaitMs) {
        // A few milliseconds of the event loop at a time: the server's
        // expose events arrive through it.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    for (const QPointer<QWidget>& w : shown)
        if (w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed())
            w->repaint();
}

namespace {

// Puts the window back at its place as it is shown again, once.
class PlaceKeeper : public QObject {
public:
    PlaceKeeper(QWidget* window, const QRect& geometry) : QObject(window), m_geometry(geometry)
    {
        setObjectName(QStringLiteral("PlaceKeeper"));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The show event comes before the window is mapped.
        if (watched == parent() && event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            // Set on the native window even when it seems unchanged: so Qt
            // asks the window manager to keep this place (its content where
            // it was), instead of leaving the choice to it. A rect the
            // native window already has changes nothing there, not even the
            // rule its position follows: a window first placed by its
            // frame's corner (moved before it was first shown, as a new
            // editor window placed among the others) keeps that rule, and
            // a window manager that lets it go puts its content where the
            // frame's corner was, a title bar higher. Moved a pixel first,
            // it takes this place by its content's corner.
            if (QWindow* handle = window->windowHandle()) {
                if (handle->geometry() == m_geometry)
                    handle->setGeometry(m_geometry.translated(1, 0));
                handle->setGeometry(m_geometry);
            }
            // And on the widget, whose own record the window manager's
            // move at the hiding may have changed: showing puts that record
            // on the native window.
            window->setGeometry(m_geometry);
            deleteLater();
        }
        return false;
    }

private:
    QRect m_geometry;
};

} // namespace

void KeepPlaceWhileHidden(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    // (Found by name: the class has no meta-object of its own to cast by.)
    for (QObject* earlier : window->findChildren<QObject*>(QStringLiteral("PlaceKeeper"), Qt::FindDirectChildrenOnly))
        delete earlier;
    new PlaceKeeper(window, window->geometry());
}

bool SurfacesWaitForTheDisplay()
{
    if (!qGuiApp)
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")
           && platform != QLatin1String("vnc");
}

} // namespace mPrompter
