// Loaded into a program under test (LD_PRELOAD) to play a busy disk: each
// fdatasync and fsync, and each rename onto a file whose name ends in
// VELORIN_SLOW_DISK_NAME, waits VELORIN_SLOW_DISK_MS milliseconds before it
// runs, as a disk saturated by other programs holds them. Nothing else of
// the program is touched.

#include "HeldSyncs.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long heldMs()
{
    static const long ms = [] {
        const char* value = std::getenv("VELORIN_SLOW_DISK_MS");
        return value ? std::atol(value) : 0L;
    }();
    return ms;
}

bool heldName(const char* path)
{
    static const char* const name = std::getenv("VELORIN_SLOW_DISK_NAME");
    if (!path || !name || !*name)
        return false;
    const size_t length = std::strlen(path);
    const size_t nameLength = std::strlen(name);
    return length >= nameLength && std::strcmp(path + length - nameLength, name) == 0;
}

void holdFor()
{
    const long ms = heldMs();
    if (ms <= 0)
        return;
    timespec wait{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0) {
    }
}

} // namespace

void holdSync() { holdFor(); }

extern "C" int rename(const char* from, const char* to)
{
    static const auto real = nextDefinition<int (*)(const char*, const char*)>("rename");
    if (heldName(to))
        holdFor();
    return real(from, to);
}
