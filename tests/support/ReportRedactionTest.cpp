#include "support/ReportRedaction.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(ReportRedaction, HomeAndAddressesLoseTheirSecrets)
{
    const QString home = QDir::homePath();
    const struct {
        QString text;
        QString redacted;
    } cases[] = {
        {home + "/scripts/news.rtf", "~/scripts/news.rtf"},
        {"open " + home + " failed", "open ~ failed"},
        {"in " + home + ".", "in ~."},
        {home + "fs/" + home + ".old", home + "fs/" + home + ".old"},
        {"https://user:secret@example.com/a/b?token=123#frag and more", "https://example.com/a/b and more"},
        {"http://example.com:8080/feed.xml?key=1", "http://example.com:8080/feed.xml"},
        {"file://" + home + "/x.txt", "file://~/x.txt"},
        {"ftp://anon@host/path", "ftp://host/path"},
        {"no address here? 100% & #1", "no address here? 100% & #1"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportRedaction::Redact(c.text), c.redacted) << c.text.toStdString();
}
