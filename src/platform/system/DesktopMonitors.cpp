/*
 * Asks the X server for its monitors and turns the binary reply into Monitor values. now() sends
 * its requests through ask(), which lays out their bytes by hand, then walks records of varying
 * length and looks up each name by its atom. When no monitor is marked as primary, a second
 * request names the main output and the monitor holding it is marked. The calls wait for the
 * server's replies.
 */
#include "platform/system/DesktopMonitors.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

namespace DesktopMonitors {

namespace {

// The extension's requests are made by hand (its library's headers are no
// build dependency): RRGetOutputPrimary and RRGetMonitors of RandR 1.5.
xcb_extension_t randrExtension = {"RANDR", 0};
constexpr uint8_t kGetOutputPrimary = 31;
constexpr uint8_t kGetMonitors = 42;

xcb_connection_t* connection()
{
    if (!qGuiApp)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The reply to a request of the extension of that minor code on the root
// window (with a byte argument after it), or null; the caller frees it.
void* ask(xcb_connection_t* c, uint8_t minor, bool withFlag)
{
    // XCB caches this reply and owns it, so it is not freed here, unlike the other replies.
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &randrExtension);
    if (!ext || !ext->present)
        return nullptr;
    struct {
        uint8_t major;
        uint8_t minor;
        uint16_t length;
        uint32_t window;
        uint8_t flag;
        uint8_t pad[3];
    } request{};
    request.major = ext->major_opcode;
    request.minor = minor;
    // The length counts four-byte words: 12 bytes with the flag and its padding make 3, 8 bytes
    // without them make 2. It must agree with iov_len below.
    request.length = withFlag ? 3 : 2;
    request.window = rootWindow(c);
    // In RRGetMonitors this byte asks for active monitors only; the shorter request leaves it out.
    request.flag = 1;
    // xcb_send_request uses the two entries before the one it is given for itself, so the request
    // stands third and parts + 2 is passed.
    iovec parts[3];
    parts[2].iov_base = &request;
    parts[2].iov_len = withFlag ? 12 : 8;
    xcb_protocol_request_t protocol{1, &randrExtension, minor, 0};
    const unsigned int sequence = xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &protocol);
    if (sequence == 0)
        return nullptr;
    // A refused request gives a null reply and an error that belongs to the caller. Without a
    // place for it, the error would go to the event queue.
    xcb_generic_error_t* error = nullptr;
    void* reply = xcb_wait_for_reply(c, sequence, &error);
    std::free(error);
    return reply;
}

QString atomName(xcb_connection_t* c, xcb_atom_t atom)
{
    // An atom's name never changes while the server runs: asked once.
    static std::map<std::pair<xcb_connection_t*, xcb_atom_t>, QString> known;
    const auto found = known.find({c, atom});
    if (found != known.end())
        return found->second;
    xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    // A failed lookup is not remembered, so the next call asks again; the monitor has an empty
    // name until then.
    if (!reply)
        return {};
    const QString name = QString::fromLatin1(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    std::free(reply);
    known.emplace(std::pair{c, atom}, name);
    return name;
}

// Copied byte by byte, since a cast pointer would break the aliasing rules. The server sends
// numbers in the client's own byte order.
uint32_t word(const uint8_t* at)
{
    uint32_t v = 0;
    std::memcpy(&v, at, 4);
    return v;
}

uint16_t half(const uint8_t* at)
{
    uint16_t v = 0;
    std::memcpy(&v, at, 2);
    return v;
}

} // namespace

std::optional<std::vector<Monitor>> now()
{
    xcb_connection_t* c = connection();
    if (!c)
        return std::nullopt;
    auto* reply = static_cast<uint8_t*>(ask(c, kGetMonitors, true));
    if (!reply)
        return std::nullopt;
    // The reply: 32 bytes, then each monitor's 24 bytes and its outputs.
    const uint32_t length = 32 + 4 * word(reply + 4);
    const uint32_t count = word(reply + 12);
    std::vector<Monitor> monitors;
    std::vector<std::vector<uint32_t>> outputs;
    // Two monitors with one output each give a length of 32 + 4 * 14 = 88, with records at 32 and
    // 60. A record that would run past the end stops the walk.
    uint32_t at = 32;
    for (uint32_t i = 0; i < count && at + 24 <= length; ++i) {
        const uint8_t* m = reply + at;
        Monitor monitor;
        monitor.name = atomName(c, word(m));
        monitor.primary = m[4] != 0;
        const uint16_t outputCount = half(m + 6);
        // Positions are signed, sizes are not: a monitor at x = -1920 arrives as 63616 and needs
        // the cast to int16_t.
        monitor.rect = QRect(int16_t(half(m + 8)), int16_t(half(m + 10)), half(m + 12), half(m + 14));
        std::vector<uint32_t> own;
        for (uint16_t k = 0; k < outputCount && at + 24 + 4 * (k + 1) <= length; ++k)
            own.push_back(word(m + 24 + 4 * k));
        at += 24 + 4 * outputCount;
        monitors.push_back(monitor);
        outputs.push_back(std::move(own));
    }
    std::free(reply);
    if (monitors.empty())
        return std::nullopt;
    bool marked = false;
    for (const Monitor& m : monitors)
        marked = marked || m.primary;
    if (!marked) {
        uint32_t mainOutput = 0;
        if (auto* primary = static_cast<uint8_t*>(ask(c, kGetOutputPrimary, false))) {
            mainOutput = word(primary + 8);
            std::free(primary);
        }
        size_t main = 0;
        // A main output of 0 means none is known, and the first monitor stays the choice. Setting
        // it to 0 on a match also ends this outer loop, which the break does not reach.
        for (size_t i = 0; i < monitors.size() && mainOutput != 0; ++i)
            for (uint32_t output : outputs[i])
                if (output == mainOutput) {
                    main = i;
                    mainOutput = 0;
                    break;
                }
        monitors[main].primary = true;
    }
    return monitors;
}

} // namespace DesktopMonitors
