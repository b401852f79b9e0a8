// One user's walk through the editor window's commands, across the palettes,
// the Format menu and the undo buttons, on a real window: each step checks
// what the next one relies on (the text, the buttons' values, the menu's
// check marks, the modified flag), so a command that leaves another topic's
// state behind shows up here.

#include "EditorWindowFixture.h"

#include "app/menus/VelorinMenuBar.h"
#include "editor/controls/cCustomTabs.h"
#include "editor/controls/cboFontSizeComboBox.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/search/winScriptSearch.h"
#include "prompter/windows/ccPrompterDirect.h"
#include "editor/util/EditorPopupMenu.h"
#include "editor/view/ftcScriptEditor.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <functional>
#include "platform/text/Text.h"
#include "textengine/view/FormattedText.h"

namespace {

ftcScriptEditor* walkView(winScriptEditor* editor)
{
    return editor->content()->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"));
}

void walkClick(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

bool walkMenuChecked(const char* name)
{
    QAction* item = VelorinMenuBar::instance().item(QLatin1String(name));
    return item && item->isChecked();
}

class ScriptEditorUserWalkTest : public EditorWindowFixture {
protected:
    ScriptEditorUserWalkTest()
    {
        // The text views find the Edit items in the shared bar, as the program sets it up.
        FormattedText::editMenuAccess() = {
            [](const QWidget*, const QString& name) { return VelorinMenuBar::instance().item(name); },
            [](const QAction* item) { return VelorinMenuBar::instance().autoEnable(item); },
            [](QAction* item, bool on) { VelorinMenuBar::instance().setAutoEnable(item, on); }};
    }
    ~ScriptEditorUserWalkTest() override
    {
        FormattedText::editMenuAccess() = m_editAccess;
        EditorPopupMenu::setShower({});
        winScriptEditor::sheetHook() = saved;
    }
    static void walkShot(winScriptEditor* editor, const char* name)
    {
        QTest::qWait(30);
        editor->content()->grab().save(outputPath(QStringLiteral("user-walk-%1.png").arg(QLatin1String(name))));
    }
    winScriptEditor::SheetHook saved = winScriptEditor::sheetHook();
    FormattedText::EditMenuAccess m_editAccess = FormattedText::editMenuAccess();
};

TEST_F(ScriptEditorUserWalkTest, FormattingUndoSettingsAndClosing)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor));
    ftcScriptEditor* view = walkView(editor);
    ASSERT_TRUE(view);
    const auto script = editor->Script();
    editor->setText(U"Alpha beta gamma\rSecond line");
    script->setModified(false);
    const auto doc = editor->getDoc();

    // Bold from the palette: the text, the button and the menu's mark agree.
    doc->selectSegment(0, 6, 0, 10);
    walkClick(editor->btnBold);
    EXPECT_TRUE(view->selectionBold(false));
    EXPECT_TRUE(editor->btnBold->Value());
    editor->runCommand(QStringLiteral("EnableMenuItems"));
    EXPECT_TRUE(walkMenuChecked("StyleBold"));
    EXPECT_TRUE(script->Modified());
    walkShot(editor, "bold");

    // Bold again from the Format menu: the next interface update clears the button.
    EXPECT_TRUE(editor->MenuCommand(QStringLiteral("StyleBold")));
    EXPECT_FALSE(view->selectionBold(false));
    editor->runCommand(QStringLiteral("UpdateUI"));
    editor->runCommand(QStringLiteral("EnableMenuItems"));
    EXPECT_FALSE(editor->btnBold->Value());
    EXPECT_FALSE(walkMenuChecked("StyleBold"));

    // The Undo button takes back the menu's step; the text view's Ctrl+Z the palette's.
    editor->runCommand(QStringLiteral("UpdateUI"));
    ASSERT_TRUE(editor->btnUndo->isEnabled());
    walkClick(editor->btnUndo);
    doc->selectSegment(0, 6, 0, 10);
    EXPECT_TRUE(view->selectionBold(false)) << "the Undo button undid the menu's Bold";
    view->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    doc->selectSegment(0, 6, 0, 10);
    EXPECT_FALSE(view->selectionBold(false)) << "Ctrl+Z undid the palette's Bold";

    // Indent and the cue mark: both change the script; the cue mark is one undo step.
    script->setModified(false);
    doc->selectSegment(1, 0, 1, 0);
    walkClick(editor->btnIndent);
    EXPECT_TRUE(editor->HasIndent());
    EXPECT_TRUE(script->Modified());
    walkClick(editor->btnCuePoint);
    EXPECT_EQ(doc->getText(), Text(U"Alpha beta gamma\r*Second line"));
    editor->runCommand(QStringLiteral("UpdateUI"));
    EXPECT_TRUE(editor->btnIndent->Value());
    walkShot(editor, "indent-cue");
    walkClick(editor->btnUndo);
    EXPECT_EQ(doc->getText(), Text(U"Alpha beta gamma\rSecond line"));

    // Line spacing from the Setup palette, then from the Format menu: every
    // paragraph follows, the menu marks the spacing in use, and a later
    // settings toggle doesn't undo the palette's choice.
    EditorPopupMenu::setShower([](QWidget*, const std::vector<EditorPopupItem>& items) -> std::optional<int> {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].caption == QStringLiteral("2"))
                return int(i);
        return std::nullopt;
    });
    walkClick(editor->btnLineSpacing);
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
        EXPECT_EQ(doc->getParagraph(i)->getLineSpacing(), 2.0) << i;
    editor->runCommand(QStringLiteral("EnableMenuItems"));
    EXPECT_TRUE(walkMenuChecked("LineSpacing_2"));
    walkClick(editor->btnVertical);
    EXPECT_EQ(doc->getParagraph(1)->getLineSpacing(), 2.0);
    script->setModified(false);
    EXPECT_TRUE(editor->MenuCommand(QStringLiteral("LineSpacing_15")));
    EXPECT_EQ(doc->getParagraph(0)->getLineSpacing(), 1.5);
    EXPECT_TRUE(script->Modified());
    editor->runCommand(QStringLiteral("EnableMenuItems"));
    EXPECT_TRUE(walkMenuChecked("LineSpacing_15"));
    EXPECT_FALSE(walkMenuChecked("LineSpacing_2"));
    walkShot(editor, "spacing");

    // Closing with unsaved changes asks; Cancel keeps the window, Don't Save closes it.
    int asked = 0;
    int answer = 2;
    winScriptEditor::sheetHook() = [&](QWidget*, int, const QString&, const QString&, const QString&, const QString&,
                                       const QString&) {
        ++asked;
        return answer;
    };
    QPointer<winScriptEditor> window(editor);
    editor->close();
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(window);
    EXPECT_TRUE(editor->isVisible());
    answer = 3;
    editor->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(manager.ScriptList().ItemCount(), 0);
}

// Case, size box and markup colour each change the script as one step the
// Undo and Redo buttons take back and put back; Replace All marks the script
// and leaves no history; the Setup tab then shows the preview.
TEST_F(ScriptEditorUserWalkTest, HomeCommandsFindAndSetup)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor));
    ftcScriptEditor* view = walkView(editor);
    const auto script = editor->Script();
    editor->setText(U"one cat and another cat");
    const auto doc = editor->getDoc();
    const std::string original = editor->getXML();

    EditorPopupMenu::setShower([](QWidget*, const std::vector<EditorPopupItem>& items) -> std::optional<int> {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].caption == QStringLiteral("Upper Case"))
                return int(i);
        return std::nullopt;
    });
    struct Step {
        const char* name;
        std::function<void()> run;
        std::function<bool()> done;
    };
    const Step steps[] = {
        {"change-case", [&] { doc->selectSegment(0, 0, 0, 3); walkClick(editor->btnChangeCaseArrow); },
         [&] { return doc->getText().substr(0, 3) == Text(U"ONE"); }},
        {"size-box", [&] {
             doc->selectSegment(0, 4, 0, 7);
             editor->cboFontSize->setFocus(Qt::OtherFocusReason);
             editor->cboFontSize->lineEdit()->selectAll();
             QTest::keyClicks(editor->cboFontSize->lineEdit(), QStringLiteral("30"));
             QTest::keyClick(editor->cboFontSize->lineEdit(), Qt::Key_Return);
         },
         [&] { doc->selectSegment(0, 4, 0, 7); return view->selectionFontSize() == 30 && view->hasFocus(); }},
        {"markup-colour", [&] { doc->selectSegment(0, 0, 0, 3); walkClick(editor->cvColor1); },
         [&] {
             bool uniform = false;
             doc->selectSegment(0, 0, 0, 3);
             return view->selectionFontColor(uniform) != Color(0x000000);
         }},
        {"replace-all", [&] {
             editor->runCommand(QStringLiteral("_EditFindAndReplace_Action"));
             winScriptSearch* window = winScriptSearch::Instance();
             window->efFind()->setText(QStringLiteral("cat"));
             window->efReplaceWith()->setText(QStringLiteral("dog"));
             QTest::mouseClick(window->pbReplaceAll(), Qt::LeftButton);
             window->close();
             activate(editor);
         },
         [&] { return doc->getText().find(U"cat") == Text::npos; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        script->setModified(false);
        const std::string before = editor->getXML();
        step.run();
        EXPECT_TRUE(step.done());
        EXPECT_TRUE(script->Modified());
        editor->runCommand(QStringLiteral("UpdateUI"));
        walkShot(editor, step.name);
        ASSERT_TRUE(editor->btnUndo->isEnabled());
        walkClick(editor->btnUndo);
        EXPECT_EQ(editor->getXML(), before) << "one Undo takes the step back";
        editor->runCommand(QStringLiteral("UpdateUI"));
        ASSERT_TRUE(editor->btnRedo->isEnabled());
        walkClick(editor->btnRedo);
        EXPECT_TRUE(step.done()) << "Redo puts it back";
    }
    EXPECT_NE(editor->getXML(), original);

    // The Setup tab: the mini prompter previews the text.
    QTest::mouseClick(editor->ccTabMain, Qt::LeftButton, {}, QPoint(25 + 90 * 2 + 45, 16));
    EXPECT_EQ(editor->ppMain->currentIndex(), 2);
    EXPECT_TRUE(editor->MiniPrompter() && editor->MiniPrompter()->isVisible());
    QTest::qWait(200);
    walkShot(editor, "setup");
}

} // namespace
