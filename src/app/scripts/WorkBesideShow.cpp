#include "app/scripts/WorkBesideShow.h"

#include "app/scripts/IPrompterWindow.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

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

QWidget* windowOver(const QWidget* from)
{
    if (!showUp())
        return nullptr;
    if (QWidget* own = from ? from->window() : nullptr; own && own->isVisible() && !isWindowOfAShow(own))
        return own;
    if (QWidget* active = QApplication::activeWindow(); active && !isWindowOfAShow(active))
        return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->parentWidget() && !isWindowOfAShow(w))
            return w;
    return nullptr;
}

void setModality(QWidget* progress, QWidget* over)
{
    progress->setWindowModality(over ? Qt::WindowModal : Qt::ApplicationModal);
}

} // namespace WorkBesideShow
