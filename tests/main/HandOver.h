#pragma once
// The receiving side of a second start as the program's main sets it up
// (SingleInstance listening in the test's runtime folder, its files going to
// Velorin::TakeFromAnotherStart), and the real program started a second
// time as a user starts it: it hands its arguments over and ends with 0.
// The test's own event loop answers the second start, so the tests wait for
// it by condition, never by blocking on the process.

#include "app/application/SingleInstance.h"
#include "app/application/Velorin.h"
#include "platform/system/WorkPulse.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

class HandOver {
public:
    explicit HandOver(Velorin& app)
    {
        listening = instance.start({}) == SingleInstance::Outcome::Listening;
        instance.takesDocuments = [&app] { return app.TakesHandOver(); };
        instance.holdsStarts = [&app] { return app.HoldsHandOver(); };
        Velorin::services().takesHandOverAgain = [this] { instance.answerHeldStarts(); };
        instance.openDocuments = [this, &app](const QStringList& files) {
            arrivals.push_back({files, WorkPulse::underWay()});
            app.TakeFromAnotherStart(files);
        };
    }
    ~HandOver()
    {
        Velorin::services().takesHandOverAgain = {};
        for (const auto& p : starts)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
    }
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    // Starts the real program with the arguments, from the folder (in the
    // environment given); it runs on while the caller's event loop answers it.
    QProcess& secondStart(const QStringList& arguments, const QString& folder,
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment);
        p->setWorkingDirectory(folder);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QStringLiteral(VELORIN_PROGRAM), arguments);
        starts.push_back(std::move(p));
        return *starts.back();
    }

    // Whether the start ended by itself with status 0 (the files handed
    // over), the event loop running meanwhile.
    static bool endedWithZero(QProcess& p, int ms = 60000)
    {
        (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, ms);
        return p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // A file of the bytes in the folder (where the second starts run).
    static QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // One hand-over as it reached the program, and whether long work was
    // under way then.
    struct Arrival {
        QStringList files;
        bool duringWork = false;
    };

    SingleInstance instance;
    bool listening = false;
    std::vector<Arrival> arrivals;
    std::vector<std::unique_ptr<QProcess>> starts;
};
