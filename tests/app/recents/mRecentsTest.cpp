// The recent files: the Open Recent submenu and the list in step, at most
// ten entries with a moved file on top, "Clear Menu", the settings keys read
// back in order without the files that are gone, and an entry opening its file.

#include "scripts/ScriptFixture.h"

#include "app/application/Velorin.h"
#include "app/ui/ZRB.h"

namespace {

class RecentsTest : public ScriptFixture {
protected:
    QString makeFile(const QString& name)
    {
        const QString file = path(name);
        writeFile(file, "x");
        return file;
    }

    // The submenu as text: entries by their text, "-" for the separator.
    QStringList menuItems() const
    {
        QStringList result;
        for (QAction* a : recentMenu.actions())
            result << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return result;
    }

    static QString stored(int n)
    {
        return QString::fromStdString(ZRB_Preferences::StringValue("Recent" + std::to_string(n), "<none>"));
    }
};

TEST_F(RecentsTest, TenAtMostNewestFirstAndAMovedFileKeepsTheOthers)
{
    std::vector<QString> files;
    for (int i = 1; i <= 11; ++i)
        files.push_back(makeFile(QStringLiteral("File %1.vl5s").arg(i)));

    mRecents::AddRecent(files[0], true);
    EXPECT_EQ(menuItems(), (QStringList{"File 1", "-", "Clear Menu"}));
    mRecents::AddRecent(files[1], true);
    EXPECT_EQ(menuItems(), (QStringList{"File 2", "File 1", "-", "Clear Menu"}));

    for (size_t i = 2; i < files.size(); ++i)
        mRecents::AddRecent(files[i], true);
    QStringList expected;
    for (int i = 11; i >= 2; --i)
        expected << QStringLiteral("File %1").arg(i);
    EXPECT_EQ(recentNames(), expected);
    EXPECT_EQ(menuItems(), (expected + QStringList{"-", "Clear Menu"}));

    // Already listed, also through another spelling of its path: moved, nothing dropped.
    mRecents::AddRecent(path("./File 5.vl5s"), true);
    expected.removeAll("File 5");
    expected.prepend("File 5");
    EXPECT_EQ(recentNames(), expected);
    EXPECT_EQ(menuItems(), (expected + QStringList{"-", "Clear Menu"}));

    // No file, or a file that is gone: nothing changes.
    mRecents::AddRecent(QString(), true);
    mRecents::AddRecent(path("gone.vl5s"), true);
    EXPECT_EQ(recentNames(), expected);
}

TEST_F(RecentsTest, ClearMenuEmptiesTheSubmenuUntilTheNextFile)
{
    manager.FileNewAction();
    FakeEditorWindow* editor = openEditors().at(0);
    mRecents::AddRecent(makeFile("Evening News.vl5s"), true);
    mRecents::AddRecent(makeFile("Notes"), true);
    EXPECT_EQ(menuItems(), (QStringList{"Notes", "Evening News", "-", "Clear Menu"}));
    EXPECT_EQ(editor->calls.count("RefreshRecents"), 2);

    mRecents::oClearMenu()->trigger();
    flushDeletes();
    EXPECT_TRUE(menuItems().isEmpty());
    EXPECT_TRUE(mRecents::aroRecents().empty());
    EXPECT_EQ(mRecents::oClearMenu(), nullptr);
    EXPECT_EQ(mRecents::oMenuSeparator(), nullptr);
    EXPECT_EQ(editor->calls.count("RefreshRecents"), 3);

    mRecents::AddRecent(path("Notes"), true);
    EXPECT_EQ(menuItems(), (QStringList{"Notes", "-", "Clear Menu"}));
}

TEST_F(RecentsTest, SettingsReadBackInOrderWithoutMissingFiles)
{
    // A path long enough to need more than one line of Base64.
    const QString folder = path(QString(60, QChar(u'ü')));
    QDir().mkpath(folder);
    const QString x = folder + "/X.vl5s", y = makeFile("Y.vl5s"), z = makeFile("Z.vl5s");
    writeFile(x, "x");
    const QString gone = path("Gone.vl5s");
    const QString stored[] = {mRecents::EncodeReference(x), mRecents::EncodeReference(y), mRecents::EncodeReference(z),
                              mRecents::EncodeReference(gone), "not base64 at all!", mRecents::EncodeReference(x),
                              QString::fromLatin1(QByteArray("relative/Y.vl5s").toBase64()),
                              QString::fromLatin1(QByteArray("/bad\xff utf8").toBase64()), "", ""};
    for (int n = 0; n < 10; ++n)
        ZRB_Preferences::setStringValue("Recent" + std::to_string(n), stored[n].toStdString());
    for (const QString& line : stored[0].split('\n'))
        EXPECT_LE(line.size(), 76);
    EXPECT_GT(stored[0].count('\n'), 0);

    mRecents::LoadRecents();
    EXPECT_EQ(recentNames(), (QStringList{"X", "Y", "Z"}));
    EXPECT_EQ(menuItems(), (QStringList{"X", "Y", "Z", "-", "Clear Menu"}));
    EXPECT_EQ(mRecents::aroRecents()[0]->fRecent->filePath(), x);

    manager.FileNewAction();
    FakeEditorWindow* editor = openEditors().at(0);
    mRecents::SaveRecents();
    EXPECT_EQ(RecentsTest::stored(0), stored[0]);
    EXPECT_EQ(RecentsTest::stored(1), stored[1]);
    EXPECT_EQ(RecentsTest::stored(2), stored[2]);
    for (int n = 3; n < 10; ++n)
        EXPECT_EQ(RecentsTest::stored(n), "") << n;
    EXPECT_EQ(mRecents::DecodeReference(RecentsTest::stored(0)), x);
    EXPECT_EQ(editor->calls.count("PreferencesChanged"), 1);  // the change is announced

    // The menu bar goes before the settings are saved: the list stays.
    {
        QMenu shortLived;
        mRecents::setMenu(&shortLived);
        mRecents::AddRecent(y, true);
        EXPECT_EQ(shortLived.actions().size(), 1);
    }
    EXPECT_EQ(recentNames(), (QStringList{"Y", "X", "Z"}));
    mRecents::SaveRecents();
    EXPECT_EQ(mRecents::DecodeReference(RecentsTest::stored(0)), y);
    mRecents::setMenu(&recentMenu);

    // No keys at all: an empty list and no "Clear Menu".
    ZRB_Preferences::Reset();
    mRecents::ClearRecentsMenu_Action(nullptr);
    mRecents::LoadRecents();
    EXPECT_TRUE(menuItems().isEmpty());
}

TEST_F(RecentsTest, AnEntryOpensItsFileThroughTheApplication)
{
    Velorin app;
    const QString file = path("Talk.vl5s");
    writeFile(file, nativeXml("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 Talk\\par}"));
    const QString deleted = makeFile("Deleted.vl5s");
    mRecents::AddRecent(deleted, true);
    mRecents::AddRecent(file, true);
    QFile::remove(deleted);

    // Its file is gone: the user is told; with Cancel nothing happens and it stays.
    QStringList told;
    ZRB::setAlertHandler([&](int, const QString& message, const QString&) {
        told << message;
        return 2;
    });
    mRecents::aroRecents()[1]->trigger();
    ZRB::setAlertHandler({});
    EXPECT_EQ(told, QStringList{QString::fromUtf8("\u201CDeleted.vl5s\u201D could not be found.")});
    EXPECT_TRUE(openEditors().empty());
    EXPECT_EQ(recentNames(), (QStringList{"Talk", "Deleted"}));

    mRecents::aroRecents()[0]->trigger();
    ASSERT_EQ(openEditors().size(), 1u);
    EXPECT_EQ(openEditors()[0]->windowTitle(), "Talk.vl5s");
    EXPECT_EQ(app.ScriptManager().ScriptList().ItemCount(), 1);
    EXPECT_EQ(recentNames(), (QStringList{"Talk", "Deleted"}));
    EXPECT_EQ(app.DocumentFileType(), VelorinFileTypes::Velorin5Script());
}

} // namespace
