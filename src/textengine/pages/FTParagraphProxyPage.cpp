// Page slice: its page. A slice lies on one page of the document and is
// listed there; it finds the page by its number through the document.

#include "textengine/paragraph/FTParagraphProxy.h"

#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraph.h"

void FTParagraphProxy::clear()
{
    const std::shared_ptr<FTParagraph> paragraph = getParent();
    if (!paragraph)
        return;  // out of both lists already
    const std::shared_ptr<FTDocument> document = paragraph->getDoc();
    parent.reset();
    paragraph->removeProxy(id);
    if (document)
        if (const std::shared_ptr<FTPage> onPage = document->getPage(page))
            onPage->removeProxy(id);
}

void FTParagraphProxy::setPage(const FTPage& onPage) { page = onPage.getAbsolutePage(); }

bool FTParagraphProxy::isFirstParagraphOnPage() const
{
    const std::shared_ptr<FTDocument> document = getDoc();
    const std::shared_ptr<FTPage> onPage = document ? document->getPage(page) : nullptr;
    return onPage && onPage->getParagraph(0).get() == this;
}
