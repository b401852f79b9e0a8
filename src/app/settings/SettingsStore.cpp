#include "app/settings/SettingsStore.h"

#include "app/application/QuitSignals.h"
#include "app/settings/SettingsFileLock.h"
#include "app/settings/SettingsFileWriter.h"
#include "app/settings/TransportManager.h"
#include "app/settings/TransportableDictionary.h"
#include "app/settings/ZRB_Preferences.h"
#include "platform/system/Errors.h"
#include "platform/system/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include <sys/stat.h>

Q_LOGGING_CATEGORY(lcSettings, "velorin.settings")

namespace {

using ZRB_Preferences::LoadResult;
using ZRB_Preferences::LoadStatus;
using ZRB_Preferences::SaveResult;
using ZRB_Preferences::SaveStatus;

std::map<std::string, SettingsStore::SaveMerge>& saveMerges()
{
    static std::map<std::string, SettingsStore::SaveMerge> all;
    return all;
}

// The most a settings file holds: its largest value is the standby picture
// (at most PictureLimits::MaxPixels, as a PNG in Base64: some 170 MB for a
// picture of noise).
constexpr qint64 kMostSettingsBytes = qint64(256) << 20;

// What the settings file holds right now.
struct FileRead {
    enum Kind { Missing, Read, Unusable } kind = Missing;
    std::shared_ptr<TransportableDictionary> table;  // Read
    QString error;                                   // Unusable
};

FileRead readSettingsFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    // A symbolic link to a file not made yet (settings kept in a folder of
    // the user's own) is no file yet: the save makes it where the link
    // points, and the link stays. A link that leads nowhere else (a loop)
    // is unusable.
    struct stat linked {};
    if (!info.exists() && ::stat(QFile::encodeName(path).constData(), &linked) != 0 && errno == ENOENT)
        return {};
    FileRead result;
    result.kind = FileRead::Unusable;
    // Only a regular file is read (a FIFO at its name would hold the start
    // in its open, a link to a device would never end its read), and at
    // most what a settings file holds.
    QByteArray bytes;
    RegularFile::Refusal refusal;
    if (!RegularFile::read(path, kMostSettingsBytes, bytes, &refusal)) {
        result.error = refusal.of(QStringLiteral("The settings file")) +
                       (refusal.afterSubject ? QStringLiteral(".") : QString());
        return result;
    }
    try {
        pugi::xml_document doc;
        TransportManager::Parse(std::string_view(bytes.constData(), size_t(bytes.size())), doc);
        result.table = std::dynamic_pointer_cast<TransportableDictionary>(TransportManager::DecodeTransportableItem(doc));
        if (result.table)
            result.kind = FileRead::Read;
        else
            result.error = QStringLiteral("The settings file holds no table of settings");
    } catch (const XmlException& e) {
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

// Moves an unusable settings file out of the way, unchanged, so that the
// next save writes a fresh one and the user's file stays for inspection.
bool setAside(const QString& path)
{
    const QString bad = ZRB_Preferences::BadFilePath();
    if (QFileInfo::exists(bad) && !QFile::remove(bad))
        return false;
    // Renamed in its folder, whatever it is (a FIFO or a folder too), never
    // copied: a copy would read it.
    return ::rename(QFile::encodeName(path).constData(), QFile::encodeName(bad).constData()) == 0;
}

// A value as the file spells it: two values are the same setting when they
// would be written alike. None (an empty entry, which is never written) is
// the empty text.
std::string textOf(const TransportableItemPtr& item)
{
    return item ? TransportManager::Save(*item) : std::string();
}

// A lock held longer than this is taken for a copy that hangs or died on
// another machine (a copy on this machine that died frees it at once: the
// lock names its process). A save holds it for one read and one write.
constexpr int kStaleLockMs = 60000;
// A leftover of a write younger than this is left for a later start.
constexpr qint64 kLeftoverAgeMs = 10000;

QString lockPathOf(const QString& path) { return path + QStringLiteral(".lock"); }

// Removes the leftovers of killed writes (SettingsFileWriter's temporary
// files, never a file of another name), under the lock so that no copy is
// writing one now. Taking the lock syncs its file: only done when there is
// something to remove (after a crash), never on a usual start.
void removeLeftoverWrites(const QString& path)
{
    if (SettingsFileWriter::leftovers(path, kLeftoverAgeMs).isEmpty())
        return;
    SettingsFileLock lock(lockPathOf(path), kStaleLockMs);
    if (!lock.takeIfFree())
        return;
    for (const QString& file : SettingsFileWriter::leftovers(path, kLeftoverAgeMs))
        QFile::remove(file);
}

} // namespace

bool SettingsStore::SaveTables::Changed(const std::string& key) const
{
    return textOf(mine.Value(key)) != textOf(base.Value(key));
}

SettingsStore::SettingsStore() : base(std::make_shared<TransportableDictionary>()) {}

SettingsStore::~SettingsStore() = default;

TransportableItemPtr SettingsStore::Value(const std::string& key) const
{
    return table ? table->Value(key) : nullptr;
}

void SettingsStore::setValue(const std::string& key, TransportableItemPtr item)
{
    TestSetup();
    table->setValue(key, std::move(item));
}

void SettingsStore::TestSetup()
{
    if (!table)
        table = std::make_shared<TransportableDictionary>();
}

LoadResult SettingsStore::Load()
{
    const QString path = ZRB_Preferences::SettingsFilePath();
    removeLeftoverWrites(path);
    FileRead read = readSettingsFile(path);
    if (read.kind == FileRead::Read) {
        base = std::make_shared<TransportableDictionary>(*read.table);
        table = std::move(read.table);
        if (onReplaced)
            onReplaced();
        return {LoadStatus::Loaded, {}};
    }
    // The file holds nothing this copy knows of: every value in memory is
    // this copy's own from here on.
    base = std::make_shared<TransportableDictionary>();
    if (read.kind == FileRead::Missing)
        return {LoadStatus::NoFile, {}};
    if (setAside(path))
        return {LoadStatus::SetAside, read.error};
    return {LoadStatus::Unusable, read.error};
}

SaveResult SettingsStore::Save()
{
    SaveResult result = mergeAndWrite();
    if (result.status == SaveStatus::Failed || result.status == SaveStatus::Abandoned)
        qCWarning(lcSettings).noquote() << QStringLiteral("The settings could not be written to %1.")
                                                .arg(QDir::toNativeSeparators(ZRB_Preferences::SettingsFilePath()))
                                         << result.error;
    return result;
}

SaveResult SettingsStore::mergeAndWrite()
{
    if (!table)
        return {SaveStatus::NoStore, {}};
    const QString path = ZRB_Preferences::SettingsFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return {SaveStatus::Failed, QStringLiteral("Cannot create the folder %1").arg(QFileInfo(path).absolutePath())};

    // Held until the new file is in place: a copy that saves meanwhile waits
    // and then merges over what this one wrote. Without a lock (a folder
    // this user cannot write) the save goes on, and fails where it writes.
    // The wait always ends: after SettingsFileLock::kWaitMs (a lock that
    // can never be taken: a folder at its name, a dead copy's lock that
    // cannot be removed), or at once when a quit signal arrives meanwhile
    // (the quit is waiting: the session ends, or the user means it).
    SettingsFileLock lock(lockPathOf(path), kStaleLockMs);
    const int signalsBefore = QuitSignals::received();
    bool told = false;
    const SettingsFileLock::Outcome locked = lock.take(SettingsFileLock::kWaitMs, [&] {
        if (!std::exchange(told, true))
            qCInfo(lcSettings).noquote() << "Velorin waits for the settings lock." << lock.whyNotTaken();
        return QuitSignals::received() != signalsBefore;
    });
    switch (locked) {
    case SettingsFileLock::Outcome::Taken:
    case SettingsFileLock::Outcome::CannotBeMade:
        break;
    case SettingsFileLock::Outcome::TimedOut:
        return {SaveStatus::Failed, QStringLiteral("Velorin waited %1 seconds for the lock beside it in vain. %2")
                                        .arg(SettingsFileLock::kWaitMs / 1000)
                                        .arg(lock.whyNotTaken())};
    case SettingsFileLock::Outcome::GivenUp:
        return {SaveStatus::Abandoned,
                QStringLiteral("A quit signal ended the wait for the lock beside it. %1").arg(lock.whyNotTaken())};
    }

    // What stands in the file now: another copy may have written it since
    // this copy read it.
    const FileRead read = readSettingsFile(path);
    QString note;
    std::shared_ptr<TransportableDictionary> current;
    switch (read.kind) {
    case FileRead::Read:
        current = read.table;
        break;
    case FileRead::Missing:
        current = std::make_shared<TransportableDictionary>();
        break;
    case FileRead::Unusable:
        // Never overwritten: kept beside the new file, or left alone.
        if (!setAside(path))
            return {SaveStatus::Failed,
                    QStringLiteral("The settings file %1 could not be read nor set aside; it is left as it is.\n\n%2")
                        .arg(path, read.error)};
        note = QStringLiteral("The settings file could not be read and was kept as %1.\n\n%2")
                   .arg(ZRB_Preferences::BadFilePath(), read.error);
        // What this copy last knew of the file stands in for it.
        current = base;
        break;
    }

    // This copy's changes over the file: every key whose value differs from
    // what this copy read (or last wrote), a key it emptied included.
    const SaveTables tables{*current, *base, *table};
    TransportableDictionary merged(*current);
    std::set<std::string> seen;
    const auto takeChange = [&](const std::string& key) {
        if (!seen.insert(key).second)
            return;
        if (tables.Changed(key))
            merged.setValue(key, table->Value(key));
    };
    for (int32_t i = 0; i < table->Count(); ++i)
        takeChange(table->Key(i));
    for (int32_t i = 0; i < base->Count(); ++i)
        takeChange(base->Key(i));
    for (const auto& [name, merge] : saveMerges())
        if (merge)
            merge(tables, merged);

    const std::string text = TransportManager::Save(merged);
    if (const QString error = SettingsFileWriter::write(path, text); !error.isEmpty())
        return {SaveStatus::Failed, error};
    SaveResult result{SaveStatus::Saved, note};

    // The file now holds the merged table: it is what this copy knows of the
    // file, and its settings (another copy's values included).
    const bool othersValues = TransportManager::Save(*table) != text;
    base = std::make_shared<TransportableDictionary>(merged);
    table = std::make_shared<TransportableDictionary>(merged);
    if (othersValues && onReplaced)
        onReplaced();
    return result;
}

void SettingsStore::Reset()
{
    table.reset();
    base = std::make_shared<TransportableDictionary>();
    if (onReplaced)
        onReplaced();
}

void SettingsStore::setSaveMerge(const std::string& name, SaveMerge merge)
{
    if (merge)
        saveMerges()[name] = std::move(merge);
    else
        saveMerges().erase(name);
}
