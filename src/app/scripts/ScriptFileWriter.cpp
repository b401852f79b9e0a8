#include "app/scripts/ScriptFileWriter.h"

#include "app/scripts/ScriptLoad.h"
#include "platform/system/WorkPulse.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <new>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

// The writers that exist (GUI thread only).
std::vector<ScriptFileWriter*>& writers()
{
    static std::vector<ScriptFileWriter*> all;
    return all;
}

// Runs on the writer's thread. QSaveFile::commit renames the file into
// place even when its final flush failed part-way (a full disk, a
// file-size limit): the flush is checked first, and a failure discards the
// copy. Each step's system error is kept to name the cause.
ScriptFileWriter::Outcome writeFile(const QString& file, const std::string& bytes)
{
    ScriptFileWriter::Outcome outcome;
    try {
        QSaveFile out(file);
        errno = 0;
        bool saved = out.open(QIODevice::WriteOnly);
        constexpr size_t kPiece = size_t(4) << 20;
        for (size_t at = 0; saved && at < bytes.size(); at += kPiece) {
            const size_t n = std::min(kPiece, bytes.size() - at);
            saved = out.write(bytes.data() + at, qint64(n)) == qint64(n);
        }
        if (saved)
            saved = out.flush();
        saved = saved && out.error() == QFileDevice::NoError;
        if (!saved) {
            outcome.error = errno;
            out.cancelWriting();
            return outcome;
        }
        // The sync and the rename (QSaveFile links its copy into place).
        saved = out.commit();
        if (!saved) {
            outcome.error = errno;
            return outcome;
        }
        outcome.saved = true;
        outcome.stamp = FileStamp::of(file);
    } catch (const std::bad_alloc&) {
        outcome.saved = false;
        outcome.error = ENOMEM;
    }
    return outcome;
}

} // namespace

FileStamp FileStamp::of(const QString& file)
{
    FileStamp stamp;
    struct stat info {};
    if (file.isEmpty() || ::stat(QFile::encodeName(file).constData(), &info) != 0)
        return stamp;
    stamp.known = true;
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.inode = quint64(info.st_ino);
    stamp.device = quint64(info.st_dev);
    return stamp;
}

struct ScriptFileWriter::Job {
    QString file;
    std::string bytes;
    Done done;
    Outcome outcome;
    // Set by the writer's thread once the outcome is made.
    std::atomic<bool> ended{false};
    // finish waits for this job: the queued end leaves it to finish.
    bool awaited = false;
};

namespace {

std::function<void()>& writeBegins()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& writeEnds()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void ScriptFileWriter::setActivityHooks(std::function<void()> begins, std::function<void()> ends)
{
    writeBegins() = std::move(begins);
    writeEnds() = std::move(ends);
}

ScriptFileWriter::ScriptFileWriter() : m_context(std::make_unique<QObject>()) { writers().push_back(this); }

ScriptFileWriter::~ScriptFileWriter()
{
    std::erase(writers(), this);
    if (m_thread.joinable())
        m_thread.join();
    if (m_job && writeEnds())
        writeEnds()();
}

void ScriptFileWriter::write(const QString& file, std::string bytes, Done done)
{
    finish(QStringLiteral("Saving \u201C%1\u201D\u2026").arg(QFileInfo(file).fileName()));
    auto job = std::make_shared<Job>();
    job->file = file;
    job->bytes = std::move(bytes);
    job->done = std::move(done);
    m_job = job;
    if (writeBegins())
        writeBegins()();
    QObject* context = m_context.get();
    m_thread = std::thread([this, job, context] {
        job->outcome = writeFile(job->file, job->bytes);
        job->bytes = std::string();
        job->ended.store(true, std::memory_order_release);
        // The writer outlives this call: its destructor joins the thread
        // before the context goes, and a queued call to a context that went
        // is dropped.
        QMetaObject::invokeMethod(
            context,
            [this] {
                // Long work pumping the event loop now ends first: what the
                // end shows (a failure message) never comes inside it.
                if (WorkPulse::underWay())
                    WorkPulse::afterWork(m_context.get(), [this] { end(); });
                else
                    end();
            },
            Qt::QueuedConnection);
    });
}

void ScriptFileWriter::end()
{
    if (!m_job || !m_job->ended.load(std::memory_order_acquire) || m_job->awaited)
        return;
    if (m_thread.joinable())
        m_thread.join();
    const std::shared_ptr<Job> job = std::exchange(m_job, nullptr);
    if (job->done)
        job->done(job->outcome);
    if (writeEnds())
        writeEnds()();
}

void ScriptFileWriter::finish(const QString& label)
{
    const std::shared_ptr<Job> job = m_job;
    if (!job)
        return;
    if (!job->ended.load(std::memory_order_acquire)) {
        job->awaited = true;
        ScriptLoad wait(job->file);
        wait.setTitle(QStringLiteral("Saving"));
        const auto ended = [&job] { return job->ended.load(std::memory_order_acquire); };
        const ScriptLoad::Outcome waited = wait.run(
            [&] {
                while (!ended()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    WorkPulse::tick(WorkPulse::BigStep);
                }
            },
            false, label);
        // Refused (other long work is under way and pumps the loop below
        // this call): the rest of the write is waited for as it is.
        if (waited != ScriptLoad::Outcome::Done)
            while (!ended())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        wait.finish();
        job->awaited = false;
    }
    if (m_job == job)
        end();
}

void ScriptFileWriter::finishAll()
{
    for (ScriptFileWriter* writer : std::vector<ScriptFileWriter*>(writers()))
        if (std::find(writers().begin(), writers().end(), writer) != writers().end() && writer->m_job)
            writer->finish(QStringLiteral("Saving \u201C%1\u201D\u2026").arg(QFileInfo(writer->m_job->file).fileName()));
}

bool ScriptFileWriter::anyBusy()
{
    return std::any_of(writers().begin(), writers().end(), [](const ScriptFileWriter* w) { return w->busy(); });
}
