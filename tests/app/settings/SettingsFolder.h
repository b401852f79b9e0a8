/*
 * Isolates tests that share one process-wide settings store and one environment variable. The
 * constructor redirects the variable before it resets the store, and the destructor resets again
 * before restoring the variable, so no value passes from one test to the next. The static helpers
 * then write and read raw files at the redirected paths, beside the store's own loads and saves.
 */
#pragma once
// A fresh settings folder for each test: XDG_CONFIG_HOME points into a
// temporary folder and the store starts without a value.

#include "app/settings/ZRB_Preferences.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << '"' << bytes.toStdString() << '"'; }

class SettingsFolder : public ::testing::Test {
protected:
    SettingsFolder()
    {
        savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
        ZRB_Preferences::Reset();
    }

    ~SettingsFolder() override
    {
        ZRB_Preferences::Reset();
        qputenv("XDG_CONFIG_HOME", savedConfigHome);
    }

    QString configHome() const { return temp.filePath(QStringLiteral("config")); }
    static QString settingsPath() { return ZRB_Preferences::SettingsFilePath(); }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        // The constructor only names the config folder, so the first write has to create it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // A failed ASSERT returns from this helper only; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty, the same as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The settings file holding the entries' XML inside its table.
    static QByteArray fileWith(const QByteArray& entries)
    {
        return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><TransportableItem><dictionary>")
               + entries + QByteArrayLiteral("</dictionary></TransportableItem>");
    }

    QTemporaryDir temp;
    QByteArray savedConfigHome;
};
