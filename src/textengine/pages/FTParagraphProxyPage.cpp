// Page slice: its page. A slice lies on one page of the document and is
// listed there; it finds the page by its number through the document.

#include "textengine/paragraph/FTParagraphProxy.h"

#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraph.h"

void FTParagraphProxy::clear()
{
    // Keeps itself alive while the two lists let go of it.
    const std::shared_ptr<FTParagraphProxy> self = sharedAs<FTParagraphProxy>();
    if (const std::shared_ptr<FTParagraph> paragraph = getParent())
        paragraph->removeProxy(id);
    if (const std::shared_ptr<FTDocument> document = getDoc())
        if (const std::shared_ptr<FTPage> onPage = document->getPage(page))
            onPage->removeProxy(id);
    parent.reset();
}

void FTParagraphProxy::setPage(const FTPage& onPage) { page = onPage.getAbsolutePage(); }

bool FTParagraphProxy::isFirstParagraphOnPage() const
{
    const std::shared_ptr<FTDocument> document = getDoc();
    const std::shared_ptr<FTPage> onPage = document ? document->getPage(page) : nullptr;
    return onPage && onPage->getParagraph(0).get() == this;
}
