/*
 * Reads versions out of Debian packages, first from bytes made in memory and then from archives
 * built by the installed dpkg-deb. Each case puts its package into a temporary folder and passes
 * the path to UpdatePackage::Version, where std::nullopt stands for a version that cannot be read.
 * The last test needs no files and checks how a Debian version is cut down to its upstream part.
 */
#include "DebianPackageMaker.h"
#include "support/UpdatePackage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// WriteOnly truncates, so the cases can reuse one name. The file is closed and flushed when this
// returns, so the caller can read the path at once.
QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

} // namespace

TEST(UpdatePackageVersion, ReadsTheControlFileOfTheArchive)
{
    const QTemporaryDir folder;
    const QByteArray good = DebianPackageMaker::make("1:5.1-2");
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<QString> version;
    } cases[] = {
        {"package", good, QString("1:5.1-2")},
        {"package without version", DebianPackageMaker::make(""), std::nullopt},
        {"truncated in its control member", good.left(200), std::nullopt},
        {"only the ar header", "!<arch>\n", std::nullopt},
        {"random bytes", QByteArray(4096, '\x9c'), std::nullopt},
        {"an executable's start", "\x7f" "ELF\x02\x01\x01" + QByteArray(500, '\0'), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UpdatePackage::Version(writeFile(folder, "p.deb", c.bytes)), c.version);
    }
    // Paths that cannot be opened as a file give no version either, just like damaged bytes.
    EXPECT_EQ(UpdatePackage::Version(folder.filePath("missing.deb")), std::nullopt);
    EXPECT_EQ(UpdatePackage::Version(folder.path()), std::nullopt) << "a folder";
}

TEST(UpdatePackageVersion, ReadsWhatDpkgDebBuilds)
{
    const QString dpkgDeb = QStandardPaths::findExecutable("dpkg-deb");
    if (dpkgDeb.isEmpty())
        GTEST_SKIP() << "dpkg-deb is not installed";
    const QTemporaryDir folder;
    // QFile does not create parent folders, so this must come before the control file is written.
    QDir(folder.path()).mkpath("root/DEBIAN");
    writeFile(folder, "root/DEBIAN/control",
              "Package: velorin\nVersion: 5.2~b1-3\nArchitecture: all\nMaintainer: Velorin <support@velorin.app>\n"
              "Description: teleprompter\n a longer text\n");
    writeFile(folder, "root/payload", QByteArray(10000, 'd'));
    const struct {
        const char* compression;
        std::optional<QString> version;
    } cases[] = {
        {"none", QString("5.2~b1-3")},
        {"gzip", QString("5.2~b1-3")},
        {"xz", QString("5.2~b1-3")},
        {"zstd", std::nullopt},  // a compression we do not read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.compression);
        const QString out = folder.filePath(QStringLiteral("velorin-%1.deb").arg(c.compression));
        QProcess build;
        build.start(dpkgDeb, {"--root-owner-group", QStringLiteral("-Z%1").arg(c.compression), "--build",
                              folder.filePath("root"), out});
        ASSERT_TRUE(build.waitForFinished(30000));
        // A failed build is reported with dpkg-deb's own error text, and the other compressions
        // are still tried.
        if (build.exitCode() != 0) {
            ADD_FAILURE() << build.readAllStandardError().toStdString();
            continue;
        }
        EXPECT_EQ(UpdatePackage::Version(out), c.version);
    }
}

// Only the part after the last hyphen is the revision: 5.1-rc1-2 gives 5.1-rc1.
TEST(UpdatePackageVersion, UpstreamDropsEpochAndRevision)
{
    const struct {
        const char* debian;
        const char* upstream;
    } cases[] = {
        {"5.1", "5.1"}, {"5.1-2", "5.1"}, {"1:5.1-2", "5.1"}, {"2:5.1", "5.1"}, {"5.1-rc1-2", "5.1-rc1"}, {" 5.1 ", "5.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdatePackage::UpstreamVersion(c.debian), c.upstream) << c.debian;
}
