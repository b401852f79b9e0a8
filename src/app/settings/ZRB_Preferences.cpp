#include "app/settings/ZRB_Preferences.h"

#include "app/settings/TransportManager.h"
#include "app/settings/TransportableBoolean.h"
#include "app/settings/TransportableColor.h"
#include "app/settings/TransportableDictionary.h"
#include "app/settings/TransportableDouble.h"
#include "app/settings/TransportableInteger.h"
#include "app/settings/TransportableString.h"
#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <map>

namespace ZRB_Preferences {

namespace {

std::shared_ptr<TransportableDictionary> MyDict;
// Set when a file that could not be used could not be set aside either:
// Save then leaves it alone rather than destroy it.
bool keepUnusableFile = false;

template <class Kind, class V>
V read(const std::string& key, V defaultValue)
{
    TestSetup();
    if (auto item = std::dynamic_pointer_cast<Kind>(MyDict->Value(key)))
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
    for (const auto& [id, listener] : now)
        if (listener)
            listener();
}

template <class Kind, class V>
void write(const std::string& key, V value)
{
    TestSetup();
    MyDict->setValue(key, std::make_shared<Kind>(std::move(value)));
    tellListeners();
}

QString configFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

// Moves an unusable settings file out of the way, unchanged, so that the
// next Save writes a fresh one and the user's file stays for inspection.
bool setAside(const QString& path)
{
    const QString bad = BadFilePath();
    if (QFileInfo::exists(bad) && !QFile::remove(bad))
        return false;
    return QFile::rename(path, bad);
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

void TestSetup()
{
    if (!MyDict)
        MyDict = std::make_shared<TransportableDictionary>();
}

LoadResult Load(const QString&)
{
    const QString path = SettingsFilePath();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {LoadStatus::NoFile, {}};

    QString error;
    std::shared_ptr<TransportableDictionary> table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            error = file.errorString();
        } else {
            try {
                pugi::xml_document doc;
                TransportManager::Parse(std::string_view(bytes.constData(), size_t(bytes.size())), doc);
                table = std::dynamic_pointer_cast<TransportableDictionary>(TransportManager::DecodeTransportableItem(doc));
                if (!table)
                    error = QStringLiteral("The settings file holds no table of settings");
            } catch (const XmlException& e) {
                error = QString::fromUtf8(e.what());
            }
        }
        file.close();
    }
    if (table) {
        keepUnusableFile = false;
        MyDict = std::move(table);
        tellListeners();
        return {LoadStatus::Loaded, {}};
    }
    if (setAside(path))
        return {LoadStatus::SetAside, error};
    keepUnusableFile = true;
    return {LoadStatus::Unusable, error};
}

SaveResult Save(const QString&)
{
    if (!MyDict)
        return {SaveStatus::NoStore, {}};
    const QString path = SettingsFilePath();
    if (keepUnusableFile && QFileInfo::exists(path))
        return {SaveStatus::Failed,
                QStringLiteral("The settings file %1 could not be read nor set aside; it is left as it is").arg(path)};
    const std::string text = TransportManager::Save(*MyDict);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return {SaveStatus::Failed, QStringLiteral("Cannot create the folder %1").arg(QFileInfo(path).absolutePath())};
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

QString SettingsFilePath()
{
    return configFolder() + QStringLiteral("/com.mirovane.velorin");
}

QString BadFilePath()
{
    return SettingsFilePath() + QStringLiteral(".bad");
}

void Reset()
{
    MyDict.reset();
    keepUnusableFile = false;
    tellListeners();
}

int addWriteListener(std::function<void()> listener)
{
    static int next = 0;
    listeners().emplace(++next, std::move(listener));
    return next;
}

void removeWriteListener(int id) { listeners().erase(id); }

} // namespace ZRB_Preferences
