#pragma once
// Two views with a document each: a script built in the first to be written,
// and a fresh document in the second to read it back. The script holds a bold
// centred title, a paragraph in a named paragraph style, a run in a named
// character style, a paragraph of tabs with its own tab stops, a page-break
// paragraph and a picture, on a page of its own size, margins and colour.

#include "ParagraphFixture.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTParagraphStyle.h"

#include <pugixml.hpp>
#include <string>
#include <vector>

class FTDocumentXMLFixture : public ParagraphFixture {
protected:
    FTDocumentXMLFixture() { other = newViewWithDocument(otherView, true); }

    void buildScript()
    {
        heading = std::make_shared<FTParagraphStyle>(view.get(), U"Überschrift");
        heading->setAlignment(2);
        heading->setBold(true);
        heading->setFontSize(24);
        heading->setAfterSpace(0.25);
        heading->setLeftMargin(0.5);
        doc->addParagraphStyle(heading);
        emphasis = std::make_shared<FTCharacterStyle>(view.get(), U"Emphasis");
        emphasis->setItalic(true);
        emphasis->setTextColor(Color(0xC00000));
        doc->addCharacterStyle(emphasis);

        doc->setPageSize(8, 10);
        doc->setMargins(0.75, 1.5, 0.5, 1.25);
        doc->setPageBackgroundColor(Color(0xFAF8F0));
        doc->setXMLCreator(U"mVlr");
        doc->setXMLFileType(U"VL5S");
        doc->setXMLFileVersion(U"5.0");
        doc->setXMLDocumentTag(U"A \"quoted\" <tag> & more");

        auto title = paragraphOf({bold(U"Opening Title")});
        title->setAlignment(2);
        add(title);

        auto styled = FTParagraph::create(view.get(), doc->getParagraphCount(), heading->getId());
        styled->addObject(run(U"Act One"));
        add(styled);

        auto emphasised = run(U"spoken softly");
        auto body = paragraphOf({run(U"Then, "), emphasised, run(U" she leaves. Ünïcødé ✓ 😀")});
        emphasised->changeCharacterStyle(emphasis->getId());
        body->setFirstIndent(0.25);
        body->setLineSpacing(1.5);
        body->setBackgroundColor(Color(0xFFFF99));
        add(body);

        auto tabs = paragraphOf({run(U"Name"), tab(), run(U"Cue"), tab(), bold(U"Time")});
        tabs->addTabStop(1, 1.5);
        tabs->addTabStop(3, 4.25);
        add(tabs);

        auto pageBreak = paragraphOf({run(U"Scene two")});
        pageBreak->setPageBreak(true);
        pageBreak->setBeforeSpace(0.1);
        pageBreak->setRightMargin(0.3);
        add(pageBreak);

        add(paragraphOf({run(U"Logo: "), picture(24, 12), run(U" end")}));
    }

    void add(const std::shared_ptr<FTParagraph>& p) { doc->addParagraph(p); }

    // The names of an element's children in order.
    static std::vector<std::string> childNames(pugi::xml_node element)
    {
        std::vector<std::string> names;
        for (pugi::xml_node child : element.children())
            names.emplace_back(child.name());
        return names;
    }
    static std::vector<std::string> attributeNames(pugi::xml_node element)
    {
        std::vector<std::string> names;
        for (pugi::xml_attribute a : element.attributes())
            names.emplace_back(a.name());
        return names;
    }

    std::unique_ptr<FormattedText> otherView;
    std::shared_ptr<FTDocument> other;
    std::shared_ptr<FTParagraphStyle> heading;
    std::shared_ptr<FTCharacterStyle> emphasis;
};
