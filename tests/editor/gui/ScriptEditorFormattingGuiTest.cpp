// The formatting commands in a real editor window: the Change Case pop-up as
// the real menu, answered from the keyboard; the Bold button's pressed look;
// the focus going back to the text after the font and size boxes.

#include "EditorWindowFixture.h"

#include "editor/controls/cboFontComboBox.h"
#include "editor/controls/cboFontSizeComboBox.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/util/EditorPopupMenu.h"
#include "editor/view/ftcScriptEditor.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QMenu>
#include <QTimer>

namespace {

// The darkest grey level in an image (0 black .. 255 white).
int darkestLevel(const QImage& image)
{
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// The mean grey level of an image.
double meanLevel(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / std::max(1, image.width() * image.height());
}

} // namespace

TEST_F(EditorWindowFixture, ChangeCaseArrowShowsTheRealMenuAndAKeyboardChoiceConvertsAtOnce)
{
    EditorPopupMenu::setShower({});
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor));
    auto* view = editor->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"));
    ASSERT_TRUE(view);
    ZRB_Preferences::setIntegerValue("ChangeCase", 0);
    const auto doc = editor->getDoc();
    const int32_t length = std::min<int32_t>(doc->getParagraph(0)->getLength(), 12);
    ASSERT_GT(length, 3);
    view->selectSegment(0, 0, 0, length);
    FTInsertionOffset start(doc), end(doc);
    doc->getSelectionRange(start, end);
    const Text before = doc->getText(start, end);

    // While the menu runs its own loop: note what it shows, photograph it,
    // then go down to "Upper Case" and take it.
    QStringList captions;
    QList<bool> checks;
    QImage shot;
    bool answered = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || answered || !menu->isVisible())
            return;
        answered = true;
        for (QAction* action : menu->actions()) {
            captions << action->text();
            checks << action->isChecked();
        }
        QTest::qWait(50);
        shot = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    poll.start();
    QTimer::singleShot(5000, [&] {
        // Never leave the test hanging in the menu's loop.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            menu->close();
    });
    // A real click on the arrow button.
    QTest::mouseClick(editor->btnChangeCaseArrow, Qt::LeftButton, {}, editor->btnChangeCaseArrow->rect().center());
    poll.stop();

    ASSERT_TRUE(answered);
    EXPECT_EQ(captions, (QStringList{"Lower Case", "Upper Case", "Title Case"}));
    EXPECT_EQ(checks, (QList<bool>{true, false, false}));
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(outputPath(QStringLiteral("change-case-menu.png"))));
    // Three rows of text: dark glyphs on a light menu.
    EXPECT_GT(shot.height(), 3 * 12);
    EXPECT_LT(darkestLevel(shot), 100);
    EXPECT_GT(meanLevel(shot), 150);

    EXPECT_EQ(ZRB_Preferences::IntegerValue("ChangeCase", -1), 1);
    doc->getSelectionRange(start, end);
    EXPECT_EQ(doc->getText(start, end), TextUtil::upper(before));
    EXPECT_TRUE(editor->Script()->Modified());
}

TEST_F(EditorWindowFixture, BoldButtonShowsPressedWhenTheWholeSelectionIsBold)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor));
    auto* view = editor->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"));
    ASSERT_TRUE(view);
    QTest::qWait(50);
    const QImage released = editor->btnBold->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // A selection that is not bold: one real click makes it bold.
    view->selectSegment(0, 0, 0, 4);
    if (view->selectionBold(true)) {
        editor->_StyleBold_Action();
        editor->_StyleBold_Action();
    }
    ASSERT_FALSE(view->selectionBold(true));
    QTest::mouseClick(editor->btnBold, Qt::LeftButton, {}, editor->btnBold->rect().center());
    EXPECT_TRUE(view->selectionBold(false));
    EXPECT_TRUE(editor->btnBold->Value());
    QTest::qWait(50);
    const QImage pressed = editor->btnBold->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage window = editor->content()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(window.save(outputPath(QStringLiteral("formatting-bold.png"))));
    ASSERT_TRUE(pressed.save(outputPath(QStringLiteral("formatting-bold-button.png"))));
    // The pressed look is the picture darkened.
    EXPECT_LT(meanLevel(pressed), meanLevel(released) - 5);

    QTest::mouseClick(editor->btnBold, Qt::LeftButton, {}, editor->btnBold->rect().center());
    EXPECT_FALSE(view->selectionBold(true));
    EXPECT_FALSE(editor->btnBold->Value());
}

TEST_F(EditorWindowFixture, FontAndSizeBoxesReturnTheFocusToTheText)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor));
    auto* view = editor->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"));
    ASSERT_TRUE(view);
    view->selectSegment(0, 0, 0, 4);

    editor->cboFont->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(editor->cboFont->hasFocus());
    editor->cboFont->setFont(QStringLiteral("Liberation Mono"));
    editor->runCommand(QStringLiteral("cboFont_FontChanged"));
    QTRY_VERIFY(view->hasFocus());
    EXPECT_EQ(view->selectionFontName(), U"Liberation Mono");
    // The application's Format > Font goes through changeFont the same way.
    editor->cboFont->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(editor->cboFont->hasFocus());
    editor->changeFont(QStringLiteral("Liberation Serif"));
    QTRY_VERIFY(view->hasFocus());
    EXPECT_EQ(view->selectionFontName(), U"Liberation Serif");

    editor->cboFontSize->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(editor->cboFontSize->hasFocus());
    editor->cboFontSize->setFontSize(48);
    editor->runCommand(QStringLiteral("cboFontSize_FontSizeChanged"));
    QTRY_VERIFY(view->hasFocus());
    EXPECT_EQ(view->selectionFontSize(), 48);
}
