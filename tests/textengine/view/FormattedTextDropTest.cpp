// The drag sources and the drop target, called directly: the recorded
// flavours of a content drag, moves up and down with their undo step, drops
// onto the selection itself, copies from elsewhere, forged "FTCp", files.

#include "OpenViewFixture.h"
#include "platform/DragData.h"
#include "textengine/items/FTPicture.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTTestDragItem.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

class FormattedTextDropTest : public OpenViewFixture {
protected:
    void openWith(const Text& text)
    {
        open(500, 300);
        view->AllowPictures = true;
        view->setNormalViewMode();
        view->setText(text);
        view->updateFull();
        view->TextChanged = [this] { ++changes; };
    }
    std::string plain() { return TextUtil::toUtf8(doc()->getText()); }
    FTInsertionOffset at(int32_t p, int32_t o) { return doc()->newInsertionOffset(p, o); }
    std::pair<int, int> selection()
    {
        FTInsertionOffset s = FTInsertionOffset::unset(doc()), e = FTInsertionOffset::unset(doc());
        doc()->getSelectionRange(s, e);
        return {s.paragraph * 1000 + s.offset, e.paragraph * 1000 + e.offset};
    }
    // A point of the view whose drop position is the place.
    std::pair<int, int> pointOf(int32_t paragraph, int32_t offset)
    {
        for (int y = 0; y < view->getDisplayHeight(); y += 2)
            for (int x = 0; x < view->getDisplayWidth(); ++x)
                if (const auto found = doc()->findInsertionOffset(x, y))
                    if (found->paragraph == paragraph && found->offset == offset)
                        return {x, y};
        ADD_FAILURE() << "no point for " << paragraph << "," << offset;
        return {-1, -1};
    }
    // The data of a drag of the current selection, as Qt carries it.
    DragData dragOfSelection() { return view->handleContentDrag(0, 0, true)->toDragData(); }
    void dropAt(const DragData& data, int32_t paragraph, int32_t offset, bool own)
    {
        const auto [x, y] = pointOf(paragraph, offset);
        view->callDropObject(data, 1, x, y, own);
    }

    int changes = 0;
};

TEST_F(FormattedTextDropTest, RecordedContentDragCarriesEveryFlavour)
{
    openWith(U"one two\rthree");
    view->DragAndDrop = false;
    EXPECT_EQ(view->handleContentDrag(0, 0, true), nullptr);
    EXPECT_FALSE(view->inDragAndDrop);

    view->DragAndDrop = true;
    doc()->selectSegment(0, 4, 1, 3);
    const std::shared_ptr<FTTestDragItem> item = view->handleContentDrag(0, 0, true);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(view->inDragAndDrop);
    EXPECT_EQ(item->text(), U"two\rthr");
    EXPECT_TRUE(item->TextAvailable());
    EXPECT_TRUE(item->RawDataAvailable("FTCx"));
    EXPECT_TRUE(item->RawDataAvailable("RTF "));
    EXPECT_FALSE(item->RawDataAvailable("FTCp"));
    EXPECT_EQ(item->PrivateRawData("FTCp"), view->getDragHandle());
    EXPECT_EQ(item->RawData("FTCx"), doc()->getXML(at(0, 4), at(1, 3)));
    EXPECT_NE(item->RawData("RTF ").find("{\\rtf"), std::string::npos);
    EXPECT_FALSE(item->PictureAvailable());
    EXPECT_FALSE(item->FolderItemAvailable());
    EXPECT_FALSE(item->NextItem());
    EXPECT_EQ(item->RawData("none"), "");
    // Qt's copy has LF line ends, as Copy gives.
    EXPECT_EQ(item->toDragData().text(), U"two\nthr");
    // Another view has another handle.
    FormattedText other;
    EXPECT_NE(other.getDragHandle(), view->getDragHandle());

    // The document and selection are as they were.
    EXPECT_EQ(plain(), "one two\rthree");
    EXPECT_EQ(selection(), std::make_pair(4, 1003));
}

TEST_F(FormattedTextDropTest, MovesDownAndUpSelectTheMovedTextAndUndoAsOneStep)
{
    const struct {
        const char32_t* text;
        int32_t s0, s1, e0, e1, d0, d1;
        const char* moved;
        std::pair<int, int> selected;
    } cases[] = {
        {U"abcdefgh", 0, 1, 0, 3, 0, 6, "adefbcgh", {4, 6}},             // down in one paragraph
        {U"abcdefgh", 0, 5, 0, 7, 0, 2, "abfgcdeh", {2, 4}},             // up
        {U"abc\rdef\rghi", 0, 1, 1, 1, 2, 2, "aef\rghbc\rdi", {1002, 2001}},   // down across paragraphs
        {U"abc\rdef\rghi", 2, 1, 2, 2, 0, 1, "ahbc\rdef\rgi", {1, 2}},   // up across paragraphs
    };
    for (const auto& c : cases) {
        openWith(c.text);
        const std::string start = doc()->getXML();
        doc()->selectSegment(c.s0, c.s1, c.e0, c.e1);
        dropAt(dragOfSelection(), c.d0, c.d1, true);
        EXPECT_EQ(plain(), c.moved) << c.moved;
        EXPECT_EQ(selection(), c.selected) << c.moved;
        FTCUndoManager* undo = view->getUndoManager();
        ASSERT_EQ(undo->getUndoCount(), 1) << c.moved;
        EXPECT_EQ(undo->getUndoName(), U"Move");
        const std::string moved = doc()->getXML();
        undo->undo();
        EXPECT_EQ(doc()->getXML(), start) << c.moved;
        EXPECT_EQ(selection(), std::make_pair(c.s0 * 1000 + c.s1, c.e0 * 1000 + c.e1)) << c.moved;
        undo->redo();
        EXPECT_EQ(doc()->getXML(), moved) << c.moved;
        view = std::make_unique<TestView>();
    }
}

TEST_F(FormattedTextDropTest, DropOntoTheSelectionItselfChangesNothing)
{
    openWith(U"abcdefgh");
    doc()->selectSegment(0, 2, 0, 5);
    const DragData data = dragOfSelection();
    const std::string start = doc()->getXML();
    for (int32_t offset : {2, 3, 5}) {
        dropAt(data, 0, offset, true);
        EXPECT_EQ(doc()->getXML(), start);
        EXPECT_EQ(selection(), std::make_pair(2, 5));
    }
    EXPECT_FALSE(view->getUndoManager()->isUndoable());
    EXPECT_EQ(changes, 0);
}

TEST_F(FormattedTextDropTest, ForeignOrForgedDragDataIsACopyThatNeverMoves)
{
    openWith(U"abcdefgh");
    doc()->selectSegment(0, 1, 0, 3);
    DragData data = dragOfSelection();
    // The same flavours with this view's handle, but not from its own drag.
    dropAt(data, 0, 6, false);
    EXPECT_EQ(plain(), "abcdefbcgh");
    EXPECT_EQ(view->getUndoManager()->getUndoName(), U"Drop");
    EXPECT_EQ(changes, 2); // the insertion's own and the drop's
    view->getUndoManager()->undo();
    EXPECT_EQ(plain(), "abcdefgh");

    // A forged picture move naming places that do not exist moves nothing
    // even from this view's own drag; malformed "FTCx" falls back to text.
    DragData forged;
    forged.setData(FTTestDragItem::mimeTypeOf("FTCx"), "<root><broken");
    forged.setData(FTTestDragItem::mimeTypeOf("FTCp"), view->getDragHandle() + "/99/-4");
    forged.setText(U"T");
    doc()->deselectAll();
    dropAt(forged, 0, 0, false);
    EXPECT_EQ(plain(), "Tabcdefgh");
    forged.setData(FTTestDragItem::mimeTypeOf("FTCx"), data.data(FTTestDragItem::mimeTypeOf("FTCx")));
    dropAt(forged, 0, 4, true);
    EXPECT_EQ(plain(), "Tabcdefgh");

    // A read-only view and an owner that takes the drop change nothing.
    view->setReadOnly(true);
    dropAt(data, 0, 1, false);
    view->setReadOnly(false);
    view->DropObject = [](const DragData&, int) { return true; };
    dropAt(data, 0, 1, false);
    EXPECT_EQ(plain(), "Tabcdefgh");
}

TEST_F(FormattedTextDropTest, DroppedFilesAreReadByKindAndEachIsOneDropStep)
{
    openWith(U"[]");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return std::filesystem::path(dir.filePath(name).toStdString());
    };
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    const auto txt = write("Notes.TXT", "notes");
    const auto rtf = write("a.rtf", "{\\rtf1\\ansi rich}");
    const auto csv = write("data.csv", "1,2");
    std::vector<std::filesystem::path> pictures{write("p1.png", png), write("p2.png", png), write("p3.png", png)};

    std::vector<std::string> offered;
    view->DropFolderItem = [&](const std::string& path, const FTInsertionOffset& position) {
        offered.push_back(path);
        EXPECT_EQ(position.offset, 1);
    };
    DragData files;
    files.setFiles({txt, rtf, csv, std::filesystem::path(dir.path().toStdString())});
    dropAt(files, 0, 1, false);
    // Each file goes in at the drop point: the later before the earlier.
    EXPECT_EQ(plain(), "[richnotes]");
    EXPECT_EQ(offered, (std::vector<std::string>{csv.string(), dir.path().toStdString()}));
    EXPECT_EQ(view->getUndoManager()->getUndoCount(), 4);
    EXPECT_EQ(changes, 3); // two insertions and the drop

    view->setText(U"[]");
    files.setFiles(pictures);
    dropAt(files, 0, 1, false);
    EXPECT_EQ(doc()->getParagraph(0)->getLength(), 5);
    EXPECT_EQ(view->getUndoManager()->getUndoCount(), 3);
    view->getUndoManager()->undo();
    view->getUndoManager()->undo();
    view->getUndoManager()->undo();
    EXPECT_EQ(plain(), "[]");
}

TEST_F(FormattedTextDropTest, PictureMovesAndStaysInResizeMode)
{
    openWith(U"abcdef");
    Picture image(20, 10);
    image.fill(Color(0x3366CC));
    doc()->setInsertionPoint(0, 1, false);
    view->insertObject(std::make_shared<FTPicture>(view.get(), image, true, false));
    view->updateFull();
    ASSERT_EQ(doc()->getParagraph(0)->getLength(), 7);
    view->getUndoManager()->clear();
    const std::string handle = view->getDragHandle();
    DragData data;
    data.setData(FTTestDragItem::mimeTypeOf("FTCx"), doc()->getXML(at(0, 1), at(0, 2)));
    data.setData(FTTestDragItem::mimeTypeOf("FTCp"), handle + "/0/2");

    // Just before itself: nothing at all.
    const std::string start = doc()->getXML();
    view->handleMovePicture(at(0, 2), at(0, 1));
    EXPECT_EQ(doc()->getXML(), start);

    dropAt(data, 0, 5, true);
    const std::shared_ptr<FTPicture> moved = doc()->getPictureAtOffset(at(0, 5));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(doc()->getResizePicture(), moved);
    EXPECT_EQ(TextUtil::toUtf8(doc()->getParagraph(0)->getText(false)), "abcd ef");
    // Nothing but the picture is selected.
    EXPECT_FALSE(doc()->selectEnd.isSet());
    EXPECT_EQ(view->getUndoManager()->getUndoCount(), 1);
    EXPECT_EQ(view->getUndoManager()->getUndoName(), U"Move");
    view->getUndoManager()->undo();
    EXPECT_EQ(TextUtil::toUtf8(doc()->getParagraph(0)->getText(false)), "a bcdef");
}

} // namespace
