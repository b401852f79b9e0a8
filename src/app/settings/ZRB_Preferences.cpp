/*
 * Gives typed reads and writes over one store shared by the whole process, and tells listeners of
 * changes. The public functions for each kind go through the read and write templates; write
 * stores a new item and then calls the listeners, and the store's onReplaced callback reaches the
 * same listeners. Load and Save hand over to the store and ignore their file name.
 */
#include "app/settings/ZRB_Preferences.h"

#include "app/settings/SettingsStore.h"
#include "app/settings/TransportableBoolean.h"
#include "app/settings/TransportableColor.h"
#include "app/settings/TransportableDouble.h"
#include "app/settings/TransportableInteger.h"
#include "app/settings/TransportableString.h"

#include <QDir>

#include <map>

namespace ZRB_Preferences {

namespace {

void tellListeners();

// The program's one store (MyDict and what it knows of the file).
SettingsStore& MyStore()
{
    static SettingsStore store;
    // The comma expression assigns the callback and yields true, so initialising this static wires
    // the store once, on first use.
    static const bool wired = (store.onReplaced = [] { tellListeners(); }, true);
    (void)wired;
    return store;
}

template <class Kind, class V>
V read(const std::string& key, V defaultValue)
{
    TestSetup();
    // An item of another kind fails the cast just as a null one does: an integer 3 read through
    // DoubleValue gives the default, not 3.0.
    if (auto item = std::dynamic_pointer_cast<Kind>(MyStore().Value(key)))
        return item->Value;
    return defaultValue;
}

std::map<int, std::function<void()>>& listeners()
{
    static std::map<int, std::function<void()>> all;
    return all;
}

void tellListeners()
{
    // A listener may add or remove listeners: the calls run on a copy.
    const auto now = listeners();
    // Because of the copy, a listener removed during this round is still called in it, and one
    // added waits for the next.
    for (const auto& [id, listener] : now)
        if (listener)
            listener();
}

template <class Kind, class V>
void write(const std::string& key, V value)
{
    // Stored before the listeners run, so one that reads the key gets the new value. They are told
    // even when the value equals the old one.
    MyStore().setValue(key, std::make_shared<Kind>(std::move(value)));
    tellListeners();
}

QString configFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace

bool BooleanValue(const std::string& key, bool defaultValue)
{
    return read<TransportableBoolean>(key, defaultValue);
}

Color ColorValue(const std::string& key, Color defaultValue)
{
    return read<TransportableColor>(key, defaultValue);
}

double DoubleValue(const std::string& key, double defaultValue)
{
    return read<TransportableDouble>(key, defaultValue);
}

int32_t IntegerValue(const std::string& key, int32_t defaultValue)
{
    return read<TransportableInteger>(key, defaultValue);
}

std::string StringValue(const std::string& key, const std::string& defaultValue)
{
    return read<TransportableString>(key, defaultValue);
}

void setBooleanValue(const std::string& key, bool value) { write<TransportableBoolean>(key, value); }
void setColorValue(const std::string& key, Color value) { write<TransportableColor>(key, Color(value.rgb)); }
void setDoubleValue(const std::string& key, double value) { write<TransportableDouble>(key, value); }
void setIntegerValue(const std::string& key, int32_t value) { write<TransportableInteger>(key, value); }
void setStringValue(const std::string& key, const std::string& value) { write<TransportableString>(key, value); }

void TestSetup() { MyStore().TestSetup(); }

LoadResult Load(const QString&) { return MyStore().Load(); }

SaveResult Save(const QString&) { return MyStore().Save(); }

void setSaveMerge(const std::string& name, SettingsStore::SaveMerge merge)
{
    SettingsStore::setSaveMerge(name, std::move(merge));
}

QString SettingsFilePath()
{
    return configFolder() + QStringLiteral("/com.mirovane.velorin");
}

QString BadFilePath()
{
    return SettingsFilePath() + QStringLiteral(".bad");
}

void Reset() { MyStore().Reset(); }

int addWriteListener(std::function<void()> listener)
{
    static int next = 0;
    // Numbers start at 1 and are not reused after a removal, so an old number cannot remove a
    // later listener.
    listeners().emplace(++next, std::move(listener));
    return next;
}

void removeWriteListener(int id) { listeners().erase(id); }

} // namespace ZRB_Preferences
