#include "app/scripts/ScriptFileWriter.h"

#include "app/scripts/ScriptCopyRecords.h"
#include "app/scripts/ScriptLoad.h"
#include "platform/system/LinkChain.h"
#include "platform/system/WorkPulse.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The writers that exist (GUI thread only).
std::vector<ScriptFileWriter*>& writers()
{
    static std::vector<ScriptFileWriter*> all;
    return all;
}

// The ending of a write's copy after the file's name: ".velorin-save-" and six
// letters or digits.
const QString kCopyMark = QStringLiteral(".velorin-save-");
constexpr int kCopyLetters = 6;

// The start of a copy's name: the file's name, cut (at a character's
// start) where a long one would leave no room for the copy's ending in the
// longest name a folder holds.
QString copyStem(const QString& fileName)
{
    constexpr qsizetype kMostNameBytes = 255;
    const qsizetype room = kMostNameBytes - QFile::encodeName(kCopyMark).size() - kCopyLetters;
    QByteArray bytes = QFile::encodeName(fileName);
    if (bytes.size() <= room)
        return fileName;
    bytes.truncate(room);
    while (!bytes.isEmpty() && (static_cast<unsigned char>(bytes.back()) & 0xC0) == 0x80)
        bytes.chop(1);  // the rest of a character cut short
    if (!bytes.isEmpty() && static_cast<unsigned char>(bytes.back()) >= 0xC0)
        bytes.chop(1);  // its first byte
    return QFile::decodeName(bytes);
}

// The system's error number of a call that failed, never 0.
int lastError() { return errno != 0 ? errno : EIO; }

// Whether the file (as stat gave it, in its folder) may be replaced: the
// user may write it, and someone may (a file nobody may write was made
// read-only on purpose, and stays so also for a user the system lets write
// anything). errno tells why not.
bool mayReplace(int folder, const QByteArray& name, const struct stat& info)
{
    if (::faccessat(folder, name.constData(), W_OK, AT_EACCESS) != 0)
        return false;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

// Calls found with each copy of an earlier write to the name that died,
// open as fd and locked (its stat in info): each one this program recorded
// as a write's copy (never a file of the user's that only has such a name),
// that no write holds, a regular file of the user's. The lock goes once
// found returns.
void forEachDeadCopy(int folder, const QString& fileName,
                     const std::function<void(const char* name, int fd, const struct stat& info)>& found)
{
    const int listed = ::dup(folder);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (dir == nullptr) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    const uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!ScriptFileWriter::isCopyName(name, fileName))
            continue;
        const int fd = ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat info {};
        struct stat named {};
        const QByteArray bytes(entry->d_name);
        // A write records its copy only once it holds the copy's lock: a
        // recorded copy whose lock is free is one whose write ended.
        const bool dead = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == user &&
                          ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ScriptCopyRecords::isRecorded(info, bytes) &&
                          ::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                          named.st_ino == info.st_ino && named.st_dev == info.st_dev;
        if (dead)
            found(entry->d_name, fd, info);
        ::close(fd);
    }
    ::closedir(dir);
}

// Removes the copies of earlier writes to the name that died.
void removeDeadCopies(int folder, const QString& fileName)
{
    forEachDeadCopy(folder, fileName, [folder](const char* name, int, const struct stat& info) {
        if (::unlinkat(folder, name, 0) != 0)
            return;
        ScriptCopyRecords::Key key;
        key.device = info.st_dev;
        key.inode = info.st_ino;
        key.recorded = true;
        ScriptCopyRecords::forget(key);
    });
}

// Makes a new copy beside the file (named target, in the folder named
// folderName), locked and recorded (key); -1 with errno on failure.
int makeCopy(int folder, const QByteArray& folderName, const QString& fileName, const QByteArray& target, mode_t mode,
             QByteArray& copyName, ScriptCopyRecords::Key& key)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = QFile::encodeName(copyStem(fileName) + kCopyMark);
        for (int i = 0; i < kCopyLetters; ++i)
            name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // Locked at once: from now on no other write takes it for a dead
        // one. Only a locked copy is recorded (one whose lock the file
        // system refuses is never taken for a dead write's).
        int locked = -1;
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (locked == 0)
            key = ScriptCopyRecords::record(fd, name, folderName, target);
        copyName = name;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeWhole(int fd, const std::string& bytes)
{
    constexpr size_t kPiece = size_t(4) << 20;
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + at, std::min(kPiece, bytes.size() - at));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        at += size_t(n);
    }
    return true;
}

// Runs on the writer's thread: the copy is written, synced, checked against
// the file the save found, and renamed over it. Each step's system error is
// kept to name the cause; a failure removes the copy.
ScriptFileWriter::Outcome writeFile(const QString& file, const std::string& bytes, const FileStamp& found)
{
    ScriptFileWriter::Outcome outcome;
    // Where the write goes: the name itself, or the end of its chain of
    // links as the save found it (every link stays).
    const QString target = found.atName            ? QFileInfo(file).absoluteFilePath()
                           : found.target.isEmpty() ? LinkChain::endOf(file)
                                                    : found.target;
    if (target.isEmpty()) {
        outcome.error = ELOOP;  // a loop of links, or a chain longer than the system follows
        return outcome;
    }
    const QFileInfo targetInfo(target);
    const QByteArray folderName = QFile::encodeName(targetInfo.absolutePath());
    const QString fileName = targetInfo.fileName();
    const QByteArray name = QFile::encodeName(fileName);
    // A link at the name that the write replaces is no file to keep.
    const int statFlags = found.atName ? AT_SYMLINK_NOFOLLOW : 0;
    errno = 0;
    const int folder = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        outcome.error = lastError();
        return outcome;
    }
    removeDeadCopies(folder, fileName);
    // A file that is there keeps its permissions, and one that may not be
    // written is not replaced.
    struct stat existing {};
    const bool exists = ::fstatat(folder, name.constData(), &existing, statFlags) == 0 && !S_ISLNK(existing.st_mode);
    if (exists && !mayReplace(folder, name, existing)) {
        outcome.error = lastError();
        ::close(folder);
        return outcome;
    }
    // A new file gets the permissions the user's umask gives; the copy of
    // one that exists is the user's alone until it has that file's.
    QByteArray copy;
    ScriptCopyRecords::Key record;
    const int fd = makeCopy(folder, folderName, fileName, QFile::encodeName(target), exists ? 0600 : 0666, copy, record);
    if (fd < 0) {
        outcome.error = lastError();
        ::close(folder);
        return outcome;
    }
    const auto dropCopy = [&] {
        ::unlinkat(folder, copy.constData(), 0);
        ScriptCopyRecords::forget(record);
        ::close(fd);
        ::close(folder);
        return outcome;
    };
    const auto fail = [&] {
        outcome.error = lastError();
        return dropCopy();
    };
    if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0)
        return fail();
    if (!writeWhole(fd, bytes) || ::fdatasync(fd) != 0)
        return fail();
    // The sync may have taken long: what stands at the name is judged
    // again. It must still be the file found, reached the same way (no link
    // put in its place or on its way meanwhile) ...
    const FileStamp now = found.again(file);
    if (!(now == found)) {
        outcome.replacedMeanwhile = true;
        outcome.stamp = now;
        return dropCopy();
    }
    // ... and still one that may be replaced (not made read-only meanwhile),
    // whose permissions the new file takes as they are now.
    struct stat current {};
    if (::fstatat(folder, name.constData(), &current, statFlags) == 0 && !S_ISLNK(current.st_mode)) {
        if (!mayReplace(folder, name, current))
            return fail();
        if ((!exists || (current.st_mode & 07777) != (existing.st_mode & 07777)) &&
            ::fchmod(fd, current.st_mode & 07777) != 0)
            return fail();
    }
    const QByteArray copyPath = folderName + '/' + copy;
    const QByteArray targetPath = QFile::encodeName(target);
    if (::rename(copyPath.constData(), targetPath.constData()) != 0)
        return fail();
    ScriptCopyRecords::forget(record);
    // The lock goes with the copy's name.
    ::close(fd);
    ::close(folder);
    outcome.saved = true;
    outcome.stamp = FileStamp::of(file);
    return outcome;
}

} // namespace

QStringList ScriptFileWriter::leftCopies(const QString& file)
{
    const QString target = LinkChain::endOf(file);
    if (target.isEmpty())
        return {};
    const QFileInfo targetInfo(target);
    const int folder =
        ::open(QFile::encodeName(targetInfo.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return {};
    struct stat script {};
    const bool scriptThere = ::stat(QFile::encodeName(target).constData(), &script) == 0;
    const auto nsOf = [](const struct timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    std::vector<std::pair<qint64, QString>> found;
    forEachDeadCopy(folder, targetInfo.fileName(), [&](const char* name, int, const struct stat& info) {
        // A copy that holds nothing (the system lost what the write had put
        // in it) or is older than the file has no newer text to give.
        if (info.st_size == 0 || (scriptThere && nsOf(info.st_mtim) < nsOf(script.st_mtim)))
            return;
        found.emplace_back(nsOf(info.st_mtim), targetInfo.absolutePath() + QLatin1Char('/') + QFile::decodeName(name));
    });
    ::close(folder);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList copies;
    for (const auto& [when, copy] : found)
        copies << copy;
    return copies;
}

bool ScriptFileWriter::isCopyName(const QString& copy, const QString& fileName)
{
    const QString stem = copyStem(fileName);
    if (copy.size() != stem.size() + kCopyMark.size() + kCopyLetters || !copy.startsWith(stem) ||
        QStringView(copy).sliced(stem.size(), kCopyMark.size()) != kCopyMark)
        return false;
    const QStringView letters = QStringView(copy).last(kCopyLetters);
    return std::all_of(letters.begin(), letters.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    });
}

namespace {

FileStamp stampOf(const QByteArray& path, bool followLinks)
{
    FileStamp stamp;
    struct stat info {};
    if ((followLinks ? ::stat(path.constData(), &info) : ::lstat(path.constData(), &info)) != 0)
        return stamp;
    stamp.known = true;
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.inode = quint64(info.st_ino);
    stamp.device = quint64(info.st_dev);
    return stamp;
}

} // namespace

FileStamp FileStamp::of(const QString& file)
{
    const QString end = LinkChain::endOf(file);
    if (end.isEmpty())
        return FileStamp();
    FileStamp stamp = stampOf(QFile::encodeName(end), true);
    stamp.target = end;
    return stamp;
}

FileStamp FileStamp::ofName(const QString& file)
{
    if (file.isEmpty())
        return FileStamp();
    const QString name = QFileInfo(file).absoluteFilePath();
    FileStamp stamp = stampOf(QFile::encodeName(name), false);
    stamp.target = name;
    stamp.atName = true;
    return stamp;
}

struct ScriptFileWriter::Job {
    QString file;
    std::string bytes;
    FileStamp found;
    Done done;
    Outcome outcome;
    // Set by the writer's thread once the outcome is made (under the
    // mutex, which the condition tells).
    std::atomic<bool> ended{false};
    std::mutex mutex;
    std::condition_variable endedNow;
    // finish waits for this job: the queued end leaves it to finish.
    bool awaited = false;

    // Waits at most the time for the write to end; whether it has.
    bool waitEnded(std::chrono::milliseconds most)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return endedNow.wait_for(lock, most, [this] { return ended.load(std::memory_order_acquire); });
    }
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

void ScriptFileWriter::write(const QString& file, std::string bytes, const FileStamp& found, Done done)
{
    // The write under way ends first; its end may start another write (a
    // save asked for again), which ends too: one thread at a time.
    while (m_job)
        finish(QStringLiteral("Saving \u201C%1\u201D\u2026").arg(QFileInfo(m_job->file).fileName()));
    if (m_thread.joinable())
        m_thread.join();
    auto job = std::make_shared<Job>();
    job->file = file;
    job->bytes = std::move(bytes);
    job->found = found;
    job->done = std::move(done);
    m_job = job;
    if (writeBegins())
        writeBegins()();
    QObject* context = m_context.get();
    m_thread = std::thread([this, job, context] {
        try {
            job->outcome = writeFile(job->file, job->bytes, job->found);
        } catch (const std::bad_alloc&) {
            job->outcome = Outcome{};
            job->outcome.error = ENOMEM;
        }
        job->bytes = std::string();
        {
            const std::lock_guard<std::mutex> lock(job->mutex);
            job->ended.store(true, std::memory_order_release);
        }
        job->endedNow.notify_all();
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
        // Each pause ends with the write or after this long, and the windows
        // paint between pauses.
        constexpr std::chrono::milliseconds kPause{15};
        const ScriptLoad::Outcome waited = wait.run(
            [&] {
                while (!job->waitEnded(kPause))
                    WorkPulse::tick(WorkPulse::BigStep);
            },
            false, label);
        // Refused: other long work is under way and pumps the loop below
        // this call. The rest of the write is waited for in the same
        // pauses, the windows painting between them as that work's own
        // pauses let them (no key or click reaches a window meanwhile).
        if (waited != ScriptLoad::Outcome::Done)
            while (!job->waitEnded(kPause))
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        wait.finish();
    }
    // Also when an outer finish of the same write waits in the event loop
    // below this call: the write has ended, and this call ends it.
    job->awaited = false;
    if (m_job == job)
        end();
}

void ScriptFileWriter::finishAll()
{
    // A write's end may start another of the same writer (the user chose to
    // overwrite a file replaced meanwhile): that one is finished too.
    for (ScriptFileWriter* writer : std::vector<ScriptFileWriter*>(writers()))
        while (std::find(writers().begin(), writers().end(), writer) != writers().end() && writer->m_job)
            writer->finish(QStringLiteral("Saving \u201C%1\u201D\u2026").arg(QFileInfo(writer->m_job->file).fileName()));
}

bool ScriptFileWriter::anyBusy()
{
    return std::any_of(writers().begin(), writers().end(), [](const ScriptFileWriter* w) { return w->busy(); });
}
