// A script whose pictures are more than its open may decode, in the real
// editor window: the user is told once, by the file's name; a picture not
// shown is an empty frame of its size where the picture stands.

#include "EditorWindowFixture.h"

#include "app/scripts/ScriptDialogs.h"
#include "editor/view/ftcScriptEditor.h"
#include "platform/system/Base64.h"
#include "platform/draw/Picture.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTPicture.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// The pixel text of a picture of one colour.
std::string solidPixelText(int width, int height, Color c)
{
    std::string bytes;
    for (int i = 0; i < width * height; ++i) {
        bytes += char(c.red());
        bytes += char(c.green());
        bytes += char(c.blue());
    }
    return Base64::encode(bytes);
}

class HeldPicturesWindowTest : public EditorWindowFixture {
protected:
    HeldPicturesWindowTest()
    {
        ScriptDialogs::alert = [this](int, const QString& message, const QString&, const QString&, const QString&,
                                      const QString&) {
            alerts << message;
            return 1;
        };
    }
    ~HeldPicturesWindowTest() override { ScriptDialogs::restoreDefaults(); }

    QStringList alerts;
};

TEST_F(HeldPicturesWindowTest, APictureNotShownIsAnEmptyFrameOfItsSize)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Stills.vl5s"));
    std::string script = "<root><FTDocument bm=\"1\" lm=\"1\" pbc=\"255 255 255\" ph=\"11\" pw=\"8.5\" rm=\"1\" "
                         "tm=\"1\"/><Paragraphs>";
    for (int i = 0; i < 2; ++i)
        script += "<FTParagraph><FTStyleRun t=\"Still \"/><FTPicture d=\"" + solidPixelText(200, 120, Colors::Red)
                  + "\" w=\"200\" h=\"120\"/></FTParagraph>";
    script += "</Paragraphs></root>";
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(script.data(), qint64(script.size()));
    }
    // Room for one picture's copies at most.
    {
        const FTPicture::LoadBudget budget(3 * 200 * 120 + 100);
        ASSERT_TRUE(manager.OpenScript(file));
    }
    ASSERT_EQ(manager.ScriptList().ItemCount(), 1);
    auto* editor = dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(0)->Editor());
    ASSERT_TRUE(editor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Some pictures of \u201CStills.vl5s\u201D are not shown.")});

    // The second picture is held whatever the first became.
    const auto doc = editor->getDoc();
    ASSERT_GE(doc->getParagraphCount(), 2);
    std::shared_ptr<FTPicture> held;
    for (int32_t i = 0; i < doc->getParagraph(1)->getItemCount() && !held; ++i)
        held = std::dynamic_pointer_cast<FTPicture>(doc->getParagraph(1)->getItem(i));
    ASSERT_TRUE(held);
    ASSERT_NE(held->getHeld(), nullptr);
    auto* text = editor->content()->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"));
    ASSERT_TRUE(text);
    text->update(true, true);
    std::shared_ptr<FTPage> page;
    int32_t px = 0, py = 0, x = 0, y = 0;
    ASSERT_TRUE(text->findPictureCoordinates(held, page, px, py));
    text->convertPageToDisplayCoordinates(page->getAbsolutePage(), px, py, x, y);
    int32_t width = 0, height = 0;
    held->getDrawnSize(width, height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 120);

    QImage shot;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            shot = text->grab().toImage().convertToFormat(QImage::Format_RGB32);
            return shot.pixel(x + 20, y + 3) == qRgb(0xF0, 0xF0, 0xF0);
        },
        5000));
    shot.save(outputPath(QStringLiteral("held-picture.png")));
    // The frame's top-left corner, found from inside it: within a pixel of
    // where the view places the picture.
    const QRgb line = qRgb(0xA0, 0xA0, 0xA0);
    const QRgb fill = qRgb(0xF0, 0xF0, 0xF0);
    // (Searched along its middle row and a column clear of the diagonals.)
    int left = x + 20;
    while (left > 0 && shot.pixel(left, y + height / 2) != line)
        --left;
    int top = y + 3;
    while (top > 0 && shot.pixel(x + 60, top) != line)
        --top;
    EXPECT_LE(std::abs(left - x), 1);
    EXPECT_LE(std::abs(top - y), 1);
    EXPECT_EQ(shot.pixel(left + width - 1, top + height - 1), line) << "the far corner: 200 x 120";
    EXPECT_EQ(shot.pixel(left + width, top + height / 2), qRgb(0xFF, 0xFF, 0xFF)) << "beside it";
    EXPECT_EQ(shot.pixel(left + width / 2, top + height / 2 - 10), fill) << "inside";
    EXPECT_EQ(shot.pixel(left + 60, top + 36), line) << "on a diagonal";
    EXPECT_EQ(alerts.size(), 1) << "told once";
}

} // namespace
