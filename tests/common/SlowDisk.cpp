// Loaded into a program under test (LD_PRELOAD) to play a busy disk
// (HeldDisk.h): each fdatasync and fsync, and each rename onto a file whose
// name ends in VELORIN_SLOW_DISK_NAME, waits VELORIN_SLOW_DISK_MS
// milliseconds before it runs, as a disk saturated by other programs holds
// them. With VELORIN_SLOW_DISK_FOLDER and VELORIN_SLOW_DISK_GATE set, the
// syncs of the files in that folder and the links and renames into it are
// held until the gate file exists (only the syncs with
// VELORIN_SLOW_DISK_SYNCS_ONLY set). Nothing else of the program is touched.

#include "HeldDisk.h"

#include <cstdlib>

namespace {

__attribute__((constructor)) void readSettings()
{
    static helddisk::Settings settings;
    const auto text = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    settings.ms = std::atol(text("VELORIN_SLOW_DISK_MS").c_str());
    settings.name = text("VELORIN_SLOW_DISK_NAME");
    settings.folder = text("VELORIN_SLOW_DISK_FOLDER");
    settings.gate = text("VELORIN_SLOW_DISK_GATE");
    settings.syncsOnly = !text("VELORIN_SLOW_DISK_SYNCS_ONLY").empty();
    helddisk::current() = &settings;
}

} // namespace
