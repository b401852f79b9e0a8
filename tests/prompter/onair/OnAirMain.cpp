// Main of the on-air tests: a session bus of the tests' own (a dbus-daemon
// started here, named to the program through DBUS_SESSION_BUS_ADDRESS
// before anything connects), then as the prompter's window tests: the
// OpenGL surface format set before the QApplication exists, the user's
// folders in a temporary folder. The bus ends with the tests.

#include "app/application/VelorinApplication.h"
#include "common/TestHome.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Starts dbus-daemon on a session bus of its own; its address, or empty.
std::string startSessionBus(pid_t& pid)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* args[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"), const_cast<char*>("--nofork"),
                    const_cast<char*>("--print-address"), nullptr};
    const int failed = posix_spawnp(&pid, "dbus-daemon", &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string address;
    if (failed == 0) {
        // The address is its first line.
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            address += c;
    } else {
        pid = 0;
    }
    close(out[0]);
    return address;
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    pid_t bus = 0;
    const std::string address = startSessionBus(bus);
    if (address.empty())
        std::fprintf(stderr, "OnAirMain: dbus-daemon did not start; the bus tests fail\n");
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(address));
    QTemporaryDir home;
    pointUserFoldersAt(home);
    VelorinApplication::setDefaultSurfaceFormat();
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (bus > 0) {
        kill(bus, SIGTERM);
        waitpid(bus, nullptr, 0);
    }
    return result;
}
