// The File page's panel: its entries, the recent files and the buttons'
// enabled states.

#include "app/recents/mRecents.h"
#include "app/settings/ZRB_Preferences.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/window/ccScriptFileMenu.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Shows a panel and records what it raises. The seven owner events share one kind of handler,
// which stores the address of the event it was set on, so a test can tell by comparing pointers
// which event fired and how often. Opening is only counted.
struct FilePanel : ::testing::Test {
    FilePanel()
    {
        for (auto* event : {&panel.CloseFile, &panel.NewScript, &panel.OpenFile, &panel.PrintScript, &panel.Revert,
                            &panel.Save, &panel.SaveAs}) {
            *event = [this, event](ccScriptFileMenu* sender) {
                // The sender has to be the panel itself, not the button or label that was pressed.
                EXPECT_EQ(sender, &panel);
                raised.push_back(event);
            };
        }
        // Set before the panel is shown, because the first test expects one opening without doing
        // anything further.
        panel.Open = [this](ccScriptFileMenu*) { ++opened; };
        panel.resize(1025, 366);
        panel.show();
    }
    // The recent files outlast the panel, so they are emptied here. Left over, they would break
    // the test that expects exactly three rows.
    ~FilePanel() override { mRecents::ClearRecentsMenu_Action(nullptr); }

    ccScriptFileMenu panel;
    std::vector<std::function<void(ccScriptFileMenu*)>*> raised;
    int opened = 0;
};

TEST_F(FilePanel, OpensWithItsPicturesAndCapitalEntriesOnWhite)
{
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(panel.lblPreferences->text(), QStringLiteral("PREFERENCES"));
    for (QLabel* label : {panel.lblRecent, panel.lblNew, panel.lblPrint, panel.lblHelp, panel.lblQuit})
        EXPECT_EQ(label->text(), label->text().toUpper());
    EXPECT_EQ(panel.lblNew->palette().color(QPalette::WindowText), QColor(0x50, 0x51, 0x53));
    EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(panel.btnSave->Icon());
    EXPECT_FALSE(panel.btnSave->HasBorder);
    // A child counts as visible only while its parents are shown. Since the fixture shows the
    // panel, false here means that the control itself is hidden.
    EXPECT_FALSE(panel.btnRevert->isVisible());
    EXPECT_FALSE(panel.lstRecents->isVisible());
    EXPECT_EQ(panel.lstRecents->headerItem()->text(0), QStringLiteral("Recent"));
}

TEST_F(FilePanel, EachEntryRaisesItsEventOnceAndHidesTheRecentList)
{
    const struct {
        std::function<void()> act;
        std::function<void(ccScriptFileMenu*)>* event;
    } cases[] = {
        {[&] { panel.btnSave->action(panel.btnSave); }, &panel.Save},
        {[&] { panel.btnSaveAs->action(panel.btnSaveAs); }, &panel.SaveAs},
        {[&] { panel.btnOpen->action(panel.btnOpen); }, &panel.OpenFile},
        {[&] { panel.btnClose->action(panel.btnClose); }, &panel.CloseFile},
        {[&] { panel.btnRevert->click(); }, &panel.Revert},
        {[&] { panel.lblNew_MouseDown(); }, &panel.NewScript},
        {[&] { panel.lblPrint_MouseDown(); }, &panel.PrintScript},
    };
    for (const auto& c : cases) {
        raised.clear();
        // The list is opened and the flag set by hand in each pass, so the entry has to undo both
        // and cannot find them already cleared.
        panel.lblRecent_MouseDown();
        panel.bRecents = true;
        ASSERT_TRUE(panel.lstRecents->isVisible());
        c.act();
        // Stops the test when nothing was raised, as the next line reads the first element.
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0], c.event);
        EXPECT_FALSE(panel.lstRecents->isVisible());
        EXPECT_FALSE(panel.bRecents);
    }
    // RECENT is no toggle: a second press keeps the list.
    panel.lblRecent_MouseDown();
    panel.lblRecent_MouseDown();
    EXPECT_TRUE(panel.lstRecents->isVisible());
}

TEST_F(FilePanel, TheRecentListShowsTheRecentFilesNewestFirst)
{
    QTemporaryDir dir;
    QStringList files;
    for (const char* name : {"first.vl5s", "second.vl5s", "third.vl5s"}) {
        files << dir.filePath(QLatin1String(name));
        QFile f(files.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Added oldest first, so "third" is the latest and belongs in row 0, with "first" in row 2.
    for (const QString& file : files)
        mRecents::AddRecent(file, false);
    panel.lblRecent_MouseDown();
    ASSERT_EQ(panel.lstRecents->topLevelItemCount(), 3);
    EXPECT_EQ(panel.lstRecents->topLevelItem(0)->text(0), QStringLiteral("third"));
    EXPECT_EQ(panel.lstRecents->topLevelItem(2)->text(0), QStringLiteral("first"));
    // The row shows the name without its extension, while RowFile gives back the file with it.
    EXPECT_EQ(QFileInfo(ccScriptFileMenu::RowFile(0, panel.lstRecents)).fileName(), QStringLiteral("third.vl5s"));
    // A rebuild drops the selection.
    panel.lstRecents->setCurrentItem(panel.lstRecents->topLevelItem(1));
    // Row 1 was selected just before, so an empty selection afterwards is the rebuild's doing.
    panel.LoadRecents();
    EXPECT_TRUE(panel.lstRecents->selectedItems().isEmpty());
}

TEST_F(FilePanel, EnabledStatesFollowTheOwner)
{
    // The repeated true matters: a setter that toggled where it should assign would fail at the
    // third step.
    for (bool enabled : {false, true, true, false}) {
        panel.SaveEnabled(enabled);
        panel.SaveAsEnabled(enabled);
        panel.RevertEnabled(enabled);
        EXPECT_EQ(panel.btnSave->isEnabled(), enabled);
        EXPECT_EQ(panel.btnSaveAs->isEnabled(), enabled);
        EXPECT_EQ(panel.btnRevert->isEnabled(), enabled);
    }
}

} // namespace
