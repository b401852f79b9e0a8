// The drag sources and the drop target, called directly: the recorded
// flavours of a content drag, moves up and down with their undo step, drops
// onto the selection itself, copies from elsewhere, forged "FTCp", files.

#include "OpenViewFixture.h"
#include "platform/system/DragData.h"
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

    std::string selectedText()
    {
        FTInsertionOffset s = FTInsertionOffset::unset(doc()), e = FTInsertionOffset::unset(doc());
        doc()->getSelectionRange(s, e);
        return doc()->selectEnd.isSet() ? TextUtil::toUtf8(doc()->getText(s, e)) : std::string();
    }
    // A point right of the end of a one-line paragraph, half way down the
    // line. The place under the pointer there is the one after the
    // paragraph's mark (in an empty paragraph its only place).
    std::pair<int, int> pointPastTheEnd(int32_t paragraph)
    {
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < view->getDisplayHeight(); ++y) {
            const auto lineStart = doc()->findInsertionOffset(1, y);
            if (lineStart && lineStart->paragraph == paragraph && lineStart->offset == 0) {
                top = top < 0 ? y : top;
                bottom = y;
            } else if (top >= 0) {
                break;
            }
        }
        if (top < 0) {
            ADD_FAILURE() << "no line of paragraph " << paragraph;
            return {-1, -1};
        }
        const int x = view->getDisplayWidth() - 30;
        const int y = (top + bottom) / 2;
        const int32_t length = doc()->getParagraph(paragraph)->getLength();
        const auto under = doc()->findInsertionOffset(x, y);
        EXPECT_TRUE(under && under->paragraph == paragraph && under->offset == (length > 0 ? length + 1 : 0));
        return {x, y};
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

// Places in a plain text whose paragraphs are joined by '\r'.
size_t indexOf(const std::string& text, int32_t paragraph, int32_t offset)
{
    size_t at = 0;
    for (int32_t p = 0; p < paragraph; ++p)
        at = text.find('\r', at) + 1;
    return at + static_cast<size_t>(offset);
}

size_t paragraphEnd(const std::string& text, int32_t paragraph)
{
    const size_t start = indexOf(text, paragraph, 0);
    return std::min(text.find('\r', start), text.size());
}

// A drop place right of the end of a paragraph's last line: where a user
// lets go to add the text at the paragraph's end.
constexpr int32_t PastTheEnd = -1;

struct MoveCase {
    const char* name;
    const char* text;
    int32_t s0, s1, e0, e1; // the selection dragged
    int32_t d0, d1;         // the drop place; d1 PastTheEnd: right of the line's end
};

// Every kind of move: to the start, middle and end of a paragraph, before and
// after the source, within a paragraph and across, into the first, the last
// and an empty paragraph, of several paragraphs and of a whole paragraph
// with its end.
const MoveCase MoveCases[] = {
    {"word up to the end of the line above", "alpha beta.\rgamma delta.", 1, 6, 1, 11, 0, PastTheEnd},
    {"word down to the end of the text", "alpha beta.\rgamma delta.", 0, 0, 0, 6, 1, PastTheEnd},
    {"word down to the end of its own line", "alpha beta.\rgamma delta.", 1, 0, 1, 6, 1, PastTheEnd},
    {"word up to the start of its paragraph", "alpha beta.\rgamma delta.", 0, 6, 0, 10, 0, 0},
    {"word down into the middle of a word", "alpha beta.\rgamma delta.", 0, 0, 0, 5, 0, 8},
    {"word up into the middle of the paragraph above", "alpha beta.\rgamma delta.", 1, 0, 1, 5, 0, 3},
    {"word down to the start of the next paragraph", "alpha beta.\rgamma delta.", 0, 6, 0, 10, 1, 0},
    {"word up into an empty paragraph", "one two\r\rthree four", 2, 6, 2, 10, 1, 0},
    {"word down into an empty paragraph", "one two\r\rthree four", 0, 0, 0, 4, 1, 0},
    {"word up to the end of an empty paragraph's line", "one two\r\rthree four", 2, 0, 2, 6, 1, PastTheEnd},
    {"paragraphs down into the middle of one", "aa bb\rcc dd\ree ff\rgg", 0, 3, 1, 2, 2, 4},
    {"paragraphs up to the start of the text", "aa bb\rcc dd\ree ff\rgg", 2, 3, 3, 2, 0, 0},
    {"paragraphs up to the end of a line", "aa bb\rcc dd\ree ff\rgg", 1, 3, 2, 2, 0, PastTheEnd},
    {"whole paragraph with its end up to the start", "aa bb\rcc dd\ree ff", 1, 0, 2, 0, 0, 0},
    {"whole paragraph with its end down to a paragraph's start", "aa bb\rcc dd\ree ff", 0, 0, 1, 0, 2, 0},
    {"whole paragraph with its end down to the end of the text", "aa bb\rcc dd\ree ff", 0, 0, 1, 0, 2, PastTheEnd},
    {"whole paragraph with its end up to the end of a line", "aa bb\rcc dd\ree ff", 1, 0, 2, 0, 0, PastTheEnd},
};

// What a move makes of the text, worked out on the string: the dragged part
// taken out and put in again at the drop place.
std::string movedText(const MoveCase& c, std::string* dragged)
{
    const std::string text = c.text;
    const size_t from = indexOf(text, c.s0, c.s1);
    const size_t to = std::min(indexOf(text, c.e0, c.e1), text.size());
    size_t drop = c.d1 == PastTheEnd ? paragraphEnd(text, c.d0) : indexOf(text, c.d0, c.d1);
    *dragged = text.substr(from, to - from);
    std::string rest = text.substr(0, from) + text.substr(to);
    if (drop >= to)
        drop -= to - from;
    return rest.insert(drop, *dragged);
}

TEST_F(FormattedTextDropTest, EveryMoveSelectsTheMovedTextAndUndoesAndRedoesExactly)
{
    for (const MoveCase& c : MoveCases) {
        SCOPED_TRACE(c.name);
        view = std::make_unique<TestView>();
        openWith(TextUtil::fromUtf8(c.text));
        std::string dragged;
        const std::string moved = movedText(c, &dragged);
        doc()->selectSegment(c.s0, c.s1, c.e0, c.e1);
        EXPECT_EQ(selectedText(), dragged);
        const DragData data = dragOfSelection();
        if (c.d1 == PastTheEnd) {
            const auto [x, y] = pointPastTheEnd(c.d0);
            view->callDropObject(data, 1, x, y, true);
        } else {
            dropAt(data, c.d0, c.d1, true);
        }
        EXPECT_EQ(plain(), moved);
        EXPECT_EQ(selectedText(), dragged);
        ASSERT_EQ(view->getUndoManager()->getUndoCount(), 1);
        for (int round = 0; round < 2; ++round) {
            view->editUndoAction();
            EXPECT_EQ(plain(), c.text) << "undo " << round + 1;
            EXPECT_EQ(selectedText(), dragged) << "undo " << round + 1;
            view->editRedoAction();
            EXPECT_EQ(plain(), moved) << "redo " << round + 1;
            EXPECT_EQ(selectedText(), dragged) << "redo " << round + 1;
        }
    }
}

// Text from elsewhere let go right of a line's end goes in at the
// paragraph's end, and its drop step takes exactly that text out again.
TEST_F(FormattedTextDropTest, CopyDroppedRightOfALineEndUndoesExactly)
{
    openWith(U"ab\rcd");
    DragData data;
    data.setText(U"XY");
    const auto [x, y] = pointPastTheEnd(0);
    view->callDropObject(data, 1, x, y, false);
    EXPECT_EQ(plain(), "abXY\rcd");
    for (int round = 1; round <= 2; ++round) {
        view->editUndoAction();
        EXPECT_EQ(plain(), "ab\rcd") << "undo " << round;
        view->editRedoAction();
        EXPECT_EQ(plain(), "abXY\rcd") << "redo " << round;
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
