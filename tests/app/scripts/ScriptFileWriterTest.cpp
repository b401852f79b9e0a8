// The writer of a script's file: a write asked for from the end of another
// (a save started again once the first ended) never meets a thread still
// running, each write's file is whole, and its copies are named so that
// only they are ever taken for a copy of the file.

#include "app/scripts/ScriptFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

} // namespace
