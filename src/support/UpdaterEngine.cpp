#include "support/UpdaterEngine.h"

#include "app/settings/ZRB_Preferences.h"
#include "support/UpdateHTTPSocket.h"
#include "support/UpdateWindow.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHostInfo>
#include <QMessageBox>
#include <QSettings>

#ifndef VELORIN_UPDATE_HOST
#define VELORIN_UPDATE_HOST "updates.velorin.app"
#endif

Q_LOGGING_CATEGORY(lcUpdater, "velorin.updater")

namespace {

QString trEngine(const char* text)
{
    return QCoreApplication::translate("UpdaterEngine", text);
}

} // namespace

UpdaterEngine::UpdaterEngine()
{
    storedValuesPath = QFileInfo(ZRB_Preferences::SettingsFilePath()).absolutePath() +
                       QStringLiteral("/com.mirovane.velorin.updates.ini");
    shortVersion = QCoreApplication::applicationVersion();
    showMessage = [](const QString& message) {
        QMessageBox box;
        box.setText(message);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    };
    offerUpdate = [](const UpdateOffer& offer) { UpdateWindow::shared()->Init(offer); };
}

UpdaterEngine::~UpdaterEngine() = default;

UpdaterEngine& UpdaterEngine::shared()
{
    static UpdaterEngine engine;
    // Its network objects go before the application object does.
    static const bool releasedAtExit = [] {
        qAddPostRoutine([] { UpdaterEngine::shared().updatesocket.reset(); });
        return true;
    }();
    Q_UNUSED(releasedAtExit);
    return engine;
}

QString UpdaterEngine::kLanguage()
{
    return trEngine("en");
}

QString UpdaterEngine::FeedURL()
{
    const std::string fallback = "https://" VELORIN_UPDATE_HOST "/downloads/velorin5/appcast.xml";
    return QString::fromStdString(ZRB_Preferences::StringValue("UpdateFeedURL", fallback));
}

// ---- Stored values

QString UpdaterEngine::LoadPrefValue(const QString& key) const
{
    QSettings store(storedValuesPath, QSettings::IniFormat);
    const QVariant value = store.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

void UpdaterEngine::SavePrefValue(const QString& key, const QString& value)
{
    QSettings store(storedValuesPath, QSettings::IniFormat);
    store.setValue(key, value);
    store.sync();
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
    domainName = QUrl(address).host();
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

bool UpdaterEngine::HasInternetConnection(bool behindProxy) const
{
    // Behind a proxy the proxy resolves the name.
    if (behindProxy)
        return true;
    if (domainName.isEmpty())
        return false;
    const QHostInfo found = QHostInfo::fromName(domainName);
    return found.error() == QHostInfo::NoError && !found.addresses().isEmpty();
}

void UpdaterEngine::SearchUpdate(bool verbose)
{
    Manually = verbose;
    if (verbose)
        setLastUpdateVersion(QString());
    auto socket = std::make_unique<UpdateHTTPSocket>();
    SetSocketProxy(*socket, QUrl(URL));
    if (!HasInternetConnection(!socket->HTTPProxyAddress.isEmpty())) {
        if (verbose)
            showMessage(trEngine("No Internet connection available."));
        return;
    }
    socket->PageReceived = [this](const QByteArray& page) { GotXML(page); };
    socket->Error = [this](int errorNumber) {
        qCInfo(lcUpdater) << "UpdaterEngine: feed request failed:" << errorNumber;
        FeedFailed();
    };
    socket->Get(QUrl(URL), kMaxFeedBytes);
    // Replacing the previous socket ends its request.
    updatesocket = std::move(socket);
}

bool UpdaterEngine::isFetching() const
{
    return updatesocket && updatesocket->IsBusy();
}

void UpdaterEngine::FeedFailed()
{
    FoundUpdate = false;
    FoundCurrentVersion = false;
    MessageStep();
}

void UpdaterEngine::MessageStep()
{
    if (!Manually || FoundUpdate)
        return;
    showMessage(FoundCurrentVersion ? trEngine("You have the current version.") : trEngine("Failed to find an update."));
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
