#include "app/settings/SettingsStore.h"

#include "app/settings/TransportManager.h"
#include "app/settings/TransportableDictionary.h"
#include "app/settings/ZRB_Preferences.h"
#include "platform/Errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <map>
#include <set>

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
    FileRead result;
    result.kind = FileRead::Unusable;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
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
    return QFile::rename(path, bad);
}

// A value as the file spells it: two values are the same setting when they
// would be written alike. None (an empty entry, which is never written) is
// the empty text.
std::string textOf(const TransportableItemPtr& item)
{
    return item ? TransportManager::Save(*item) : std::string();
}

// Writes the text in place of the file, atomically: a failure leaves the
// previous file as it was.
SaveResult writeAtomically(const QString& path, const std::string& text)
{
    // Unbuffered: a write that fails (a full disk, a size limit) fails here,
    // where it cancels the save. A buffered write would fail only in the
    // flush at commit, which QSaveFile does not count as a write error: it
    // would put the truncated text in place of the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {SaveStatus::Failed, file.errorString()};
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
        const QString error = file.errorString();
        file.cancelWriting();
        return {SaveStatus::Failed, error};
    }
    if (!file.commit())
        return {SaveStatus::Failed, file.errorString()};
    return {SaveStatus::Saved, {}};
}

// A lock held longer than this is taken for a copy that hangs or died on
// another machine (a copy on this machine that died frees it at once: the
// lock names its process). A save holds it for one read and one write.
constexpr int kStaleLockMs = 60000;
// A leftover of a write younger than this is left for a later start.
constexpr qint64 kLeftoverAgeMs = 10000;

// The lock every copy takes across reading, merging and writing the
// settings file, so that saves on one file run one after the other.
class FileLock {
public:
    explicit FileLock(const QString& path) : lock(path + QStringLiteral(".lock"))
    {
        lock.setStaleLockTime(kStaleLockMs);
    }
    // Waits for the copy that holds it (breaking a stale lock). False when
    // the lock cannot be made at all (a folder this user cannot write).
    bool take() { return lock.lock(); }
    // Only when no living copy holds it.
    bool takeIfFree() { return lock.tryLock(0); }

private:
    QLockFile lock;
};

// A write killed before QSaveFile renamed its temporary file into place
// leaves that file beside the settings file: the settings file's name, a dot
// and six letters or digits. Only files older than kLeftoverAgeMs count.
QStringList leftoverWrites(const QString& path)
{
    const QFileInfo settings(path);
    const QRegularExpression leftover(QStringLiteral("^%1\\.[A-Za-z0-9]{6}$")
                                          .arg(QRegularExpression::escape(settings.fileName())));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList found;
    const QFileInfoList candidates = settings.absoluteDir().entryInfoList(
        {settings.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : candidates)
        if (!file.isSymLink() && file.isFile() && leftover.match(file.fileName()).hasMatch() &&
            file.lastModified().toUTC().msecsTo(now) >= kLeftoverAgeMs)
            found << file.absoluteFilePath();
    return found;
}

// Removes the leftovers of killed writes, under the lock so that no copy is
// writing one now. Taking the lock syncs its file: only done when there is
// something to remove (after a crash), never on a usual start.
void removeLeftoverWrites(const QString& path)
{
    if (leftoverWrites(path).isEmpty())
        return;
    FileLock lock(path);
    if (!lock.takeIfFree())
        return;
    for (const QString& file : leftoverWrites(path))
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
    if (!table)
        return {SaveStatus::NoStore, {}};
    const QString path = ZRB_Preferences::SettingsFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return {SaveStatus::Failed, QStringLiteral("Cannot create the folder %1").arg(QFileInfo(path).absolutePath())};

    // Held until the new file is in place: a copy that saves meanwhile waits
    // and then merges over what this one wrote. Without a lock (a folder
    // this user cannot write) the save goes on, and fails where it writes.
    FileLock lock(path);
    lock.take();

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
    SaveResult result = writeAtomically(path, text);
    if (result.status != SaveStatus::Saved)
        return result;
    result.error = note;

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
