// A load, a save or any other run of ScriptLoad asked for from the event loop
// of other long work (past the checks that keep such requests for its end)
// is refused: its work never runs, reading the file never starts, and it
// fails saying why, for its caller to tell; the work under way goes on to
// its end.

#include "app/scripts/ScriptLoad.h"
#include "platform/system/WorkPulse.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(ScriptLoadGate, ALoadAskedForInsideOtherLongWorkIsRefusedAndFailsSayingWhy)
{
    QTemporaryDir temp;
    const QString file = temp.filePath("text.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("words\n");
    }
    int readsAsked = 0;
    ScriptLoad::sliceReader = [&readsAsked](QIODevice& f, char* into, qint64 most) -> qint64 {
        ++readsAsked;
        return f.read(into, most);
    };
    struct Asked {
        ScriptLoad::Outcome outcome = ScriptLoad::Outcome::Done;
        QString error;
        bool workRan = false;
    };
    Asked run, read;
    bool asked = false;
    QObject context;
    // Asked from the outer work's event loop, as a timer asks.
    QTimer::singleShot(0, &context, [&] {
        ScriptLoad inner(file);
        run.outcome = inner.run([&] { run.workRan = true; }, true, QString());
        run.error = inner.errorString();
        ScriptLoad reader(file);
        ScriptLoad::Slices slices;
        read.outcome = reader.readSlices(slices);
        read.error = reader.errorString();
        read.workRan = !slices.empty();
        asked = true;
    });
    ScriptLoad outer{QString()};
    bool outerFinished = false;
    const ScriptLoad::Outcome outerOutcome = outer.run(
        [&] {
            QElapsedTimer waited;
            waited.start();
            while (!asked && waited.elapsed() < 10000) {
                QThread::msleep(5);
                WorkPulse::tick(WorkPulse::BigStep);
            }
            outerFinished = true;
        },
        false, QStringLiteral("Outer"));
    ScriptLoad::restoreDefaults();

    ASSERT_TRUE(asked) << "the outer work's event loop never ran";
    EXPECT_EQ(outerOutcome, ScriptLoad::Outcome::Done);
    EXPECT_TRUE(outerFinished);
    for (const Asked* a : {&run, &read}) {
        SCOPED_TRACE(a == &run ? "run" : "readSlices");
        EXPECT_EQ(a->outcome, ScriptLoad::Outcome::Failed);
        EXPECT_FALSE(a->workRan);
        EXPECT_TRUE(a->error.contains(QLatin1String("under way"))) << a->error.toStdString();
    }
    EXPECT_EQ(readsAsked, 0) << "the file was read inside other long work";

    // Outside long work the same load runs.
    ScriptLoad again(file);
    bool ranAgain = false;
    EXPECT_EQ(again.run([&] { ranAgain = true; }, true, QString()), ScriptLoad::Outcome::Done);
    EXPECT_TRUE(ranAgain);
}

} // namespace
