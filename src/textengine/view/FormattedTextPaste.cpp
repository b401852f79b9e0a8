// Text view: Paste. The owner is offered the paste first (PasteAction); else
// the richest flavour on the clipboard goes in: the view's XML, RTF, files,
// text, a picture. One "Paste" step covers what went in, and only when the
// document changed. Pasted files are outside input: only existing local
// regular files up to MaxPastedFileBytes are read.

#include "textengine/view/FormattedText.h"

#include "platform/draw/Picture.h"
#include "platform/system/RegularFile.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTPicture.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTClipboardFlavours.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace {

QString pasteType(std::string_view type) { return QString::fromLatin1(type.data(), qsizetype(type.size())); }

// The wait pointer over the whole application while a paste runs.
class WaitPointer {
public:
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

// CR LF and LF become the paragraph break CR.
Text withParagraphBreaks(Text text)
{
    Text out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
            continue;
        out.push_back(text[i] == U'\n' ? U'\r' : text[i]);
    }
    return out;
}

bool startsWithRtf(std::string_view bytes)
{
    static constexpr std::string_view mark = "{\\rtf";
    if (bytes.size() < mark.size())
        return false;
    for (size_t i = 0; i < mark.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(bytes[i])) != mark[i])
            return false;
    return true;
}

// The bytes of a file of at most 'cap' bytes; none when it cannot be read whole.
std::optional<std::string> readCapped(const std::filesystem::path& file, int64_t cap)
{
    QByteArray data;
    if (!RegularFile::read(QString::fromStdString(file.string()), cap, data))
        return std::nullopt;
    return std::string(data.constData(), size_t(data.size()));
}

} // namespace

void FormattedText::editPasteAction()
{
    if (ReadOnly || !m_doc)
        return;
    pasteWithUndo([this] {
        if (!raisePasteAction())
            pasteFromClipboard();
    });
    raiseTextChanged();
}

void FormattedText::pasteWithUndo(const std::function<void()>& insert)
{
    WaitPointer wait;
    FTInsertionOffset start = m_doc->getInsertionOffset();
    FTInsertionOffset end = start;
    const std::string before = m_doc->getSelectedXML(start, end);
    const std::string wholeBefore = m_doc->getParagraphsXML(start.paragraph, end.paragraph);
    FTUtilities::ParagraphAttributes attributes{};
    if (const auto paragraph = m_doc->getParagraph(start.paragraph))
        attributes = paragraph->getParagraphAttributes();
    // What tells afterwards whether the insertion changed anything: read
    // from the place of the insertion, never from the whole document, so
    // that a paste costs what it inserts whatever the script's length.
    const bool wasSelected = m_doc->isSelected();
    const FTInsertionOffset caretBefore = m_doc->getInsertionOffset();
    const int32_t paragraphsBefore = m_doc->getParagraphCount();
    const auto startParagraph = m_doc->getParagraph(start.paragraph);
    const int32_t startLengthBefore = startParagraph ? startParagraph->getLength() : -1;

    insert();
    if (!m_doc)
        return;

    FTInsertionOffset caret = m_doc->getInsertionOffset();
    // Every insertion replaces the selection and leaves the caret after what
    // it put in: one that changed nothing left the selection, the caret, the
    // paragraphs and the length of the paragraph it stood in as they were.
    // Such an insertion files no step: its undo would put a never deleted
    // selection back a second time.
    const auto startParagraphAfter = m_doc->getParagraph(start.paragraph);
    const bool changed = (wasSelected && !m_doc->isSelected()) || m_doc->getParagraphCount() != paragraphsBefore
                         || caret.paragraph != caretBefore.paragraph || caret.offset != caretBefore.offset
                         || startParagraphAfter != startParagraph
                         || (startParagraphAfter && startParagraphAfter->getLength() != startLengthBefore);
    if (const auto paragraph = m_doc->getParagraph(caret.paragraph)) {
        const int32_t excess = caret.offset - paragraph->getLength();
        if (excess > 0) {
            // Only the caret is pulled back, and the start with it when it lies
            // in the same paragraph; never a start in another paragraph.
            caret.offset -= excess;
            if (start.paragraph == caret.paragraph)
                start.offset = std::max(0, start.offset - excess);
        }
    }
    if (undo && changed)
        undo->savePaste(start, end, caret, before, m_doc->getXML(start, caret), attributes, wholeBefore);
}

bool FormattedText::pasteFromClipboard()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return false;
    const QString xmlType = pasteType(FTClipboardFlavours::Xml);
    if (mime->hasFormat(xmlType)) {
        const QByteArray xml = mime->data(xmlType);
        // The XML is parsed before anything is deleted: a malformed one
        // changes nothing and the next flavour is taken.
        try {
            insertXML(std::string_view(xml.constData(), size_t(xml.size())));
            return true;
        } catch (const std::exception&) {
        }
    }
    for (const auto type : FTClipboardFlavours::RtfTypes) {
        const QString rtfType = pasteType(type);
        if (mime->hasFormat(rtfType)) {
            const QByteArray rtf = mime->data(rtfType);
            insertRTF(std::string_view(rtf.constData(), size_t(rtf.size())));
            return true;
        }
    }
    // Files: only local ones. A list without a local file (a web link,
    // which browsers put beside its text) is no file: the text goes in.
    const QList<QUrl> urls = mime->hasUrls() ? mime->urls() : QList<QUrl>();
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); })) {
        // A list of nothing but missing local files inserts nothing.
        for (const QUrl& url : urls)
            if (url.isLocalFile())
                insertFile(std::filesystem::path(QFile::encodeName(url.toLocalFile()).toStdString()));
        return true;
    }
    if (mime->hasText()) {
        insertText(withParagraphBreaks(TextUtil::fromQString(mime->text())));
        return true;
    }
    if (mime->hasImage()) {
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        if (!image.isNull()) {
            const Picture picture(image);
            insertPicture(&picture);
        }
        return true;
    }
    return false;
}

bool FormattedText::insertFile(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > static_cast<uintmax_t>(MaxPastedFileBytes))
        return false;
    const Text name = TextUtil::fromUtf8(file.filename().string());
    if (FTUtilities::isPictureFile(file)) {
        const auto bytes = readCapped(file, MaxPastedFileBytes);
        if (!bytes)
            return false;
        // The header's size first: a picture too large to hold is not decoded.
        const auto dimensions = Picture::sizeOfData(*bytes);
        if (!dimensions || int64_t(dimensions->first) * dimensions->second > FTPicture::MaxPixels)
            return false;
        const auto picture = Picture::fromData(*bytes);
        if (!picture)
            return false;
        insertPicture(&*picture);
        return true;
    }
    if (FTUtilities::isTextfile(file)) {
        const auto bytes = readCapped(file, MaxPastedFileBytes);
        Text text;
        if (!bytes || !FTUtilities::readTextFile(file, text)) {
            insertText(name);
            return true;
        }
        if (startsWithRtf(*bytes))
            insertRTF(*bytes);
        else
            insertText(withParagraphBreaks(text));
        return true;
    }
    insertText(name);
    return true;
}
