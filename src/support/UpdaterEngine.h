#pragma once
// The update check: reads the update feed (an RSS document) over HTTP(S),
// walks it, compares versions and offers the first newer item of the
// channel in our language. There is no platform update framework on Linux,
// so every check that runs is the feed's.
//
// One object for the whole program (shared()); tests make their own. The
// two values that outlive a run, "LastUpdateVersion" and "SecondLaunchFlag",
// live in an INI file beside the settings file, not in the settings store.

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>

class QObject;
class UpdateHTTPSocket;

Q_DECLARE_LOGGING_CATEGORY(lcUpdater)

namespace pugi {
class xml_node;
}

// What an offered feed item hands to the update window.
struct UpdateOffer {
    QString version;
    QString notesAddress;     // the item's "description": the release notes
    QString downloadAddress;  // "urlWin32"
    int32_t length = 0;       // "lengthWin32"
    QString checksum;         // "MD5Win32"
    QString signature;        // "sparkle:dsaSignature"
    bool operator==(const UpdateOffer&) const = default;
};

class UpdaterEngine {
public:
    // ---- Entry points
    UpdaterEngine();
    ~UpdaterEngine();
    UpdaterEngine(const UpdaterEngine&) = delete;
    UpdaterEngine& operator=(const UpdaterEngine&) = delete;

    // The program's one engine.
    static UpdaterEngine& shared();

    // Starts a check of the feed at the address. With check false nothing
    // happens. A quiet check (verbose false) runs from the second check after
    // installation on and tells only of an offer; a verbose one always runs
    // and always ends in an offer or a message.
    void Init(const QString& address, bool check, bool verbose);
    // Handles the feed's text (the reply of the feed request).
    void GotXML(const QByteArray& text);
    // True while the name look-up or the feed request is under way.
    bool isFetching() const;

    // True when candidate is a later version than older: runs of digits
    // compared as numbers of any length, missing parts counting as 0.
    static bool VersionIsNewer(const QString& older, const QString& candidate);

    // The feed address: the settings store's "UpdateFeedURL", else the
    // address built from the configured update host.
    static QString FeedURL();

    // Looks the host name up and calls done with whether it has an address,
    // later, on the event loop; done may never come. Callbacks whose context
    // is gone are not delivered. The default asks the system's resolver
    // without blocking; tests replace it.
    using HostLookup = std::function<void(const QString& host, QObject* context, std::function<void(bool found)> done)>;
    static void LookUpHostName(const QString& host, QObject* context, std::function<void(bool found)> done);

    // Copies the system's HTTP proxy for the address into the socket; leaves
    // the socket alone when there is none. Never throws.
    static void SetSocketProxy(UpdateHTTPSocket& socket, const QUrl& address) noexcept;

    // ---- Stored values
    QString LastUpdateVersion() const;
    void setLastUpdateVersion(const QString& version);
    bool SecondLaunchFlag() const;
    void setSecondLaunchFlag(bool value);
    QString LoadPrefValue(const QString& key) const;
    void SavePrefValue(const QString& key, const QString& value);
    // The INI file of the stored values (beside the settings file unless set).
    QString storedValuesPath;

    // ---- Hooks and inputs (the defaults serve the program)
    // Shows a plain message with an OK button.
    std::function<void(const QString& message)> showMessage;
    // Offers an update (default: the shared update window's Init).
    std::function<void(const UpdateOffer& offer)> offerUpdate;
    // The connectivity test's name look-up (default: LookUpHostName).
    HostLookup lookUpHost;
    // How long the look-up may take before the check gives up as offline.
    int lookupTimeoutMs = 10000;
    // The application's own short version (default: the application version).
    QString shortVersion;

    // ---- State of the latest check
    QString URL;
    QString domainName;
    bool bVerbose = false;
    bool Manually = false;
    bool FoundUpdate = false;
    bool FoundCurrentVersion = false;

    // Largest feed we read.
    static constexpr qint64 kMaxFeedBytes = 1024 * 1024;
    // The feed language this build accepts.
    static QString kLanguage();

private:
    void CheckUpdateMac();
    void SearchUpdate(bool verbose);
    // Starts the connectivity test; then calls FetchFeed or tells that there
    // is no connection.
    void HasInternetConnection(bool behindProxy);
    void LookupEnded(bool found);
    void FetchFeed();
    void FeedFailed();
    void MessageStep();
    bool WalkXML(const pugi::xml_node& document);
    bool WalkRSS(const pugi::xml_node& rss);
    bool WalkChannel(const pugi::xml_node& channel);
    bool WalkItem(const pugi::xml_node& item);

    std::unique_ptr<UpdateHTTPSocket> updatesocket;
    // Lives while a name look-up is under way: its callbacks and time-out
    // are tied to it and go with it.
    std::unique_ptr<QObject> lookup;
};
