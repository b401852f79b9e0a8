#pragma once
// The user's folders of a test program pointed at a temporary folder, so
// that no test touches the real user's files: home, settings, data, and a
// runtime folder of the program's own (for the user alone), so that a
// program a test starts never finds another test's program, nor is handed
// its files. Called by the test mains before the QApplication exists.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

inline void pointUserFoldersAt(const QTemporaryDir& home)
{
    if (!home.isValid())
        return;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    const QString runtime = home.path() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
}
