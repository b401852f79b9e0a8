/*
 * Shows alerts, finds the screen that holds a window, places windows and formats clock text. Alert
 * logs its words, then lets a handler answer if one is set, and otherwise runs a message box and
 * turns the pressed button into a number. The overloads taking a widget collect its geometry and
 * the screen areas and pass them to the rectangle versions, which work on plain numbers. Placement
 * depends on CurrentScreen to pick the area.
 */
#include "app/ui/ZRB.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Every alert's words, at the info level (off unless asked for, as with
// QT_LOGGING_RULES="velorin.alert=true"): what the program said, for a log
// or a test of the whole program that cannot read the dialog.
Q_LOGGING_CATEGORY(lcAlert, "velorin.alert", QtWarningMsg)

namespace ZRB {

namespace {
AlertHandler& alertHandler()
{
    // A function-local static is built on first use, so a handler can be set from any
    // initialisation order.
    static AlertHandler handler;
    return handler;
}
} // namespace

void setAlertHandler(AlertHandler handler) { alertHandler() = std::move(handler); }

AlertHandler currentAlertHandler() { return alertHandler(); }

int Alert(int kind, const QString& message, const QString& explanation, const QString& actionCaption,
          const QString& cancelCaption, const QString& alternateCaption, int defaultButton)
{
    // Logged before the handler is asked, so an alert answered without a dialog leaves its words
    // too.
    qCInfo(lcAlert).noquote() << "Alert:" << message << explanation;
    if (alertHandler())
        return alertHandler()(kind, message, explanation);
    auto box = std::make_unique<QMessageBox>();
    box->setWindowModality(Qt::ApplicationModal);
    switch (kind) {
    case Stop: box->setIcon(QMessageBox::Critical); break;
    case Note: box->setIcon(QMessageBox::Information); break;
    case Caution: box->setIcon(QMessageBox::Warning); break;
    case NoIcon: box->setIcon(QMessageBox::NoIcon); break;
    case Question: box->setIcon(QMessageBox::Question); break;
    default: break; // the dialog's own default icon
    }
    box->setText(message);
    box->setInformativeText(explanation);

    // Every caller but one passes no action caption and still needs a button
    // that dismisses the dialog.
    QPushButton* action =
        box->addButton(actionCaption.isEmpty() ? QStringLiteral("OK") : actionCaption, QMessageBox::AcceptRole);
    box->setDefaultButton(action);
    QPushButton* cancel = nullptr;
    if (!cancelCaption.isEmpty()) {
        cancel = box->addButton(cancelCaption, QMessageBox::RejectRole);
        box->setEscapeButton(cancel);
    }
    QPushButton* alternate = nullptr;
    if (!alternateCaption.isEmpty())
        alternate = box->addButton(alternateCaption, QMessageBox::DestructiveRole);
    // A button that was not created cannot become the default: with 2 and an empty cancel caption,
    // the action button keeps that role.
    if (defaultButton == 2 && cancel != nullptr)
        box->setDefaultButton(cancel);
    else if (defaultButton == 3 && alternate != nullptr)
        box->setDefaultButton(alternate);

    box->exec();
    QAbstractButton* pressed = box->clickedButton();
    if (pressed == nullptr)
        return 0;
    if (pressed == action)
        return 1;
    if (alternate != nullptr && pressed == alternate)
        return 3;
    if (cancel != nullptr && pressed == cancel)
        return 2;
    return 0;
}

namespace {

QList<QRect> availableAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

// Real-number arithmetic made whole by dropping the fraction, kept inside the
// range of an int.
int dropFraction(double v)
{
    // Converting a NaN, an infinity or a number beyond the int range is undefined in C++, hence
    // the checks before the cast. Truncation goes towards zero: -2.7 gives -2.
    if (!std::isfinite(v))
        return 0;
    v = std::trunc(v);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(v);
}

} // namespace

int CurrentScreen(const QRect& window, const QList<QRect>& areas)
{
    // A window at x 100 with width 801 has its centre at 500.5, taken as 500.
    const int x = dropFraction(window.x() + window.width() / 2.0);
    const int y = dropFraction(window.y() + window.height() / 2.0);
    for (int i = 0; i < areas.size(); ++i) {
        const QRect& a = areas[i];
        // Summed in 64 bits, since a position plus a size can exceed an int.
        const std::int64_t right = std::int64_t(a.x()) + a.width();
        const std::int64_t bottom = std::int64_t(a.y()) + a.height();
        // With areas of width 1920 starting at 0 and at 1920, a centre at x 1920 belongs to the
        // first only, so neighbours never both claim it. A centre at x 0 belongs to neither.
        if (a.x() < x && x <= right && a.y() < y && y <= bottom)
            return i;
    }
    return -1;
}

int CurrentScreen(const QWidget* window)
{
    return window ? CurrentScreen(window->geometry(), availableAreas()) : -1;
}

std::optional<QPoint> PositionOnScreen(const QRect& window, const QList<QRect>& areas, double across, double down)
{
    // NaN is tested first because clamp would hand it back unchanged.
    across = std::isnan(across) ? 0 : std::clamp(across, 0.0, 1.0);
    down = std::isnan(down) ? 0 : std::clamp(down, 0.0, 1.0);
    const int index = CurrentScreen(window, areas);
    if (index < 0)
        return std::nullopt;
    const QRect& a = areas[index];
    // The free space is the area's width less the window's: 1920 - 800 leaves 1120, so across 0.5
    // puts the left edge 560 into the area. A window 2000 wide makes it -80, and 0.5 then splits
    // the overhang, 40 on each side.
    const int left = dropFraction(a.x() + across * (double(a.width()) - window.width()));
    const int top = dropFraction(a.y() + down * (double(a.height()) - window.height()));
    return QPoint(left, top);
}

void PositionOnScreen(QWidget* window, double across, double down)
{
    if (!window)
        return;
    const QRect g = window->geometry();
    if (auto at = PositionOnScreen(g, availableAreas(), across, down))
        window->setGeometry(QRect(*at, g.size()));
}

QString FormatTime(int seconds)
{
    // Widened so that the absolute value of the smallest int is representable.
    std::int64_t count = seconds;
    QString text;
    if (count < 0) {
        text = QStringLiteral("-");
        count = -count;
    }
    // 3725 seconds give 1 hour with 125 left, then 2 minutes and 5 seconds: "01:02:05". For -75
    // the sign is already in the text and 75 gives "-01:15".
    const std::int64_t hours = count / 3600;
    const std::int64_t rest = count - hours * 3600;
    const std::int64_t minutes = rest / 60;
    const std::int64_t secs = rest - minutes * 60;
    // Two is the least width, not a limit: 100 hours are written with three digits.
    const auto two = [](std::int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (hours > 0)
        text += two(hours) + QLatin1Char(':');
    text += two(minutes) + QLatin1Char(':') + two(secs);
    return text;
}

} // namespace ZRB
