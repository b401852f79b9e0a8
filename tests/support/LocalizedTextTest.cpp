// The user-facing texts of the update check and the update window: each
// constant's key is its class, a point and its own name; its English text is
// what shows without a translation; and a translation is found by that key.

#include "support/UpdateWindow.h"
#include "support/UpdaterEngine.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// One row of the table that both looping tests walk: a constant, the key it has to carry and the
// English it has to show. The key and the English are spelled out apart from the constant, so a
// slip in either shows up as a mismatch.
struct NamedText {
    const char* name;  // "Class.kConstant", as written in the code
    // The constant under test; its key is compared with name and its text() with english.
    LocalizedText text;
    const char* english;
};

// Builds a row from the identifiers themselves: NAMED(UpdateWindow, kInstall, "Install") becomes
// {"UpdateWindow.kInstall", UpdateWindow::kInstall, "Install"}. The expected key thus follows a
// renamed constant, and a key left behind under the old name fails the test.
#define NAMED(cls, constant, english) {#cls "." #constant, cls::constant, english}

// The loops see only what is listed here, so a new text needs its own row to be checked. Each "%"
// marks a place for a value and is compared literally, as are trailing spaces.
const NamedText kTexts[] = {
    NAMED(UpdaterEngine, kYouhavethecurrentversion, "You have the current version."),
    NAMED(UpdaterEngine, kFailedToFindUpdate, "Failed to find an update."),
    NAMED(UpdaterEngine, kNoInternetConnection, "No Internet connection available."),
    NAMED(UpdaterEngine, kLanguage, "en"),
    NAMED(UpdaterEngine, kFeedMovedToOtherHost,
          "Failed to check for updates. The update feed was moved to another server (%), which is not followed."),
    NAMED(UpdaterEngine, kFeedMovedToPlainHttp,
          "Failed to check for updates. The update feed was moved to an unencrypted address (%), which is not "
          "followed."),
    NAMED(UpdaterEngine, kFeedCertificateNotTrusted,
          "Failed to check for updates. The update server's certificate is not trusted: %"),
    NAMED(UpdaterEngine, kFeedTooLarge, "Failed to check for updates. The update feed is larger than % and was not read."),
    NAMED(UpdaterEngine, kFeedNoAnswer,
          "Failed to check for updates. The update server stopped answering: nothing arrived for % seconds."),
    NAMED(UpdaterEngine, kFeedServerError, "Failed to check for updates. The update server answered with error %."),
    NAMED(UpdaterEngine, kFeedNetworkError, "Failed to check for updates. Network error %: %"),
    NAMED(UpdaterEngine, kFeedNotAFeed, "Failed to check for updates. The update server's answer is not an update feed."),
    NAMED(UpdaterEngine, kFeedAddressNotWeb,
          "Failed to check for updates. The update feed's address is not a web address: %"),
    NAMED(UpdateWindow, kUpdateWindowTitle, "Update found"),
    NAMED(UpdateWindow, kNewUpdateFound, "An Update was found: %"),
    NAMED(UpdateWindow, kInstall, "Install"),
    NAMED(UpdateWindow, kCancel, "Cancel"),
    NAMED(UpdateWindow, kDownloadingDots, "Downloading..."),
    NAMED(UpdateWindow, kNetworkError, "Download failed with a network error: %"),
    NAMED(UpdateWindow, kFailedToDownloadFile, "Failed to download file. We got less bytes than we should."),
    NAMED(UpdateWindow, kFailedToDownloadFile2, "Failed to download file. The file does not match the checksum."),
    NAMED(UpdateWindow, kFailedToWriteUpdater, "Failed to write the updater to disc. No update was installed. "),
    NAMED(UpdateWindow, kFailedToLaunchUpdater, "Failed to launch the updater. Error %"),
    NAMED(UpdateWindow, kSignatureNotVerified,
          "Failed to download file. Its signature does not verify: the file is not the update we published."),
    NAMED(UpdateWindow, kPackageVersionRefused,
          "The downloaded package holds version %, not the newer version offered. No update was installed."),
    NAMED(UpdateWindow, kPackageVersionUnknown,
          "The downloaded package does not tell its version. No update was installed."),
    NAMED(UpdateWindow, kDownloadLargerThanAnnounced,
          "Failed to download file. The download was larger than the % bytes announced and was stopped. No update "
          "was installed."),
    NAMED(UpdateWindow, kDownloadStopped,
          "Failed to download file. The download stopped at %: nothing more arrived after % of % bytes. No update "
          "was installed."),
    NAMED(UpdateWindow, kDownloadMovedToOtherHost,
          "Failed to download file. The download was moved to another server (%), which is not followed."),
    NAMED(UpdateWindow, kDownloadMovedToPlainHttp,
          "Failed to download file. The download was moved to an unencrypted address (%), which is not followed."),
    NAMED(UpdateWindow, kDownloadCertificateNotTrusted,
          "Failed to download file. The server's certificate is not trusted: %"),
};

#undef NAMED

// A translation that knows every text by its key, and records what it was asked.
class KeyedTranslation : public QTranslator {
public:
    // No translation file is loaded, so the base class would report this translator as empty, and
    // installTranslator() returns false for an empty one.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // Context and source text are joined with a bar, for example
        // "UpdateWindow|UpdateWindow.kInstall", so one string comparison checks both.
        asked << QString::fromUtf8(context) + u'|' + QString::fromUtf8(sourceText);
        // The brackets make the answer differ from the bare key as well as from the English, so
        // neither can pass for a translation.
        return QStringLiteral("<") + QString::fromUtf8(sourceText) + QStringLiteral(">");
    }
    // Mutable because translate() is const and still has to note each lookup.
    mutable QStringList asked;
};

} // namespace

// Expects no translator to be installed, since text() is compared with the English default.
TEST(UpdateTexts, EachIsKeyedByItsOwnNameWithItsEnglishDefault)
{
    for (const NamedText& t : kTexts) {
        SCOPED_TRACE(t.name);
        EXPECT_STREQ(t.text.key, t.name);
        EXPECT_EQ(t.text.text(), QString::fromUtf8(t.english));
    }
}

// Needs a running application object, because translators are installed on it.
TEST(UpdateTexts, ATranslationIsFoundByTheKey)
{
    KeyedTranslation translation;
    QCoreApplication::installTranslator(&translation);
    for (const NamedText& t : kTexts) {
        SCOPED_TRACE(t.name);
        const QString key = QString::fromUtf8(t.name);
        EXPECT_EQ(t.text.text(), "<" + key + ">");
        // The answer above ignores the context, so the lookup itself is checked too: section()
        // takes the part before the first point, "UpdateWindow" for "UpdateWindow.kInstall", which
        // has to be the context.
        EXPECT_TRUE(translation.asked.contains(key.section(u'.', 0, 0) + u'|' + key));
    }
    // Taken out before the last check, which needs the English fallback, and before the local
    // translator goes out of scope.
    QCoreApplication::removeTranslator(&translation);
    EXPECT_EQ(UpdateWindow::kInstall.text(), "Install") << "back to English once the translation goes";
}

// The expected sentences are the English ones, so this also relies on no translator being
// installed.
TEST(UpdateTexts, ValuesTakeThePlacesOfThePercentSigns)
{
    EXPECT_EQ(UpdateWindow::kNewUpdateFound.with("5.1"), "An Update was found: 5.1");
    EXPECT_EQ(UpdateWindow::kInstall.with("5.1"), "Install") << "a text without a place stays";
    // A value holding "%" is not replaced again.
    EXPECT_EQ(UpdaterEngine::kFeedNetworkError.with({"99", "50% lost"}),
              "Failed to check for updates. Network error 99: 50% lost");
    // Three values fill three places in order. Replacing the first "%" found again and again would
    // go wrong here: once "1%" is in, "2" would land on its percent sign and give "after 12 of %
    // bytes".
    EXPECT_EQ(UpdateWindow::kDownloadStopped.with({"10:00:00", "1%", "2"}),
              "Failed to download file. The download stopped at 10:00:00: nothing more arrived after 1% of 2 bytes. "
              "No update was installed.");
}
