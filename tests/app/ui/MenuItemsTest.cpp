/*
 * Checks two kinds of menu entry. Font entries must pass their name, ampersand included, to the
 * callback set on them, and only while enabled; recent-file entries must drop their shared file
 * record when their menu goes, leaving the file itself on disk.
 */
#include "app/ui/clsFontMenuItem.h"
#include "app/ui/clsRecentMenu.h"

#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(clsFontMenuItem, ChoosingAppliesTheFontNameUnchanged)
{
    QMenu menu;
    auto* plain = new clsFontMenuItem(QStringLiteral("Liberation Serif"), &menu);
    auto* amp = new clsFontMenuItem(QStringLiteral("Times & Roman"), &menu);
    EXPECT_FALSE(plain->isEnabled()) << "enabled only by the editor's enabling pass";

    QStringList applied;
    // Both callbacks append to the one list by reference, so the comparison below checks the order
    // of the calls as well as the names.
    for (auto* item : {plain, amp})
        item->formatFontAction = [&](const QString& name) { applied << name; };
    plain->trigger(); // disabled: nothing happens
    EXPECT_TRUE(applied.isEmpty());
    plain->setEnabled(true);
    amp->setEnabled(true);
    plain->trigger();
    amp->trigger();
    EXPECT_EQ(applied, (QStringList{"Liberation Serif", "Times & Roman"}));
    // The shown text keeps the "&" instead of turning it into a mnemonic.
    EXPECT_EQ(amp->iconText(), QStringLiteral("Times & Roman"));
    EXPECT_FALSE(amp->Event_Action()) << "the command travels on";

    clsFontMenuItem lonely(QStringLiteral("DejaVu Sans"));
    lonely.setEnabled(true);
    EXPECT_FALSE(lonely.Event_Action()); // no editor listening: nothing to do
}

TEST(clsRecentMenu, ReleasingTheEntryReleasesItsFileOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.rtf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 x}");
    f.close();

    // Watches the record without owning it: a shared pointer here would keep it alive past the
    // block.
    std::weak_ptr<const QFileInfo> ref;
    {
        // Leaving the block destroys the menu, and the entries parented to it, before the last two
        // checks.
        QMenu menu;
        auto* entry = new clsRecentMenu(QStringLiteral("script.rtf"), &menu);
        entry->fRecent = std::make_shared<QFileInfo>(path);
        ref = entry->fRecent;
        auto* clear = new clsRecentMenu(QStringLiteral("Clear Menu"), &menu);
        EXPECT_FALSE(clear->fRecent);
        EXPECT_FALSE(ref.expired());
    }
    EXPECT_TRUE(ref.expired());
    EXPECT_TRUE(QFileInfo::exists(path));
}
