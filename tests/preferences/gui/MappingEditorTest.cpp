// The key and mouse mapping editor in a real window: its first load, keys and
// gestures taken from other rows, Defaults, and a gesture stored twice.

#include "preferences/ccPreferenceControls.h"
#include "preferences/winKeyCode.h"

#include "app/gui/GuiSnap.h"
#include "app/input/mKeys.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/ui/ZRB_ccOKCancel.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

class MappingEditor : public ::testing::Test {
protected:
    MappingEditor() { ZRB_Preferences::Reset(); }
    ~MappingEditor() override
    {
        ccPreferenceControls::showKeyCapture = [](winKeyCode& d) { d.exec(); };
        ZRB_Preferences::Reset();
    }

    QStringList keyCaptions() const
    {
        QStringList result;
        for (int i = 0; i < 12; ++i)
            result << editor.bbKey(i)->text();
        return result;
    }
    QStringList gestureCaptions() const
    {
        QStringList result;
        for (int i = 0; i < 12; ++i)
            result << editor.pmMouse(i)->currentText();
        return result;
    }

    ccPreferenceControls editor;
};

const QStringList kDefaultKeyCaptions = {"Esc", "Space", "Down", "Up", "Backspace", "[", "]",
                                         "Left", "Right", "Home", "End", "[None]"};
const QStringList kDefaultGestureCaptions = {"None", "Left-Click", "Scroll-Wheel Down", "Scroll-Wheel Up",
                                             "Right-Click", "None", "None", "None", "None", "None", "None", "None"};

TEST_F(MappingEditor, FirstLoadShowsTheDefaultsAndCreatingStoresNothing)
{
    EXPECT_EQ(editor.bbKey(0)->text(), "Untitled");
    EXPECT_EQ(ZRB_Preferences::IntegerValue("Pause_Mouse", -7), -7);
    editor.LoadKeys();
    EXPECT_EQ(keyCaptions(), kDefaultKeyCaptions);
    EXPECT_EQ(gestureCaptions(), kDefaultGestureCaptions);

    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    const QImage image = snap(&editor, "ccPreferenceControls");
    // Row labels end right of x 100 and the key buttons start at x 176: the
    // gap between them stays empty.
    int dark = 0;
    for (int y = 39; y < 39 + 31 * 12; ++y)
        for (int x = 166; x < 174; ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_EQ(dark, 0);
}

TEST_F(MappingEditor, KeysAndGesturesAreTakenFromOtherRowsAndDefaultsRestoreThem)
{
    editor.LoadKeys();
    // Space for "Next Line:" through the capture dialog, by a real key press.
    ccPreferenceControls::showKeyCapture = [](winKeyCode& dialog) {
        dialog.show();
        QTest::sendKeyEvent(QTest::Click, dialog.Canvas1(), Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier);
        QTest::mouseClick(dialog.ZRB_ccOKCancel1()->OkButton(), Qt::LeftButton);
    };
    QTest::mouseClick(editor.bbKey(6), Qt::LeftButton);
    EXPECT_EQ(editor.bbKey(6)->text(), "Space");
    EXPECT_EQ(editor.bbKey(1)->text(), "[None]");
    EXPECT_EQ(mKeys::GetKeyCode(mKeys::Pause), -1);

    // A cancelled capture changes nothing, a key pressed first included.
    ccPreferenceControls::showKeyCapture = [](winKeyCode& dialog) {
        dialog.show();
        QTest::sendKeyEvent(QTest::Click, dialog.Canvas1(), Qt::Key_Q, QStringLiteral("q"), Qt::NoModifier);
        QTest::mouseClick(dialog.ZRB_ccOKCancel1()->CancelButton(), Qt::LeftButton);
    };
    QTest::mouseClick(editor.bbKey(0), Qt::LeftButton);
    EXPECT_EQ(editor.bbKey(0)->text(), "Esc");
    EXPECT_EQ(mKeys::GetKeyCode(mKeys::Exit), 27);

    // Left-Click for "Jump to Start:" takes it from "Pause/Resume:"; row 11 too.
    editor.pmMouse(9)->setCurrentIndex(1);
    EXPECT_EQ(editor.pmMouse(1)->currentText(), "None");
    EXPECT_EQ(mKeys::GetMouseCode(mKeys::JumpToStart), mKeys::LeftClick);
    editor.pmMouse(11)->setCurrentIndex(1);
    EXPECT_EQ(editor.pmMouse(9)->currentText(), "None");
    EXPECT_EQ(mKeys::GetMouseCode(mKeys::ShowHideCue), mKeys::LeftClick);

    QTest::mouseClick(editor.pbKeyDefaults(), Qt::LeftButton);
    EXPECT_EQ(keyCaptions(), kDefaultKeyCaptions);
    EXPECT_EQ(gestureCaptions(), kDefaultGestureCaptions);
    EXPECT_EQ(ZRB_Preferences::IntegerValue("ShowHideCue_Mouse", -7), 0);
}

TEST_F(MappingEditor, WhatAChangeTakesFromAnotherCommandIsSaid)
{
    editor.LoadKeys();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QLabel* note = editor.stTakenNote();
    EXPECT_FALSE(note->isVisible()) << "nothing taken yet";

    ccPreferenceControls::showKeyCapture = [](winKeyCode& dialog) {
        dialog.show();
        QTest::sendKeyEvent(QTest::Click, dialog.Canvas1(), Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier);
        QTest::mouseClick(dialog.ZRB_ccOKCancel1()->OkButton(), Qt::LeftButton);
    };
    const struct {
        const char* name;
        std::function<void()> change;
        QString note;  // empty: no note shown
    } steps[] = {
        {"a key taken", [&] { QTest::mouseClick(editor.bbKey(mKeys::NextLine), Qt::LeftButton); },
         "Space was taken from \"Pause/Resume\", which now has no key."},
        {"None for a gesture", [&] { editor.pmMouse(mKeys::Pause)->setCurrentIndex(mKeys::None); }, ""},
        {"a gesture taken", [&] { editor.pmMouse(mKeys::JumpToEnd)->setCurrentIndex(mKeys::RightClick); },
         "Right-Click was taken from \"Reverse Scroll\", which now has no mouse command."},
        {"the same key again", [&] { QTest::mouseClick(editor.bbKey(mKeys::NextLine), Qt::LeftButton); }, ""},
        {"a gesture taken again", [&] { editor.pmMouse(mKeys::Exit)->setCurrentIndex(mKeys::RightClick); },
         "Right-Click was taken from \"Jump to End\", which now has no mouse command."},
        {"Defaults", [&] { QTest::mouseClick(editor.pbKeyDefaults(), Qt::LeftButton); }, ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(note->isVisible(), !step.note.isEmpty());
        if (!step.note.isEmpty()) {
            EXPECT_EQ(note->text(), step.note);
        }
    }
    // A load that mends a gesture stored twice is no change of the user's.
    ZRB_Preferences::setIntegerValue("JumpToEnd_Mouse", mKeys::LeftClick);
    editor.LoadKeys();
    EXPECT_FALSE(note->isVisible());
}

TEST_F(MappingEditor, AGestureStoredOnTwoRowsEndsOnOneRow)
{
    // Right-Click stored on row 0 beside row 4's default, and one key on two rows.
    ZRB_Preferences::setIntegerValue("Exit_Mouse", 2);
    ZRB_Preferences::setIntegerValue("NextLine_KeyCode", 97);
    ZRB_Preferences::setIntegerValue("PreviousLine_KeyCode", 97);
    editor.LoadKeys();
    // From a fresh editor the first row reselected keeps it.
    EXPECT_EQ(editor.pmMouse(0)->currentText(), "Right-Click");
    EXPECT_EQ(editor.pmMouse(4)->currentText(), "None");
    EXPECT_EQ(mKeys::GetMouseCode(mKeys::Reverse), mKeys::None);
    // Keys are never reselected: both rows show the key, nothing is stored.
    EXPECT_EQ(editor.bbKey(5)->text(), "a");
    EXPECT_EQ(editor.bbKey(6)->text(), "a");
    EXPECT_EQ(mKeys::GetKeyCode(mKeys::NextLine), 97);

    // Stored on a lower row while the upper row shows it: the load reselects
    // the lower row's pop-up, which takes it from the upper one.
    ZRB_Preferences::setIntegerValue("JumpToEnd_Mouse", 2);
    editor.LoadKeys();
    EXPECT_EQ(editor.pmMouse(0)->currentText(), "None");
    EXPECT_EQ(editor.pmMouse(10)->currentText(), "Right-Click");
    EXPECT_EQ(mKeys::GetMouseCode(mKeys::Exit), mKeys::None);
    EXPECT_EQ(mKeys::GetMouseCode(mKeys::JumpToEnd), mKeys::RightClick);
}

} // namespace
