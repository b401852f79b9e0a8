// Preferences OK over an open script editor: a setting that did not change
// leaves the script's own formatting and its undo history alone; a changed
// line spacing reaches the script as one undo step.

#include "preferences/winPreferences.h"

#include "app/files/VelorinFileTypes.h"
#include "app/scripts/IScriptEditorWindow.h"
#include "app/scripts/ScriptWindows.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "app/scripts/mPrompter.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/ui/ZRB_ccOKCancel.h"
#include "editor/view/ftcScriptEditor.h"
#include "editor/window/winScriptEditor.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

class PreferencesKeepFormatting : public ::testing::Test {
protected:
    PreferencesKeepFormatting()
    {
        ZRB_Preferences::Reset();
        VelorinFileTypes::initialize();
        winScriptEditor::registerFactory();
        mPrompter::setStandByHooks([](QWidget*) {}, [] {});
    }
    ~PreferencesKeepFormatting() override
    {
        for (int32_t i = manager.ScriptList().ItemCount() - 1; i >= 0; --i) {
            manager.ScriptList().Item(i)->setModified(false);
            if (IScriptEditorWindow* editor = manager.ScriptList().Item(i)->Editor())
                editor->widget()->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScriptWindows::setEditorFactory({});
        mPrompter::setStandByHooks({}, {});
        ZRB_Preferences::Reset();
    }

    winScriptEditor* newEditor(const Text& text)
    {
        const int32_t before = manager.ScriptList().ItemCount();
        manager.FileNewAction();
        if (manager.ScriptList().ItemCount() != before + 1)
            return nullptr;
        auto* editor = dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(before)->Editor());
        if (editor) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
            editor->setText(text);
        }
        return editor;
    }

    static std::vector<double> spacings(winScriptEditor* editor)
    {
        std::vector<double> out;
        const auto doc = editor->getDoc();
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
            out.push_back(doc->getParagraph(i)->getLineSpacing());
        return out;
    }

    // The Preferences dialog, its line spacing typed (empty: untouched), OK.
    static void preferencesOk(const QString& lineSpacing = {})
    {
        winPreferences window;
        window.Display();
        window.show();
        if (!lineSpacing.isEmpty()) {
            auto* box = window.findChild<QComboBox*>(QStringLiteral("cboLineSpacing"));
            ASSERT_TRUE(box);
            box->setEditText(lineSpacing);
        }
        QTest::mouseClick(window.ZRB_ccOKCancel1()->OkButton(), Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
    }

    clsScriptManager manager;
};

TEST_F(PreferencesKeepFormatting, OkWithNothingChangedKeepsTheLineSpacingAndTheHistory)
{
    winScriptEditor* editor = newEditor(U"One paragraph.\rAnother one.\rThe last.");
    ASSERT_TRUE(editor);
    editor->runCommand(QStringLiteral("_LineSpacing_15_Action"));
    ASSERT_EQ(spacings(editor), (std::vector<double>{1.5, 1.5, 1.5}));
    FTCUndoManager* undo = editor->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"))->getUndoManager();
    ASSERT_EQ(undo->getUndoName(), U"Line Spacing");
    const int32_t steps = undo->getUndoCount();

    preferencesOk();
    EXPECT_EQ(spacings(editor), (std::vector<double>{1.5, 1.5, 1.5})) << "the script's own spacing stays";
    EXPECT_EQ(undo->getUndoCount(), steps);
    EXPECT_EQ(undo->getUndoName(), U"Line Spacing");
    // That step still takes back what shows.
    undo->undo();
    EXPECT_EQ(spacings(editor), (std::vector<double>{1.0, 1.0, 1.0}));
    undo->redo();

    // A changed spacing reaches the script as a step of its own.
    preferencesOk(QStringLiteral("2"));
    EXPECT_EQ(spacings(editor), (std::vector<double>{2.0, 2.0, 2.0}));
    EXPECT_EQ(undo->getUndoCount(), steps + 1);
    undo->undo();
    EXPECT_EQ(spacings(editor), (std::vector<double>{1.5, 1.5, 1.5}));
    // And OK once more with that setting unchanged leaves the text as it is.
    preferencesOk();
    EXPECT_EQ(spacings(editor), (std::vector<double>{1.5, 1.5, 1.5}));
}

// The Style tab's size boxes take a size as it is typed: "14" stays 14 (the
// list's 140 is not completed in), and OK stores it.
TEST_F(PreferencesKeepFormatting, TheStyleSizeBoxesTakeWhatIsTyped)
{
    winPreferences window;
    window.Display();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const struct {
        const char* box;
        const char* typed;
    } rows[] = {{"cboSize", "14"}, {"cboSize", "12"}, {"cboPrompterSize", "12"}, {"cboSize", "14"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.box) + " " + r.typed);
        auto* box = window.findChild<QComboBox*>(QLatin1String(r.box));
        ASSERT_TRUE(box && box->lineEdit());
        box->lineEdit()->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), r.typed);
        EXPECT_EQ(box->currentText(), QLatin1String(r.typed));
    }
    QTest::mouseClick(window.ZRB_ccOKCancel1()->OkButton(), Qt::LeftButton);
    EXPECT_EQ(ZRB_Preferences::IntegerValue("StyleTextSize", 0), 14);
    EXPECT_EQ(ZRB_Preferences::IntegerValue("PrompterFontSize", 0), 12);
}

} // namespace
