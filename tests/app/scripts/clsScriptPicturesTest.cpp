// A file whose pictures are more than one load may decode: the user is told
// once, by the file's name, that some are not shown and why; an edit and a
// save keep every picture's data; the saved file, opened where there is room,
// shows them all. A save that takes long, as one of big pictures does, keeps
// the windows painting and shows its progress.

#include "ScriptFixture.h"
#include "app/scripts/ScriptLoad.h"
#include "platform/system/Base64.h"
#include "platform/system/WorkPulse.h"
#include "rtf/RTFUtilities.h"
#include "textengine/items/FTPicture.h"

#include <QProgressDialog>
#include <QTest>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace {

Picture photo(int width, int height, int seed)
{
    Picture p(width, height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            p.setPixel(x, y, Color::fromRGB((x * 5 + y + seed) % 256, (y * 9 + seed * 3) % 256, (x * y + seed) % 256));
    return p;
}

// The script file's pixel text: column by column, top to bottom, RGB.
std::string pixelText(const Picture& p)
{
    std::string bytes;
    for (int x = 0; x < p.width(); ++x)
        for (int y = 0; y < p.height(); ++y) {
            const Color c = p.pixel(x, y);
            bytes += char(c.red());
            bytes += char(c.green());
            bytes += char(c.blue());
        }
    return Base64::encode(bytes);
}

std::vector<std::string> pictureData(const QByteArray& file)
{
    pugi::xml_document xml;
    EXPECT_TRUE(xml.load_buffer(file.constData(), size_t(file.size())));
    std::vector<std::string> data;
    for (const pugi::xpath_node& n : xml.select_nodes("//FTPicture"))
        data.emplace_back(n.node().attribute("d").value());
    return data;
}

class ScriptPicturesTest : public ScriptFixture {
protected:
    // Editors that take pictures, as the program's own do.
    ScriptPicturesTest()
    {
        ScriptWindows::setEditorFactory([this]() -> IScriptEditorWindow* {
            auto* editor = new FakeEditorWindow;
            editor->view->AllowPictures = true;
            editors.push_back(editor);
            return editor;
        });
    }

    int heldPictures(const std::shared_ptr<FTDocument>& doc)
    {
        int held = 0;
        for (int32_t p = 0; p < doc->getParagraphCount(); ++p)
            for (int32_t i = 0; i < doc->getParagraph(p)->getItemCount(); ++i)
                if (auto picture = std::dynamic_pointer_cast<FTPicture>(doc->getParagraph(p)->getItem(i)))
                    held += picture->getHeld() ? 1 : 0;
        return held;
    }
};

} // namespace

TEST_F(ScriptPicturesTest, PicturesNotShownAreToldOnceByNameAndSavedUnchanged)
{
    // Five pictures of 60 x 40: a load that may decode two (7,200 pixels
    // each for their copies) holds the others, in whatever form they are.
    std::vector<Picture> sources;
    for (int i = 0; i < 5; ++i)
        sources.push_back(photo(60, 40, i));
    std::vector<std::string> data;
    std::string script = "<root><FTDocument bm=\"1\" lm=\"1\" pbc=\"255 255 255\" ph=\"11\" pw=\"8.5\" rm=\"1\" "
                         "tm=\"1\"/><Paragraphs>";
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 ";
    for (size_t i = 0; i < sources.size(); ++i) {
        // The fourth in the PNG form of earlier builds.
        data.push_back(i == 3 ? Base64::encode(sources[i].toOpaquePNG()) : pixelText(sources[i]));
        script += "<FTParagraph><FTStyleRun t=\"Shot \"/><FTPicture d=\"" + data.back()
                  + "\" w=\"60\" h=\"40\"/></FTParagraph>";
        rtf += "Shot " + RTFUtilities::convertPNG(sources[i]) + "\\par ";
    }
    script += "</Paragraphs></root>";
    rtf += "}";

    const struct {
        const char* name;
        std::string content;
        const char* savedAs;      // where the save goes
        int64_t budget;           // pixels the open may decode
        std::vector<std::string> saved;  // the pictures' data in the saved file
    } cases[] = {
        {"Photos.vl5s", script, "Photos.vl5s", 2 * 7200 + 100, data},
        {"Scan.rtf", rtf, "Scan.vl5s", 3 * 2400 + 100,
         {pixelText(sources[0]), pixelText(sources[1]), pixelText(sources[2]), pixelText(sources[3]),
          pixelText(sources[4])}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(c.name);
        writeFile(file, QByteArray::fromStdString(c.content));
        alerts.clear();
        {
            const FTPicture::LoadBudget budget(c.budget);
            manager.FileOpenRecentAction(file);
        }
        FakeEditorWindow* editor = openEditors().back();
        ASSERT_TRUE(editor->Script());
        EXPECT_GE(heldPictures(editor->doc), 3);

        // Told once, by name, why.
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].message, QStringLiteral("Some pictures of \u201C%1\u201D are not shown.").arg(c.name));
        EXPECT_TRUE(alerts[0].explanation.contains(QStringLiteral("more memory than a script may use")))
            << alerts[0].explanation.toStdString();
        EXPECT_TRUE(alerts[0].explanation.contains(QStringLiteral("saving the script writes it back unchanged")));

        // Typed into and saved: every picture keeps its data.
        editor->doc->setInsertionPoint(0, 0, false);
        editor->doc->insertString(U"Edited ", nullptr);
        editor->Script()->setModified(true);
        saveAnswer = path(c.savedAs);
        ASSERT_TRUE(editor->Script()->Save());
        EXPECT_EQ(alerts.size(), 1u);
        const QByteArray saved = readFile(path(c.savedAs));
        EXPECT_EQ(pictureData(saved), c.saved);

        // Opened where there is room, the saved file shows every picture,
        // and there is nothing to tell.
        editor->Close();
        ASSERT_TRUE(openEditors().empty());
        alerts.clear();
        manager.FileOpenRecentAction(path(c.savedAs));
        ASSERT_EQ(openEditors().size(), 1u);
        FakeEditorWindow* reopened = openEditors().back();
        EXPECT_EQ(heldPictures(reopened->doc), 0);
        EXPECT_EQ(paragraphs(reopened->doc).at(0).substr(0, 12), "Edited Shot ");
        EXPECT_TRUE(alerts.empty());
        reopened->Close();
        flushDeletes();
    }
}

namespace {

// An editor whose script text takes long to make, as one holding big
// pictures does: it makes it step by step, as the engine does, until the
// save's progress window shows, and notes what it saw meanwhile.
class SlowSaveEditor : public FakeEditorWindow {
public:
    std::string getXML() override
    {
        workSeen = WorkPulse::inWork();
        progressSeen = QTest::qWaitFor(
            [] {
                WorkPulse::tick(WorkPulse::BigStep);
                return ScriptLoad::progressWindow() != nullptr;
            },
            10000);
        if (QProgressDialog* progress = ScriptLoad::progressWindow()) {
            title = progress->windowTitle();
            label = progress->labelText();
        }
        return FakeEditorWindow::getXML();
    }
    bool workSeen = false;
    bool progressSeen = false;
    QString title, label;
};

} // namespace

TEST_F(ScriptPicturesTest, ALongSaveKeepsTheWindowsAliveAndShowsItsProgress)
{
    ScriptWindows::setEditorFactory([this]() -> IScriptEditorWindow* {
        auto* editor = new SlowSaveEditor;
        editors.push_back(editor);
        return editor;
    });
    const QString file = path("Long.vl5s");
    writeFile(file, nativeXml("{\\rtf1\\ansi Long script\\par}"));
    manager.FileOpenRecentAction(file);
    ASSERT_EQ(openEditors().size(), 1u);
    auto* editor = dynamic_cast<SlowSaveEditor*>(openEditors()[0]);
    ASSERT_NE(editor, nullptr);
    editor->doc->setInsertionPoint(0, 0, false);
    editor->doc->insertString(U"Edited ", nullptr);
    editor->Script()->setModified(true);

    ASSERT_TRUE(editor->Script()->Save());
    EXPECT_TRUE(editor->workSeen);
    EXPECT_TRUE(editor->progressSeen);
    EXPECT_EQ(editor->title, QStringLiteral("Saving"));
    EXPECT_EQ(editor->label, QStringLiteral("Saving \u201CLong.vl5s\u201D\u2026"));
    EXPECT_EQ(readFile(file), QByteArray::fromStdString(editor->doc->getXML()));
    EXPECT_FALSE(editor->Script()->Modified());
    EXPECT_EQ(ScriptLoad::progressWindow(), nullptr);
    EXPECT_TRUE(alerts.empty());
}
