#pragma once
// A disk that holds a program's syncs and renames, for the one file of a
// program (a test, or the preloaded slow_disk module) that includes this:
// it defines fdatasync, fsync, link, linkat, rename, renameat and renameat2,
// which Qt's file writes call through the dynamic linker, so each waits as
// the settings say and then runs the C library's own.
//
// - Every sync, and each rename onto a name that ends in `name`, waits `ms`.
// - A sync of a file in `folder`, and a link or rename into it, is held at
//   the gate: it appends a line to "<gate>.held" (the call's name, then
//   "main" when it runs on the process's first thread, the GUI thread, or
//   "thread") and waits until a file named `gate` exists. A test so holds a
//   save's sync for as long as it looks, and learns on which thread it ran,
//   with no clock involved. (A test that runs the program in its own
//   process lets calls on the GUI thread pass, noted.)

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace helddisk {

struct Settings {
    long ms = 0;
    std::string name;
    std::string folder;
    std::string gate;
    // A call on the GUI thread is noted and not held: a test whose own
    // thread that is would never come to open the gate.
    bool mainThreadPasses = false;
    // Only the syncs of the folder's files are held, not links and renames.
    bool syncsOnly = false;
};

// The settings in force (none: nothing waits). A test publishes a new
// value whole, and keeps the old one alive: a call may be reading it.
inline std::atomic<const Settings*>& current()
{
    static std::atomic<const Settings*> settings{nullptr};
    return settings;
}

// The definition the dynamic linker would have found after this one.
template <class Function>
Function nextDefinition(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

inline void sleepMs(long ms)
{
    timespec wait{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0) {
    }
}

inline bool endsWith(const std::string& path, const std::string& end)
{
    return !end.empty() && path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
}

// The absolute name of a path given relative to a folder's descriptor.
inline std::string absolute(int dirFd, const char* path)
{
    if (!path)
        return std::string();
    if (path[0] == '/')
        return path;
    char base[PATH_MAX] = {};
    if (dirFd == AT_FDCWD) {
        if (!getcwd(base, sizeof base))
            return path;
    } else {
        const std::string link = "/proc/self/fd/" + std::to_string(dirFd);
        const ssize_t n = readlink(link.c_str(), base, sizeof base - 1);
        if (n <= 0)
            return path;
        base[n] = 0;
    }
    return std::string(base) + "/" + path;
}

inline std::string nameOfDescriptor(int fd)
{
    char name[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), name, sizeof name - 1);
    return n > 0 ? std::string(name, size_t(n)) : std::string();
}

inline bool inFolder(const Settings& s, const std::string& path)
{
    return !s.folder.empty() && path.size() > s.folder.size() && path.compare(0, s.folder.size(), s.folder) == 0 &&
           path[s.folder.size()] == '/';
}

// Holds the call at the gate (see the top).
inline void holdAtGate(const Settings& s, const char* call)
{
    const bool mainThread = long(syscall(SYS_gettid)) == long(getpid());
    const std::string held = s.gate + ".held";
    const int fd = open(held.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
        const std::string line = std::string(call) + (mainThread ? " main\n" : " thread\n");
        [[maybe_unused]] const ssize_t written = write(fd, line.data(), line.size());
        close(fd);
    }
    if (mainThread && s.mainThreadPasses)
        return;
    while (access(s.gate.c_str(), F_OK) != 0)
        sleepMs(2);
}

// A sync: held at the gate for a file in the folder, else the plain wait.
inline void holdSync(int fd, const char* call)
{
    const Settings* s = current().load();
    if (!s)
        return;
    if (!s->gate.empty() && inFolder(*s, nameOfDescriptor(fd)))
        holdAtGate(*s, call);
    else if (s->ms > 0)
        sleepMs(s->ms);
}

// A link or rename onto the name.
inline void holdNaming(const std::string& to, const char* call)
{
    const Settings* s = current().load();
    if (!s)
        return;
    if (!s->gate.empty() && !s->syncsOnly && inFolder(*s, to))
        holdAtGate(*s, call);
    else if (s->ms > 0 && endsWith(to, s->name))
        sleepMs(s->ms);
}

} // namespace helddisk

extern "C" int fdatasync(int fd)
{
    static const auto real = helddisk::nextDefinition<int (*)(int)>("fdatasync");
    helddisk::holdSync(fd, "fdatasync");
    return real(fd);
}

extern "C" int fsync(int fd)
{
    static const auto real = helddisk::nextDefinition<int (*)(int)>("fsync");
    helddisk::holdSync(fd, "fsync");
    return real(fd);
}

extern "C" int rename(const char* from, const char* to)
{
    static const auto real = helddisk::nextDefinition<int (*)(const char*, const char*)>("rename");
    helddisk::holdNaming(helddisk::absolute(AT_FDCWD, to), "rename");
    return real(from, to);
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    static const auto real = helddisk::nextDefinition<int (*)(int, const char*, int, const char*)>("renameat");
    helddisk::holdNaming(helddisk::absolute(toDir, to), "renameat");
    return real(fromDir, from, toDir, to);
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    static const auto real =
        helddisk::nextDefinition<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    helddisk::holdNaming(helddisk::absolute(toDir, to), "renameat2");
    return real(fromDir, from, toDir, to, flags);
}

extern "C" int link(const char* from, const char* to)
{
    static const auto real = helddisk::nextDefinition<int (*)(const char*, const char*)>("link");
    helddisk::holdNaming(helddisk::absolute(AT_FDCWD, to), "link");
    return real(from, to);
}

extern "C" int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    static const auto real = helddisk::nextDefinition<int (*)(int, const char*, int, const char*, int)>("linkat");
    helddisk::holdNaming(helddisk::absolute(toDir, to), "linkat");
    return real(fromDir, from, toDir, to, flags);
}
