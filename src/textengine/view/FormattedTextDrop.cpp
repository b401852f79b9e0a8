// Text view: the drop target. A drop asks the owner first, goes to a custom
// object under the point, turns a drag of this view's own content into a
// move, and otherwise inserts what it carries at the drop point: "FTCx",
// a picture, RTF, text or files, each recorded as one drop step.
//
// The private "FTCp" flavour is believed only for the drag this view runs
// now and whose very data the drop delivers; "FTCp" from anywhere else never
// moves the selection or a picture.
//
// While long work is under way (WorkPulse::underWay: a load filling a
// document, a prompter's copy, a long layout) a drag is refused: the view
// takes neither its entry nor its moves, so the pointer shows that nothing
// drops here, and a drop that comes all the same changes nothing and is
// refused to its source (which keeps what it offered). The window system
// delivers drags also while the work holds back keys and clicks.

#include "platform/draw/Picture.h"
#include "platform/system/RegularFile.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTCustom.h"
#include "textengine/items/FTMarker.h"
#include "textengine/items/FTPicture.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTClipboardFlavours.h"
#include "textengine/view/FTTestDragItem.h"
#include "textengine/view/FormattedText.h"

#include "platform/system/DragData.h"
#include "platform/system/WorkPulse.h"

#include <QBuffer>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <algorithm>
#include <charconv>
#include <system_error>

namespace {

const std::string kPictureMime = "image/png";

// What one item of a drop offers, in the order the drop tests it.
struct DropItem {
    std::string ftcx;
    std::optional<Picture> picture;
    std::optional<std::filesystem::path> pictureFile;
    std::string rtf;
    std::optional<Text> text;
    std::optional<std::filesystem::path> file;
};

// A drop of files is one item per file; anything else is one item.
std::vector<DropItem> dropItemsOf(const DragData& data)
{
    std::vector<DropItem> items;
    const std::vector<std::filesystem::path> files = data.files();
    if (!files.empty() && !data.hasFormat(FTTestDragItem::mimeTypeOf("FTCx"))) {
        for (const std::filesystem::path& file : files)
            items.push_back(DropItem{{}, std::nullopt, std::nullopt, {}, std::nullopt, file});
        return items;
    }
    DropItem item;
    item.ftcx = data.data(FTTestDragItem::mimeTypeOf("FTCx"));
    if (data.hasFormat(kPictureMime))
        item.picture = Picture::fromData(data.data(kPictureMime));
    for (const std::string_view type : FTClipboardFlavours::RtfTypes)
        if (item.rtf.empty())
            item.rtf = data.data(std::string(type));
    if (data.hasText())
        item.text = data.text();
    items.push_back(std::move(item));
    return items;
}

// The fields of "FTCp": the handle, and for a picture its paragraph and
// position; none unless the text is one or three whole numbers.
std::vector<int64_t> dragFields(const std::string& text)
{
    std::vector<int64_t> fields;
    size_t from = 0;
    while (from <= text.size()) {
        const size_t slash = std::min(text.find('/', from), text.size());
        int64_t value = 0;
        const char* first = text.data() + from;
        const char* last = text.data() + slash;
        const auto [end, error] = std::from_chars(first, last, value);
        if (first == last || error != std::errc() || end != last)
            return {};
        fields.push_back(value);
        from = slash + 1;
    }
    if (fields.size() != 1 && fields.size() != 3)
        return {};
    return fields;
}

// Whether the XML is a well-formed fragment: a drop reads it before it
// changes anything.
bool readableXml(const std::string& xml)
{
    try {
        pugi::xml_document parsed;
        FTDocument::parseXml(parsed, xml);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A local regular file of at most the cap.
bool readableFile(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return !error && size <= FormattedText::MaxDroppedFileSize;
}

// The place where text put in at the position goes. Right of a paragraph's
// last line the pointer is at the place after the paragraph's mark (which a
// selection may reach); the caret shows it at the line's end and an
// insertion there lands at the paragraph's end. A drop and the step it
// records take that end, so that the step covers exactly the text it put in.
FTInsertionOffset insertionPlaceOf(const FTInsertionOffset& position)
{
    FTInsertionOffset place = position.clone();
    if (const std::shared_ptr<FTDocument> document = place.doc.lock())
        if (const std::shared_ptr<FTParagraph> paragraph = document->getParagraph(place.paragraph))
            place.offset = std::clamp(place.offset, 0, paragraph->getLength());
    return place;
}

DragData dragDataOf(const QMimeData* mime)
{
    if (!mime)
        return {};
    DragData data = DragData::fromMime(*mime);
    // A picture offered only as Qt's in-process image travels on as PNG.
    if (mime->hasImage() && !data.hasFormat(kPictureMime)) {
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        QByteArray bytes;
        QBuffer buffer(&bytes);
        if (!image.isNull() && buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"))
            data.setData(kPictureMime, bytes.toStdString());
    }
    return data;
}

} // namespace

// --- Qt's drag events --------------------------------------------------------------

void FormattedText::dragEnterEvent(QDragEnterEvent* event)
{
    if (WorkPulse::underWay()) {
        event->ignore();
        return;
    }
    const bool inhibited = inhibitUpdates;
    if (Event_DragEnter(dragDataOf(event->mimeData()), static_cast<int>(event->proposedAction()))) {
        // Qt sends no leave after a refused enter: the view draws again now.
        setInhibitUpdates(inhibited);
        event->ignore();
    } else {
        event->acceptProposedAction();
    }
}

void FormattedText::dragMoveEvent(QDragMoveEvent* event)
{
    // A drag that entered before the work began is refused from its next move.
    if (WorkPulse::underWay())
        event->ignore();
    else
        event->acceptProposedAction();
}

void FormattedText::dragLeaveEvent(QDragLeaveEvent* event)
{
    Event_DragExit(DragData(), 0);
    event->accept();
}

void FormattedText::dropEvent(QDropEvent* event)
{
    const bool own = m_dragMime != nullptr && event->mimeData() == m_dragMime;
    int x = static_cast<int>(event->position().x());
    int y = static_cast<int>(event->position().y());
    if (IsHiDPT) {
        x *= 2;
        y *= 2;
    }
    if (!Event_DropObject(dragDataOf(event->mimeData()), static_cast<int>(event->proposedAction()), x, y, own)) {
        event->ignore();
        return;
    }
    // The source never removes what it gave: a move inside this view is
    // made here, and a foreign source must not delete its data.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// --- the drop ------------------------------------------------------------------------

bool FormattedText::Event_DragEnter(const DragData& item, int action)
{
    setInhibitUpdates(true);
    return raiseDragEnter(item, action);
}

void FormattedText::Event_DragExit(const DragData& item, int action)
{
    setInhibitUpdates(false);
    raiseDragExit(item, action);
}

bool FormattedText::Event_DropObject(const DragData& item, int action, int x, int y, bool ownDrag)
{
    // The drag is over either way: the view draws again.
    setInhibitUpdates(false);
    if (WorkPulse::underWay())
        return false;
    callDropObject(item, action, x, y, ownDrag);
    return true;
}

void FormattedText::callDropObject(const DragData& item, int action, int x, int y, bool ownDrag)
{
    if (ReadOnly || !m_doc)
        return;
    if (raiseDropObject(item, action))
        return;

    std::shared_ptr<FTParagraph> pictureParagraph;
    std::shared_ptr<FTPicture> picture;
    if (m_doc->isPointInPicture(x, y, yDisplayPosition, getDisplayHeight(), pictureParagraph, picture)) {
        if (const auto custom = std::dynamic_pointer_cast<FTCustom>(picture))
            custom->callDropObject(&item, action);
        return;
    }

    const bool hadSelection = m_doc->selectEnd.isSet();
    FTInsertionOffset selectionStart = FTInsertionOffset::unset(m_doc);
    FTInsertionOffset selectionEnd = FTInsertionOffset::unset(m_doc);
    m_doc->getSelectionRange(selectionStart, selectionEnd);
    const std::string ftcpMime = FTTestDragItem::mimeTypeOf("FTCp");
    const std::vector<int64_t> fields =
        ownDrag && item.hasFormat(ftcpMime) ? dragFields(item.data(ftcpMime)) : std::vector<int64_t>();
    const bool fromHere = !fields.empty() && std::to_string(fields.front()) == getDragHandle();
    bool bias = false;
    m_doc->findInsertionPoint(x, y, bias);
    const FTInsertionOffset drop = insertionPlaceOf(m_doc->getInsertionOffset());

    if (fromHere && m_doc->isPositionSelected(drop))
        return;

    const FTInsertionOffset dropAt = drop.clone();
    auto caretToDrop = [this, &dropAt] {
        m_doc->deselectAll();
        FTInsertionOffset at = dropAt.clone();
        m_doc->setInsertionPoint(&at, true);
    };
    for (const DropItem& entry : dropItemsOf(item)) {
        if (!entry.ftcx.empty() && fromHere) {
            if (fields.size() == 3) {
                if (fields[1] >= 0 && fields[1] < m_doc->getParagraphCount() && fields[2] >= 1 &&
                    fields[2] <= m_doc->getParagraph(static_cast<int32_t>(fields[1]))->getLength())
                    handleMovePicture(m_doc->newInsertionOffset(static_cast<int32_t>(fields[1]),
                                                                static_cast<int32_t>(fields[2])),
                                      dropAt);
            } else if (hadSelection) {
                // A content drag carries the selection; without one there
                // is nothing here to move.
                handleMoveContent(selectionStart, selectionEnd, dropAt);
            }
            continue;
        }
        if (!entry.ftcx.empty() && readableXml(entry.ftcx)) {
            caretToDrop();
            insertXML(entry.ftcx);
        } else if (entry.picture) {
            caretToDrop();
            m_doc->deselectResizePictures();
            dropInsertPicture(*entry.picture);
        } else if (!entry.rtf.empty()) {
            caretToDrop();
            try {
                insertRTF(entry.rtf);
            } catch (const std::exception&) {
                // The document put itself back; the drop inserts nothing.
            }
        } else if (entry.text) {
            caretToDrop();
            insertText(*entry.text);
        } else if (entry.file) {
            if (!handleFolderDrop(*entry.file, dropAt))
                raiseDropFolderItem(entry.file->string(), dropAt);
        }
        FTInsertionOffset end = m_doc->getInsertionOffset();
        if (end.operator_compare(&dropAt) < 0)
            end = dropAt.clone();
        if (undo)
            undo->saveDrop(dropAt, end, m_doc->getXML(dropAt, end), selectionStart, selectionEnd);
    }
    raiseTextChanged();
}

void FormattedText::dropInsertPicture(const Picture& image)
{
    m_doc->insertPicture(image);
    raiseTextChanged();
    update(true, true);
}

bool FormattedText::handleFolderDrop(const std::filesystem::path& file, const FTInsertionOffset& position)
{
    if (!m_doc || !readableFile(file))
        return false;
    auto caretToPosition = [this, &position] {
        m_doc->deselectAll();
        FTInsertionOffset at = position.clone();
        m_doc->setInsertionPoint(&at, true);
    };
    Text suffix = FTUtilities::getSuffix(TextUtil::fromQString(QString::fromStdString(file.filename().string())));
    for (char32_t& c : suffix)
        if (c >= U'A' && c <= U'Z')
            c = c - U'A' + U'a';
    if (suffix != U"txt" && suffix != U"rtf") {
        QByteArray bytes;
        if (!RegularFile::read(QString::fromStdString(file.string()), static_cast<qint64>(MaxDroppedFileSize), bytes))
            return false;
        const std::optional<Picture> image = Picture::fromData(std::string_view(bytes.constData(), bytes.size()));
        if (!image)
            return false;
        caretToPosition();
        dropInsertPicture(*image);
        return true;
    }
    Text text;
    if (!FTUtilities::readTextFile(file, text))
        return false;
    caretToPosition();
    if (suffix == U"txt") {
        insertText(text);
    } else {
        try {
            insertRTF(TextUtil::toUtf8(text));
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

// --- moves inside the view ----------------------------------------------------------

void FormattedText::handleMoveContent(const FTInsertionOffset& start, const FTInsertionOffset& end,
                                      const FTInsertionOffset& drop)
{
    m_doc->markDirtySelectedParagraphs();
    const std::shared_ptr<FTParagraph> first = m_doc->getParagraph(start.paragraph);
    const std::shared_ptr<FTParagraph> last = m_doc->getParagraph(end.paragraph);
    if (!first || !last)
        return;
    const FTUtilities::ParagraphAttributes firstAttributes = first->getParagraphAttributes();
    const FTUtilities::ParagraphAttributes lastAttributes = last->getParagraphAttributes();
    const std::string content = m_doc->getXML(start, end);
    if (drop.operator_compare(&end) > 0)
        handleMoveContentDown(content, start, end, drop);
    else
        handleMoveContentUp(content, drop);
    update(true, true);
    FTInsertionOffset newStart = FTInsertionOffset::unset(m_doc);
    FTInsertionOffset newEnd = FTInsertionOffset::unset(m_doc);
    m_doc->getSelectionRange(newStart, newEnd);
    if (undo)
        undo->saveMove(start, newStart, newEnd, content, firstAttributes, lastAttributes);
}

void FormattedText::handleMoveContentUp(const std::string& content, const FTInsertionOffset& drop)
{
    m_doc->deleteSelected();
    FTInsertionOffset at = insertionPlaceOf(drop);
    m_doc->setInsertionPoint(&at, false);
    insertXML(content);
    FTInsertionOffset end = m_doc->getInsertionOffset();
    m_doc->selectSegment(at, end);
}

void FormattedText::handleMoveContentDown(const std::string& content, const FTInsertionOffset& start,
                                          const FTInsertionOffset& end, const FTInsertionOffset& drop)
{
    m_doc->deselectAll();
    m_doc->setResizePicture();
    const FTInsertionOffset at = insertionPlaceOf(drop);
    const std::shared_ptr<FTParagraph> dropParagraph = m_doc->getParagraph(at.paragraph);
    if (!dropParagraph)
        return;

    // Marker 1 goes one character before the drop, so that inserting it
    // brings the caret back to the drop. At a paragraph's start there is no
    // character before it in the paragraph (one step back would be the end
    // of the paragraph above): the moved text then begins the drop's own
    // paragraph, which the deletion above it leaves as it is.
    const bool markedStart = at.offset > 0;
    FTInsertionOffset caret = at.clone();
    if (markedStart)
        --caret.offset;
    m_doc->setInsertionPoint(&caret, false);
    std::shared_ptr<FTMarker> marker1;
    if (markedStart) {
        marker1 = std::make_shared<FTMarker>(this, 1);
        marker1->setParagraph(dropParagraph);
        m_doc->insertObject(marker1);
    }
    m_doc->insertXml(content, false, false);
    m_doc->compose();
    auto marker2 = std::make_shared<FTMarker>(this, 2);
    marker2->setParagraph(m_doc->getParagraph(m_doc->getInsertionOffset().paragraph));
    m_doc->insertObject(marker2);
    m_doc->compose();
    m_doc->deleteSegment(start, end);
    m_doc->compose();

    const std::shared_ptr<FTParagraph> p1 = marker1 ? marker1->getParagraph() : dropParagraph;
    const std::shared_ptr<FTParagraph> p2 = marker2->getParagraph();
    if (!p1 || !p2)
        return;
    FTInsertionOffset newStart(m_doc, p1->getAbsoluteIndex(), marker1 ? marker1->getEndPosition() + 1 : 0, true);
    FTInsertionOffset newEnd(m_doc, p2->getAbsoluteIndex(), marker2->getEndPosition(), false);
    p1->removeMarkers();
    p2->removeMarkers();
    m_doc->selectSegment(newStart, newEnd);
}

void FormattedText::handleMovePicture(const FTInsertionOffset& picturePosition, const FTInsertionOffset& drop)
{
    const std::optional<FTInsertionOffset> afterDrop = drop.operator_add(1);
    if (afterDrop && picturePosition.operator_compare(&*afterDrop) == 0)
        return;
    const bool inhibited = setInhibitUpdates(true);
    if (m_doc->getPictureAtOffset(picturePosition)) {
        m_doc->setResizePicture();
        const std::optional<FTInsertionOffset> before = picturePosition.operator_subtract(1);
        if (before) {
            FTInsertionOffset start = *before;
            FTInsertionOffset end = picturePosition.clone();
            m_doc->selectSegment(start, end);
            handleMoveContent(start, end, drop);
            FTInsertionOffset newStart = FTInsertionOffset::unset(m_doc);
            FTInsertionOffset newEnd = FTInsertionOffset::unset(m_doc);
            m_doc->getSelectionRange(newStart, newEnd);
            m_doc->deselectResizePictures();
            m_doc->setResizePictureAtOffset(newStart);
            m_doc->deselectAll();
        }
    }
    setInhibitUpdates(inhibited);
    update(true, true);
}
