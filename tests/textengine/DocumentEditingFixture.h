#pragma once
// A document built from plain paragraph texts, with counters for the view's
// SelectionChanged and InsertionPointChanged events and compact views of
// positions and of the selection.

#include "ParagraphFixture.h"
#include "textengine/pages/FTInsertionPoint.h"

#include <string>
#include <vector>

class DocumentEditingFixture : public ParagraphFixture {
protected:
    DocumentEditingFixture()
    {
        view->initialized = true;
        view->SelectionChanged = [this] { ++selectionEvents; };
        view->InsertionPointChanged = [this](const FTInsertionOffset&, const FTInsertionOffset&) { ++caretEvents; };
    }

    // One paragraph per text (tabs become tab items); caret at (0, 0),
    // nothing selected, both counters 0.
    void build(const std::vector<Text>& texts)
    {
        doc->deleteAll();
        for (size_t i = 0; i < texts.size(); ++i) {
            const std::shared_ptr<FTParagraph> p = i == 0 ? doc->getParagraph(0) : doc->addNewParagraph(nullptr);
            if (!texts[i].empty())
                p->addText(texts[i], -1);
            p->updatePositions(true);
        }
        doc->setInsertionPoint(0, 0, false);
        selectionEvents = 0;
        caretEvents = 0;
    }

public:
    // "(paragraph,offset,T|F)"
    static std::string at(const FTInsertionOffset& o)
    {
        return std::string("(").append(std::to_string(o.paragraph)).append(",").append(std::to_string(o.offset))
            .append(o.bias ? ",T)" : ",F)");
    }
protected:
    std::string caret() { return at(doc->getInsertionOffset()); }
    std::string selection()
    {
        FTInsertionOffset s = FTInsertionOffset::unset();
        FTInsertionOffset e = FTInsertionOffset::unset();
        doc->getSelectionRange(s, e);
        return at(s) + "-" + at(e);
    }
    // The paragraphs' texts joined by "/".
    std::string texts()
    {
        std::string s;
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
            s.append(i ? "/" : "").append(TextUtil::toUtf8(doc->getParagraph(i)->getText(false)));
        return s;
    }
    // Whether every paragraph's absolute index is its place in the list.
    bool indexesContiguous()
    {
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
            if (doc->getParagraph(i)->getAbsoluteIndex() != i)
                return false;
        return true;
    }

    int selectionEvents = 0;
    int caretEvents = 0;
};
