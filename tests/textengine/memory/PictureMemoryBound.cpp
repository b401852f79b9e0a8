// A program of its own (run by ctest): under an address-space limit of 1 GB
// beyond what it holds at the start, a script of forty of the largest blank
// pictures, each shown a billion points wide, loads and composes, and holds
// the pictures beyond the load's budget undecoded. Exits 0 when it does.

#include "textengine/document/FTDocument.h"
#include "textengine/items/FTPicture.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <QApplication>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto view = std::make_unique<FormattedText>();
    view->AllowPictures = true;
    auto doc = std::make_shared<FTDocument>(view.get());
    view->setDoc(doc);

    std::string script = "<root><FTDocument bm=\"1\" lm=\"1\" pbc=\"255 255 255\" ph=\"11\" pw=\"8.5\" rm=\"1\" tm=\"1\"/>"
                         "<Paragraphs><FTParagraph>";
    for (int i = 0; i < 40; ++i)
        script += "<FTPicture w=\"5792\" h=\"5792\" d=\"AAAA\" sw=\"1e9\" sh=\"1e9\"/>";
    script += "</FTParagraph></Paragraphs></root>";

    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30);
    if (pages <= 0 || setrlimit(RLIMIT_AS, &limit) != 0)
        return 2;

    doc->setXML(script);
    int full = 0;
    int held = 0;
    const auto paragraph = doc->getParagraph(0);
    for (int32_t i = 0; i < paragraph->getItemCount(); ++i) {
        auto picture = std::dynamic_pointer_cast<FTPicture>(paragraph->getItem(i));
        if (!picture)
            continue;
        if (picture->getOriginalPicture() && picture->getOriginalPicture()->width() == 5792)
            ++full;
        else if (picture->getHeld() && !picture->getOriginalPicture())
            ++held;
        int32_t width = 0;
        int32_t height = 0;
        picture->getDrawnSize(width, height);
        if (width > 468)
            return 3;
    }
    doc->compose();
    std::printf("%d full pictures, %d held\n", full, held);
    return full >= 1 && full <= 4 && full + held == 40 ? 0 : 1;
}
