// The texts of real words of every script (ScriptTexts.h: 20,000 words a
// script in paragraphs of 30 to 50, each in its Noto face, a column of 1,800
// pixels) laid out by the engine or by a plain QTextDocument doing the same
// work, one measurement in a process of its own:
//   bench_script_layout engine|qt MODE SCRIPT
// MODE is one of
//   first64, first16  the first layout of the text at 64 or 16 pixels;
//   size              laid out at 64 pixels (not timed), then the size changed to 72;
//   width             laid out at 64 pixels, then the column narrowed to 1,500 pixels;
//   again             laid out at 64 and at 72 pixels, then 64 again (a size laid out before);
//   type              one paragraph of about 31,000 characters of the script at 16 pixels,
//                     then 30 characters of the script typed one by one in its middle,
//                     each laid out as it is typed (the first key timed apart);
//   typemixed         the same with a Latin word and digits of both kinds ("BBC 2026 ١٢")
//                     after every 40th word (in a right-to-left script they read left to right);
//   heap              the heap in use (malloc's live bytes) after the first layout at
//                     64 pixels, less that before the text was made.
// and prints "RESULT" with the figure in ms (or MB). "words SCRIPT|all" prints
// what a text holds: paragraphs, characters, and Qt's words and distinct words.
// bench/script_layout.sh runs the engine and Qt in turn and prints the
// run-by-run ratios (and, under callgrind, the instructions of what is timed).

#include "CompositionTexts.h"
#include "ScriptTexts.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int kLargeSize = 64;
constexpr int kSmallSize = 16;
constexpr int kLargerSize = 72;
constexpr double kNarrowWidthPx = 1500;
constexpr size_t kLongParagraph = 31000;
constexpr size_t kTypedKeys = 30;

// What is timed (callgrind counts its instructions by this name).
[[gnu::noinline]] double timedPart(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

double liveHeapMB()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

bool isMark(char32_t c) { return QChar::isMark(c); }

// One paragraph of about 31,000 characters of the script (its paragraphs run
// together, cut at a word's end), the place in its middle where typing goes
// (a word's start, or between two characters of the script where words run
// on), and the 30 characters typed there (the text's own, from its start).
struct LongParagraph {
    Text text;
    size_t caret = 0;
    Text typed;
};

LongParagraph longParagraphOf(const ScriptText& script, const std::vector<std::string>& paragraphs)
{
    LongParagraph made;
    for (const std::string& p : paragraphs) {
        if (made.text.size() >= kLongParagraph)
            break;
        if (!made.text.empty() && !script.withoutSpaces)
            made.text += U' ';
        made.text += TextUtil::fromUtf8(p);
    }
    if (made.text.size() > kLongParagraph) {
        size_t end = kLongParagraph;
        if (!script.withoutSpaces) {
            const size_t space = made.text.rfind(U' ', end);
            end = space == Text::npos ? end : space;
        }
        while (end < made.text.size() && isMark(made.text[end]))
            ++end;
        made.text.resize(end);
    }
    size_t caret = made.text.size() / 2;
    if (!script.withoutSpaces) {
        const size_t space = made.text.find(U' ', caret);
        caret = space == Text::npos ? caret : space + 1;
    }
    while (caret < made.text.size() && isMark(made.text[caret]))
        ++caret;
    made.caret = caret;
    size_t from = 0;
    while (from < made.text.size() && isMark(made.text[from]))
        ++from;
    made.typed = made.text.substr(from, kTypedKeys);
    return made;
}

// The paragraph with "BBC 2026 ١٢ " after every 40th space (after every
// 200th character where words run on), the caret moved with its text.
LongParagraph withLatinAndDigits(const LongParagraph& p, bool withoutSpaces)
{
    const Text inserted = U"BBC 2026 \u0661\u0662 ";
    LongParagraph made = p;
    made.text.clear();
    size_t spaces = 0;
    for (size_t k = 0; k < p.text.size(); ++k) {
        if (k == p.caret)
            made.caret = made.text.size();
        made.text += p.text[k];
        const bool place = withoutSpaces ? (k + 1) % 200 == 0 && !isMark(p.text[k + 1 < p.text.size() ? k + 1 : k])
                                         : p.text[k] == U' ' && ++spaces % 40 == 0;
        if (place && k + 1 < p.text.size())
            made.text += inserted;
    }
    return made;
}

QString qtString(const Text& text) { return QString::fromStdU32String(text); }

// --- the engine ---------------------------------------------------------------------

struct EngineSide {
    const ScriptText& script;
    std::unique_ptr<EngineText> text;

    EngineSide(const ScriptText& s, const std::vector<std::string>& paragraphs, int size)
        : script(s), text(std::make_unique<EngineText>(paragraphs, size, false, s.family))
    {
    }

    void layOut() { text->composeAll(); }
    void setSize(int size) { text->setSize(size); }
    void setWidth(double px)
    {
        FTDocument& d = *text->document;
        d.setPageSize(px / 72 + d.getLeftMargin() + d.getRightMargin(), d.getPageHeight());
        text->composeAll();
    }
    // Types one character at an offset of the first paragraph and lays out as the editor does.
    void type(size_t offset, char32_t c)
    {
        auto paragraph = text->document->getParagraph(0);
        const auto at = static_cast<int32_t>(offset);
        paragraph->insertString(at, Text(1, c));
        paragraph->setComposeLinesHint(at);
        paragraph->makeDirty();
        text->document->compose();
    }
    int lines() const
    {
        int n = 0;
        for (int32_t i = 0; i < text->document->getParagraphCount(); ++i)
            n += text->document->getParagraph(i)->getLineCount();
        return n;
    }
};

// --- a plain Qt program --------------------------------------------------------------

struct QtSide {
    const ScriptText& script;
    QTextDocument document;

    QtSide(const ScriptText& s, const std::vector<std::string>& paragraphs, int size) : script(s)
    {
        setFont(size);
        document.setTextWidth(kTextWidthPx + 2 * document.documentMargin());
        QString all;
        for (size_t i = 0; i < paragraphs.size(); ++i) {
            if (i > 0)
                all += QChar(u'\n');
            all += QString::fromStdString(paragraphs[i]);
        }
        document.setPlainText(all);
    }

    void setFont(int size)
    {
        QFont font(QString::fromUtf8(script.family));
        font.setPixelSize(size);
        document.setDefaultFont(font);
    }
    // The document has no layout until it is asked for its size.
    void layOut() { document.documentLayout()->documentSize(); }
    void setSize(int size)
    {
        setFont(size);
        layOut();
    }
    void setWidth(double px)
    {
        document.setTextWidth(px + 2 * document.documentMargin());
        layOut();
    }
    // Types one character at a place of the document (in UTF-16 units) and lays out.
    void type(int position, char32_t c)
    {
        QTextCursor cursor(&document);
        cursor.setPosition(position);
        cursor.insertText(QString::fromUcs4(&c, 1));
        layOut();
    }
    int lines() const
    {
        int n = 0;
        for (QTextBlock b = document.firstBlock(); b.isValid(); b = b.next())
            n += b.layout()->lineCount();
        return n;
    }
};

template <typename Side>
int runMode(const std::string& mode, const ScriptText& script)
{
    const std::vector<std::string> paragraphs = scriptTextParagraphs(script);
    if (mode == "heap") {
        const double before = liveHeapMB();
        Side side(script, paragraphs, kLargeSize);
        side.layOut();
        std::printf("lines %d\nRESULT %.2f MB\n", side.lines(), liveHeapMB() - before);
        return 0;
    }
    if (mode == "first64" || mode == "first16") {
        Side side(script, paragraphs, mode == "first64" ? kLargeSize : kSmallSize);
        const double ms = timedPart([&] { side.layOut(); });
        std::printf("lines %d\nRESULT %.2f ms\n", side.lines(), ms);
        return 0;
    }
    if (mode == "size" || mode == "width" || mode == "again") {
        Side side(script, paragraphs, kLargeSize);
        side.layOut();
        double ms = 0;
        if (mode == "size") {
            ms = timedPart([&] { side.setSize(kLargerSize); });
        } else if (mode == "width") {
            ms = timedPart([&] { side.setWidth(kNarrowWidthPx); });
        } else {
            side.setSize(kLargerSize);
            ms = timedPart([&] { side.setSize(kLargeSize); });
        }
        std::printf("lines %d\nRESULT %.2f ms\n", side.lines(), ms);
        return 0;
    }
    if (mode == "type" || mode == "typemixed") {
        const LongParagraph p = mode == "type" ? longParagraphOf(script, paragraphs)
                                               : withLatinAndDigits(longParagraphOf(script, paragraphs),
                                                                    script.withoutSpaces);
        Side side(script, {TextUtil::toUtf8(p.text)}, kSmallSize);
        side.layOut();
        Text now = p.text;
        std::vector<double> keys;
        for (size_t k = 0; k < p.typed.size(); ++k) {
            const size_t at = p.caret + k;
            if constexpr (std::is_same_v<Side, QtSide>) {
                const auto position = static_cast<int>(qtString(now.substr(0, at)).size());
                keys.push_back(timedPart([&] { side.type(position, p.typed[k]); }));
            } else {
                keys.push_back(timedPart([&] { side.type(at, p.typed[k]); }));
            }
            now.insert(at, 1, p.typed[k]);
        }
        const double first = keys.front();
        std::vector<double> rest(keys.begin() + 1, keys.end());
        std::sort(rest.begin(), rest.end());
        std::printf("characters %zu, keys %zu, lines %d\n", p.text.size(), keys.size(), side.lines());
        std::printf("RESULT first %.3f ms, median %.3f ms, max %.3f ms\n", first, rest[rest.size() / 2],
                    rest.back());
        return 0;
    }
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}

void printWords(const ScriptText& script)
{
    const std::vector<std::string> paragraphs = scriptTextParagraphs(script);
    QSet<QString> distinct;
    long long words = 0;
    long long characters = 0;
    for (const std::string& p : paragraphs) {
        const QString text = QString::fromStdString(p);
        characters += static_cast<long long>(text.toStdU32String().size());
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
        qsizetype from = 0;
        for (qsizetype to = finder.toNextBoundary(); to >= 0; to = finder.toNextBoundary()) {
            const QString word = text.mid(from, to - from);
            from = to;
            if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); })) {
                ++words;
                distinct.insert(word.toLower());
            }
        }
    }
    std::printf("%-11s %-20s paragraphs %4zu characters %7lld Qt's words %6lld distinct %6lld\n", script.name,
                script.family, paragraphs.size(), characters, words, static_cast<long long>(distinct.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s engine|qt first64|first16|size|width|again|type|typemixed|heap SCRIPT\n"
                             "       %s words SCRIPT|all\n",
                     argv[0], argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (std::strcmp(argv[1], "words") == 0) {
        for (const ScriptText& s : scriptTexts())
            if (std::strcmp(argv[2], "all") == 0 || std::strcmp(argv[2], s.name) == 0)
                printWords(s);
        return 0;
    }
    if (argc < 4) {
        std::fprintf(stderr, "no script named\n");
        return 2;
    }
    const ScriptText* script = scriptTextNamed(argv[3]);
    if (script == nullptr) {
        std::fprintf(stderr, "unknown script %s\n", argv[3]);
        return 2;
    }
    if (std::strcmp(argv[1], "engine") == 0)
        return runMode<EngineSide>(argv[2], *script);
    if (std::strcmp(argv[1], "qt") == 0)
        return runMode<QtSide>(argv[2], *script);
    std::fprintf(stderr, "engine or qt, not %s\n", argv[1]);
    return 2;
}
