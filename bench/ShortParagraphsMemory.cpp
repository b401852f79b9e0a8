// Load time and memory of a script of many one-word paragraphs, in a
// process of its own:
//   bench_short_paragraphs_memory [tabbed] [paragraphs...]   (default 100000 250000 1000000)
// For each count the script's XML form is made, then loaded into an empty
// document and laid out; printed are the load time, the heap the document
// keeps (malloc's count of bytes in use, before and after, the XML text
// freed) per paragraph, and the process's resident set and peak. Both
// should grow linearly with the count; run each count alone for its own
// peak (a later count's peak includes the earlier ones'). With "tabbed"
// every paragraph is a word, a tab and a word, laid out on the default
// stops every half inch that an opened view sets.

#include "ProcessFigures.h"
#include "BenchDocument.h"

#include <QApplication>

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

size_t heapInUse() { return mallinfo2().uordblks; }

std::string oneWordParagraphs(int count, bool tabbed)
{
    std::string xml = "<root><version c=\"bench\" ft=\"VL5S\" fv=\"5\" dt=\"\"/>"
                      "<FTDocument bm=\"1\" lm=\"1\" pbc=\"255 255 255\" ph=\"11\" pw=\"8.5\" rm=\"1\" tm=\"1\"/>"
                      "<ParagraphStyles><FTParagraphStyle n=\"\" sid=\"0\" f=\"Liberation Sans\" s=\"12\"/>"
                      "</ParagraphStyles><CharacterStyles/><Paragraphs>";
    for (int p = 0; p < count; ++p) {
        xml += "<FTParagraph a=\"1\" ls=\"1\"><FTStyleRun f=\"Liberation Sans\" s=\"12\" t=\"";
        xml += benchWord(static_cast<unsigned>(p));
        if (tabbed) {
            xml += "\"/><FTTab/><FTStyleRun f=\"Liberation Sans\" s=\"12\" t=\"";
            xml += benchWord(static_cast<unsigned>(p + 1));
        }
        xml += "\"/></FTParagraph>";
    }
    return xml + "</Paragraphs></root>";
}

void measure(int count, bool tabbed)
{
    BenchDocument target;
    target.document->addDefaultTabStops(1, 0.5);
    size_t xmlBytes = 0;
    double seconds = 0;
    double loadPeak = 0;
    const size_t heapBefore = heapInUse();
    const double residentBefore = residentMB();
    {
        const std::string xml = oneWordParagraphs(count, tabbed);
        xmlBytes = xml.size();
        const auto start = std::chrono::steady_clock::now();
        target.document->setXML(xml);
        loadPeak = peakMB();
        target.document->compose();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    malloc_trim(0);
    const size_t heapAfter = heapInUse();
    std::printf("%8d %sparagraphs (%d pages, XML %.1f MB): load and layout %.2f s, heap kept %.1f MB = %.0f bytes "
                "a paragraph, resident %.1f -> %.1f MB, peak %.1f MB = %.0f bytes a paragraph above the empty "
                "document (%.0f after the load alone)\n",
                count, tabbed ? "tabbed " : "", target.document->getNumberOfPages(), static_cast<double>(xmlBytes) / 1e6, seconds,
                static_cast<double>(heapAfter - heapBefore) / 1e6,
                static_cast<double>(heapAfter - heapBefore) / count, residentBefore, residentMB(), peakMB(),
                (peakMB() - residentBefore) * 1e6 / count, (loadPeak - residentBefore) * 1e6 / count);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> counts;
    bool tabbed = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "tabbed")
            tabbed = true;
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty())
        counts = {100000, 250000, 1000000};
    for (int count : counts)
        if (count > 0)
            measure(count, tabbed);
    return 0;
}
