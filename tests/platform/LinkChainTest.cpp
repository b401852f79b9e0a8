// Where a name leads through its links: to the end of the whole chain, as
// the system opens it (a relative link read from the folder it really is
// in), and nowhere for a loop or a chain longer than the system follows.

#include "platform/system/LinkChain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace {

bool linkAt(const QString& link, const QString& target)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

bool fileAt(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("text") == 4;
}

TEST(LinkChain, LeadsToTheEndOfTheWholeChainAsTheSystemFollowsIt)
{
    QTemporaryDir dir;
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    const auto in = [&](const char* name) { return root + QLatin1Char('/') + QLatin1String(name); };
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("docs/sub")));
    ASSERT_TRUE(fileAt(in("real.vl5s")));
    ASSERT_TRUE(fileAt(in("docs/inner.vl5s")));

    struct Case {
        const char* what;
        std::function<bool()> make;  // the links of the case
        const char* path;            // the name asked about
        QString end;                 // where it leads (empty: nowhere)
    };
    const auto chainOf = [&](int links, const char* prefix) {
        // prefix0 -> prefix1 -> ... -> real.vl5s
        for (int i = 0; i < links; ++i) {
            const QString next = i + 1 < links ? QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i + 1)
                                               : QStringLiteral("real.vl5s");
            if (!linkAt(root + QStringLiteral("/%1%2").arg(QLatin1String(prefix)).arg(i), next))
                return false;
        }
        return true;
    };
    const Case cases[] = {
        {"no link", [] { return true; }, "real.vl5s", in("real.vl5s")},
        {"no file yet", [] { return true; }, "new.vl5s", in("new.vl5s")},
        {"one link", [&] { return linkAt(in("one.vl5s"), in("real.vl5s")); }, "one.vl5s", in("real.vl5s")},
        {"a chain of two",
         [&] { return linkAt(in("mid.vl5s"), QStringLiteral("real.vl5s")) && linkAt(in("top.vl5s"), QStringLiteral("mid.vl5s")); },
         "top.vl5s", in("real.vl5s")},
        {"a loop",
         [&] { return linkAt(in("loop-a"), QStringLiteral("loop-b")) && linkAt(in("loop-b"), QStringLiteral("loop-a")); },
         "loop-a", QString()},
        {"a link to itself", [&] { return linkAt(in("self"), QStringLiteral("self")); }, "self", QString()},
        {"as many links as the system follows", [&] { return chainOf(LinkChain::kMostLinks, "most"); }, "most0",
         in("real.vl5s")},
        {"one link more", [&] { return chainOf(LinkChain::kMostLinks + 1, "over"); }, "over0", QString()},
        {"a link that leads nowhere",
         [&] { return linkAt(in("dangling.vl5s"), QStringLiteral("gone/missing.vl5s")); }, "dangling.vl5s",
         in("gone/missing.vl5s")},
        {"a link to a link that leads nowhere",
         [&] {
             return linkAt(in("d2.vl5s"), QStringLiteral("not-yet.vl5s")) && linkAt(in("d1.vl5s"), QStringLiteral("d2.vl5s"));
         },
         "d1.vl5s", in("not-yet.vl5s")},
        // shortcut -> docs/sub; docs/sub/rel.vl5s -> ../inner.vl5s: the ".."
        // goes up from docs/sub, where the link really is.
        {"a relative link in another folder reached through a folder link",
         [&] {
             return linkAt(in("shortcut"), QStringLiteral("docs/sub")) &&
                    linkAt(in("docs/sub/rel.vl5s"), QStringLiteral("../inner.vl5s"));
         },
         "shortcut/rel.vl5s", in("docs/inner.vl5s")},
        {"an absolute link to a relative one",
         [&] {
             return linkAt(in("docs/sub/up.vl5s"), QStringLiteral("../../real.vl5s")) &&
                    linkAt(in("abs.vl5s"), in("docs/sub/up.vl5s"));
         },
         "abs.vl5s", in("real.vl5s")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make());
        EXPECT_EQ(LinkChain::endOf(in(c.path)), c.end);
    }

    // A name relative to the working folder leads where its absolute name does.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(in("docs")));
    EXPECT_EQ(LinkChain::endOf(QStringLiteral("../top.vl5s")), in("real.vl5s"));
    EXPECT_EQ(LinkChain::endOf(QStringLiteral("sub/rel.vl5s")), in("docs/inner.vl5s"));
    QDir::setCurrent(before);
    EXPECT_EQ(LinkChain::endOf(QString()), QString());
}

} // namespace
