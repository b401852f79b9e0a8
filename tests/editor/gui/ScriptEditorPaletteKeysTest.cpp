// The palettes' buttons by keys alone: Tab reaches them (from the size box
// along the Home palette, from the Prompt button along the Setup palette),
// Space or Return presses the one that has the keys as a click does, and a
// click on a button leaves the keys in the text.

#include "EditorWindowFixture.h"

#include "app/settings/mPreferences.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/view/ftcScriptEditor.h"
#include "textengine/document/FTDocument.h"

#include <QStackedWidget>

namespace {

class ScriptEditorPaletteKeysTest : public EditorWindowFixture {
protected:
    // Tab until the widget has the keys; false when a round of the window's
    // buttons passes without it.
    static bool tabTo(QWidget* target)
    {
        for (int i = 0; i < 60 && !target->hasFocus(); ++i)
            key(Qt::Key_Tab);
        return target->hasFocus();
    }
};

TEST_F(ScriptEditorPaletteKeysTest, TabReachesThePalettesButtonsAndSpacePressesThem)
{
    winScriptEditor* editor = editorWith(U"Good evening");
    ASSERT_TRUE(editor);
    ftcScriptEditor* text = view(editor);
    const auto doc = editor->getDoc();
    ASSERT_EQ(editor->ppMain->currentIndex(), 1);

    // Home: the text selected, Size Box, then Tab to Bold, and Space.
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(tabTo(editor->btnBold));
    EXPECT_FALSE(text->selectionBold(false));
    key(Qt::Key_Space);
    EXPECT_TRUE(text->selectionBold(false));
    key(Qt::Key_Return);
    EXPECT_FALSE(text->selectionBold(false));
    const QImage home = editor->content()->grab().toImage();
    home.save(outputPath(QStringLiteral("palette-keys-home.png")));
    // The ring around the button that has the keys: blue on the grey palette.
    const QRgb ring = home.pixel(editor->btnBold->mapTo(editor->content(), QPoint(1, 12)));
    EXPECT_GT(qBlue(ring) - qRed(ring), 80) << std::hex << ring;

    // Setup: Ctrl+Tab puts the keys on Prompt; Tab on to the vertical
    // mirror, whose Space switches the setting.
    key(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->btnPrompt->hasFocus(); }, 10000));
    const bool mirrored = mPreferences::VerticalMirror();
    ASSERT_TRUE(tabTo(editor->btnVertical));
    key(Qt::Key_Space);
    EXPECT_NE(mPreferences::VerticalMirror(), mirrored);
    EXPECT_EQ(editor->btnVertical->Value(), !mirrored);
    // The preview's reload leaves the keys on the button.
    EXPECT_TRUE(editor->btnVertical->hasFocus());
    key(Qt::Key_Space);
    EXPECT_EQ(mPreferences::VerticalMirror(), mirrored);

    // Back on Home a click on a button presses it and leaves the keys in the text.
    key(Qt::Key_PageUp, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->hasFocus(); }, 10000));
    QTest::mouseClick(editor->btnItalic, Qt::LeftButton, {}, editor->btnItalic->rect().center());
    EXPECT_TRUE(text->selectionItalic(false));
    EXPECT_TRUE(text->hasFocus());
    EXPECT_EQ(TextUtil::toUtf8(doc->getText()), "Good evening");
}

} // namespace
