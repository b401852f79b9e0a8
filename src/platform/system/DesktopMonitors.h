#pragma once
// The desktop's monitors as the X server has them now (the RandR monitors:
// each one's name, its place on the desktop, whether it is the main one),
// asked of the server itself over the X connection Qt holds. Qt's own list
// of screens follows what the server reports, in its own time, and can stay
// behind for good after monitors are taken away and set again in a burst
// (a server may report nothing of a monitor's change at all); what must
// cover a monitor asks here. Off X, or without monitors on the server,
// there is no answer and the caller takes Qt's screens.

#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace DesktopMonitors {

struct Monitor {
    QString name;
    QRect rect;
    bool primary = false;
    bool operator==(const Monitor&) const = default;
};

// The monitors in the server's order, the main one marked (the one the
// server marks, else the one holding the main output, else the first);
// none when the server cannot tell.
std::optional<std::vector<Monitor>> now();

} // namespace DesktopMonitors
