#pragma once
// One running copy's settings: the table in memory, and the table as the
// settings file held it when this copy last read or wrote it. Several copies
// may run on one settings file (two displays, two sessions of one user); a
// save therefore writes over the file as it is at that moment only what this
// copy changed since it read or wrote it: keys this copy did not touch keep
// the file's current values, and the last writer wins a key both changed.
//
// ZRB_Preferences keeps the program's one store; a test may make more to play
// several copies on one file.

#include "app/settings/TransportableItem.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class TransportableDictionary;

namespace ZRB_Preferences {
struct LoadResult;
struct SaveResult;
} // namespace ZRB_Preferences

class SettingsStore {
public:
    // The tables a save starts from.
    struct SaveTables {
        const TransportableDictionary& file;  // the settings file as it is now (empty when there is none)
        const TransportableDictionary& base;  // the file as this copy last read or wrote it
        const TransportableDictionary& mine;  // this copy's settings

        // Whether this copy's value of the key differs from the file's as it
        // read (or last wrote) it, a value written again unchanged not.
        bool Changed(const std::string& key) const;
    };
    // A setting kept under several keys that only mean something together (a
    // list, one entry a key): at save, after each changed key has been taken
    // over the file's table into merged, the merge sets those keys as a whole.
    using SaveMerge = std::function<void(const SaveTables& tables, TransportableDictionary& merged)>;

    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Told when Load, Save or Reset leave other values in memory.
    std::function<void()> onReplaced;

    // The entry's item; none without a store, for a missing or an empty entry.
    TransportableItemPtr Value(const std::string& key) const;
    // Stores the item under the key (making the store first).
    void setValue(const std::string& key, TransportableItemPtr item);
    bool HasStore() const { return static_cast<bool>(table); }
    // Makes the empty store when there is none.
    void TestSetup();

    // The settings file's table becomes the store; a file that cannot be used
    // is set aside (ZRB_Preferences::Load). What a copy killed in the middle
    // of its write left beside the file (SettingsFileWriter's temporary file,
    // never a file of another name) goes.
    ZRB_Preferences::LoadResult Load();
    // Reads the file as it is now, takes over it what this copy changed
    // (SaveMerge for the settings that span keys) and writes the result
    // atomically; the result is then both the store and what this copy
    // knows of the file. A file that cannot be read at this point is set
    // aside first and this copy's settings are written whole. The copies
    // take turns: each holds a lock file beside the settings file from the
    // read to the new file in place, so that two quitting at once each merge
    // over what the other wrote. The wait for the lock always ends: a lock
    // that is not free after SettingsFileLock::kWaitMs fails the save, a
    // quit signal meanwhile abandons it. A save that writes nothing says why
    // in the log (category "velorin.settings").
    ZRB_Preferences::SaveResult Save();
    // Drops the store, as before its first use.
    void Reset();

    // The merges every save applies, by name (a null merge removes one).
    static void setSaveMerge(const std::string& name, SaveMerge merge);

private:
    ZRB_Preferences::SaveResult mergeAndWrite();

    std::shared_ptr<TransportableDictionary> table;
    std::shared_ptr<TransportableDictionary> base;
};
