// The time and peak memory of opening RTF texts that hold a hostile
// progressive JPEG: a few hundred bytes whose header claims 8000 x 8000, for
// which libjpeg sets up the whole picture's coefficients before a row comes.
// Each case runs in a process of its own (its peak is its own):
//   bench_progressive_jpeg_memory
// Cases: colours halved (4:2:0, 192 MB of coefficients: within the bound,
// read and reduced to the size kept), colours whole (4:4:4, 384 MB: beyond
// the bound, held unreadable), and 190 scans (beyond the scan limit, held
// unreadable after the first 100). For comparison, the 4:4:4 one decoded
// whole by Qt's reader (as pictures were read before the bounds). Printed
// for each: what the open made of the picture, seconds, peak memory.

#include "ProcessFigures.h"
#include "BenchDocument.h"
#include "common/ProgressiveJpeg.h"
#include "platform/draw/PictureLimits.h"
#include "textengine/items/FTPicture.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int Side = 8000;

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What the open made of the document's one picture.
std::string outcome(const FTDocument& document)
{
    for (int32_t p = 0; p < document.getParagraphCount(); ++p) {
        const auto paragraph = document.getParagraph(p);
        for (int32_t i = 0; i < paragraph->getItemCount(); ++i)
            if (auto picture = std::dynamic_pointer_cast<FTPicture>(paragraph->getItem(i))) {
                if (const FTPicture::Held* held = picture->getHeld())
                    return held->readable ? "held" : "held unreadable";
                if (const Picture* original = picture->getOriginalPicture())
                    return "read at " + std::to_string(original->width()) + " x " + std::to_string(original->height());
            }
    }
    return "no picture";
}

// Opens an RTF text holding the JPEG as a script open does, under the
// open's budget of pixels.
void openAsRtf(const std::string& jpeg, int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 Photo {\\pict\\jpegblip "
                            + QByteArray::fromStdString(jpeg).toHex().toStdString() + "}\\par}";
    BenchDocument target;
    target.view.AllowPictures = true;
    const double before = peakMB();
    const auto start = std::chrono::steady_clock::now();
    {
        const FTPicture::LoadBudget budget;
        target.document->setRTF(rtf);
    }
    std::printf("  %-16s %.2f s, peak %.0f MB (%.0f MB before)\n", outcome(*target.document).c_str(), since(start),
                peakMB(), before);
}

void wholeThroughQt(const std::string& jpeg, int argc, char** argv)
{
    QApplication app(argc, argv);
    const double before = peakMB();
    const auto start = std::chrono::steady_clock::now();
    QImageReader::setAllocationLimit(0);
    const QImage image = QImage::fromData(QByteArray::fromStdString(jpeg));
    std::printf("  %-16s %.2f s, peak %.0f MB (%.0f MB before)\n",
                image.isNull() ? "not read" : ("read at " + std::to_string(image.width()) + " x "
                                               + std::to_string(image.height()))
                                                  .c_str(),
                since(start), peakMB(), before);
}

} // namespace

int main(int argc, char** argv)
{
    std::printf("bound %lld MB of libjpeg's memory, %d scans; %d x %d claimed\n",
                static_cast<long long>(PictureLimits::MaxDecodeBytes >> 20), PictureLimits::MaxScans, Side, Side);
    const struct {
        const char* name;
        std::function<std::string()> make;
        bool qt;
    } cases[] = {
        {"4:2:0, ten scans", [] { return withClaimedSize(libjpegProgressive(64, 64, false), Side, Side); }, false},
        {"4:4:4, ten scans", [] { return withClaimedSize(libjpegProgressive(64, 64, true), Side, Side); }, false},
        {"4:2:0, 190 scans", [] { return withClaimedSize(libjpegProgressive(64, 64, false, true), Side, Side); },
         false},
        {"4:4:4 through Qt's reader, whole",
         [] { return withClaimedSize(libjpegProgressive(64, 64, true), Side, Side); }, true},
    };
    for (const auto& c : cases) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            const std::string jpeg = c.make();
            std::printf("%s (%zu bytes):\n", c.name, jpeg.size());
            if (c.qt)
                wholeThroughQt(jpeg, argc, argv);
            else
                openAsRtf(jpeg, argc, argv);
            std::fflush(stdout);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::printf("  the case ended abnormally\n");
    }
    return 0;
}
