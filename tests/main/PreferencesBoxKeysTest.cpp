// The edit keys in the Preferences dialog as the program opens it over its
// editor (Edit > Preferences, a modal dialog): Select All, Copy, Cut, Paste,
// Undo and Redo work on the Style tab's font and size boxes, a size typed
// over a Select All is what OK stores, and the script behind the dialog is
// left alone.

#include "common/FocusKeys.h"
#include "common/EditKeySteps.h"
#include "main/StartedProgram.h"

#include "ModalDialogSteps.h"
#include "app/menus/VelorinMenuBar.h"
#include "app/ui/ZRB_ccOKCancel.h"
#include "editor/view/ftcScriptEditor.h"
#include "preferences/winPreferences.h"
#include "textengine/document/FTDocument.h"
#include "textengine/undo/FTCUndoManager.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

class PreferencesBoxKeys : public ::testing::Test, protected StartedProgram {
protected:
    PreferencesBoxKeys() { app->Start({}); }

    static QString pictureFile(const QString& name)
    {
        const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
        QDir().mkpath(dir);
        return dir + QLatin1Char('/') + name;
    }

    // Keys as the keyboard delivers them: to the widget that has the focus.
    static void press(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        keyToFocus(k, m);
    }

    // How many pixels of the field show the selection's highlight.
    static int highlighted(QLineEdit* field, const QImage& shot, QPoint origin)
    {
        const QColor highlight = field->palette().color(QPalette::Active, QPalette::Highlight);
        const QRect area(origin, field->size());
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                n += std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green())
                         + std::abs(c.blue() - highlight.blue())
                     < 40;
            }
        return n;
    }
};

TEST_F(PreferencesBoxKeys, TheEditKeysWorkOnTheStyleBoxes)
{
    winScriptEditor* editor = onlyEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    auto* view = editor->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"));
    ASSERT_TRUE(view);
    view->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasFocus(); }, 10000));
    keysToFocus("small big");
    const auto doc = view->getDoc();
    doc->selectSegment(0, 6, 0, 9);
    const std::string xml = doc->getXML();
    const int32_t steps = view->getUndoManager()->getUndoCount();

    QAction* preferences = VelorinMenuBar::instance().item(QStringLiteral("EditPreferences"));
    ASSERT_TRUE(preferences);
    runOnModalDialog<winPreferences>([&] { preferences->trigger(); }, [&](winPreferences& window) {
        QTabBar* tabs = window.tbPrefs()->tabBar();
        int style = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String("Style"))
                style = i;
        ASSERT_GE(style, 0);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(style).center());
        ASSERT_EQ(window.tbPrefs()->currentIndex(), style);
        for (QComboBox* box : {static_cast<QComboBox*>(window.cboFont()), window.cboSize(), window.cboPrompterSize()}) {
            QLineEdit* field = box->lineEdit();
            QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
            ASSERT_TRUE(box->hasFocus()) << box->objectName().toStdString();
            pressEditKeysOn(field, box->objectName().toStdString(), press);
        }
        // The text size: Select All shows the whole number selected, 14
        // typed over it is what stands, and OK stores it.
        QLineEdit* size = window.cboSize()->lineEdit();
        QTest::mouseClick(size, Qt::LeftButton, {}, size->rect().center());
        press(Qt::Key_A, Qt::ControlModifier);
        QApplication::processEvents();
        const QImage shot = window.grab().toImage();
        shot.save(pictureFile(QStringLiteral("preferences-size-select-all.png")));
        const QFontMetrics metrics = size->fontMetrics();
        EXPECT_GT(highlighted(size, shot, size->mapTo(&window, QPoint(0, 0))),
                  metrics.horizontalAdvance(size->text()) * metrics.height() / 2);
        keysToFocus("14");
        EXPECT_EQ(size->text(), QStringLiteral("14"));
        QTest::mouseClick(window.ZRB_ccOKCancel1()->OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(ZRB_Preferences::IntegerValue("StyleTextSize", 0), 14);
    // The script behind the dialog took none of the keys.
    EXPECT_EQ(doc->getXML(), xml);
    EXPECT_EQ(view->getUndoManager()->getUndoCount(), steps);
}

} // namespace
