// A long script shown in a real direct prompter window (on X): the time of
// the copy (XML, restyling, layout), of showing it again (the old copy
// replaced) and of a settings reload, the longest pause of a 10 ms timer
// meanwhile, and the peak memory. The progress window shows as in the
// program (its Cancel is not pressed).
//
// Run by hand: xvfb-run -a -s "-screen 0 1920x1080x24" bench/bench_prompter_copy <paragraphs>

#include "ProcessFigures.h"
#include "app/scripts/clsScript.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/settings/mPreferences.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/windows/winPrompterDirect.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/document/FTDocument.h"
#include "textengine/view/FormattedText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

// Runs the step with a 10 ms timer going: its time and the timer's longest pause.
void measure(const char* name, const std::function<void()>& step)
{
    QTimer timer;
    timer.setInterval(10);
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (sinceTick.isValid())
            longest = std::max(longest, sinceTick.elapsed());
        sinceTick.start();
    });
    timer.start();
    QElapsedTimer took;
    took.start();
    step();
    const qint64 ms = took.elapsed();
    timer.stop();
    std::printf("%-8s %8lld ms   timer: %5d ticks, longest pause %5lld ms   peak %7.0f MB\n", name,
                static_cast<long long>(ms), ticks, static_cast<long long>(longest), peakMB());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <paragraphs>\n", argv[0]);
        return 2;
    }
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    QApplication app(argc, argv);
    ZRB_Preferences::Reset();
    FTUtilities::initialize();
    const int paragraphs = std::atoi(argv[1]);

    FormattedText editorView;
    auto doc = std::make_shared<FTDocument>(&editorView);
    editorView.setDoc(doc);
    std::string text;
    const char* words[] = {"alpha", "beta", "gamma", "delta", "news", "studio", "camera", "light"};
    for (int p = 0; p < paragraphs; ++p) {
        for (int w = 0; w < 12; ++w)
            text += std::string(words[(p * 7 + w * 3) % 8]) + (w < 11 ? " " : "");
        text += p + 1 < paragraphs ? "\r" : "";
    }
    doc->setText(std::string_view(text));
    text.clear();
    std::printf("%d paragraphs, peak %.0f MB before the copy\n", paragraphs, peakMB());

    auto script = std::make_shared<clsScript>();
    script->setTitle(QStringLiteral("Bench"));
    auto* window = new winPrompterDirect;
    script->setPrompter(window);
    measure("copy", [&] { window->DisplayScript(script, doc); });
    measure("again", [&] { window->DisplayScript(script, doc); });
    ZRB_Preferences::setIntegerValue("PrompterFontSize", 80);
    measure("reload", [&] { window->Reload(); });
    script->setPrompter(nullptr);
    delete window;
    return 0;
}
