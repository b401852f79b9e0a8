// Page geometry and paragraph lengths from a file stay in the ranges the
// engine lays out in, the same on the RTF and the script-file path, and the
// offscreen page picture stays small and is made only when drawn.

#include "EngineFixture.h"
#include "platform/draw/Picture.h"
#include "textengine/core/FTGeometryLimits.h"
#include "textengine/paragraph/FTParagraph.h"

#include <pugixml.hpp>
#include <cmath>
#include <sstream>
#include <string>

namespace {

struct Geometry {
    FTUtilities::DocumentMargins page;
    FTUtilities::DisplayMargins margins;
    FTUtilities::ParagraphAttributes paragraph;
    bool operator==(const Geometry&) const = default;
};

Geometry geometryOf(const FTDocument& d)
{
    return {d.getDocumentMargins(), d.getDisplayMargins(), d.getParagraph(0)->getParagraphAttributes()};
}

std::string describe(const Geometry& g)
{
    std::ostringstream out;
    const auto& p = g.paragraph;
    out << "page " << g.page.pageWidth << " x " << g.page.pageHeight << ", margins " << g.margins.leftMargin << " "
        << g.margins.rightMargin << " " << g.margins.topMargin << " " << g.margins.bottomMargin << ", paragraph bs "
        << p.beforeSpace << " as " << p.afterSpace << " lm " << p.leftMargin << " rm " << p.rightMargin << " fi "
        << p.firstIndent << " ls " << p.lineSpacing;
    return out.str();
}

} // namespace

class FTDocumentGeometryLimitsTest : public EngineFixture {
protected:
    // A script of one paragraph of text, with the given attributes on the
    // document element and on the paragraph.
    std::string script(const std::string& documentAttributes, const std::string& paragraphAttributes)
    {
        doc->setRTF("{\\rtf1 Some words on the page.\\par}");
        pugi::xml_document xml;
        EXPECT_TRUE(xml.load_string(doc->getXML().c_str()));
        pugi::xml_node root = xml.document_element();
        pugi::xml_node page = root.child("FTDocument");
        pugi::xml_node paragraph = root.child("Paragraphs").child("FTParagraph");
        apply(page, documentAttributes);
        apply(paragraph, paragraphAttributes);
        std::ostringstream out;
        xml.save(out, "", pugi::format_raw);
        return out.str();
    }

    static void apply(pugi::xml_node element, const std::string& attributes)
    {
        std::istringstream in(attributes);
        std::string pair;
        while (in >> pair) {
            const size_t eq = pair.find('=');
            const std::string name = pair.substr(0, eq);
            if (!element.attribute(name.c_str()))
                element.append_attribute(name.c_str());
            element.attribute(name.c_str()).set_value(pair.substr(eq + 1).c_str());
        }
    }

    // The document read back by the other path: script text through RTF, or
    // RTF through the script text.
    Geometry throughRTF()
    {
        const std::string rtf = doc->getRTF();
        doc->setRTF(rtf);
        return geometryOf(*doc);
    }
    Geometry throughXML()
    {
        const std::string xml = doc->getXML();
        doc->setXML(xml);
        return geometryOf(*doc);
    }
};

TEST_F(FTDocumentGeometryLimitsTest, ExtremeScriptGeometryIsBoundedAndTheRTFPathKeepsIt)
{
    using namespace FTGeometryLimits;
    const struct {
        const char* page;
        const char* paragraph;
        Geometry want;
    } cases[] = {
        // The largest page and lengths the engine takes.
        {"pw=200 ph=200 lm=2 rm=3 tm=4 bm=5", "bs=1e17 as=1e17 lm=1e9 rm=1e9 fi=-1e17 ls=1e9",
         {{200, 200}, {4, 5, 2, 3}, {}}},
        // A page the script reader used to take, and one no reader should.
        {"pw=1000 ph=1000", "bs=-7 as=nan lm=-2 rm=0.5 fi=0.25 ls=-1", {{8.5, 11}, {1, 1, 1, 1}, {}}},
        {"pw=8.5 ph=13888.9 lm=0 rm=0 tm=0 bm=0", "bs=0.5 as=0.25", {{8.5, 11}, {0, 0, 0, 0}, {}}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        doc->setXML(script(c.page, c.paragraph));
        Geometry got = geometryOf(*doc);
        EXPECT_EQ(got.page, c.want.page) << i;
        EXPECT_EQ(got.margins, c.want.margins) << i;
        const auto& p = got.paragraph;
        for (const double v : {p.beforeSpace, p.afterSpace, p.leftMargin, p.rightMargin})
            EXPECT_TRUE(v >= 0 && v <= MaximumLength) << i << ": " << describe(got);
        EXPECT_TRUE(std::abs(p.firstIndent) <= MaximumLength) << i;
        EXPECT_TRUE(p.lineSpacing > 0 && p.lineSpacing <= MaximumLineSpacing) << i;

        // What the script path accepted, the RTF path keeps, and back.
        EXPECT_EQ(throughRTF(), got) << i << ": " << describe(got);
        EXPECT_EQ(throughXML(), got) << i << ": " << describe(got);
    }
}

TEST_F(FTDocumentGeometryLimitsTest, ExtremeRTFGeometryIsBoundedAndTheScriptPathKeepsIt)
{
    const struct {
        const char* rtf;
        FTUtilities::DocumentMargins page;
        FTUtilities::DisplayMargins margins; // top, bottom, left, right
    } cases[] = {
        // A 28-byte file asking for a page of almost 14,000 inches.
        {"{\\rtf1\\paperh20000000 x\\par}", {8.5, 11}, {1, 1, 1, 1}},
        {"{\\rtf1\\paperw288000\\paperh288000\\margl1440\\margr1440\\margt1440\\margb1440 x\\par}",
         {200, 200},
         {1, 1, 1, 1}},
        {"{\\rtf1\\paperw-5\\paperh15840\\margl-1440 x\\par}", {8.5, 11}, {1, 1, 1, 1}},
        {"{\\rtf1\\sb2000000000\\sa2000000000\\li2000000000\\ri2000000000\\fi-2000000000\\sl2000000000 "
         "x\\par}",
         {8.5, 11},
         {1, 1, 1, 1}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        doc->setRTF(c.rtf);
        const Geometry got = geometryOf(*doc);
        EXPECT_EQ(got.page, c.page) << i << ": " << describe(got);
        EXPECT_EQ(got.margins, c.margins) << i << ": " << describe(got);
        const auto& p = got.paragraph;
        EXPECT_LE(p.beforeSpace, FTGeometryLimits::MaximumLength) << i;
        EXPECT_LE(p.lineSpacing, FTGeometryLimits::MaximumLineSpacing) << i;
        EXPECT_GE(p.firstIndent, -FTGeometryLimits::MaximumLength) << i;
        EXPECT_EQ(throughXML(), got) << i << ": " << describe(got);
        EXPECT_EQ(throughRTF(), got) << i << ": " << describe(got);
    }
}

TEST_F(FTDocumentGeometryLimitsTest, HugeSpacesPaginateWithHeightsThatAreNeverNegative)
{
    std::string paragraphs;
    doc->setXML(script("pw=200 ph=200 lm=0 rm=0 tm=0 bm=0", "bs=1e17 as=1e17 ls=1e9"));
    // A few more paragraphs of the same kind after the first.
    const std::string one = doc->getXML();
    doc->setXML(one);
    for (int i = 0; i < 3; ++i)
        doc->addParagraph(std::static_pointer_cast<FTParagraph>(doc->getParagraph(0)->clone()));
    for (const int mode : {0, 1}) {
        view->Mode = mode;
        doc->markAllParagraphsDirty();
        doc->compose();
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i) {
            const double h = doc->getParagraph(i)->getHeight(true);
            EXPECT_TRUE(std::isfinite(h) && h >= 0) << mode << " " << i << ": " << h;
            EXPECT_GE(doc->findParagraphHeightOffset(doc->getParagraph(i)->getId()), 0) << mode << " " << i;
        }
        EXPECT_GE(doc->getNumberOfPages(), 1);
    }
}

TEST_F(FTDocumentGeometryLimitsTest, OffscreenPageIsMadeWhenFirstDrawnAndStaysWithinAScreen)
{
    using namespace FTGeometryLimits;
    // Neither building nor loading a document makes the offscreen picture.
    EXPECT_FALSE(doc->hasClippingPage());
    doc->setXML(script("pw=200 ph=200", ""));
    doc->compose();
    EXPECT_FALSE(doc->hasClippingPage());
    doc->adjustClippingPage();
    EXPECT_FALSE(doc->hasClippingPage());

    // The largest page, in page view, then far zoomed out in normal view.
    const Picture& page = doc->getClippingPage();
    EXPECT_EQ(page.width(), 14400);
    EXPECT_LE(page.height(), MaximumSurfaceSide);
    EXPECT_LE(int64_t(page.width()) * page.height(), MaximumSurfacePixels);
    view->Mode = 1;
    view->resize(800, 600);
    for (const double zoom : {0.5, 0.001, 1e-9}) {
        view->setScale(zoom);
        doc->adjustClippingPage();
        const Picture& surface = doc->getClippingPage();
        EXPECT_LE(surface.width(), MaximumSurfaceSide) << zoom;
        EXPECT_LE(int64_t(surface.width()) * surface.height(), MaximumSurfacePixels) << zoom;
    }
    view->setScale(0.5);
    doc->adjustClippingPage();
    EXPECT_EQ(doc->getClippingPage().width(), 1600);
    EXPECT_EQ(doc->getClippingPage().height(), 1200);
}
