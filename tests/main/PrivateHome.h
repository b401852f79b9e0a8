#pragma once
// A home of the test's own for the real program: its settings, data and
// runtime folders (the runtime folder private, as the program wants it for
// its socket) in a temporary folder, a settings file that turns off the
// update check at start (and holds whatever more entries a test gives), and
// the environment that points the program there.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

class PrivateHome {
public:
    explicit PrivateHome(const QByteArray& moreSettings = {})
    {
        for (const char* sub : {"runtime", "config", "data"})
            QDir().mkpath(folder.filePath(QString::fromLatin1(sub)));
        QFile::setPermissions(folder.filePath("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile settings(settingsFile());
        if (settings.open(QIODevice::WriteOnly))
            settings.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><TransportableItem><dictionary><item><key>"
                           "CheckUpdatesAtStartup</key><boolean>false</boolean></item>" +
                           moreSettings + "</dictionary></TransportableItem>");
    }

    QString path(const QString& name) const { return folder.filePath(name); }
    QString settingsFile() const { return folder.filePath("config/com.mirovane.velorin"); }

    // The test's own environment with the program's folders here.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath("data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath("runtime"));
        return env;
    }

    QTemporaryDir folder;
};
