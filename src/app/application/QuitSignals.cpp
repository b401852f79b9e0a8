#include "app/application/QuitSignals.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace {

// The socket pair: the handler writes to [1], the notifier reads [0].
int g_pair[2] = {-1, -1};

// A session that ends or kill (SIGTERM), Ctrl+C in the terminal (SIGINT),
// and the terminal closed (SIGHUP).
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = int(std::size(kSignals));

// What each signal did before the handler came, put back when it goes.
struct sigaction g_before[kSignalCount];
// The signals the handler took: one ignored when the program started (a
// start under nohup, which asks that a closed terminal end nothing) stays
// ignored.
bool g_taken[kSignalCount] = {};

// Counted by the handler: a lock-free atomic is safe to touch there.
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Async-signal-safe: one write, errno kept. A full pair (signals faster than
// the event loop reads them) drops the byte; one is as good as many.
void onSignal(int)
{
    const int saved = errno;
    g_received.fetch_add(1, std::memory_order_relaxed);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pair[1], &byte, 1);
    errno = saved;
}

void takeSignals()
{
    struct sigaction action {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i) {
        g_taken[i] = false;
        if (::sigaction(kSignals[i], nullptr, &g_before[i]) != 0)
            continue;
        if (kSignals[i] == SIGHUP && g_before[i].sa_handler == SIG_IGN)
            continue;
        g_taken[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

void giveSignalsBack()
{
    for (int i = 0; i < kSignalCount; ++i)
        if (std::exchange(g_taken[i], false))
            ::sigaction(kSignals[i], &g_before[i], nullptr);
}

} // namespace

QuitSignals::QuitSignals(std::function<void()> quit, QObject* parent) : QObject(parent), m_quit(std::move(quit))
{
    if (g_pair[0] >= 0) {
        qCWarning(lcApp) << "SIGTERM, SIGINT and SIGHUP are caught already.";
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pair) != 0) {
        qCWarning(lcApp) << "Velorin cannot catch SIGTERM, SIGINT and SIGHUP:" << ::strerror(errno);
        g_pair[0] = g_pair[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(qintptr(g_pair[0]), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::arrived);
    takeSignals();
}

QuitSignals::~QuitSignals()
{
    if (m_notifier == nullptr)
        return;
    giveSignalsBack();
    delete m_notifier;
    ::close(g_pair[0]);
    ::close(g_pair[1]);
    g_pair[0] = g_pair[1] = -1;
}

int QuitSignals::received() { return g_received.load(std::memory_order_relaxed); }

void QuitSignals::arrived()
{
    char bytes[64];
    while (::read(g_pair[0], bytes, sizeof(bytes)) > 0) {
    }
    if (m_quit)
        m_quit();
}
