// Keys in an open drop-down list of the Preferences and Control Settings
// windows: Return and Enter choose the item and close the list only, Escape
// closes the list only; the window waits for OK or Cancel. A gesture taken
// from another command is said.

#include "common/Inked.h"
#include "preferences/winPreferences.h"
#include "preferences/winPreferencesControlSettings.h"

#include "app/gui/GuiSnap.h"
#include "app/input/mKeys.h"
#include "app/settings/ZRB_Preferences.h"
#include "preferences/ccPreferenceControls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class PreferencesListKeys : public ::testing::Test {
protected:
    PreferencesListKeys() { ZRB_Preferences::Reset(); }
    ~PreferencesListKeys() override { ZRB_Preferences::Reset(); }
};

// A key press through the window system, to the window that has the
// keyboard: the open list while it is open, else the dialog.
void press(QWidget* dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* popup = QApplication::activePopupWidget();
    QWindow* window = (popup ? popup : dialog)->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::keyClick(window, key, modifiers);
    QApplication::processEvents();
}

// One of the two windows that hold the mapping editor, opened and active.
struct OpenWindow {
    std::unique_ptr<QDialog> dialog;
    ccPreferenceControls* controls = nullptr;
};

OpenWindow openPreferences()
{
    auto window = std::make_unique<winPreferences>();
    window->Display();
    window->tbPrefs()->setCurrentIndex(2);  // "Controls"
    ccPreferenceControls* controls = window->ccPreferenceControls1();
    return {std::move(window), controls};
}

OpenWindow openControlSettings()
{
    auto window = std::make_unique<winPreferencesControlSettings>();
    window->Load();
    ccPreferenceControls* controls = window->ccPreferenceControls1();
    return {std::move(window), controls};
}

TEST_F(PreferencesListKeys, KeysInAnOpenListStayInTheList)
{
    const struct {
        const char* name;
        Qt::Key key;
        QString chosen;        // what the Show/Hide Cue-Point list shows afterwards
        QString pauseGesture;  // what the Pause/Resume list shows
        bool noted;            // whether the window says a gesture was taken
    } cases[] = {
        {"Return chooses", Qt::Key_Return, "Left-Click", "None", true},
        {"Enter chooses", Qt::Key_Enter, "Left-Click", "None", true},
        {"Escape chooses nothing", Qt::Key_Escape, "None", "Left-Click", false},
    };
    const struct {
        const char* name;
        OpenWindow (*open)();
    } windows[] = {{"Preferences", openPreferences}, {"Control Settings", openControlSettings}};
    for (const auto& w : windows) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ": " + c.name);
            ZRB_Preferences::Reset();
            OpenWindow opened = w.open();
            QDialog& window = *opened.dialog;
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            ccPreferenceControls* controls = opened.controls;
            QComboBox* cueList = controls->pmMouse(mKeys::ShowHideCue);
            ASSERT_EQ(controls->pmMouse(mKeys::Pause)->currentText(), "Left-Click");
            cueList->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return cueList->hasFocus(); }, 5000));

            // Open the list from the keyboard, one item down, then the key.
            press(&window, Qt::Key_Down, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(QApplication::activePopupWidget()));
            ASSERT_TRUE(QTest::qWaitFor([&] { return cueList->view()->hasFocus(); }, 5000));
            press(&window, Qt::Key_Down);
            press(&window, c.key);
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000));
            QTest::qWait(50);

            EXPECT_TRUE(window.isVisible()) << "the window waits for OK or Cancel";
            EXPECT_EQ(window.result(), 0);
            EXPECT_EQ(cueList->currentText(), c.chosen);
            EXPECT_EQ(controls->pmMouse(mKeys::Pause)->currentText(), c.pauseGesture);
            EXPECT_EQ(ZRB_Preferences::StringValue("StyleFont", "absent"), "absent") << "nothing was applied";
            const QLabel* note = controls->stTakenNote();
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->isVisible(), c.noted);
            if (c.noted) {
                EXPECT_EQ(note->text(), "Left-Click was taken from \"Pause/Resume\", which now has no mouse command.");
                const QImage shot = snap(&window, QStringLiteral("list-return-%1").arg(w.name).replace(' ', '-'));
                EXPECT_TRUE(inked(shot, QRect(note->mapTo(&window, QPoint(0, 0)), note->size())))
                    << "the note shows";
            }

            // With the list closed, Return is the window's again: OK.
            press(&window, Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
            EXPECT_EQ(window.result(), int(QDialog::Accepted));
        }
    }
}

} // namespace
