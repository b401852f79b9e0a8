#pragma once
// The update check: reads the update feed (an RSS document) over HTTP(S),
// walks it, compares versions and offers the first newer item of the
// channel in our language. There is no platform update framework on Linux,
// so every check that runs is the feed's.
//
// One object for the whole program (shared()); tests make their own. The
// two values that outlive a run, "LastUpdateVersion" and "SecondLaunchFlag",
// live in an INI file beside the settings file, not in the settings store.
// They are written by a worker thread of the engine's own, one write after
// another: the quiet check at start-up sets them, and no window waits for
// the disk meanwhile. The program waits for the last write at exit.

#include "support/LocalizedText.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QUrl>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

class QObject;
class QThreadPool;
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
    // The two steps of a check: the host name is looked up first, and only
    // its answer starts the feed request.
    bool isLookingUpName() const { return lookup != nullptr; }
    bool isRequestingFeed() const;

    // True when candidate is a later version than older: runs of digits
    // compared as numbers of any length, missing parts counting as 0.
    static bool VersionIsNewer(const QString& older, const QString& candidate);

    // The feed address: the settings store's "UpdateFeedURL", else the
    // address built from the configured update host.
    static QString FeedURL();

    // The host part of an address: what stands between the first "//" and
    // the next "/" (or the end); empty without "//". A port stays in it.
    static QString findDomainName(const QString& address);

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
    // A value set in this run reads back at once, its write under way or not.
    QString LoadPrefValue(const QString& key) const;
    // Keeps the value and hands its write to the worker; returns at once.
    void SavePrefValue(const QString& key, const QString& value);
    // Waits until every value set so far is in its file.
    void waitForStoredValues();
    // Whether a write of a value set so far is still under way.
    bool isWritingStoredValues() const { return *pendingWrites > 0; }
    // The INI file of the stored values (beside the settings file unless set).
    QString storedValuesPath;

private:
    // The values of each file as this engine first read it, with the values
    // set since over them. The file is read once: QSettings holds one lock
    // for all its files while it writes one, so a read on the GUI thread
    // would wait for the worker's write after all.
    using StoredValues = std::map<QString, QString>;
    mutable std::map<QString, StoredValues> storedValues;
    StoredValues& valuesOf(const QString& path) const;
    std::shared_ptr<std::atomic<int>> pendingWrites = std::make_shared<std::atomic<int>>(0);
    // One thread, so that the writes land in the order they were asked for.
    std::unique_ptr<QThreadPool> storedValuesWriter;

public:
    // ---- Hooks and inputs (the defaults serve the program)
    // Shows a plain message with an OK button.
    std::function<void(const QString& message)> showMessage;
    // Offers an update (default: the shared update window's Init).
    std::function<void(const UpdateOffer& offer)> offerUpdate;
    // The connectivity test's name look-up (default: LookUpHostName).
    HostLookup lookUpHost;
    // How long the look-up may take before the check gives up as offline.
    int lookupTimeoutMs = 10000;
    // How long the feed request may receive nothing before it is given up.
    int feedTimeoutMs = 60000;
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

    // ---- Texts (each under its "UpdaterEngine." key)
    static constexpr LocalizedText kYouhavethecurrentversion{"UpdaterEngine.kYouhavethecurrentversion",
                                                             "You have the current version."};
    // The feed was read and offers nothing newer.
    static constexpr LocalizedText kFailedToFindUpdate{"UpdaterEngine.kFailedToFindUpdate", "Failed to find an update."};
    static constexpr LocalizedText kNoInternetConnection{"UpdaterEngine.kNoInternetConnection",
                                                         "No Internet connection available."};
    // The feed language this build accepts: the channel of the English
    // build's feed declares "en".
    static constexpr LocalizedText kLanguage{"UpdaterEngine.kLanguage", "en"};
    // Why the feed could not be read ("%": the address, the detail, the size...).
    static constexpr LocalizedText kFeedMovedToOtherHost{
        "UpdaterEngine.kFeedMovedToOtherHost",
        "Failed to check for updates. The update feed was moved to another server (%), which is not followed."};
    static constexpr LocalizedText kFeedMovedToPlainHttp{
        "UpdaterEngine.kFeedMovedToPlainHttp",
        "Failed to check for updates. The update feed was moved to an unencrypted address (%), which is not followed."};
    static constexpr LocalizedText kFeedCertificateNotTrusted{
        "UpdaterEngine.kFeedCertificateNotTrusted",
        "Failed to check for updates. The update server's certificate is not trusted: %"};
    static constexpr LocalizedText kFeedTooLarge{
        "UpdaterEngine.kFeedTooLarge", "Failed to check for updates. The update feed is larger than % and was not read."};
    static constexpr LocalizedText kFeedNoAnswer{"UpdaterEngine.kFeedNoAnswer",
                                                 "Failed to check for updates. The update server stopped answering: "
                                                 "nothing arrived for % seconds."};
    static constexpr LocalizedText kFeedServerError{"UpdaterEngine.kFeedServerError",
                                                    "Failed to check for updates. The update server answered with "
                                                    "error %."};
    static constexpr LocalizedText kFeedNetworkError{"UpdaterEngine.kFeedNetworkError",
                                                     "Failed to check for updates. Network error %: %"};
    static constexpr LocalizedText kFeedNotAFeed{
        "UpdaterEngine.kFeedNotAFeed", "Failed to check for updates. The update server's answer is not an update feed."};
    static constexpr LocalizedText kFeedAddressNotWeb{
        "UpdaterEngine.kFeedAddressNotWeb", "Failed to check for updates. The update feed's address is not a web address: %"};

private:
    void CheckUpdateMac();
    void SearchUpdate(bool verbose);
    // Starts the connectivity test; then calls FetchFeed or tells that there
    // is no connection.
    void HasInternetConnection(bool behindProxy);
    void LookupEnded(bool found);
    void FetchFeed();
    // The feed could not be read: a verbose check tells why.
    void FeedFailed(const QString& message);
    QString FeedFailureMessage(int errorNumber, const QString& detail) const;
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
