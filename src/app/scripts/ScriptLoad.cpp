#include "app/scripts/ScriptLoad.h"

#include "app/scripts/WorkBesideShow.h"

#include "platform/system/HeldClicks.h"
#include "platform/system/MemoryRoom.h"
#include "platform/system/RegularFile.h"
#include "platform/system/WorkPulse.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <new>
#include <utility>


namespace {

// The event loop runs at least this often while a load goes on; beside a
// show, often enough that its frames come on time (half a frame at 60 Hz).
// Between two passes the work gets at least as long as the last pass took.
constexpr qint64 kPumpEveryMs = 15;
constexpr qint64 kPumpBesideShowMs = 8;
// A bounded load asks for the memory left this often.
constexpr qint64 kMemoryEveryMs = 100;
constexpr int kSteps = 1000;

qint64 readSlice(QIODevice& file, char* into, qint64 most) { return file.read(into, most); }

// The first bytes of a file, which its bounds judge.
constexpr qsizetype kHeadBytes = 64 * 1024;

QByteArray firstBytes(const ScriptLoad::Slices& slices)
{
    QByteArray head;
    for (const QByteArray& slice : slices) {
        if (head.size() >= kHeadBytes)
            break;
        head += slice.first(std::min(slice.size(), kHeadBytes - head.size()));
    }
    return head;
}

QPointer<QProgressDialog>& shownWindow()
{
    static QPointer<QProgressDialog> window;
    return window;
}

struct LeftBytes {
    QString file;
    ScriptLoad::Slices slices;
};

LeftBytes& left()
{
    static LeftBytes l;
    return l;
}

// The load whose reading or work runs now (long work never nests: one at most).
ScriptLoad*& runningLoad()
{
    static ScriptLoad* load = nullptr;
    return load;
}

struct Running {
    explicit Running(ScriptLoad* load) : previous(std::exchange(runningLoad(), load)) {}
    ~Running() { runningLoad() = previous; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    ScriptLoad* previous;
};

} // namespace

ScriptLoad::SliceReader ScriptLoad::sliceReader = readSlice;
qint64 ScriptLoad::sliceBytes = ScriptLoad::kSliceBytes;
ScriptLoad::MemoryLeft ScriptLoad::memoryLeft = MemoryRoom::left;

void ScriptLoad::restoreDefaults()
{
    sliceReader = readSlice;
    sliceBytes = kSliceBytes;
    memoryLeft = MemoryRoom::left;
}

QString ScriptLoad::sizeWords(qint64 bytes)
{
    const auto inUnit = [bytes](int shift, const char* unit) {
        const double n = double(bytes) / double(qint64(1) << shift);
        // One decimal below ten units ("3.5 MB"), whole units above.
        const QString number = n < 10 && bytes % (qint64(1) << shift) != 0 ? QString::number(n, 'f', 1)
                                                                            : QString::number(qint64(n + 0.5));
        return number + QLatin1Char(' ') + QLatin1String(unit);
    };
    if (bytes >= qint64(1) << 30)
        return inUnit(30, "GB");
    if (bytes >= qint64(1) << 20)
        return inUnit(20, "MB");
    if (bytes >= qint64(1) << 10)
        return inUnit(10, "KB");
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString ScriptLoad::tooLarge(qint64 size) const
{
    if (m_bounds.maxBytes < 0 || size <= m_bounds.maxBytes)
        return {};
    return QStringLiteral("it is %1, larger than the %2 %3 may be")
        .arg(sizeWords(size), sizeWords(m_bounds.maxBytes), m_bounds.kind.isEmpty() ? QStringLiteral("a file") : m_bounds.kind);
}

void ScriptLoad::leave(const QString& file, Slices slices)
{
    left().slices.clear();
    left().file = file;
    left().slices = std::move(slices);
}

QProgressDialog* ScriptLoad::progressWindow() { return shownWindow().data(); }

void ScriptLoad::cancelUnderWay()
{
    if (ScriptLoad* load = runningLoad())
        load->m_cancelAsked = true;
}

ScriptLoad::ScriptLoad(const QString& file) : m_file(file)
{
    m_label = QStringLiteral("Opening \u201C%1\u201D\u2026").arg(QFileInfo(file).fileName());
    m_started.start();
}

ScriptLoad::~ScriptLoad()
{
    m_dialog.reset();
    // What a file's load read and built, when it was let go (a refusal, a
    // failure, a Cancel), lies in the heap's free pieces: they go back to
    // the system, so the program is no bigger for a load that ended.
    if (m_bounds.maxBytes >= 0)
        ::malloc_trim(0);
}

void ScriptLoad::finish() { m_dialog.reset(); }

ScriptLoad::Outcome ScriptLoad::refuse()
{
    m_error = QStringLiteral("other work is still under way; try again once it has finished");
    return Outcome::Failed;
}

bool ScriptLoad::showUp() { return WorkBesideShow::showUp(); }

bool ScriptLoad::directShowUp()
{
    bool up = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!WorkBesideShow::isWindowOfAShow(w))
            continue;
        if (const QWindow* window = w->windowHandle(); window && window->surfaceType() != QSurface::RasterSurface)
            return false;
        const QList<QWidget*> parts = w->findChildren<QWidget*>();
        if (std::any_of(parts.begin(), parts.end(), [](const QWidget* part) { return part->inherits("QOpenGLWidget"); }))
            return false;
        up = true;
    }
    return up;
}

bool ScriptLoad::pump(double done)
{
    // The work runs until the next pass is due, and at least as long as
    // the last pass took (one that draws a show's frame in software OpenGL
    // takes tens of milliseconds): a show's frames then wait no longer than
    // twice what a frame costs, and the work still has half the time.
    const qint64 every = m_besideShow ? kPumpBesideShowMs : kPumpEveryMs;
    if (m_sincePump.isValid() && m_sincePump.elapsed() < std::max(every - m_pumpTookMs, m_pumpTookMs))
        return !m_cancelled;
    QElapsedTimer pass;
    pass.start();
    if (!m_dialog && m_started.elapsed() >= kShowAfterMs) {
        // What the user clicked and typed meanwhile would reach the windows
        // the progress window blocks, and be dropped: a click on a button
        // that keeps its clicks (Prompt) is pressed after the work instead.
        // While a show is up, its windows keep their keys and clicks all
        // through the work (the operator's Space, speed and Escape): the
        // sweep leaves their input to them, and the progress window is
        // modal to the window the work came from only (WorkBesideShow.h).
        QWidget* over = WorkBesideShow::windowOver();
        HeldClicks::sweep(over ? std::function<bool(const QWidget*)>(WorkBesideShow::isWindowOfAShow) : nullptr);
        m_dialog = std::make_unique<QProgressDialog>(m_label, QString(), 0, kSteps, over);
        // Deleted with the window it stands over, should that go first.
        QObject::connect(m_dialog.get(), &QObject::destroyed, m_dialog.get(), [this] { (void)m_dialog.release(); });
        m_dialog->setWindowTitle(m_title);
        // Cancel never takes the keyboard: a key typed ahead into the text
        // being opened (Space, Return) would press it. A click presses it,
        // and Escape reaches the window (the dialog's own Cancel shortcut).
        auto* cancel = new QPushButton(QStringLiteral("Cancel"));
        cancel->setFocusPolicy(Qt::NoFocus);
        cancel->setAutoDefault(false);
        m_dialog->setCancelButton(cancel);
        // Nothing else is edited while the load goes on; the windows still paint.
        WorkBesideShow::setModality(m_dialog.get(), over);
        // And a click on Prompt while this window stands is pressed after
        // the work as well, where the window system hands it to a window
        // this one blocks.
        HeldClicks::holdUnder(m_dialog.get());
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->setMinimumWidth(360);
        // Work that cannot stop offers no Cancel (a click would only hide the window).
        if (!m_cancellable)
            m_dialog->setCancelButton(nullptr);
        // Escape is Cancel, also where the key reaches the dialog itself
        // (which would only hide the window).
        QObject::connect(m_dialog.get(), &QDialog::rejected, m_dialog.get(), &QProgressDialog::cancel);
        m_dialog->show();
        shownWindow() = m_dialog.get();
    }
    if (m_dialog) {
        if (m_dialog->labelText() != m_label)
            m_dialog->setLabelText(m_label);
        if (done < 0) {
            m_dialog->setRange(0, 0);  // busy: the share done is not known
        } else {
            m_dialog->setRange(0, kSteps);
            m_dialog->setValue(static_cast<int>(done * kSteps));
        }
    }
    // Before the progress window shows, no click or key reaches a window
    // in the middle of the load; once it shows, it holds them off itself.
    QCoreApplication::processEvents(m_dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    // A direct show's frame asked for by its timer in this pass is drawn in
    // it too, not a pass later. An OpenGL show asks for its next frame as
    // soon as one is presented: that one waits for the next pass, so that a
    // pass draws one frame, not two back to back.
    if (m_besideShow && m_showDrawnDirectly)
        QCoreApplication::sendPostedEvents();
    m_pumpTookMs = pass.elapsed();
    m_sincePump.start();
    if (m_cancellable && ((m_dialog && m_dialog->wasCanceled()) || m_cancelAsked))
        m_cancelled = true;
    if (!m_cancelled && m_cancellable && m_bounds.maxBytes >= 0 && memoryLeft &&
        (!m_memoryAsked.isValid() || m_memoryAsked.elapsed() >= kMemoryEveryMs)) {
        m_memoryAsked.start();
        // The load leaves the reserve; on a machine that had less than
        // twice that free when the load began, half of what was free then.
        const qint64 room = memoryLeft();
        if (m_roomAtStart < 0)
            m_roomAtStart = room;
        if (room >= 0 && room < std::min(kMemoryReserve, m_roomAtStart / 2))
            throw std::bad_alloc();
    }
    return !m_cancelled;
}

ScriptLoad::Outcome ScriptLoad::readSlices(Slices& slices)
{
    slices.clear();
    if (!m_file.isEmpty() && left().file == m_file) {
        slices = std::move(left().slices);
        leave(QString(), Slices());
        return Outcome::Done;
    }
    const WorkPulse::Work longWork;
    if (longWork.refused())
        return refuse();
    const Running running(this);
    m_besideShow = showUp();
    m_showDrawnDirectly = directShowUp();
    // Only a regular file is read (a pipe would wait here for a writer, a
    // device might never end), and what is read is what was checked.
    QFile file;
    RegularFile::Refusal refusal;
    if (!RegularFile::open(m_file, file, &refusal)) {
        m_error = refusal.of(QStringLiteral("it"));
        return Outcome::Failed;
    }
    m_cancellable = true;
    const qint64 size = file.size();
    if (const QString refused = tooLarge(size); !refused.isEmpty()) {
        m_error = refused;
        m_refusedByBounds = true;
        return Outcome::Failed;
    }
    try {
        qint64 have = 0;
        bool headJudged = !m_bounds.headCheck;
        // The first bytes, judged once a slice of them is read (or the file
        // ends): binary data is refused before more of it is read.
        const auto judgeHead = [&](QByteArrayView head) {
            headJudged = true;
            const QString reason = m_bounds.headCheck(head);
            if (!reason.isEmpty()) {
                m_error = QStringLiteral("it ") + reason;
                m_refusedByBounds = true;
            }
            return reason.isEmpty();
        };
        // The slice being read, and how much of it holds the file's bytes.
        QByteArray slice;
        qint64 filled = 0;
        for (;;) {
            if (slice.isEmpty()) {
                // Room for the rest of the file at its size, at most a
                // slice; past that size (the file grew while being read) a
                // slice's room, cut to what it got at the end.
                const qint64 room = std::max<qint64>(sliceBytes, 1);
                slice = QByteArray(have < size ? std::min(room, size - have) : room, Qt::Uninitialized);
                filled = 0;
            }
            const qint64 got = sliceReader(file, slice.data() + filled, slice.size() - filled);
            if (got < 0) {
                m_error = file.errorString();
                slices.clear();
                return Outcome::Failed;
            }
            if (got == 0)
                break;
            filled += got;
            have += got;
            if (const QString refused = tooLarge(have); !refused.isEmpty()) {
                // It grew past the bound while being read.
                m_error = refused;
                m_refusedByBounds = true;
                slices.clear();
                return Outcome::Failed;
            }
            if (filled == slice.size()) {
                slices.push_back(std::move(slice));
                slice = QByteArray();
                if (!headJudged && have >= kHeadBytes && !judgeHead(firstBytes(slices))) {
                    slices.clear();
                    return Outcome::Failed;
                }
            }
            if (!pump(size > 0 ? std::min(1.0, double(have) / double(size)) : -1)) {
                slices.clear();
                return Outcome::Cancelled;
            }
        }
        if (filled > 0) {
            slice.truncate(filled);
            slice.squeeze();
            slices.push_back(std::move(slice));
        }
        if (!headJudged && !judgeHead(firstBytes(slices))) {
            slices.clear();
            return Outcome::Failed;
        }
    } catch (const std::bad_alloc&) {
        slices.clear();
        return Outcome::OutOfMemory;
    }
    return Outcome::Done;
}

ScriptLoad::Outcome ScriptLoad::join(Slices& slices, QByteArray& bytes)
{
    bytes = QByteArray();
    try {
        qsizetype size = 0;
        for (const QByteArray& slice : slices)
            size += slice.size();
        // Room for the file exactly (growing would round it up).
        bytes.reserve(size);
        while (!slices.empty()) {
            bytes.append(slices.front());
            slices.pop_front();
            // A slice is a big step: a long file's copy lets the windows paint.
            WorkPulse::tick(WorkPulse::BigStep);
        }
    } catch (const std::bad_alloc&) {
        slices.clear();
        bytes = QByteArray();
        return Outcome::OutOfMemory;
    }
    return Outcome::Done;
}

ScriptLoad::Outcome ScriptLoad::readAll(QByteArray& bytes)
{
    bytes = QByteArray();
    Slices slices;
    const Outcome read = readSlices(slices);
    return read == Outcome::Done ? join(slices, bytes) : read;
}

std::function<void()> ScriptLoad::keepingFailure(std::function<void()> work, std::exception_ptr& failure)
{
    return [&failure, work = std::move(work)] {
        try {
            work();
        } catch (const WorkPulse::Cancelled&) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
    };
}

ScriptLoad::Outcome ScriptLoad::run(const std::function<void()>& work, bool cancellable, const QString& label)
{
    m_cancellable = cancellable;
    if (!label.isEmpty())
        m_label = label;
    if (m_dialog && !cancellable)
        m_dialog->setCancelButton(nullptr);
    const WorkPulse::Work longWork;
    if (longWork.refused())
        return refuse();
    const Running running(this);
    m_besideShow = showUp();
    m_showDrawnDirectly = directShowUp();
    WorkPulse::Scope scope(
        [this] {
            if ((!pump(-1) && m_cancellable) || (stillWanted && !stillWanted()))
                throw WorkPulse::Cancelled();
        },
        m_besideShow ? kPumpBesideShowMs : WorkPulse::Scope::kPeriodMs);
    try {
        work();
    } catch (const WorkPulse::Cancelled&) {
        return Outcome::Cancelled;
    } catch (const std::bad_alloc&) {
        return Outcome::OutOfMemory;
    } catch (const std::exception& e) {
        m_error = QString::fromUtf8(e.what());
        return Outcome::Failed;
    }
    return m_cancelled ? Outcome::Cancelled : Outcome::Done;
}
