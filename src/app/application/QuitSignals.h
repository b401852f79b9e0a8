#pragma once
// SIGTERM, SIGINT and SIGHUP (a session that ends, kill, Ctrl+C in the
// terminal, the terminal closed) reach the program as a request to quit from
// its event loop, never inside the signal handler: the handler only writes a
// byte to a socket pair, and a notifier on the other end calls quit. While
// it lives, the signals no longer end the process at once; what they did
// before is put back when it goes. A SIGHUP ignored when it came (a start
// under nohup) stays ignored. One at a time: while one lives, another
// installs nothing.

#include <QObject>

#include <functional>

class QSocketNotifier;

class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(std::function<void()> quit, QObject* parent = nullptr);
    ~QuitSignals() override;

    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Whether the handlers are in place (the socket pair could be made and
    // no other object holds them).
    bool installed() const { return m_notifier != nullptr; }

    // How many of the signals have arrived while the handlers were in
    // place. A wait the event loop does not serve (the settings file's lock
    // at quit) ends early when the count moves. Any thread may ask.
    static int received();

private:
    void arrived();

    std::function<void()> m_quit;
    QSocketNotifier* m_notifier = nullptr;
};
