// The File page by the keyboard alone: Ctrl+Page Up turns to it, and Tab
// goes round every button of the page (the four icons, the six text
// entries, the window's own buttons), each stop showing its blue ring; no
// stop is without one. Shift+Tab goes the same round backwards. The ring
// leaves a text entry's text where it stands. Space on a text entry presses
// it as a click does.

#include "EditorWindowFixture.h"

#include "editor/controls/clsEditorPictureButton.h"
#include "editor/window/ccScriptFileMenu.h"

#include <QImage>
#include <QLabel>
#include <QStackedWidget>
#include <QTreeWidget>

#include <algorithm>
#include <set>
#include <vector>
#include <string>

namespace {

class FilePageTabTest : public EditorWindowFixture {
protected:
    // Pixels of the blue ring (blue well above red) in the widget's place
    // and a few pixels around it, on the window's picture.
    static int ringPixels(const QImage& window, QWidget* content, QWidget* stop)
    {
        const QRect area = QRect(stop->mapTo(content, QPoint(0, 0)), stop->size()).adjusted(-3, -3, 3, 3);
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                if (!window.rect().contains(x, y))
                    continue;
                const QRgb c = window.pixel(x, y);
                n += qBlue(c) - qRed(c) > 80 && qBlue(c) > 180 ? 1 : 0;
            }
        return n;
    }
};

TEST_F(FilePageTabTest, TabGoesRoundEveryButtonOfTheFilePageWithItsRing)
{
    winScriptEditor* editor = editorWith(U"Good evening");
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->ppMain->currentIndex(), winScriptEditor::kHomePage);
    key(Qt::Key_PageUp, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->ppMain->currentIndex() == winScriptEditor::kFilePage; }, 10000));
    ccScriptFileMenu* panel = editor->oFileMenu;

    // The stop Ctrl+Page Up gave, then each Tab's, until the round comes back.
    // (Save, which has the keys first, may go grey meanwhile as the script
    // settles unchanged: the keys then go on to Save As, and the round
    // starts there.)
    std::set<QWidget*> reached;
    std::vector<QWidget*> round;
    bool cameBack = false;
    for (int step = 0; step < 40; ++step) {
        if (step > 0)
            key(Qt::Key_Tab);
        QWidget* stop = QApplication::focusWidget();
        ASSERT_NE(stop, nullptr) << "a stop with the keys nowhere";
        if (const auto again = std::find(round.begin(), round.end(), stop); again != round.end()) {
            round.erase(round.begin(), again);
            cameBack = true;
            break;
        }
        const std::string name = stop->objectName().toStdString() + " (" + stop->metaObject()->className() + ")";
        SCOPED_TRACE(name);
        EXPECT_TRUE(stop->isVisible() && editor->content()->isAncestorOf(stop)) << "a stop out of sight";
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return ringPixels(editor->content()->grab().toImage(), editor->content(), stop) > 20; }, 5000))
            << "no ring at the stop";
        editor->content()->grab().save(outputPath(QStringLiteral("file-page-tab-%1.png").arg(step)));
        reached.insert(stop);
        round.push_back(stop);
    }
    ASSERT_TRUE(cameBack) << "Tab goes round";
    QWidget* const buttons[] = {panel->btnSave,   panel->btnSaveAs, panel->btnOpen, panel->btnClose,
                                panel->lblRecent, panel->lblNew,    panel->lblPrint, panel->lblHelp,
                                panel->lblPreferences, panel->lblQuit};
    // Every button that can be pressed now (Save waits for a change).
    for (QWidget* button : buttons)
        EXPECT_TRUE(!button->isEnabled() || reached.count(button)) << button->objectName().toStdString() << " never took the keys";

    // Shift+Tab from the round's first stop goes the round backwards, stop by stop.
    for (size_t i = round.size(); i-- > 0;) {
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget* const stop = QApplication::focusWidget();
        ASSERT_NE(stop, nullptr) << "Shift+Tab left the keys nowhere";
        EXPECT_EQ(stop, round[i]) << "Shift+Tab reached " << stop->objectName().toStdString() << " instead of "
                                  << round[i]->objectName().toStdString();
    }

    // A text entry's text stands where it stood without the ring: the
    // entry's picture inside its ring is the same with the keys and without.
    for (int step = 0; step < 40 && !panel->lblNew->hasFocus(); ++step)
        key(Qt::Key_Tab);
    ASSERT_TRUE(panel->lblNew->hasFocus());
    const QRect inside = panel->lblNew->contentsRect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ringPixels(panel->grab().toImage(), panel, panel->lblNew) > 20; }, 5000));
    const QImage ringed = panel->lblNew->grab().toImage();
    key(Qt::Key_Tab);
    ASSERT_FALSE(panel->lblNew->hasFocus());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ringPixels(panel->grab().toImage(), panel, panel->lblNew) == 0; }, 5000))
        << "the ring goes with the keys";
    const QImage plain = panel->lblNew->grab().toImage();
    EXPECT_EQ(ringed.copy(inside), plain.copy(inside)) << "the ring moved the entry's text";
    EXPECT_FALSE(ringed.copy(inside).isNull());

    // Space on RECENT opens the recent list, as a click on it does.
    ASSERT_FALSE(panel->lstRecents->isVisible());
    for (int step = 0; step < 40 && !panel->lblRecent->hasFocus(); ++step)
        key(Qt::Key_Tab);
    ASSERT_TRUE(panel->lblRecent->hasFocus());
    key(Qt::Key_Space);
    EXPECT_TRUE(panel->lstRecents->isVisible());
}

} // namespace
