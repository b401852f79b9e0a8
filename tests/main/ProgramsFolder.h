#pragma once
// The folder the real programs a test starts live in: their runtime folder
// (where they find one another, and the test finds their socket) and their
// settings (no update check over the network at start-up).

#include "app/settings/ZRB_Preferences.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// Points this process's XDG_RUNTIME_DIR at the folder's runtime folder (the
// caller gives the old value back) and writes the programs' settings; the
// settings file.
inline QString prepareProgramsFolder(const QTemporaryDir& folder)
{
    QDir().mkpath(folder.filePath("runtime"));
    QFile::setPermissions(folder.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.filePath("runtime")));
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath("config")));
    ZRB_Preferences::Reset();
    ZRB_Preferences::setBooleanValue("CheckUpdatesAtStartup", false);
    ZRB_Preferences::Save();
    const QString settingsFile = ZRB_Preferences::SettingsFilePath();
    ZRB_Preferences::Reset();
    qputenv("XDG_CONFIG_HOME", savedConfig);
    return settingsFile;
}

// The environment a program started in the folder runs with.
inline QProcessEnvironment programsEnvironment(const QTemporaryDir& folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath("config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath("data"));
    return env;
}
