// The first layout of a text in a process that has laid out nothing before,
// by the engine or by Qt as a plain Qt program lays it out: a QTextDocument
// with the same default font and size, its text width that of the engine's
// column (1800 pixels inside the document's own margin), nothing else asked
// of it, its layout made by asking for the document's size.
//   bench_first_layout engine|qt CASE
// prints the time of the layout, and (engine) the digest of its lines. The
// cases: script (95,000 words of prose), bible (790,000), latinhan (8,574
// Latin words with 22,878 Han characters in one paragraph), five (4,000 real
// words each of Greek, Russian, Hebrew, Arabic and Hindi, ScriptTexts.h),
// mixed8 (the formatted script in eight families) and mixed16 (in sixteen),
// all in Liberation Sans by default, at 64 pixels. (The texts of real words
// of every script, each in its Noto face, are bench_script_layout's.)
// bench/first_layout.sh runs the cases engine and Qt in turn,
// each in a process of its own, and prints the ratios (and, under callgrind,
// the instructions of firstLayout).

#include "CompositionTexts.h"
#include "ScriptTexts.h"
#include "textengine/paragraph/FTLine.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 64;

struct Case {
    std::vector<std::string> paragraphs;
    std::vector<MixedParagraph> formatted;
    const char* family = "Liberation Sans";
};

bool caseOf(const std::string& name, Case& made)
{
    if (name == "script") {
        made.paragraphs = proseParagraphs(95000, 10, 120, 11);
    } else if (name == "bible") {
        made.paragraphs = proseParagraphs(790000, 8, 44, 13);
    } else if (name == "latinhan") {
        made.paragraphs = {latinWithHan(8574, 22878, 23)};
    } else if (name == "five") {
        made.paragraphs = fiveScriptParagraphs(4000, 0);
    } else if (name == "mixed8") {
        made.formatted = mixedParagraphs(95000, 10, 120, 17, eightFamilies());
    } else if (name == "mixed16") {
        made.formatted = mixedParagraphs(95000, 10, 120, 17, sixteenFamilies());
    } else {
        return false;
    }
    return true;
}

// The layout measured (callgrind counts its instructions by this name).
[[gnu::noinline]] void firstLayout(const std::function<void()>& layOut) { layOut(); }

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s engine|qt CASE\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool engine = std::strcmp(argv[1], "engine") == 0;
    Case text;
    if (!caseOf(argv[2], text)) {
        std::fprintf(stderr, "unknown case %s\n", argv[2]);
        return 2;
    }
    QElapsedTimer clock;
    double ms = 0;
    int lines = 0;
    if (engine) {
        std::unique_ptr<EngineText> made = text.formatted.empty()
                                               ? std::make_unique<EngineText>(text.paragraphs, kSize, false, text.family)
                                               : std::make_unique<EngineText>(text.formatted, false);
        clock.start();
        firstLayout([&] { made->composeAll(); });
        ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        for (int32_t i = 0; i < made->document->getParagraphCount(); ++i)
            lines += made->document->getParagraph(i)->getLineCount();
        std::printf("lines digest %016llx\n", static_cast<unsigned long long>(linesDigest(*made->document)));
    } else {
        QTextDocument document;
        QFont font(QString::fromUtf8(text.family));
        font.setPixelSize(kSize);
        document.setDefaultFont(font);
        document.setTextWidth(kTextWidthPx + 2 * document.documentMargin());
        if (text.formatted.empty()) {
            QString all;
            for (size_t i = 0; i < text.paragraphs.size(); ++i) {
                if (i > 0)
                    all += QChar(u'\n');
                all += QString::fromStdString(text.paragraphs[i]);
            }
            document.setPlainText(all);
        } else {
            QTextCursor cursor(&document);
            insertMixedParagraphs(cursor, text.formatted, false);
        }
        // The document has no layout until it is asked for one.
        clock.start();
        firstLayout([&] { document.documentLayout()->documentSize(); });
        ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        for (QTextBlock b = document.firstBlock(); b.isValid(); b = b.next())
            lines += b.layout()->lineCount();
    }
    std::printf("%s %s first layout %.1f ms, lines %d\n", argv[1], argv[2], ms, lines);
    return 0;
}
