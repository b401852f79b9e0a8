// The writer of a script's file: a write asked for from the end of another
// (a save started again once the first ended) never meets a thread still
// running, each write's file is whole, a chain of links is written at its
// end, and only the copies a write recorded (and no live write holds) are
// ever taken for a dead write's.

#include "common/HeldSyncs.h"
#include "app/scripts/ScriptCopyRecords.h"
#include "app/scripts/ScriptFileWriter.h"
#include "platform/system/WorkPulse.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/file.h>

// This program's syncs wait while a test holds them.
std::atomic<bool> g_holdSyncs{false};
void holdSync()
{
    while (g_holdSyncs.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

namespace {

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ScriptFileWriter, AWriteStartedFromTheEndOfAnotherIsWaitedForBeforeTheNext)
{
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("first.vl5s"));
    const QString again = folder.filePath(QStringLiteral("again.vl5s"));
    const QString next = folder.filePath(QStringLiteral("next.vl5s"));
    std::vector<QString> ended;
    {
        ScriptFileWriter writer;
        // The first write's end starts another write (inside the wait the
        // next write makes for the first).
        writer.write(first, "first", FileStamp::of(first), [&](const ScriptFileWriter::Outcome& outcome) {
            EXPECT_TRUE(outcome.saved);
            ended.push_back(first);
            writer.write(again, "again", FileStamp::of(again), [&](const ScriptFileWriter::Outcome& o) {
                EXPECT_TRUE(o.saved);
                ended.push_back(again);
            });
        });
        writer.write(next, "next", FileStamp::of(next), [&](const ScriptFileWriter::Outcome& outcome) {
            EXPECT_TRUE(outcome.saved);
            ended.push_back(next);
        });
        EXPECT_EQ(ended, (std::vector<QString>{first, again})) << "both ended before the next write began";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !writer.busy(); }, 30000));
    }
    EXPECT_EQ(ended, (std::vector<QString>{first, again, next}));
    EXPECT_EQ(bytesOf(first), "first");
    EXPECT_EQ(bytesOf(again), "again");
    EXPECT_EQ(bytesOf(next), "next");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3) << "no copy is left";
}

TEST(ScriptFileWriter, AWriteAskedForInsideTheWaitForAnotherWaitsForItAndEndsIt)
{
    // The event loop the wait pumps runs a save of the same script: once the
    // first write has ended (its end then comes from that save), and while
    // it is still held (the save's own wait is then refused as nested long
    // work, and waits painting).
    for (const bool endedFirst : {true, false}) {
        SCOPED_TRACE(endedFirst ? "the first write ended" : "the first write held");
        QTemporaryDir folder;
        const QString first = folder.filePath(QStringLiteral("first.vl5s"));
        const QString inside = folder.filePath(QStringLiteral("inside.vl5s"));
        std::vector<QString> ended;
        bool nestedWork = false;
        int pulses = 0;
        ScriptFileWriter writer;
        g_holdSyncs = true;
        writer.write(first, "first", FileStamp::of(first), [&](const ScriptFileWriter::Outcome& o) {
            EXPECT_TRUE(o.saved);
            ended.push_back(first);
        });
        std::thread release;
        QTimer::singleShot(0, [&] {
            nestedWork = WorkPulse::underWay();
            if (endedFirst) {
                g_holdSyncs = false;
                (void)QTest::qWaitFor([&] { return QFile::exists(first); }, 10000);
            } else {
                release = std::thread([] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    g_holdSyncs = false;
                });
            }
            // The event loop runs while the save waits (a timer fires).
            QTimer pulse;
            QObject::connect(&pulse, &QTimer::timeout, [&] { ++pulses; });
            pulse.start(5);
            writer.write(inside, "inside", FileStamp::of(inside), [&](const ScriptFileWriter::Outcome& o) {
                EXPECT_TRUE(o.saved);
                ended.push_back(inside);
            });
        });
        writer.finish(QString());
        writer.finish(QString());
        if (release.joinable())
            release.join();
        g_holdSyncs = false;
        EXPECT_TRUE(nestedWork) << "the save came inside the wait";
        if (!endedFirst) {
            EXPECT_GT(pulses, 0) << "the windows were left to paint while the held write was waited for";
        }
        EXPECT_EQ(ended, (std::vector<QString>{first, inside}));
        EXPECT_FALSE(writer.busy());
        EXPECT_EQ(bytesOf(first), "first");
        EXPECT_EQ(bytesOf(inside), "inside");
    }
}

TEST(ScriptFileWriter, AFileChangedSinceTheSaveFoundItIsLeftAsItIs)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("news.vl5s"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("as found");
    }
    FileStamp found = FileStamp::of(file);
    found.size += 1;  // what the save found is no longer there
    ScriptFileWriter writer;
    ScriptFileWriter::Outcome outcome;
    writer.write(file, "ours", found, [&](const ScriptFileWriter::Outcome& o) { outcome = o; });
    writer.finish(QString());
    EXPECT_FALSE(outcome.saved);
    EXPECT_TRUE(outcome.replacedMeanwhile);
    EXPECT_EQ(outcome.stamp, FileStamp::of(file));
    EXPECT_EQ(bytesOf(file), "as found");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("news.vl5s")});
}

TEST(ScriptFileWriter, AFileKeepsItsPermissionsAndEveryLinkOnTheWayToItStaysALink)
{
    // top.vl5s -> links/mid.vl5s -> ../kept.vl5s (relative, from links/)
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("links")));
    const QString file = folder.filePath(QStringLiteral("kept.vl5s"));
    const QString mid = folder.filePath(QStringLiteral("links/mid.vl5s"));
    const QString top = folder.filePath(QStringLiteral("top.vl5s"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(file, mode));
    ASSERT_TRUE(QFile::link(QStringLiteral("../kept.vl5s"), mid));
    ASSERT_TRUE(QFile::link(mid, top));
    const auto owners = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                        QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString& name : {mid, top}) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray text = QFileInfo(name).fileName().toUtf8();
        ScriptFileWriter writer;
        ScriptFileWriter::Outcome outcome;
        writer.write(name, text.toStdString(), FileStamp::of(name), [&](const ScriptFileWriter::Outcome& o) { outcome = o; });
        writer.finish(QString());
        EXPECT_TRUE(outcome.saved) << outcome.error;
        EXPECT_EQ(bytesOf(file), text);
        EXPECT_TRUE(QFileInfo(mid).isSymLink());
        EXPECT_TRUE(QFileInfo(top).isSymLink());
        EXPECT_EQ(QFile::permissions(file) & owners, mode);
        EXPECT_EQ(outcome.stamp, FileStamp::of(name));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::System),
                  (QStringList{QStringLiteral("kept.vl5s"), QStringLiteral("top.vl5s")}));
    }
}

TEST(ScriptFileWriter, OnlyTheWritersOwnCopiesOfThatNameAreCopies)
{
    const QString name = QStringLiteral("t-velorin.vl5s");
    const std::pair<const char*, bool> cases[] = {
        {"t-velorin.vl5s.velorin-save-Ab12cZ", true},   {"t-velorin.vl5s.velorin-save-Ab12c", false},
        {"t-velorin.vl5s.velorin-save-Ab12cZ9", false}, {"t-velorin.vl5s.velorin-save-Ab_2cZ", false},
        {"t-velorin.vl5s.backup", false},          {"t-velorin.vl5s.AbC123", false},
        {"t-velorin.vl5s.velorin-Ab12cZ", false},
        {"other.vl5s.velorin-save-Ab12cZ", false},      {"t-velorin.vl5s", false},
    };
    for (const auto& [copy, is] : cases)
        EXPECT_EQ(ScriptFileWriter::isCopyName(QString::fromLatin1(copy), name), is) << copy;
}

TEST(ScriptFileWriter, AFileOfTheLongestNameIsSavedAndItsCopyFound)
{
    QTemporaryDir folder;
    // 255 bytes: 120 two-byte letters, then the ending.
    const QString name = QString(120, QChar(0x00E9)) + QStringLiteral("abcdefghij.vl5s");
    ASSERT_EQ(QFile::encodeName(name).size(), 255);
    const QString file = folder.filePath(name);
    ScriptFileWriter writer;
    ScriptFileWriter::Outcome outcome;
    writer.write(file, "long", FileStamp::of(file), [&](const ScriptFileWriter::Outcome& o) { outcome = o; });
    writer.finish(QString());
    EXPECT_TRUE(outcome.saved) << outcome.error;
    EXPECT_EQ(bytesOf(file), "long");

    // A dead copy of it (as a killed save leaves: made and recorded, its
    // lock let go) is removed by the next save.
    QTemporaryDir records;
    ScriptCopyRecords::setFolder(records.path());
    const QString stem = QString(117, QChar(0x00E9));  // cut where the ending fits
    const QString dead = folder.filePath(stem + QStringLiteral(".velorin-save-Dead01"));
    ASSERT_TRUE(ScriptFileWriter::isCopyName(QFileInfo(dead).fileName(), name));
    {
        QFile copy(dead);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write("left by a kill");
        copy.flush();
        ASSERT_TRUE(ScriptCopyRecords::record(copy.handle(), QFile::encodeName(QFileInfo(dead).fileName())).recorded);
    }
    writer.write(file, "again", FileStamp::of(file), {});
    writer.finish(QString());
    ScriptCopyRecords::setFolder(QString());
    EXPECT_FALSE(QFile::exists(dead));
    EXPECT_EQ(bytesOf(file), "again");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{name});
    EXPECT_EQ(QDir(records.path()).entryList(QDir::Files), QStringList()) << "its record went with it";
}

TEST(ScriptFileWriter, OnlyACopyRecordedByAWriteIsTakenForADeadOne)
{
    QTemporaryDir folder;
    QTemporaryDir records;
    ScriptCopyRecords::setFolder(records.path());
    const QString file = folder.filePath(QStringLiteral("t-velorin.vl5s"));
    const auto made = [&](const char* name, const QByteArray& bytes, bool recorded, bool old) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.flush();
        if (recorded) {
            EXPECT_TRUE(ScriptCopyRecords::record(f.handle(), name).recorded);
        }
        if (old) {
            EXPECT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        return path;
    };
    const struct {
        const char* name;
        QByteArray bytes;
        bool recorded;
        bool old;
        bool stays;
    } cases[] = {
        {"t-velorin.vl5s.velorin-save-abc123", "the user's own notes", false, false, true},
        {"t-velorin.vl5s.velorin-save-Empty1", QByteArray(), false, true, true},
        {"t-velorin.vl5s.velorin-save-Kill01", "a killed write's copy", true, false, false},
        {"t-velorin.vl5s.velorin-save-Kill02", QByteArray(), true, false, false},
    };
    QStringList paths;
    for (const auto& c : cases)
        paths << made(c.name, c.bytes, c.recorded, c.old);
    // A record of another name (a copy renamed since, its inode taken by
    // this file of the user's) marks nothing.
    const QString renamed = made("t-velorin.vl5s.velorin-save-Other1", "notes", false, false);
    {
        QFile f(renamed);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(ScriptCopyRecords::record(f.handle(), "t-velorin.vl5s.velorin-save-Gone99").recorded);
    }

    // A recorded copy whose write still lives (another copy of the program
    // saving, its lock held) stays too.
    const QString live = made("t-velorin.vl5s.velorin-save-Live42", "a save under way", true, false);
    QFile held(live);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(held.handle(), LOCK_EX), 0);

    ScriptFileWriter writer;
    ScriptFileWriter::Outcome outcome;
    writer.write(file, "saved", FileStamp::of(file), [&](const ScriptFileWriter::Outcome& o) { outcome = o; });
    writer.finish(QString());
    ScriptCopyRecords::setFolder(QString());
    EXPECT_TRUE(outcome.saved);
    EXPECT_EQ(bytesOf(file), "saved");
    EXPECT_EQ(bytesOf(live), "a save under way");
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(QFile::exists(paths[int(i)]), cases[i].stays) << cases[i].name;
        if (cases[i].stays) {
            EXPECT_EQ(bytesOf(paths[int(i)]), cases[i].bytes) << cases[i].name;
        }
    }
    EXPECT_EQ(bytesOf(renamed), "notes");
}

TEST(ScriptFileWriter, ASaveWhoseCopyCannotBeRecordedStillSaves)
{
    // The program's data folder cannot be made (a file stands where a folder
    // of its path would be, as for a data home that may not be written): the
    // save goes on all the same, and leaves nothing beside the script.
    QTemporaryDir folder;
    QTemporaryDir data;
    {
        QFile blocker(data.filePath(QStringLiteral("Velorin5")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    ScriptCopyRecords::setFolder(data.filePath(QStringLiteral("Velorin5/save-copies")));
    const QString file = folder.filePath(QStringLiteral("news.vl5s"));
    ScriptFileWriter writer;
    ScriptFileWriter::Outcome outcome;
    for (const char* text : {"first", "second"}) {
        writer.write(file, text, FileStamp::of(file), [&](const ScriptFileWriter::Outcome& o) { outcome = o; });
        writer.finish(QString());
        EXPECT_TRUE(outcome.saved) << outcome.error;
        EXPECT_EQ(bytesOf(file), text);
    }
    ScriptCopyRecords::setFolder(QString());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("news.vl5s")});
}

} // namespace
