// A file's load judged by its bounds: a file over its size is refused before
// a byte of it is read, binary data once its first bytes are, and a load
// whose memory runs short stops as out of memory, letting go of what it read.

#include "app/scripts/ScriptLoad.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// ScriptLoad's settings are static, so the destructor undoes what the constructor changed; in
// between, read counts the bytes taken from a file.
class ScriptLoadBounds : public ::testing::Test {
protected:
    ScriptLoadBounds()
    {
        ScriptLoad::sliceBytes = 4096;
        ScriptLoad::sliceReader = [this](QIODevice& file, char* into, qint64 most) {
            const qint64 n = file.read(into, most);
            // QIODevice::read gives -1 on an error, which must not lower the count.
            read += std::max<qint64>(n, 0);
            return n;
        };
    }
    ~ScriptLoadBounds() override { ScriptLoad::restoreDefaults(); }

    QString fileOf(const QByteArray& bytes)
    {
        // The folder lasts for the whole test, so the counter gives each case a file of its own:
        // file-1, file-2 and so on.
        const QString path = folder.filePath(QStringLiteral("file-%1").arg(++made));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static ScriptLoad::Bounds bounds(qint64 most)
    {
        // The check returns an empty string to accept the file; otherwise its words follow "it "
        // in the error, as in "it holds binary data".
        return {most, QStringLiteral("a text file"), [](QByteArrayView head) {
                    return head.contains('\0') ? QStringLiteral("holds binary data") : QString();
                }};
    }

    QTemporaryDir folder;
    int made = 0;
    qint64 read = 0;
};

TEST_F(ScriptLoadBounds, ASizeOverTheBoundAndBinaryDataAreRefusedBeforeTheFileIsRead)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 most;
        ScriptLoad::Outcome outcome;
        const char* error;
        // An upper limit, not an exact count: for the long binary file 65536 + 4096 = 69632 of its
        // 204800 bytes.
        qint64 mostRead;
    };
    const QByteArray text(200 * 1024, 'a');
    QByteArray binary(200 * 1024, 'a');
    binary[10] = '\0';
    // One byte over, the bound is 204799 bytes, also worded as 200 KB, hence the same figure twice
    // in that message. The short binary text needs its length given, as the NUL would otherwise
    // end it after "ab".
    const Case cases[] = {
        {"text within its bound", text, qint64(text.size()), ScriptLoad::Outcome::Done, "", qint64(text.size())},
        {"text one byte over", text, qint64(text.size()) - 1, ScriptLoad::Outcome::Failed,
         "it is 200 KB, larger than the 200 KB a text file may be", 0},
        {"text twice its bound", text, 100 * 1024, ScriptLoad::Outcome::Failed,
         "it is 200 KB, larger than the 100 KB a text file may be", 0},
        {"binary data", binary, qint64(1) << 30, ScriptLoad::Outcome::Failed, "it holds binary data", 64 * 1024 + 4096},
        {"binary data in a short file", QByteArray("ab\0c", 4), 100, ScriptLoad::Outcome::Failed, "it holds binary data", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        read = 0;
        ScriptLoad load(fileOf(c.bytes));
        load.setBounds(bounds(c.most));
        ScriptLoad::Slices slices;
        EXPECT_EQ(load.readSlices(slices), c.outcome);
        EXPECT_EQ(load.errorString(), QString::fromUtf8(c.error));
        EXPECT_LE(read, c.mostRead);
        EXPECT_EQ(slices.empty(), c.outcome != ScriptLoad::Outcome::Done);
    }
}

TEST_F(ScriptLoadBounds, ALoadStopsOnceTheMemoryLeftFallsBelowWhatItMustLeave)
{
    constexpr qint64 kReserve = ScriptLoad::kMemoryReserve;
    struct Case {
        const char* name;
        // The first answer, then each later one. The cases fit a limit at the smaller of the
        // reserve and half the first answer: from 4 reserves it is 1 reserve, which itself still
        // passes; from 1 it is half a reserve.
        qint64 atStart, then;
        ScriptLoad::Outcome outcome;
    };
    const Case cases[] = {
        {"plenty, then under the reserve", 4 * kReserve, kReserve - 1, ScriptLoad::Outcome::OutOfMemory},
        {"plenty, then the reserve", 4 * kReserve, kReserve, ScriptLoad::Outcome::Done},
        {"little, then under half of it", kReserve, kReserve / 2 - 1, ScriptLoad::Outcome::OutOfMemory},
        {"little all along", kReserve / 4, kReserve / 4, ScriptLoad::Outcome::Done},
        {"not known", -1, -1, ScriptLoad::Outcome::Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        ScriptLoad::memoryLeft = [&] { return asked++ == 0 ? c.atStart : c.then; };
        // 200 KB in slices of 4096 bytes take 50 reads, so the 5 ms pause in the reader makes a
        // full load last at least 250 ms.
        ScriptLoad load(fileOf(QByteArray(200 * 1024, 'a')));
        load.setBounds(bounds(qint64(1) << 30));
        ScriptLoad::Slices slices;
        // The memory is asked again after a while: the reading is slowed.
        ScriptLoad::sliceReader = [](QIODevice& file, char* into, qint64 most) {
            QThread::msleep(5);
            return file.read(into, most);
        };
        const ScriptLoad::Outcome outcome = load.readSlices(slices);
        EXPECT_EQ(outcome, c.outcome);
        // Shows that the second answer was reached; without it the cases expecting Done could pass
        // on the first alone.
        EXPECT_GE(asked, 2);
        EXPECT_EQ(slices.empty(), outcome != ScriptLoad::Outcome::Done);
    }
    // A load without bounds (a copy for the prompter) is not stopped.
    ScriptLoad::memoryLeft = [] { return qint64(0); };
    ScriptLoad load(fileOf("short"));
    ScriptLoad::Slices slices;
    EXPECT_EQ(load.readSlices(slices), ScriptLoad::Outcome::Done);
}

TEST(ScriptLoadWords, SizesInWords)
{
    // 10 is widened to qint64 before its shift by 30, which would overflow an int. The last case,
    // one byte over 12 GB, shows that so small an excess leaves the words unchanged.
    const std::pair<qint64, const char*> cases[] = {
        {812, "812 bytes"},         {64 * 1024, "64 KB"},         {qint64(3.5 * 1048576), "3.5 MB"},
        {256 << 20, "256 MB"},      {qint64(1) << 30, "1 GB"},    {qint64(10) << 30, "10 GB"},
        {(qint64(12) << 30) + 1, "12 GB"},
    };
    for (const auto& [bytes, words] : cases)
        EXPECT_EQ(ScriptLoad::sizeWords(bytes), QString::fromLatin1(words)) << bytes;
}

} // namespace
