// A script with one photograph of 48 megapixels (8000 x 6000, a JPEG as
// cameras make them) read from RTF, saved as a script, reopened, and shown
// in a real direct prompter window (on X): the time and the peak memory of
// each step, and the time of a Prompt and of a restyle on air beside the
// same script without the photograph. The photograph is larger than a
// script holds: it is read a band of rows at a time, reduced to the size
// kept.
//
// Run by hand: xvfb-run -a -s "-screen 0 1920x1080x24" bench/bench_photograph_script [paragraphs]

#include "BenchDocument.h"
#include "ProcessFigures.h"
#include "app/scripts/clsScript.h"
#include "app/settings/ZRB_Preferences.h"
#include "common/BandedImage.h"
#include "prompter/windows/winPrompterDirect.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTPicture.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

// Lets the document's background data pass (the pictures' cached encodings)
// run to its end, as an editor does while it stands open.
void settle(const std::shared_ptr<FTDocument>& doc)
{
    QElapsedTimer waited;
    waited.start();
    const auto pending = [&] {
        for (int32_t p = 0; p < doc->getParagraphCount(); ++p)
            for (int32_t i = 0; i < doc->getParagraph(p)->getItemCount(); ++i)
                if (auto* picture = dynamic_cast<FTPicture*>(doc->getParagraph(p)->getItem(i).get());
                    picture && picture->getNeedsUpdate())
                    return true;
        return false;
    };
    while (pending() && waited.elapsed() < 60000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

void measure(const char* name, const std::function<void()>& step)
{
    QElapsedTimer took;
    took.start();
    step();
    std::printf("%-24s %8lld ms   resident %6.0f MB   peak %6.0f MB\n", name, static_cast<long long>(took.elapsed()),
                residentMB(), peakMB());
}

// A document in a view of its own, which takes pictures in.
struct Script : BenchDocument {
    Script() { view.AllowPictures = true; }
};

// A script of paragraphs of words, with the picture (RTF) after the first.
std::string scriptRTF(int paragraphs, const std::string& picture)
{
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 ";
    const char* words[] = {"alpha", "beta", "gamma", "delta", "news", "studio", "camera", "light"};
    for (int p = 0; p < paragraphs; ++p) {
        for (int w = 0; w < 12; ++w)
            rtf += std::string(words[(p * 7 + w * 3) % 8]) + " ";
        if (p == 0)
            rtf += picture;
        rtf += "\\par ";
    }
    return rtf + "}";
}

// Prompt twice (a new copy each time) and a restyle on air.
void prompt(const char* what, const std::shared_ptr<FTDocument>& doc)
{
    auto script = std::make_shared<clsScript>();
    script->setTitle(QStringLiteral("Bench"));
    auto* window = new winPrompterDirect;
    script->setPrompter(window);
    ZRB_Preferences::setIntegerValue("PrompterFontSize", 60);
    measure((std::string("Prompt ") + what).c_str(), [&] { window->DisplayScript(script, doc); });
    measure((std::string("Prompt again ") + what).c_str(), [&] { window->DisplayScript(script, doc); });
    ZRB_Preferences::setIntegerValue("PrompterFontSize", 80);
    measure((std::string("restyle ") + what).c_str(), [&] { window->Reload(); });
    script->setPrompter(nullptr);
    delete window;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    QApplication app(argc, argv);
    ZRB_Preferences::Reset();
    FTUtilities::initialize();
    const int paragraphs = argc > 1 ? std::atoi(argv[1]) : 200;
    constexpr int W = 8000;
    constexpr int H = 6000;

    std::string rtf;
    {
        const std::string jpeg = bandedJpeg(W, H, [](int x, int y) {
            return uint32_t(x * 255 / (W - 1)) << 16 | uint32_t(y * 255 / (H - 1)) << 8 | uint32_t((x ^ y) & 0xff);
        });
        rtf = scriptRTF(paragraphs, "{\\pict\\jpegblip\\picw8000\\pich6000 " + bandedHex(jpeg) + "}");
        std::printf("%d paragraphs, a JPEG of %d x %d (%.1f MB), RTF of %.1f MB; peak %.0f MB before the open\n",
                    paragraphs, W, H, jpeg.size() / 1e6, rtf.size() / 1e6, peakMB());
    }

    std::string xml;
    {
        Script opened;
        measure("open (RTF)", [&] { opened.document->setRTF(rtf); });
        rtf = std::string();
        measure("data pass (background)", [&] { settle(opened.document); });
        measure("save (script)", [&] { xml = opened.document->getXML(); });
        measure("save again", [&] { xml = opened.document->getXML(); });
        std::printf("script of %.1f MB\n", xml.size() / 1e6);
    }

    Script reopened;
    measure("reopen (script)", [&] { reopened.document->setXML(xml); });
    xml = std::string();
    measure("data pass (background)", [&] { settle(reopened.document); });
    prompt("with the photograph", reopened.document);

    Script plain;
    plain.document->setRTF(scriptRTF(paragraphs, ""));
    prompt("without it", plain.document);
    return 0;
}
