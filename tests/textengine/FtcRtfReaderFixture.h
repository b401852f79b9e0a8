#pragma once
// A document emptied as the view empties it (one empty paragraph, caret at
// its start), with helpers to fill its first paragraph and to read back the
// paragraphs' texts and the caret.

#include "ParagraphFixture.h"
#include "textengine/pages/FTInsertionPoint.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class FtcRtfReaderFixture : public ParagraphFixture {
protected:
    FtcRtfReaderFixture() { doc->deleteAll(); }

    // The first paragraph holds the text in one run; the caret stands at 'offset'.
    std::shared_ptr<FTParagraph> host(const Text& text, int32_t offset)
    {
        auto p = doc->getParagraph(0);
        p->insertString(0, text);
        doc->getInsertionPoint()->setInsertionPoint(0, offset, false, false);
        return p;
    }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
            out.push_back(TextUtil::toUtf8(doc->getParagraph(i)->getText(false)));
        return out;
    }

    std::pair<int32_t, int32_t> caret() const
    {
        const FTInsertionOffset at = doc->getInsertionPoint()->getOffset();
        return {at.paragraph, at.offset};
    }

    // Every paragraph's index equals its place in the document.
    bool indexesInStep() const
    {
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
            if (doc->getParagraph(i)->getAbsoluteIndex() != i)
                return false;
        return true;
    }

    // The first style run of the paragraph holding exactly that text.
    const FTStyleRun& runWith(int32_t paragraph, const Text& text) const
    {
        const auto p = doc->getParagraph(paragraph);
        for (int32_t i = 0; i < p->getItemCount(); ++i)
            if (const auto* r = dynamic_cast<const FTStyleRun*>(p->getItem(i).get()); r && r->getText(false) == text)
                return *r;
        throw std::runtime_error("no run holds " + TextUtil::toUtf8(text));
    }

    // The paragraph's items as describe gives them, empty runs left out.
    std::string content(int32_t paragraph) const
    {
        const auto p = doc->getParagraph(paragraph);
        std::string s;
        for (int32_t i = 0; i < p->getItemCount(); ++i) {
            const auto& item = *p->getItem(i);
            if (dynamic_cast<const FTStyleRun*>(&item) && item.getLength() == 0)
                continue;
            s.append(s.empty() ? "" : "|").append(describe(item));
        }
        return s;
    }

    // The view's owner fails on the n-th caret move from now on (once).
    void failOnCaretMove(int n)
    {
        view->initialized = true;
        moves = 0;
        view->InsertionPointChanged = [this, n](const FTInsertionOffset&, const FTInsertionOffset&) {
            if (++moves == n)
                throw std::runtime_error("the owner failed");
        };
    }

private:
    int moves = 0;
};
