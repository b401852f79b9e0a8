// Document: totals over its paragraphs, content, equality and the debugging aids.

#include "textengine/document/FTDocument.h"

#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphProxy.h"

// Walks the paragraph list afresh on each call to add up lines and words, compare two documents or
// build a text dump. No total is stored here, so an edit leaves nothing in this code to refresh.
int32_t FTDocument::getLineCount() const
{
    int32_t total = 0;
    for (const auto& paragraph : paragraphs)
        total += paragraph->getLineCount();
    return total;
}

int32_t FTDocument::getWordCount() const
{
    int32_t total = 0;
    for (const auto& paragraph : paragraphs)
        total += paragraph->getWordCount();
    return total;
}

bool FTDocument::HasContent() const { return !paragraphs.empty() && paragraphs.front()->HasContent(); }

// Tells equal from different only: 0 when the counts match and each pair of paragraphs compares as
// 0, otherwise -1, which implies no order.
int32_t FTDocument::operator_compare(const FTDocument* other) const
{
    if (!other || other->getParagraphCount() != getParagraphCount())
        return -1;
    for (int32_t i = 0; i < getParagraphCount(); ++i) {
        const std::shared_ptr<FTParagraph> mine = getParagraph(i);
        const std::shared_ptr<FTParagraph> theirs = other->getParagraph(i);
        if (!mine || !theirs) {
            // At least one of the two is null here, so they match only when both are.
            if (mine != theirs)
                return -1;
            continue;
        }
        if (mine->operator_compare(*theirs) != 0)
            return -1;
    }
    return 0;
}

void FTDocument::audit()
{
    for (const auto& paragraph : paragraphs) {
        paragraph->audit();
        (void)paragraph->getAbsoluteIndex();
        (void)paragraph->getProxyItem(0)->getPage();
        (void)paragraph->getProxyItem(paragraph->getProxyItemCount() - 1)->getPage();
    }
    for (const auto& page : pages)
        page->audit();
}

std::string FTDocument::dump() const
{
    std::string text;
    for (const auto& paragraph : paragraphs)
        text += paragraph->dump() + "\n\n";
    // Drops one of the two closing line ends: paragraphs A and B give "A\n\nB\n".
    return text.empty() ? text : text.substr(0, text.size() - 1);
}
