#pragma once
// Small paragraphs for the paragraph and line tests: items made in the
// document's default paragraph style, a paragraph assembled from them as they
// are, and a compact description of a paragraph's items:
//   a run by its text ("" for an empty run), bold as *text*, underlined as
//   _text_, a link as <text>, a saved empty run as "~"; a tab "T", a picture
//   "P", a marker "M"; items joined by "|".

#include "EngineFixture.h"
#include "platform/draw/Picture.h"
#include "textengine/items/FTMarker.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTPicture.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/items/FTTab.h"

#include <QString>

#include <initializer_list>
#include <string>
#include <vector>

class ParagraphFixture : public EngineFixture {
protected:
    ParagraphFixture() { view->AllowPictures = true; }

    // A run in the document's default paragraph style, as the paragraph makes them.
    std::shared_ptr<FTStyleRun> run(const Text& text)
    {
        auto r = std::make_shared<FTStyleRun>(view.get(), text, true, -1);
        r->updateWithStyle(doc->getDefaultParagraphStyle().get());
        return r;
    }
    std::shared_ptr<FTStyleRun> bold(const Text& text)
    {
        auto r = run(text);
        r->bold = true;
        return r;
    }
    std::shared_ptr<FTStyleRun> underlined(const Text& text)
    {
        auto r = run(text);
        r->underline = true;
        return r;
    }
    std::shared_ptr<FTStyleRun> link(const Text& text)
    {
        auto r = run(text);
        r->ChangeHyperLink(U"https://example.org/", false);
        return r;
    }
    std::shared_ptr<FTTab> tab() { return std::make_shared<FTTab>(view.get(), true); }
    std::shared_ptr<FTPicture> picture(int w = 20, int h = 10)
    {
        Picture image(w, h);
        image.fill(Color(0x3366CC));
        return std::make_shared<FTPicture>(view.get(), image, true, false);
    }
    std::shared_ptr<FTMarker> marker() { return std::make_shared<FTMarker>(view.get(), 1); }

    // A paragraph holding exactly these items, numbered from 1.
    std::shared_ptr<FTParagraph> paragraphOf(std::initializer_list<std::shared_ptr<FTObject>> items,
                                             int32_t index = 0)
    {
        auto p = std::make_shared<FTParagraph>(view.get(), index);
        for (const auto& item : items)
            p->addObjectFast(item);
        p->updatePositions(true);
        return p;
    }

    // A paragraph of one run of the text in the family at that size, added
    // to the document and its lines composed in a column of that many
    // pixels.
    std::shared_ptr<FTParagraph> composedInColumn(const Text& text, const QString& family, int size, double width)
    {
        doc->setPageWidth(width / 72.0 + doc->getLeftMargin() + doc->getRightMargin());
        auto r = run(text);
        r->setFont(TextUtil::fromQString(family));
        r->setFontSize(size);
        auto p = paragraphOf({r});
        doc->addParagraph(p);
        p->makeDirty();
        p->composeLines();
        return p;
    }
    // The 0-based starts of the paragraph's lines.
    static std::vector<int32_t> lineStarts(const FTParagraph& p)
    {
        std::vector<int32_t> starts;
        for (int32_t i = 0; i < p.getLineCount(); ++i)
            starts.push_back(p.getLine(i)->getParagraphOffset() - 1);
        return starts;
    }

    static std::string describe(const FTObject& item)
    {
        if (dynamic_cast<const FTTab*>(&item))
            return "T";
        if (dynamic_cast<const FTPicture*>(&item))
            return "P";
        if (dynamic_cast<const FTMarker*>(&item))
            return "M";
        const auto& r = dynamic_cast<const FTStyleRun&>(item);
        if (r.isSaved() && r.getLength() == 0)
            return "~";
        std::string s = TextUtil::toUtf8(r.getText(false));
        if (r.bold)
            s = "*" + s + "*";
        if (r.underline)
            s = "_" + s + "_";
        if (r.isHyperlink())
            s = "<" + s + ">";
        return s;
    }
    static std::string describe(const FTParagraph& p)
    {
        std::string s;
        for (int32_t i = 0; i < p.getItemCount(); ++i)
        {
            if (i)
                s += "|";
            s += describe(*p.getItem(i));
        }
        return s;
    }
    // The items' spans "start-end" joined by spaces.
    static std::string spans(const FTParagraph& p)
    {
        std::string s;
        for (int32_t i = 0; i < p.getItemCount(); ++i)
        {
            if (i)
                s += " ";
            s += std::to_string(p.getItem(i)->getStartPosition()) + "-"
                 + std::to_string(p.getItem(i)->getEndPosition());
        }
        return s;
    }
};
