// The editor window's running interface update on screen: the clipboard
// buttons' looks follow the selection, the Dual-Screen button follows
// "FullScreenMode", and a failing update slows the timer to 1500 ms until a
// good run.

#include "EditorWindowFixture.h"

#include "editor/controls/cCustomTabs.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/view/ftcScriptEditor.h"
#include "textengine/document/FTDocument.h"

#include <QStackedWidget>
#include <algorithm>
#include <stdexcept>

namespace {

// Pixels within a tolerance of the colour in the widget's area of the shot.
int statePixels(const QImage& shot, const QRect& area, uint32_t rgb, int tolerance)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (std::abs(qRed(p) - int((rgb >> 16) & 0xFF)) <= tolerance &&
                std::abs(qGreen(p) - int((rgb >> 8) & 0xFF)) <= tolerance &&
                std::abs(qBlue(p) - int(rgb & 0xFF)) <= tolerance)
                ++n;
        }
    return n;
}

// A control's rectangle in the content area.
QRect stateRect(winScriptEditor* editor, QWidget* control)
{
    return QRect(control->mapTo(editor->content(), QPoint(0, 0)), control->size());
}

QImage stateShot(winScriptEditor* editor)
{
    return editor->content()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The disabled look is a flat grey silhouette; the normal look is the
// icon's light glyph.
constexpr uint32_t kStateDisabledGrey = 0x7D7D7D;

// The largest channel value within the area.
int stateBrightest(const QImage& shot, const QRect& area)
{
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            most = std::max({most, qRed(p), qGreen(p), qBlue(p)});
        }
    return most;
}

} // namespace

TEST_F(EditorWindowFixture, TheCopyAndCutButtonsLightUpWithASelection)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor));
    auto* text = editor->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"));
    ASSERT_TRUE(text);

    text->getDoc()->deselectAll();
    text->getDoc()->setInsertionPoint(0, 0, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->btnCopy->isEnabled(); }, 2000));
    const QImage off = stateShot(editor);
    ASSERT_TRUE(off.save(outputPath(QStringLiteral("editor-state-no-selection.png"))));

    text->getDoc()->selectSegment(0, 0, 0, 8);
    text->update(true, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->btnCopy->isEnabled(); }, 2000));
    EXPECT_TRUE(editor->btnCut->isEnabled());
    EXPECT_TRUE(editor->btnChangeCase->isEnabled());
    QTest::qWait(50);
    const QImage on = stateShot(editor);
    ASSERT_TRUE(on.save(outputPath(QStringLiteral("editor-state-selection.png"))));

    for (clsEditorPictureButton* button : {editor->btnCopy, editor->btnCut, editor->btnChangeCase}) {
        SCOPED_TRACE(button->objectName().toStdString());
        const QRect area = stateRect(editor, button);
        EXPECT_GT(statePixels(off, area, kStateDisabledGrey, 6), 10);
        // Disabled, nothing is lighter than the grey; enabled, the glyph is light.
        EXPECT_LE(stateBrightest(off, area), 0x7D + 6);
        EXPECT_GE(stateBrightest(on, area), 0xC0);
    }
    // Bold is not touched by the selection: it looks the same in both.
    const QRect bold = stateRect(editor, editor->btnBold);
    EXPECT_EQ(off.copy(bold), on.copy(bold));
}

TEST_F(EditorWindowFixture, FullScreenModeOffDisablesTheDualScreenButtonAtTheNextUpdate)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor));
    editor->ccTabMain->setValue(2);
    ASSERT_EQ(editor->ppMain->currentIndex(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->btnFullScreen->Value(); }, 2000));
    EXPECT_TRUE(editor->btnDualScreen->isEnabled());
    EXPECT_TRUE(editor->btnDualScreen->Value());
    QTest::qWait(50);
    const QImage before = stateShot(editor);

    ZRB_Preferences::setBooleanValue("FullScreenMode", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->btnDualScreen->isEnabled(); }, 2000));
    EXPECT_FALSE(editor->btnDualScreen->Value());
    EXPECT_FALSE(editor->btnFullScreen->Value());
    QTest::qWait(50);
    const QImage after = stateShot(editor);
    ASSERT_TRUE(after.save(outputPath(QStringLiteral("editor-state-dual-screen-off.png"))));

    const QRect dual = stateRect(editor, editor->btnDualScreen);
    EXPECT_GE(stateBrightest(before, dual), 0xC0);
    EXPECT_GT(statePixels(after, dual, kStateDisabledGrey, 6), 10);
    EXPECT_LE(stateBrightest(after, dual), 0x7D + 6);
    // Full-screen shows released but stays enabled: its glyph stays light.
    EXPECT_GE(stateBrightest(after, stateRect(editor, editor->btnFullScreen)), 0xC0);

    ZRB_Preferences::setBooleanValue("FullScreenMode", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->btnDualScreen->isEnabled(); }, 2000));
    EXPECT_TRUE(editor->btnDualScreen->Value());
}

TEST_F(EditorWindowFixture, AFailingUpdateIsSwallowedAndTheNextComes1500msLater)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor));
    editor->ccTabMain->setValue(2);
    // The toggles take the settings first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->btnFullScreen->Value(); }, 2000));
    bool fail = true;
    int failures = 0;
    editor->setCommand(QStringLiteral("MiniPrompterRefresh"), [&] {
        if (fail) {
            ++failures;
            throw std::runtime_error("mini prompter gone");
        }
    });
    ASSERT_EQ(editor->tmrUpdateUI->period(), winScriptEditor::kUpdateUIPeriod);

    // Each change of the mirror makes the next run fail at the redisplay.
    ZRB_Preferences::setBooleanValue("VerticalMirror", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures == 1; }, 2000));
    EXPECT_EQ(editor->tmrUpdateUI->period(), winScriptEditor::kUpdateUIRetryPeriod);
    EXPECT_EQ(editor->tmrUpdateUI->mode(), Timer::Mode::Multiple);
    EXPECT_TRUE(editor->btnVertical->Value());

    // The next run is good: the period is 250 ms again.
    fail = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return editor->tmrUpdateUI->period() == winScriptEditor::kUpdateUIPeriod; }, 4000));
    EXPECT_EQ(failures, 1);
}
