/*
 * Checks resource lookup and PNG loading against a throwaway folder tree. For each test the
 * fixture builds the tree and points the global resource root at it, then restores the earlier
 * root afterwards. The tests compare returned paths as text and loaded pictures by size and alpha.
 */
#include "app/pictures/ZRB_Resources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read before the first assertion: TearDown runs even when SetUp fails, and would
        // otherwise set an empty root.
        saved = ZRB_Resources::resourceRoot();
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath(QStringLiteral("Resources"));
        QDir().mkpath(root + QStringLiteral("/HelpBook"));
        write(root + QStringLiteral("/HelpBook/Help.pdf"), "%PDF-1.4");
        write(root + QStringLiteral("/broken.png"), "not a picture");
        // Lies beside the root, so "../outside.txt" names a file that exists and its rejection
        // cannot be put down to a missing file.
        write(dir.filePath(QStringLiteral("outside.txt")), "secret");
        QImage img(3, 2, QImage::Format_ARGB32);
        img.fill(QColor(10, 20, 30, 128));
        img.save(root + QStringLiteral("/half.png"), "PNG");
        ZRB_Resources::setResourceRoot(root);
    }
    void TearDown() override { ZRB_Resources::setResourceRoot(saved); }

    static void write(const QString& path, const char* bytes)
    {
        QFile f(path);
        // A failure here leaves only this helper; SetUp carries on with its next line.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    QString root;
    QString saved;
};

TEST_F(ResourcesTest, GetResourceWalksThePathUnderTheRoot)
{
    const struct {
        const char* path;
        const char* found; // relative to the root, or null for nothing
    } cases[] = {
        {"HelpBook/Help.pdf", "/HelpBook/Help.pdf"},
        {"HelpBook", "/HelpBook"},
        {"half.png", "/half.png"},
        {"HelpBook//Help.pdf", "/HelpBook/Help.pdf"},
        {"/HelpBook/Help.pdf", "/HelpBook/Help.pdf"},
        {"Missing/Help.pdf", nullptr},
        {"HelpBook/Missing.pdf", nullptr},
        {"", nullptr},
        {"../outside.txt", nullptr}, // never leaves the root
        {"HelpBook/../../outside.txt", nullptr},
        {"./half.png", nullptr},
    };
    for (const auto& c : cases) {
        // The match is on exact text: "HelpBook//Help.pdf" must come back with a single slash.
        const auto got = ZRB_Resources::GetResource(QString::fromUtf8(c.path));
        if (c.found)
            EXPECT_EQ(got, root + QString::fromUtf8(c.found)) << c.path;
        else
            EXPECT_FALSE(got.has_value()) << c.path;
    }
    // "HelpBook" was found in the table above, so only the missing root can make it fail now.
    ZRB_Resources::setResourceRoot(dir.filePath(QStringLiteral("NoSuchFolder")));
    EXPECT_FALSE(ZRB_Resources::GetResource(QStringLiteral("HelpBook")).has_value());
}

TEST_F(ResourcesTest, GetPNGReadsPicturesWithTheirTransparency)
{
    const auto half = ZRB_Resources::GetPNG(QStringLiteral("half.png"));
    ASSERT_TRUE(half);
    EXPECT_EQ(half->width(), 3);
    EXPECT_EQ(half->height(), 2);
    // Written with alpha 128; the tolerance accepts 126 to 128.
    EXPECT_NEAR(half->pixel(1, 1).alpha, 127, 1);
    EXPECT_FALSE(ZRB_Resources::GetPNG(QStringLiteral("broken.png")));
    EXPECT_FALSE(ZRB_Resources::GetPNG(QStringLiteral("HelpBook/Help.pdf")));
    EXPECT_FALSE(ZRB_Resources::GetPNG(QStringLiteral("missing.png")));
}

} // namespace
