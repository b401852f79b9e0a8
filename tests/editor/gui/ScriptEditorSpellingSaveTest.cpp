// A saved script on a real editor window with the spell checker on: the
// marks the spell pass puts on the misspelled words are no part of the file.
// A script saved while they show, and again after Replace All and Undo, is
// byte for byte the file that was opened.

#include "EditorWindowFixture.h"

#include "app/menus/VelorinMenuBar.h"
#include "app/scripts/ScriptDialogs.h"
#include "editor/search/winScriptSearch.h"
#include "editor/view/ftcScriptEditor.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class ScriptEditorSpellingSaveTest : public EditorWindowFixture {
protected:
    ScriptEditorSpellingSaveTest()
    {
        ZRB_Preferences::TestSetup();
        // The text views find the Edit items (Undo's Ctrl+Z) in the shared
        // bar, as the program sets it up.
        FormattedText::editMenuAccess() = {
            [](const QWidget*, const QString& name) { return VelorinMenuBar::instance().item(name); },
            [](const QAction* item) { return VelorinMenuBar::instance().autoEnable(item); },
            [](QAction* item, bool on) { VelorinMenuBar::instance().setAutoEnable(item, on); }};
    }
    ~ScriptEditorSpellingSaveTest() override
    {
        FormattedText::editMenuAccess() = savedAccess;
        ScriptDialogs::saveFile = {};
        if (winScriptSearch* w = findWindow)
            delete w;
    }

    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // How many paragraphs hold a run the spell checker marked.
    static int markedParagraphs(const std::shared_ptr<FTDocument>& doc)
    {
        int n = 0;
        for (int32_t p = 0; p < doc->getParagraphCount(); ++p) {
            const auto paragraph = doc->getParagraph(p);
            for (int32_t i = 0; i < paragraph->getItemCount(); ++i)
                if (const auto* run = dynamic_cast<const FTStyleRun*>(paragraph->getItem(i).get());
                    run && run->misspelled && run->getLength() > 0) {
                    ++n;
                    break;
                }
        }
        return n;
    }

    static int countColour(const QImage& image, QRgb rgb)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == rgb;
        return n;
    }

    bool focusText(winScriptEditor* editor)
    {
        if (!activate(editor))
            return false;
        view(editor)->setFocus();
        return QTest::qWaitFor([&] { return view(editor)->hasFocus(); }, 10000);
    }

    const FormattedText::EditMenuAccess savedAccess = FormattedText::editMenuAccess();
    QPointer<winScriptSearch> findWindow;
};

TEST_F(ScriptEditorSpellingSaveTest, ASavedScriptAfterReplaceAllAndUndoIsTheFileItWas)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("misspelt.vl5s"));
    constexpr int kParagraphs = 40;
    Text speech;
    for (int i = 0; i < kParagraphs; ++i) {
        if (i)
            speech += U'\r';
        speech += U"Teh anchor reads teh newz tonight, a bold wrod in teh middle.";
    }

    // The file, as the program writes it with the spell checker off: no
    // mark was ever on its text. A bold part holds a misspelled word.
    ZRB_Preferences::setBooleanValue("SpellCheckEnabled", false);
    {
        winScriptEditor* writer = newEditor();
        ASSERT_TRUE(writer);
        ASSERT_FALSE(view(writer)->SpellCheckEnabled);
        writer->setText(speech);
        writer->getDoc()->selectSegment(0, 37, 0, 46);
        view(writer)->changeBoldStyle();
        ASSERT_EQ(markedParagraphs(writer->getDoc()), 0);
        ScriptDialogs::saveFile = [&](QWidget*, const QString&, const QString&, const QString&, const QString&) {
            return file;
        };
        writer->runCommand(QStringLiteral("oFileMenu_SaveAs"));
        writer->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const QByteArray opened = bytesOf(file);
    ASSERT_FALSE(opened.isEmpty());

    // Opened with the spell checker on, as a user opens it.
    ZRB_Preferences::setBooleanValue("SpellCheckEnabled", true);
    ASSERT_TRUE(manager.OpenScript(file));
    auto* editor = dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(manager.ScriptList().ItemCount() - 1)->Editor());
    ASSERT_TRUE(editor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    ASSERT_TRUE(view(editor)->SpellCheckEnabled);
    ASSERT_TRUE(focusText(editor));
    const auto doc = editor->getDoc();

    // The spell pass marks the words of every paragraph, the shown ones first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return markedParagraphs(doc) == kParagraphs; }, 30000))
        << markedParagraphs(doc) << " paragraphs marked";
    const QImage marked = editor->grab().toImage();
    marked.save(outputPath(QStringLiteral("spelling-marks-before-save.png")));
    EXPECT_GT(countColour(marked, 0xFF7F7F), 100) << "the marks show under the words";
    editor->runCommand(QStringLiteral("oFileMenu_Save"));
    editor->Script()->FinishSaving();  // written on the script's writer thread
    EXPECT_TRUE(bytesOf(file) == opened)
        << "saved while the marks show: " << bytesOf(file).size() << " bytes, opened " << opened.size();

    // Replace All from the Find window, Ctrl+Z in the text.
    editor->runCommand(QStringLiteral("_EditFindAndReplace_Action"));
    findWindow = winScriptSearch::Instance();
    ASSERT_TRUE(QTest::qWaitForWindowActive(findWindow));
    findWindow->efFind()->setText(QStringLiteral("tonight"));
    findWindow->efReplaceWith()->setText(QStringLiteral("today"));
    QTest::mouseClick(findWindow->pbReplaceAll(), Qt::LeftButton);
    ASSERT_EQ(doc->getText().find(U"tonight"), Text::npos);
    ASSERT_TRUE(focusText(editor));
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(doc->getText(), speech);

    // The marks stand again, and the save is the file that was opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return markedParagraphs(doc) == kParagraphs; }, 30000))
        << markedParagraphs(doc) << " paragraphs marked";
    editor->runCommand(QStringLiteral("oFileMenu_Save"));
    editor->Script()->FinishSaving();  // written on the script's writer thread
    EXPECT_TRUE(bytesOf(file) == opened)
        << "saved after Replace All and Undo: " << bytesOf(file).size() << " bytes, opened " << opened.size();
    EXPECT_FALSE(editor->Script()->Modified());
}

} // namespace
