// Text view: the drag sources. The selection, or the picture in resize
// mode, is packed into a drag item in every flavour at once and the drag
// runs through the replaceable executor. The source changes nothing in its
// own document, whatever the outcome: a drop into this view moves the
// content itself, a drop anywhere else is a copy.

#include "textengine/document/FTDocument.h"
#include "textengine/items/FTPicture.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FTTestDragItem.h"
#include "textengine/view/FormattedText.h"

#include <QDrag>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <atomic>

namespace {

// Runs a drag of the item's flavours from the view; the view knows the data
// of its drag in flight by its address while the drag runs. False when the
// view was deleted during the drag.
bool runDrag(FormattedText& view, const FTTestDragItem& item, const QMimeData*& inFlight,
             const std::function<Qt::DropAction(QDrag&)>& executor)
{
    QPointer<FormattedText> guard(&view);
    auto* drag = new QDrag(&view);
    std::unique_ptr<QMimeData> mime = item.toDragData().toMime();
    if (item.picture())
        mime->setImageData(QImage::fromData(QByteArray::fromStdString(item.picture()->toPNG()), "PNG"));
    inFlight = mime.get();
    drag->setMimeData(mime.release());
    if (executor)
        executor(*drag);
    else
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    if (!guard)
        return false;
    inFlight = nullptr;
    drag->deleteLater();
    return true;
}

} // namespace

std::string FormattedText::getDragHandle() const
{
    static std::atomic<int> serials{0};
    if (m_dragSerial == 0)
        m_dragSerial = ++serials;
    return std::to_string(m_dragSerial);
}

std::shared_ptr<FTTestDragItem> FormattedText::handleContentDrag(int32_t x, int32_t y, bool recordOnly)
{
    if (!DragAndDrop || !m_doc)
        return nullptr;
    auto item = std::make_shared<FTTestDragItem>();
    int32_t left = 0, top = 0, width = 0, height = 0;
    findSelectionRectangle(left, top, width, height);
    item->DragLeft = left + (x - mouseDownX);
    item->DragTop = top + (y - mouseDownY);
    item->DragWidth = width;
    item->DragHeight = height;

    FTInsertionOffset start = FTInsertionOffset::unset(m_doc);
    FTInsertionOffset end = FTInsertionOffset::unset(m_doc);
    m_doc->getSelectionRange(start, end);
    item->setText(m_doc->getText(start, end));
    item->setRawData("FTCx", m_doc->getXML(start, end));
    item->setRawData("RTF ", m_doc->getRTF(start, end));
    item->setPrivateRawData("FTCp", getDragHandle());
    if (recordOnly)
        item->Drag();
    else if (!runDrag(*this, *item, m_dragMime, dragExecutor))
        return item;
    inDragAndDrop = true;
    return item;
}

void FormattedText::handlePictureDrag(int32_t x, int32_t y)
{
    if (!DragAndDrop || !m_doc)
        return;
    const std::shared_ptr<FTPicture> picture = m_doc->getResizePicture();
    if (!picture)
        return;
    // The picture is looked for in the caret's paragraph, then anywhere: a
    // picture that is in no paragraph is not dragged.
    FTInsertionOffset start = m_doc->getInsertionOffset();
    std::shared_ptr<FTParagraph> paragraph = m_doc->getParagraph(start.paragraph);
    int32_t position = paragraph ? paragraph->findOffsetOfPicture(*picture) : -1;
    if (position < 1) {
        paragraph = m_doc->findParagraphContainingPicture(picture);
        position = paragraph ? paragraph->findOffsetOfPicture(*picture) : -1;
        if (position < 1)
            return;
        start.paragraph = paragraph->getAbsoluteIndex();
    }
    start.offset = position - 1;
    const std::optional<FTInsertionOffset> after = start.operator_add(1);
    if (!after)
        return;
    const FTInsertionOffset end = *after;

    FTTestDragItem item;
    int32_t left = 0, top = 0, width = 0, height = 0;
    findSelectionRectangle(left, top, width, height);
    item.DragLeft = left + (x - mouseDownX);
    item.DragTop = top + (y - mouseDownY);
    item.DragWidth = width;
    item.DragHeight = height;
    if (const Picture* original = picture->getOriginalPicture())
        item.setPicture(std::make_shared<Picture>(*original));
    item.setRawData("FTCx", m_doc->getXML(start, end));
    item.setRawData("RTF ", m_doc->getRTF(start, end));
    item.setPrivateRawData("FTCp", getDragHandle() + "/" + std::to_string(start.paragraph) + "/" +
                                       std::to_string(start.offset + 1));
    if (runDrag(*this, item, m_dragMime, dragExecutor))
        inDragAndDrop = true;
}
