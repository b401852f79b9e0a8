#pragma once
// A view and document whose paragraphs are read from XML, a second document
// to read the expected paragraphs into, and the "Paragraphs" element of a
// document's XML form to compare the two by.

#include "EngineFixture.h"
#include "textengine/pages/FTInsertionOffset.h"

#include <pugixml.hpp>
#include <sstream>
#include <string>

class FormattingFixture : public EngineFixture {
protected:
    FormattingFixture() { other = newViewWithDocument(otherView); }

    void load(const std::string& paragraphs) { doc->setXML("<root><Paragraphs>" + paragraphs + "</Paragraphs></root>"); }

    // The "Paragraphs" element of a document's XML form, as text.
    static std::string paragraphsOf(FTDocument& d)
    {
        pugi::xml_document xml;
        xml.load_string(d.getXML().c_str());
        std::ostringstream out;
        xml.child("root").child("Paragraphs").print(out, "", pugi::format_raw);
        return out.str();
    }
    // The same for a document read from the paragraphs given.
    std::string expected(const std::string& paragraphs)
    {
        other->setXML("<root><Paragraphs>" + paragraphs + "</Paragraphs></root>");
        return paragraphsOf(*other);
    }
    static std::string plain(const char* t) { return std::string("<FTStyleRun t=\"") + t + "\"/>"; }
    static std::string para(const std::string& runs) { return "<FTParagraph>" + runs + "</FTParagraph>"; }
    FTInsertionOffset at(int32_t p, int32_t o) { return doc->newInsertionOffset(p, o); }

    std::unique_ptr<FormattedText> otherView;
    std::shared_ptr<FTDocument> other;
};
