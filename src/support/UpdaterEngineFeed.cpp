// The update check's reading of the feed: the RSS walk and the item decision.

#include "support/UpdaterEngine.h"

#include "platform/system/Errors.h"

#include <pugixml.hpp>

#include <QCoreApplication>

#include <limits>

namespace {

// The local name of an element ("sparkle:version" gives "version").
QString localName(const pugi::xml_node& node)
{
    const QString name = QString::fromUtf8(node.name());
    const qsizetype colon = name.lastIndexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}

// Only elements match, so text and comment nodes never do. The prefix and the case are ignored:
// "x:Item" matches "item".
bool named(const pugi::xml_node& node, const char* name)
{
    return node.type() == pugi::node_element && localName(node).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Gives the first match in document order, among direct children only. With no match the result is
// a null node, which tests false and which GetTextChild accepts.
pugi::xml_node FindChild(const pugi::xml_node& parent, const char* name)
{
    for (pugi::xml_node child : parent.children())
        if (named(child, name))
            return child;
    return {};
}

// The value of the first text child, untrimmed; CDATA does not count.
QString GetTextChild(const pugi::xml_node& node)
{
    // This guard lets callers nest GetTextChild(FindChild(...)) without testing whether the
    // element exists.
    if (!node)
        return {};
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_pcdata)
            return QString::fromUtf8(child.value());
    return {};
}

// Unlike named(), this needs the exact attribute name, prefix and case included. A missing
// attribute gives an empty string.
QString attribute(const pugi::xml_node& node, const char* name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

// The whole number at the start of the text (after blanks), 0 when there is
// none; clamped to 32 bits.
int32_t leadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Pinning the value at 2147483648 after each digit keeps the next multiplication far
        // inside 64 bits, however many digits follow. The one extra above the 32-bit maximum is
        // needed for the negative side: "-2147483648" comes out exact, while "99999999999" is
        // clamped to 2147483647 below.
        if (value > std::numeric_limits<int32_t>::max())
            value = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    }
    value = negative ? -value : value;
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

void UpdaterEngine::GotXML(const QByteArray& text)
{
    if (text.isEmpty()) {
        FeedFailed(kFeedNotAFeed.text());
        return;
    }
    try {
        // The document owns the nodes, and the walk's xml_node handles point into it, so it must
        // outlive the walk.
        pugi::xml_document document;
        // Only the five predefined entities are expanded; a DTD is never read.
        const pugi::xml_parse_result parsed =
            document.load_buffer(text.constData(), size_t(text.size()), pugi::parse_default & ~pugi::parse_doctype);
        if (!parsed)
            throw XmlException(parsed.description());
        // WalkItem only ever sets these flags to true, so they are cleared before each walk. A
        // text that does not parse leaves them as they were.
        FoundUpdate = false;
        FoundCurrentVersion = false;
        // True means that an item was offered, so no message follows.
        if (WalkXML(document)) {
            qCInfo(lcUpdater, "UpdaterEngine: Return");
            return;
        }
        // Another XML document (a web page, say) is no feed that lacks an update.
        bool isFeed = false;
        for (pugi::xml_node child : document.children())
            isFeed = isFeed || named(child, "rss");
        if (!isFeed) {
            FeedFailed(kFeedNotAFeed.text());
            return;
        }
    } catch (const std::exception& error) {
        qCInfo(lcUpdater).noquote() << "UpdaterEngine: Exception " + QString::fromUtf8(error.what());
        FeedFailed(kFeedNotAFeed.text());
        return;
    }
    // Reached by a feed that was read but offered nothing: no item, none new enough, or no channel
    // in the accepted language.
    MessageStep();
}

// In all the Walk methods true means "offered, stop everything" and passes straight up to GotXML,
// while false lets the caller try the next sibling.
bool UpdaterEngine::WalkXML(const pugi::xml_node& document)
{
    for (pugi::xml_node child : document.children())
        if (named(child, "rss") && WalkRSS(child))
            return true;
    return false;
}

bool UpdaterEngine::WalkRSS(const pugi::xml_node& rss)
{
    for (pugi::xml_node child : rss.children())
        if (named(child, "channel") && WalkChannel(child))
            return true;
    return false;
}

bool UpdaterEngine::WalkChannel(const pugi::xml_node& channel)
{
    const QString language = GetTextChild(FindChild(channel, "language"));
    qCInfo(lcUpdater).noquote() << "Language: " + language;
    // The whole untrimmed text must match. With "en" accepted, "EN" passes, but "en-us" and a
    // channel without a language element are skipped with all their items.
    if (language.compare(kLanguage.text(), Qt::CaseInsensitive) != 0)
        return false;
    for (pugi::xml_node child : channel.children())
        if (named(child, "item") && WalkItem(child))
            return true;
    return false;
}

bool UpdaterEngine::WalkItem(const pugi::xml_node& item)
{
    const pugi::xml_node enclosure = FindChild(item, "enclosure");
    if (!enclosure)
        return false;
    UpdateOffer offer;
    offer.notesAddress = GetTextChild(FindChild(item, "description"));
    offer.downloadAddress = attribute(enclosure, "urlWin32");
    offer.version = attribute(enclosure, "sparkle:version");
    offer.signature = attribute(enclosure, "sparkle:dsaSignature");
    const QString lengthText = attribute(enclosure, "lengthWin32");
    offer.length = leadingNumber(lengthText);
    offer.checksum = attribute(enclosure, "MD5Win32");

    const QString last = LastUpdateVersion();
    qCInfo(lcUpdater).noquote() << "New Version: " + offer.version + ", LastUpdateVersion: " + last +
                                       ", My Version: " + shortVersion;
    qCInfo(lcUpdater).noquote() << "URL: " + offer.downloadAddress;
    qCInfo(lcUpdater).noquote() << "length: " + lengthText;
    qCInfo(lcUpdater).noquote() << "checksum: " + offer.checksum;

    // This compares the texts, not the numbers. Against "1.2" an item "1.2.0" is not the same
    // here, and the test below then turns it down as not newer, without setting
    // FoundCurrentVersion.
    if (shortVersion.compare(offer.version, Qt::CaseInsensitive) == 0) {
        FoundCurrentVersion = true;
        qCInfo(lcUpdater, "Versions are the same.");
        // False keeps the walk going, so a newer item listed after the current version is still
        // offered.
        return false;
    }
    // The item must beat both the running version and the one last offered, so a version already
    // offered is not offered again. With 1.2 running and 1.4 stored, 1.3 and 1.4 are passed over
    // and 1.5 is offered.
    if (!VersionIsNewer(shortVersion, offer.version) || !VersionIsNewer(last, offer.version))
        return false;
    qCInfo(lcUpdater, "Newer Version Available - showing updater.");
    FoundUpdate = true;
    // Stored before the hook runs, so the version counts as offered whatever comes of the offer.
    setLastUpdateVersion(offer.version);
    offerUpdate(offer);
    return true;
}
