// A script saved from a wide window opens in a narrower one wrapped to the
// view it is shown in: in a new window, in an untitled window the script
// manager hands it to, and after a revert. The text view's right edge shows
// nothing but its background.

#include "EditorWindowFixture.h"

#include "app/scripts/ScriptDialogs.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class ScriptEditorFitsItsViewTest : public EditorWindowFixture {
protected:
    ~ScriptEditorFitsItsViewTest() override { ScriptDialogs::restoreDefaults(); }

    // The page width the file was saved with, in inches.
    static double savedPageWidth(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("<FTDocument [^>]*pw=\"([0-9.]+)\"")).match(QString::fromUtf8(f.readAll()));
        return m.hasMatch() ? m.captured(1).toDouble() : 0;
    }

    // The rows of the text area whose last few columns (left of `right`,
    // where the area ends; a frame and the scroll bar lie beyond) hold
    // anything but the background its left margin shows on the same row.
    static int rowsInkedAtTheRightEdge(const QImage& shot, int right)
    {
        int rows = 0;
        for (int y = 2; y < shot.height() - 2; ++y) {
            const QRgb background = shot.pixel(3, y);
            for (int x = right - 6; x < right - 2; ++x)
                if (shot.pixel(x, y) != background) {
                    ++rows;
                    break;
                }
        }
        return rows;
    }

    // The text laid out within the view: the page is the view's width, no
    // line is wider than the page's text area, and the right edge of the
    // view shows background only.
    void expectWrappedWithinTheView(winScriptEditor* editor, const char* shotName)
    {
        ftcScriptEditor* text = view(editor);
        const auto doc = editor->getDoc();
        const auto pageWidth = [&] { return doc->getPageWidth() * doc->getResolution(); };
        (void)QTest::qWaitFor(
            [&] { return std::abs(pageWidth() - text->getDisplayWidth()) < 1.0 && !doc->isComposing(); }, 20000);
        EXPECT_NEAR(pageWidth(), text->getDisplayWidth(), 1.0) << "the page is the view's width";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !doc->isComposing(); }, 20000));
        text->update(true, true);
        QApplication::processEvents();
        const double room =
            (doc->getPageWidth() - doc->getLeftMargin() - doc->getRightMargin()) * doc->getResolution();
        double widest = 0;
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i) {
            const auto paragraph = doc->getParagraph(i);
            for (int32_t l = 0; l < paragraph->getLineCount(); ++l)
                widest = std::max(widest, paragraph->getLine(l)->getWidth(1.0));
        }
        EXPECT_LE(widest, room + 0.5);
        EXPECT_GT(widest, room / 2) << "the long paragraphs fill their lines";
        const QImage shot = text->grab().toImage();
        shot.save(outputPath(QLatin1String(shotName)));
        // The text area is the view's picture, inside a frame of one pixel.
        EXPECT_EQ(rowsInkedAtTheRightEdge(shot, 1 + text->getDisplayWidth()), 0);
    }

    QTemporaryDir folder;
};

TEST_F(ScriptEditorFitsItsViewTest, AScriptSavedWideReopensWrappedToItsView)
{
    // Long paragraphs, saved from a wide window.
    Text words;
    for (int i = 0; i < 12; ++i) {
        if (i > 0)
            words += U"\r";
        for (int w = 0; w < 40; ++w)
            words += U"Tonight the council met to talk about the river bridge. ";
    }
    winScriptEditor* wide = editorWith(words);
    ASSERT_TRUE(wide);
    wide->resize(1800, 900);
    const auto wideDoc = wide->getDoc();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return view(wide)->getDisplayWidth() > 1400
                   && std::abs(wideDoc->getPageWidth() * wideDoc->getResolution() - view(wide)->getDisplayWidth())
                          < 1.0;
        },
        20000));
    const QString file = folder.filePath(QStringLiteral("wide.vl5s"));
    ScriptDialogs::saveFile = [&](QWidget*, const QString&, const QString&, const QString&, const QString&) {
        return file;
    };
    wide->FileSaveAsAction();
    wide->Script()->FinishSaving();  // written on the script's writer thread
    ASSERT_TRUE(QFile::exists(file));
    const double savedWidth = savedPageWidth(file);
    wide->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(manager.ScriptList().ItemCount(), 0);

    // Opened in a new window of its usual, narrower size.
    manager.FileOpenRecentAction(file);
    ASSERT_EQ(manager.ScriptList().ItemCount(), 1);
    auto* opened = dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(0)->Editor());
    ASSERT_TRUE(opened);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(opened));
    ASSERT_GT(savedWidth * opened->getDoc()->getResolution(), view(opened)->getDisplayWidth() + 200)
        << "the file's page is wider than the new view";
    {
        SCOPED_TRACE("opened in a new window");
        expectWrappedWithinTheView(opened, "fits-opened.png");
    }

    // Reverted to the file after a change.
    view(opened)->insertText(U"Breaking: ");
    ASSERT_TRUE(opened->Script()->Modified());
    ScriptDialogs::alert = [](int, const QString&, const QString&, const QString&, const QString&,
                              const QString&) { return 1; };
    opened->FileRevertAction();
    ASSERT_FALSE(opened->Script()->Modified());
    {
        SCOPED_TRACE("reverted");
        expectWrappedWithinTheView(opened, "fits-reverted.png");
    }
    closeEveryEditor(manager);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Handed by the script manager to an untouched untitled window.
    winScriptEditor* untitled = newEditor();
    ASSERT_TRUE(untitled);
    ASSERT_EQ(manager.ScriptList().ItemCount(), 1);
    manager.FileOpenRecentAction(file);
    ASSERT_EQ(manager.ScriptList().ItemCount(), 1) << "the untitled window took the script";
    {
        SCOPED_TRACE("handed to an untitled window");
        expectWrappedWithinTheView(untitled, "fits-untitled.png");
    }
}

} // namespace
