#pragma once
// The top-level windows the X server shows, each with its process and
// title, for the tests that start the real program: what the programs show
// is read from the server, not from inside them.

#include <QGuiApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace xserver {

struct ShownWindow {
    quint32 id = 0;
    qint64 pid = 0;
    QString title;
};

inline xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

inline QByteArray windowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, 1024), nullptr);
    QByteArray value;
    if (reply && reply->type == type)
        // The length is in bytes already (xcb counts value_len's items).
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

// The mapped top-level windows of the programs, the rearmost first (the
// server's stacking order): the children of the root that name their
// process, and under a window manager the windows in its frames.
inline void collectShownWindows(xcb_connection_t* c, xcb_window_t parent, int depth, QList<ShownWindow>& result)
{
    const xcb_atom_t pidAtom = internAtom(c, "_NET_WM_PID");
    const xcb_atom_t nameAtom = internAtom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internAtom(c, "UTF8_STRING");
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr);
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!mapped)
            continue;
        const QByteArray pid = windowProperty(c, children[i], pidAtom, XCB_ATOM_CARDINAL);
        if (pid.size() < 4) {
            // A window manager's frame: the program's window is inside.
            if (depth > 0)
                collectShownWindows(c, children[i], depth - 1, result);
            continue;
        }
        ShownWindow w;
        w.id = children[i];
        quint32 value = 0;
        std::memcpy(&value, pid.constData(), 4);
        w.pid = value;
        w.title = QString::fromUtf8(windowProperty(c, children[i], nameAtom, utf8));
        result << w;
    }
    std::free(tree);
}

inline QList<ShownWindow> shownWindows()
{
    QList<ShownWindow> result;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return result;
    xcb_connection_t* c = x11->connection();
    collectShownWindows(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 3, result);
    return result;
}

// The shown windows of the process.
inline QList<ShownWindow> shownWindowsOf(qint64 pid)
{
    QList<ShownWindow> result;
    for (const ShownWindow& w : shownWindows())
        if (w.pid == pid)
            result << w;
    return result;
}

// The window of the process whose title holds the name, or none.
inline std::optional<ShownWindow> shownWindowOf(qint64 pid, const QString& name)
{
    for (const ShownWindow& w : shownWindows())
        if (w.pid == pid && w.title.contains(name))
            return w;
    return std::nullopt;
}

// Whether the window is a dialog (an alert; the splash, titled as the
// alerts are, is none).
inline bool isDialog(quint32 window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    const QByteArray types = windowProperty(c, window, internAtom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
    const xcb_atom_t dialog = internAtom(c, "_NET_WM_WINDOW_TYPE_DIALOG");
    for (qsizetype i = 0; i + qsizetype(sizeof(xcb_atom_t)) <= types.size(); i += sizeof(xcb_atom_t))
        if (*reinterpret_cast<const xcb_atom_t*>(types.constData() + i) == dialog)
            return true;
    return false;
}

// The alert the process shows (a dialog titled "Velorin"), or none.
inline std::optional<ShownWindow> alertOf(qint64 pid)
{
    for (const ShownWindow& w : shownWindows())
        if (w.pid == pid && w.title == QStringLiteral("Velorin") && isDialog(w.id))
            return w;
    return std::nullopt;
}

inline QString describe(const QList<ShownWindow>& windows)
{
    QStringList lines;
    for (const ShownWindow& w : windows)
        lines << QStringLiteral("%1 (process %2)").arg(w.title).arg(w.pid);
    return lines.join(QStringLiteral(", "));
}

} // namespace xserver
