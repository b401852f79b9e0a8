// The memory a script save takes for a photograph read from RTF that is
// larger than a picture is shown with (reduced to the size a script holds
// when larger than that, and held undecoded past the read's budget), in a
// process of its own:
//   bench_held_picture_save_memory [png|jpeg] [side]   (default png 6000)
// A child process makes the RTF (the picture, side x side, in that format)
// and writes it to a temporary file, so that this process never holds the
// picture whole. This process reads the RTF into a document, then saves the
// document's XML form (the script file), whose picture is decoded a band of
// rows at a time into its pixel text. Printed: the seconds each step took,
// the resident memory and the peak after each, and the size of the pixel
// text. A decoding of the whole picture would add at least side x side x 4
// bytes (twice that with the copy laid onto white) to the save's peak; the
// bands add 16 MB (FTPicture::HeldBandPixels) beside the pixel text itself,
// which the element and the script's text each hold once more.

#include "ProcessFigures.h"
#include "BenchDocument.h"
#include "platform/draw/PictureLimits.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The RTF of one photograph-like picture of side x side in the format.
bool writeRtf(const QString& file, const char* format, int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    unsigned seed = 12345;
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int grain = int(seed >> 28);
            line[x] = qRgb((x * 255 / side + grain) & 255, (y * 255 / side + grain) & 255,
                           ((x + y) / 16 + grain) & 255);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(qstrcmp(format, "png") == 0 ? 50 : 90);
    if (!writer.write(image))
        return false;
    image = QImage();
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray blip = qstrcmp(format, "png") == 0 ? "pngblip" : "jpegblip";
    out.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 Photo {\\pict\\" + blip + " ");
    out.write(bytes.toHex());
    out.write("}\\par}");
    return out.error() == QFileDevice::NoError;
}

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const char* format = argc > 1 ? argv[1] : "png";
    const int side = argc > 2 ? std::atoi(argv[2]) : 6000;
    QTemporaryDir temp;
    const QString file = temp.filePath(QStringLiteral("photo.rtf"));
    const pid_t child = fork();
    if (child == 0)
        _exit(writeRtf(file, format, side) ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "could not make the RTF\n");
        return 1;
    }

    QApplication app(argc, argv);
    std::string rtf;
    {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return 1;
        rtf = in.readAll().toStdString();
    }
    std::printf("%s %d x %d, RTF %.1f MB; start: resident %.0f MB, peak %.0f MB\n", format, side, side,
                double(rtf.size()) / 1e6, residentMB(), peakMB());

    BenchDocument target;
    target.view.AllowPictures = true;
    auto start = std::chrono::steady_clock::now();
    target.document->setRTF(rtf);
    rtf = std::string();
    std::printf("read:  %.2f s, resident %.0f MB, peak %.0f MB\n", since(start), residentMB(), peakMB());

    start = std::chrono::steady_clock::now();
    const std::string xml = target.document->getXML();
    const auto [keptWidth, keptHeight] = PictureLimits::keptSize(side, side);
    std::printf("saved: %.2f s, script %.1f MB (pixel text %.1f MB), resident %.0f MB, peak %.0f MB\n", since(start),
                double(xml.size()) / 1e6, 4.0 * keptWidth * keptHeight / 1e6, residentMB(), peakMB());
    return 0;
}
