// Text view: what the document asks of it about its pictures.

#include "textengine/view/FormattedText.h"

#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTPage.h"
#include "textengine/items/FTPicture.h"

#include <algorithm>

bool FormattedText::checkPicture(const std::shared_ptr<FTPicture>& picture)
{
    return raiseInsertImage(picture);
}

bool FormattedText::findPictureCoordinates(const std::shared_ptr<FTPicture>& picture, std::shared_ptr<FTPage>& page,
                                           int32_t& x, int32_t& y)
{
    x = 0;
    y = 0;
    page = getDoc() ? getDoc()->findPageContainingPicture(picture) : nullptr;
    if (!page)
        return false;
    page->findPictureCoordinates(*picture, x, y);
    // The page gives the baseline; the corner lies the picture's height above
    // it at the zoom the pages are drawn at (not doubled on a high-resolution
    // screen).
    const double displayScale = std::max(getScale(), 1.0);
    y = static_cast<int32_t>(y - picture->getHeight(displayScale));
    return true;
}

void FormattedText::insertPicture(const Picture* picture, const std::filesystem::path& file)
{
    if (!picture || !m_doc)
        return;
    // A copy of 32 bits a pixel, at the picture's own size.
    const Picture copy(picture->image());
    const auto item = std::make_shared<FTPicture>(this, copy, true, false);
    item->associatedFolderItem = file;
    m_doc->insertPicture(item);
    raiseTextChanged();
    update(true, true);
}

void FormattedText::insertPictureWithUndo(const Picture* picture)
{
    if (ReadOnly || !m_doc)
        return;
    pasteWithUndo([&] { insertPicture(picture); });
    raiseTextChanged();
}
