#pragma once
// The settings store: every user setting in memory as a typed value under a
// text key, typed reads with a default, typed writes, and one XML settings
// file, "com.mirovane.velorin" in $XDG_CONFIG_HOME (default ~/.config),
// loaded once at start-up and saved once at close. Other copies of the
// program may share the file: a save writes only what this copy changed
// (SettingsStore).

#include "app/settings/SettingsStore.h"
#include "platform/draw/Color.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TransportableDictionary;

namespace ZRB_Preferences {

// What Load found.
enum class LoadStatus {
    Loaded,    // the file's table is now the store
    NoFile,    // no settings file: the store is unchanged
    SetAside,  // the file could not be used: it was renamed to BadFilePath()
               // unchanged and the store is unchanged
    Unusable,  // the file could not be used nor set aside; the store is
               // unchanged and Save leaves the file alone (reports a failure)
               // while it can neither be read nor set aside
};

struct LoadResult {
    LoadStatus status = LoadStatus::NoFile;
    QString error;  // why the file could not be used (empty otherwise)
};

enum class SaveStatus {
    Saved,
    NoStore,  // nothing was ever read, written or loaded: nothing written
    Failed,   // the file could not be written: the previous one is unchanged
    Abandoned,  // a quit signal arrived while the save waited for the lock of
                // the settings file: nothing written, the previous file is
                // unchanged (the program is ending: nothing to show)
};

struct SaveResult {
    SaveStatus status = SaveStatus::NoStore;
    // Why the file could not be written; with Saved, what became of a file
    // that could not be read at save (set aside) when there was one.
    QString error;
};

// Reads: the stored value when the key holds a value of the read's own
// kind, else the default. A read never converts kinds nor stores anything.
bool BooleanValue(const std::string& key, bool defaultValue);
Color ColorValue(const std::string& key, Color defaultValue);
double DoubleValue(const std::string& key, double defaultValue);
int32_t IntegerValue(const std::string& key, int32_t defaultValue);
std::string StringValue(const std::string& key, const std::string& defaultValue);

// Writes: the value replaces whatever the key held, in memory only.
void setBooleanValue(const std::string& key, bool value);
void setColorValue(const std::string& key, Color value);
void setDoubleValue(const std::string& key, double value);
void setIntegerValue(const std::string& key, int32_t value);
void setStringValue(const std::string& key, const std::string& value);

// Told after every write (whatever the key) and after Load or Reset put
// another store in place: who shows settings learns that they may differ
// without asking again and again. Answers a number for removeWriteListener.
int addWriteListener(std::function<void()> listener);
void removeWriteListener(int id);

// Makes the empty store when there is none.
void TestSetup();

// Replaces the store with the settings file's table. A file that cannot be
// used (unreadable, not UTF-8, not well-formed, not decodable, or a top value
// that is no table) never stops start-up and is never overwritten: it is
// renamed to BadFilePath() and the store stays as it was. The file name
// argument is not used; the file is always SettingsFilePath().
LoadResult Load(const QString& fileName = {});
// Writes over the settings file as it is now what this copy changed since it
// read or last wrote it (keys it did not touch keep the file's values),
// atomically: a failure leaves the previous file as it was. A file that
// cannot be read at this point is set aside as at Load and the store is
// written whole; one that cannot be set aside either is left alone (Failed).
// Afterwards the store holds what the file holds.
SaveResult Save(const QString& fileName = {});

// A setting kept under several keys that must be merged as a whole (the
// recent files): every Save lets the merge set those keys (SettingsStore).
void setSaveMerge(const std::string& name, SettingsStore::SaveMerge merge);

// $XDG_CONFIG_HOME (or ~/.config when it is unset or relative)/com.mirovane.velorin
QString SettingsFilePath();
// The same with ".bad" appended: where an unusable file is set aside.
QString BadFilePath();

// Drops the store, as before its first use.
void Reset();

} // namespace ZRB_Preferences
