#include "app/scripts/WorkBesideShow.h"

#include "app/scripts/IPrompterWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace WorkBesideShow {

bool isWindowOfAShow(const QWidget* window)
{
    return window->isVisible() && (dynamic_cast<const IPrompterWindow*>(window) ||
                                   window->property(IPrompterWindow::kShowScreenProperty).toBool());
}

bool showUp()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), isWindowOfAShow);
}

namespace {

// A window a progress window may stand over while a show is up: shown, no
// show's, one that takes the keyboard (not the standby's cover), and none
// that a show's window is kept above (a window modal to it would block the
// show's windows too).
bool besideTheShow(const QWidget* candidate)
{
    if (!candidate || !candidate->isVisible() || isWindowOfAShow(candidate) ||
        candidate->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return false;
    const QWindow* handle = candidate->windowHandle();
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (!isWindowOfAShow(w) || !w->windowHandle())
            continue;
        for (const QWindow* above = w->windowHandle()->transientParent(); above; above = above->transientParent())
            if (handle && above == handle)
                return false;
    }
    return true;
}

} // namespace

QWidget* windowOver(const QWidget* from)
{
    if (!showUp())
        return nullptr;
    if (QWidget* own = from ? from->window() : nullptr; besideTheShow(own))
        return own;
    if (QWidget* active = QApplication::activeWindow(); besideTheShow(active))
        return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget() && besideTheShow(w))
            return w;
    return nullptr;
}

void setModality(QWidget* progress, QWidget* over)
{
    progress->setWindowModality(over ? Qt::WindowModal : Qt::ApplicationModal);
    QWidget* keys = QApplication::activeWindow();
    if (!over || !keys || keys == over)
        return;
    // The operator's Escape stops the show; it does not cancel the work.
    // The window system is asked not to give the progress window the
    // keyboard, and Qt gives it to the modal window all the same once it is
    // mapped: that first activation hands the keyboard straight back.
    progress->setAttribute(Qt::WA_ShowWithoutActivating, true);
    auto handBack = std::make_shared<QMetaObject::Connection>();
    *handBack = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, progress,
                                 [progress, keys = QPointer<QWidget>(keys), handBack](QWindow* focus) {
                                     if (focus != progress->windowHandle())
                                         return;
                                     QObject::disconnect(*handBack);
                                     if (keys && keys->isVisible())
                                         keys->activateWindow();
                                 });
}

} // namespace WorkBesideShow
