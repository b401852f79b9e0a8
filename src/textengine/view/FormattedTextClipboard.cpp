// Text view: putting the selection on the clipboard. The view's XML form goes
// first; then the RTF and the plain text (LF line endings), or, while a
// picture is resized, that picture as it was inserted.

#include "textengine/view/FormattedText.h"

#include "platform/draw/Picture.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTPicture.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/view/FTClipboardFlavours.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <algorithm>

namespace {

QString clipboardType(std::string_view type) { return QString::fromLatin1(type.data(), qsizetype(type.size())); }

QByteArray clipboardBytes(const std::string& text) { return QByteArray(text.data(), qsizetype(text.size())); }

} // namespace

void FormattedText::copySelected()
{
    if (!m_doc || !m_doc->isSelected())
        return;
    FTInsertionOffset start = FTInsertionOffset::unset(m_doc);
    FTInsertionOffset end = FTInsertionOffset::unset(m_doc);
    m_doc->getSelectionRange(start, end);
    auto mime = std::make_unique<QMimeData>();
    mime->setData(clipboardType(FTClipboardFlavours::Xml), clipboardBytes(m_doc->getXML(start, end)));
    if (m_doc->isInResizeMode()) {
        if (const Picture* original = m_doc->getResizePicture()->getOriginalPicture())
            mime->setImageData(QVariant::fromValue(original->image()));
    } else {
        mime->setData(clipboardType(FTClipboardFlavours::Rtf), clipboardBytes(m_doc->getRTF(start, end)));
        Text text = m_doc->getText(start, end);
        std::replace(text.begin(), text.end(), U'\r', U'\n');
        mime->setText(TextUtil::toQString(text));
    }
    QGuiApplication::clipboard()->setMimeData(mime.release());
}
