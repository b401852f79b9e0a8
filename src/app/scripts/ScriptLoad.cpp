#include "app/scripts/ScriptLoad.h"

#include "platform/WorkPulse.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QWidget>

#include <exception>
#include <new>

namespace {

// The event loop runs at least this often while a load goes on.
constexpr qint64 kPumpEveryMs = 15;
constexpr int kSteps = 1000;

qint64 readSlice(QIODevice& file, char* into, qint64 most) { return file.read(into, most); }

QPointer<QProgressDialog>& shownWindow()
{
    static QPointer<QProgressDialog> window;
    return window;
}

// While a load goes on, the window system's requests to close a window wait:
// the window may be the one the text goes into. (Once the progress window
// shows, being modal, it holds them off itself.)
class CloseHold : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && event->spontaneous() && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow()) {
            event->ignore();
            return true;
        }
        return false;
    }
};

struct LeftBytes {
    QString file;
    QByteArray bytes;
};

LeftBytes& left()
{
    static LeftBytes l;
    return l;
}

} // namespace

ScriptLoad::SliceReader ScriptLoad::sliceReader = readSlice;

void ScriptLoad::restoreDefaults() { sliceReader = readSlice; }

void ScriptLoad::leave(const QString& file, QByteArray bytes)
{
    left().bytes = QByteArray();
    left().file = file;
    left().bytes = std::move(bytes);
}

QProgressDialog* ScriptLoad::progressWindow() { return shownWindow().data(); }

ScriptLoad::ScriptLoad(const QString& file) : m_file(file)
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        m_closeHold = std::make_unique<CloseHold>();
        app->installEventFilter(m_closeHold.get());
    }
    m_label = QStringLiteral("Opening \u201C%1\u201D\u2026").arg(QFileInfo(file).fileName());
    m_started.start();
}

ScriptLoad::~ScriptLoad() = default;

bool ScriptLoad::pump(double done)
{
    if (m_lastPump.isValid() && m_lastPump.elapsed() < kPumpEveryMs)
        return !m_cancelled;
    m_lastPump.start();
    if (!m_dialog && m_started.elapsed() >= kShowAfterMs) {
        m_dialog = std::make_unique<QProgressDialog>(m_label, QStringLiteral("Cancel"), 0, kSteps);
        m_dialog->setWindowTitle(m_title);
        // Nothing else is edited while the load goes on; the windows still paint.
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->setMinimumWidth(360);
        // Work that cannot stop offers no Cancel (a click would only hide the window).
        if (!m_cancellable)
            m_dialog->setCancelButton(nullptr);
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
    if (m_cancellable && m_dialog && m_dialog->wasCanceled())
        m_cancelled = true;
    return !m_cancelled;
}

ScriptLoad::Outcome ScriptLoad::readAll(QByteArray& bytes)
{
    bytes.clear();
    if (!m_file.isEmpty() && left().file == m_file) {
        bytes = std::move(left().bytes);
        leave(QString(), QByteArray());
        return Outcome::Done;
    }
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return Outcome::Failed;
    }
    m_cancellable = true;
    try {
        const qint64 size = file.size();
        // Room for the file exactly (a resize would round it up to a power
        // of two).
        bytes = QByteArray(size, Qt::Uninitialized);
        qint64 have = 0;
        // At the size the file had, a small read tells whether it grew while
        // being read: the buffer grows only then.
        char probe[4096];
        for (;;) {
            const bool atSize = have == bytes.size();
            const qint64 got = atSize ? sliceReader(file, probe, qint64(sizeof probe))
                                      : sliceReader(file, bytes.data() + have, std::min(kSliceBytes, bytes.size() - have));
            if (got > 0 && atSize)
                bytes.append(probe, got);
            if (got < 0) {
                m_error = file.errorString();
                bytes = QByteArray();
                return Outcome::Failed;
            }
            if (got == 0)
                break;
            have += got;
            if (!pump(size > 0 ? std::min(1.0, double(have) / double(size)) : -1)) {
                bytes = QByteArray();
                return Outcome::Cancelled;
            }
        }
        bytes.resize(have);
    } catch (const std::bad_alloc&) {
        bytes = QByteArray();
        return Outcome::OutOfMemory;
    }
    return Outcome::Done;
}

ScriptLoad::Outcome ScriptLoad::run(const std::function<void()>& work, bool cancellable, const QString& label)
{
    m_cancellable = cancellable;
    if (!label.isEmpty())
        m_label = label;
    if (m_dialog && !cancellable)
        m_dialog->setCancelButton(nullptr);
    WorkPulse::Scope scope([this] {
        if ((!pump(-1) && m_cancellable) || (stillWanted && !stillWanted()))
            throw WorkPulse::Cancelled();
    });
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
