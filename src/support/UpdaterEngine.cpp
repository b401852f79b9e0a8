#include "support/UpdaterEngine.h"

#include "app/application/QuitSignals.h"
#include "app/application/Velorin.h"
#include "app/settings/SettingsFileLock.h"
#include "app/settings/ZRB_Preferences.h"
#include "platform/system/RegularFile.h"
#include "support/UpdateHTTPSocket.h"
#include "support/UpdateWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>

#include <utility>

#ifndef VELORIN_UPDATE_HOST
#define VELORIN_UPDATE_HOST "updates.velorin.app"
#endif

Q_LOGGING_CATEGORY(lcUpdater, "velorin.updater")

namespace {

// Runs the work at once, or at the end of a show on air; of the work of one
// key the newest waits, alone.
void afterShow(const QString& key, std::function<void()> work)
{
    if (Velorin* app = App())
        app->AfterShow(app, std::move(work), key);
    else
        work();
}

// QSettings' own: a lock held longer counts as stale.
constexpr int kStoredValuesStaleLockMs = 30000;

} // namespace

UpdaterEngine::UpdaterEngine()
{
    storedValuesPath = QFileInfo(ZRB_Preferences::SettingsFilePath()).absolutePath() +
                       QStringLiteral("/com.mirovane.velorin.updates.ini");
    shortVersion = QCoreApplication::applicationVersion();
    // What the check has to say waits for a show's end: an answer that
    // comes while a script is prompted never covers the show or takes its
    // keys.
    showMessage = [](const QString& message) {
        afterShow(QStringLiteral("the update check's message"), [message] {
            QMessageBox box;
            box.setText(message);
            box.setStandardButtons(QMessageBox::Ok);
            box.exec();
        });
    };
    offerUpdate = [](const UpdateOffer& offer) {
        afterShow(QStringLiteral("the update check's offer"), [offer] { UpdateWindow::shared()->Init(offer); });
    };
}

UpdaterEngine::~UpdaterEngine() { waitForStoredValues(); }

UpdaterEngine& UpdaterEngine::shared()
{
    static UpdaterEngine engine;
    // Its network objects go before the application object does.
    static const bool releasedAtExit = [] {
        qAddPostRoutine([] {
            UpdaterEngine::shared().lookup.reset();
            UpdaterEngine::shared().updatesocket.reset();
            // Its writer thread too, with the last values written.
            UpdaterEngine::shared().waitForStoredValues();
            UpdaterEngine::shared().storedValuesWriter.reset();
        });
        return true;
    }();
    Q_UNUSED(releasedAtExit);
    return engine;
}

QString UpdaterEngine::FeedURL()
{
    const std::string fallback = "https://" VELORIN_UPDATE_HOST "/downloads/velorin5/appcast.xml";
    return QString::fromStdString(ZRB_Preferences::StringValue("UpdateFeedURL", fallback));
}

// ---- Stored values

namespace {

// Why the stored values' file is none QSettings may read (it is a FIFO, a
// folder, a device, a socket, or a link to one), or empty: a regular file,
// or none yet. Read in full by QSettings, so bounded too.
QString notAFileOfValues(const QString& path)
{
    constexpr qint64 kMostBytes = qint64(1) << 20;
    const RegularFile::Kind kind = RegularFile::kindAt(path);
    const QString name = QDir::toNativeSeparators(path);
    if (kind == RegularFile::Kind::Missing)
        return {};
    if (kind != RegularFile::Kind::Regular)
        return QStringLiteral("%1 is %2, not a regular file.").arg(name, RegularFile::kindWords(kind));
    if (QFileInfo(path).size() > kMostBytes)
        return QStringLiteral("%1 is larger than the update check's values are (1 MB).").arg(name);
    return {};
}

} // namespace

UpdaterEngine::StoredValues& UpdaterEngine::valuesOf(const QString& path) const
{
    const auto known = storedValues.find(path);
    if (known != storedValues.end())
        return known->second;
    StoredValues& values = storedValues[path];
    // QSettings reads the file by name: only a regular file (a FIFO there
    // would hold its read, and the window, for ever; a link to a device
    // would never end it). Anything else holds no values.
    if (const QString notRead = notAFileOfValues(path); !notRead.isEmpty()) {
        qCWarning(lcUpdater).noquote() << notRead;
        return values;
    }
    const QSettings store(path, QSettings::IniFormat);
    for (const QString& key : store.allKeys())
        if (const QVariant value = store.value(key); value.typeId() == QMetaType::QString)
            values[key] = value.toString();
    return values;
}

QString UpdaterEngine::LoadPrefValue(const QString& key) const
{
    const StoredValues& values = valuesOf(storedValuesPath);
    const auto value = values.find(key);
    return value == values.end() ? QString() : value->second;
}

void UpdaterEngine::SavePrefValue(const QString& key, const QString& value)
{
    valuesOf(storedValuesPath)[key] = value;
    // QSettings::sync waits for the file to reach the disk, which on a busy
    // disk takes seconds: never on the GUI thread for a value nobody saved.
    if (!storedValuesWriter) {
        storedValuesWriter = std::make_unique<QThreadPool>();
        storedValuesWriter->setMaxThreadCount(1);
    }
    ++*pendingWrites;
    const int signalsBefore = QuitSignals::received();
    storedValuesWriter->start([path = storedValuesPath, key, value, pending = pendingWrites, signalsBefore] {
        // QSettings waits for its lock file without end, and the program
        // waits for this write at exit: a lock that can never be taken (a
        // folder at its name, a dead copy's lock that cannot be removed)
        // would keep it from ending. Its lock is tried here first, with a
        // wait that ends, at once when a quit signal arrives after the value
        // was set (the quit waits for this write: the session ends, or the
        // user means it); a copy that takes it in between writes one file
        // and lets it go.
        SettingsFileLock lock(path + QStringLiteral(".lock"), kStoredValuesStaleLockMs);
        bool told = false;
        const SettingsFileLock::Outcome locked = lock.take(SettingsFileLock::kWaitMs, [&] {
            if (!std::exchange(told, true))
                qCInfo(lcUpdater).noquote() << "Velorin waits for the lock of the update check's stored values."
                                            << lock.whyNotTaken();
            return QuitSignals::received() != signalsBefore;
        });
        if (locked == SettingsFileLock::Outcome::TimedOut || locked == SettingsFileLock::Outcome::GivenUp) {
            qCWarning(lcUpdater).noquote()
                << QStringLiteral("The update check's stored values could not be written to %1%2")
                       .arg(QDir::toNativeSeparators(path),
                            locked == SettingsFileLock::Outcome::GivenUp
                                ? QStringLiteral(": a quit signal ended the wait for the lock beside it.")
                                : QStringLiteral("."))
                << lock.whyNotTaken();
            --*pending;
            return;
        }
        lock.release();
        if (const QString notWritten = notAFileOfValues(path); !notWritten.isEmpty()) {
            qCWarning(lcUpdater).noquote()
                << QStringLiteral("The update check's stored values could not be written to %1.").arg(QDir::toNativeSeparators(path))
                << notWritten;
            --*pending;
            return;
        }
        {
            QSettings store(path, QSettings::IniFormat);
            store.setValue(key, value);
            store.sync();
            if (store.status() != QSettings::NoError)
                qCWarning(lcUpdater) << "The update check's stored values could not be written to" << path;
        }
        --*pending;
    });
}

void UpdaterEngine::waitForStoredValues()
{
    if (storedValuesWriter)
        storedValuesWriter->waitForDone();
}

QString UpdaterEngine::LastUpdateVersion() const
{
    return LoadPrefValue(QStringLiteral("LastUpdateVersion"));
}

void UpdaterEngine::setLastUpdateVersion(const QString& version)
{
    SavePrefValue(QStringLiteral("LastUpdateVersion"), version);
}

bool UpdaterEngine::SecondLaunchFlag() const
{
    return LoadPrefValue(QStringLiteral("SecondLaunchFlag")).compare(u"true", Qt::CaseInsensitive) == 0;
}

void UpdaterEngine::setSecondLaunchFlag(bool value)
{
    SavePrefValue(QStringLiteral("SecondLaunchFlag"), value ? QStringLiteral("true") : QStringLiteral("false"));
}

// ---- The check

void UpdaterEngine::Init(const QString& address, bool check, bool verbose)
{
    URL = address;
    domainName = findDomainName(address);
    bVerbose = verbose;
    if (!check)
        return;
    CheckUpdateMac();
    // The first quiet check after installation stays silent; a check the
    // user asked for always runs.
    if (bVerbose || SecondLaunchFlag())
        SearchUpdate(bVerbose);
    setSecondLaunchFlag(true);
}

void UpdaterEngine::CheckUpdateMac()
{
    // No update framework ships with the Linux build, and none is looked for:
    // the check below is the whole of it (and says nothing on every start).
}

QString UpdaterEngine::findDomainName(const QString& address)
{
    const qsizetype slashes = address.indexOf(QStringLiteral("//"));
    if (slashes < 0)
        return {};
    const qsizetype from = slashes + 2;
    const qsizetype end = address.indexOf(u'/', from);
    return end < 0 ? address.mid(from) : address.mid(from, end - from);
}

void UpdaterEngine::LookUpHostName(const QString& host, QObject* context, std::function<void(bool found)> done)
{
    // The system's resolver runs on Qt's look-up threads; the answer comes
    // back on the event loop, and not at all once the context is gone.
    const int id = QHostInfo::lookupHost(host, context, [done = std::move(done)](const QHostInfo& found) {
        done(found.error() == QHostInfo::NoError && !found.addresses().isEmpty());
    });
    QObject::connect(context, &QObject::destroyed, [id] { QHostInfo::abortHostLookup(id); });
}

void UpdaterEngine::HasInternetConnection(bool behindProxy)
{
    // Behind a proxy the proxy resolves the name.
    if (behindProxy) {
        FetchFeed();
        return;
    }
    // The name to look up is the host part without a port (or user).
    QUrl authority;
    authority.setAuthority(domainName);
    const QString name = authority.host();
    if (name.isEmpty()) {
        LookupEnded(false);
        return;
    }
    // The window goes on working while the name is looked up; a resolver
    // that does not answer in time counts as no connection.
    lookup = std::make_unique<QObject>();
    QObject* const context = lookup.get();
    QTimer::singleShot(std::max(lookupTimeoutMs, 0), context, [this, context] {
        if (context == lookup.get())
            LookupEnded(false);
    });
    const QPointer<QObject> guard(context);
    (lookUpHost ? lookUpHost : HostLookup(&UpdaterEngine::LookUpHostName))(
        name, context, [this, guard](bool found) {
            if (guard && guard == lookup.get())
                LookupEnded(found);
        });
}

void UpdaterEngine::LookupEnded(bool found)
{
    // Ends the look-up's callbacks and time-out; it may be one of them calling.
    if (lookup)
        lookup.release()->deleteLater();
    if (found) {
        FetchFeed();
        return;
    }
    qCInfo(lcUpdater).noquote() << "UpdaterEngine: no address for " + domainName;
    if (Manually)
        showMessage(kNoInternetConnection.text());
}

void UpdaterEngine::SearchUpdate(bool verbose)
{
    Manually = verbose;
    if (verbose)
        setLastUpdateVersion(QString());
    // A new check replaces one under way.
    lookup.reset();
    UpdateHTTPSocket probe;
    SetSocketProxy(probe, QUrl(URL));
    HasInternetConnection(!probe.HTTPProxyAddress.isEmpty());
}

void UpdaterEngine::FetchFeed()
{
    auto socket = std::make_unique<UpdateHTTPSocket>();
    SetSocketProxy(*socket, QUrl(URL));
    socket->PageReceived = [this](const QByteArray& page) { GotXML(page); };
    socket->transferTimeoutMs = feedTimeoutMs;
    UpdateHTTPSocket* const asking = socket.get();
    socket->Error = [this, asking](int errorNumber) {
        qCInfo(lcUpdater).noquote() << "UpdaterEngine: feed request failed:" << errorNumber << asking->ErrorDetail();
        FeedFailed(FeedFailureMessage(errorNumber, asking->ErrorDetail()));
    };
    socket->Get(QUrl(URL), kMaxFeedBytes);
    // Replacing the previous socket ends its request.
    updatesocket = std::move(socket);
}

bool UpdaterEngine::isFetching() const { return isLookingUpName() || isRequestingFeed(); }

bool UpdaterEngine::isRequestingFeed() const { return updatesocket && updatesocket->IsBusy(); }

QString UpdaterEngine::FeedFailureMessage(int errorNumber, const QString& detail) const
{
    switch (errorNumber) {
    case UpdateHTTPSocket::kRedirectRefused:
        return kFeedMovedToOtherHost.with(detail);
    case UpdateHTTPSocket::kRedirectToPlainHttp:
        return kFeedMovedToPlainHttp.with(detail);
    case UpdateHTTPSocket::kCertificateNotTrusted:
        return kFeedCertificateNotTrusted.with(detail);
    case UpdateHTTPSocket::kBodyTooLong:
        return kFeedTooLarge.with(QString::number(kMaxFeedBytes / (1024 * 1024)) + QStringLiteral(" MB"));
    case UpdateHTTPSocket::kStalled:
        return kFeedNoAnswer.with(QString::number(std::max(1, (feedTimeoutMs + 500) / 1000)));
    case UpdateHTTPSocket::kUnsupportedAddress:
        return kFeedAddressNotWeb.with(URL);
    default:
        break;
    }
    // HTTP statuses run from 100; Qt's network errors lie below.
    if (errorNumber >= 100 && errorNumber <= 999 && detail.isEmpty())
        return kFeedServerError.with(QString::number(errorNumber));
    return kFeedNetworkError.with({QString::number(errorNumber), detail});
}

void UpdaterEngine::FeedFailed(const QString& message)
{
    FoundUpdate = false;
    FoundCurrentVersion = false;
    if (Manually)
        showMessage(message);
}

void UpdaterEngine::MessageStep()
{
    if (!Manually || FoundUpdate)
        return;
    showMessage(FoundCurrentVersion ? kYouhavethecurrentversion.text() : kFailedToFindUpdate.text());
}

bool UpdaterEngine::VersionIsNewer(const QString& older, const QString& candidate)
{
    // Parts as digit texts without leading zeros, so any length compares.
    const auto parts = [](const QString& text) {
        QStringList out;
        QString run;
        bool inRun = false;
        for (QChar c : text) {
            if (c >= u'0' && c <= u'9') {
                if (!(run.isEmpty() && c == u'0'))
                    run += c;
                inRun = true;
            } else if (inRun) {
                out << run;
                run.clear();
                inRun = false;
            }
        }
        if (inRun)
            out << run;
        return out;
    };
    const QStringList a = parts(older), b = parts(candidate);
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString x = i < a.size() ? a[i] : QString();
        const QString y = i < b.size() ? b[i] : QString();
        if (x.size() != y.size())
            return x.size() < y.size();
        if (const int c = x.compare(y); c != 0)
            return c < 0;
    }
    return a.size() < b.size();
}
