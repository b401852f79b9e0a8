// Reading a file of the user's: only a regular file is read (also through a
// link), at once and at most the bound given; whatever else stands at the
// name is refused at once with its kind named, and left as it is.

#include "platform/system/RegularFile.h"

#include "common/NoFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString written(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(RegularFile, WhatIsNoFileIsRefusedWithItsKindAndLeftAlone)
{
    QTemporaryDir dir;
    for (const nofiles::NoFile& c : nofiles::all()) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("settings-%1").arg(&c - nofiles::all().data()));
        ASSERT_TRUE(c.make(path));
        const QString expected = QStringLiteral("is %1, not a regular file").arg(QLatin1String(c.kind));

        QFile file;
        RegularFile::Refusal refusal;
        EXPECT_FALSE(RegularFile::open(path, file, &refusal));
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(refusal.reason, expected);
        EXPECT_EQ(refusal.of(QStringLiteral("it")), QStringLiteral("it ") + expected);

        QByteArray bytes("left over");
        EXPECT_FALSE(RegularFile::read(path, 1 << 20, bytes, &refusal));
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_EQ(refusal.reason, expected);
        EXPECT_TRUE(c.still(path));
    }
}

TEST(RegularFile, ARegularFileIsReadAlsoThroughALinkAndAtMostItsBound)
{
    QTemporaryDir dir;
    const QString path = written(dir, "words.txt", "one\ntwo\n");
    const QString link = dir.filePath("kept-elsewhere");
    ASSERT_TRUE(QFile::link(path, link));
    for (const QString& name : {path, link}) {
        QByteArray bytes;
        RegularFile::Refusal refusal;
        EXPECT_TRUE(RegularFile::read(name, 8, bytes, &refusal)) << refusal.reason.toStdString();
        EXPECT_EQ(bytes, "one\ntwo\n");
        // One byte past the bound: refused, nothing of it kept.
        EXPECT_FALSE(RegularFile::read(name, 7, bytes, &refusal));
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_EQ(refusal.of("The file"), "The file is larger than 7 bytes");
    }
    // Opened, it reads as any file does.
    QFile file;
    ASSERT_TRUE(RegularFile::open(link, file));
    EXPECT_EQ(file.readAll(), "one\ntwo\n");

    // Nothing there, and an empty file.
    QByteArray bytes;
    RegularFile::Refusal refusal;
    EXPECT_FALSE(RegularFile::read(dir.filePath("missing"), 8, bytes, &refusal));
    EXPECT_EQ(refusal.kind, RegularFile::Kind::Missing);
    EXPECT_FALSE(refusal.afterSubject);
    EXPECT_TRUE(RegularFile::read(written(dir, "empty", {}), 0, bytes));
    EXPECT_TRUE(bytes.isEmpty());
}

TEST(RegularFile, KindsAtANameThroughLinksOrNot)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("zero");
    ASSERT_TRUE(nofiles::makeZeroLink(link));
    EXPECT_EQ(RegularFile::kindAt(link), RegularFile::Kind::Device);
    EXPECT_EQ(RegularFile::kindAt(link, false), RegularFile::Kind::Link);
    const QString dangling = dir.filePath("dangling");
    ASSERT_TRUE(QFile::link(dir.filePath("not-made-yet"), dangling));
    EXPECT_EQ(RegularFile::kindAt(dangling), RegularFile::Kind::Missing);
    EXPECT_EQ(RegularFile::kindAt(dangling, false), RegularFile::Kind::Link);
    EXPECT_EQ(RegularFile::kindWords(RegularFile::Kind::Link), "a symbolic link");
}

} // namespace
