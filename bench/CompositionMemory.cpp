// Peak memory of laying out one text, by the engine or by Qt's
// QTextDocument, each in its own process:
//   bench_composition_memory engine|qt bible|script|mixed|mixed8|mixed16|words16000|lines<MB> [size [styled|measured|read]]
// prints the resident set before the text is made, after layout, and the
// process's peak (getrusage), all in MB; the difference of peak and start is
// what the layout cost. "styled" (engine only) lays the text out a second
// time after every run has kept its format to return to from a named
// character style, as the prompter's default style leaves a script's runs.
// "measured" (engine only) then asks every line for its width and its
// offsets' widths, as drawing and caret placement do. "read" (engine only)
// then reads every paragraph's text, as a search or a word count does.
// "lines20" (any count of MB) is a plain text file's paragraphs: that many
// MB of lines of about 50 characters, as bench_big_file_load's text files.
// "mixed" is the formatted script of bench_composition_vs_qt, in its own
// sizes (the size argument is not used); "mixed8" the same in eight families, "mixed16" in sixteen. The time of the first layout (made
// in a process that had measured no text) is printed too: start a process
// per run, alternating engine and qt.

#include "ProcessFigures.h"
#include "CompositionTexts.h"
#include "platform/text/TextMetrics.h"
#include "textengine/paragraph/FTLine.h"

#include <QApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <tuple>

namespace {

// About 'mb' MB of lines of about 50 characters (bench_big_file_load's text).
std::vector<std::string> textFileLines(int mb)
{
    static const char* const words[] = {"prompter", "evening", "news", "weather", "report", "speech", "camera", "studio"};
    std::vector<std::string> lines;
    size_t bytes = 0;
    int i = 0;
    while (bytes < static_cast<size_t>(mb) << 20) {
        std::string line = std::string(words[i++ % 8]) + " line of the script, read aloud by the host.";
        bytes += line.size() + 1;
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s engine|qt bible|script|mixed|mixed8|mixed16|words16000|lines<MB> [size [styled|measured|read]]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool engine = std::strcmp(argv[1], "engine") == 0;
    const std::string which = argv[2];
    const int size = argc > 3 ? std::atoi(argv[3]) : 64;
    const bool styled = argc > 4 && std::strcmp(argv[4], "styled") == 0;
    const bool measured = argc > 4 && std::strcmp(argv[4], "measured") == 0;
    const bool read = argc > 4 && std::strcmp(argv[4], "read") == 0;
    const bool mixed = which == "mixed" || which == "mixed8" || which == "mixed16";
    const std::vector<MixedParagraph> formatted =
        !mixed ? std::vector<MixedParagraph>{}
               : mixedParagraphs(95000, 10, 120, 17,
                                 which == "mixed8"    ? eightFamilies()
                                 : which == "mixed16" ? sixteenFamilies()
                                                      : fourFamilies());
    const std::vector<std::string> paragraphs = mixed ? std::vector<std::string>{} : which == "bible"    ? proseParagraphs(790000, 8, 44, 13)
                                                : which == "script" ? proseParagraphs(95000, 10, 120, 11)
                                                : which.rfind("lines", 0) == 0 ? textFileLines(std::atoi(which.c_str() + 5))
                                                                    : std::vector<std::string>{proseWords(16000, 7)};
    if (mixed) {
        std::set<std::tuple<std::string, int, bool, bool>> faces;
        for (const MixedParagraph& paragraph : formatted)
            for (const MixedSpan& span : paragraph)
                faces.emplace(span.family, span.size, span.bold, span.italic);
        std::printf("faces in the text %zu\n", faces.size());
    }
    const double start = residentMB();
    const double peakBefore = peakMB();
    int pages = 0;
    double after = 0;
    double firstLayoutMs = 0;
    if (engine) {
        std::unique_ptr<EngineText> made = mixed ? std::make_unique<EngineText>(formatted, false)
                                                 : std::make_unique<EngineText>(paragraphs, size, false);
        EngineText& text = *made;
        QElapsedTimer clock;
        clock.start();
        text.composeAll();
        firstLayoutMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (styled) {
            for (int32_t i = 0; i < text.document->getParagraphCount(); ++i) {
                auto paragraph = text.document->getParagraph(i);
                for (int32_t k = 0; k < paragraph->getItemCount(); ++k)
                    if (auto run = std::dynamic_pointer_cast<FTStyleRun>(paragraph->getItem(k)))
                        run->saveDefaultCharacterStyle();
            }
            text.composeAll();
        }
        if (measured) {
            double sum = 0;
            for (int32_t i = 0; i < text.document->getParagraphCount(); ++i) {
                auto paragraph = text.document->getParagraph(i);
                for (int32_t k = 0; k < paragraph->getLineCount(); ++k) {
                    auto line = paragraph->getLine(k);
                    sum += line->getWidth(1.0) + line->getOffsetWidth(line->getLength() / 2, 1.0);
                }
            }
            std::printf("measured width %.0f\n", sum);
        }
        if (read) {
            size_t characters = 0;
            for (int32_t i = 0; i < text.document->getParagraphCount(); ++i)
                characters += text.document->getParagraph(i)->getText(false).size();
            std::printf("read %zu characters\n", characters);
        }
        pages = text.document->getNumberOfPages();
        after = residentMB();
        std::printf("lines digest %016llx\n", static_cast<unsigned long long>(linesDigest(*text.document)));
        if (const auto* qt = dynamic_cast<const QtTextMetrics*>(&TextMetrics::active()))
            std::printf("faces measured %zu\n", qt->keptFaces());
    } else {
        std::unique_ptr<QtText> made =
            mixed ? std::make_unique<QtText>(formatted, false) : std::make_unique<QtText>(paragraphs, size, false);
        QElapsedTimer clock;
        clock.start();
        pages = made->layOut();
        firstLayoutMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        after = residentMB();
    }
    std::printf("%s %s first layout %.1f ms\n", argv[1], which.c_str(), firstLayoutMs);
    std::printf("%s %s%s %dpx: pages %d, resident at start %.1f MB, after layout %.1f MB, peak %.1f MB "
                "(peak before the text %.1f MB), layout cost %.1f MB\n",
                argv[1], which.c_str(), styled ? " styled" : measured ? " measured" : read ? " read" : "", size, pages, start, after, peakMB(), peakBefore, peakMB() - start);
    return 0;
}
