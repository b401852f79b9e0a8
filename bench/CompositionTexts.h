#pragma once
// Texts and documents for the side-by-side composition benches: the same
// generated words laid out by the engine and by Qt's QTextDocument, in
// Liberation Sans, at a text width of 1800 pixels and pages 2400 pixels high.

#include "BenchDocument.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QFont>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr double kTextWidthPx = 1800;
constexpr double kPageHeightPx = 2400;

// Words of a fixed pseudo-random mix, with the length spread of English prose.
inline std::string proseWords(int count, unsigned seed)
{
    static const char* const words[] = {
        "the",    "and",     "of",      "to",       "that",   "in",       "he",        "shall",  "unto",
        "for",    "his",     "a",       "they",     "be",     "is",       "him",       "not",    "them",
        "it",     "with",    "all",     "thou",     "thy",    "was",      "which",     "my",     "me",
        "said",   "but",     "ye",      "their",    "have",   "will",     "thee",      "from",   "as",
        "are",    "when",    "this",    "out",      "were",   "upon",     "man",       "by",     "you",
        "Israel", "king",    "people",  "house",    "children", "land",   "came",      "before", "hand",
        "prompter", "scrolls", "talent", "camera",  "smoothly", "continue", "breathe", "slowly", "every",
        "Jerusalem", "wilderness", "generations", "commandments", "everlasting", "righteousness",
        "mountain", "morning", "evening", "gathered", "together", "brought", "against", "whatsoever"};
    std::string text;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        if (i > 0)
            text += ' ';
        text += words[(seed >> 16) % (sizeof words / sizeof words[0])];
        if ((seed >> 8) % 13 == 0)
            text += ',';
    }
    return text;
}

// One paragraph of prose words with runs of Han between them: words Latin
// words in all, han Han characters in runs of 40 to 119 (no space inside a
// run), as a Chinese script with Latin names and terms.
inline std::string latinWithHan(int words, int han, unsigned seed)
{
    static const char32_t ideographs[] = U"的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着去之过家学对可里后小么心多天而能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经头面公同三已老从动两长知民样现分将外但身些与高意进把法此实回二理美点月明其种声全工己话儿者向情部正名定女问力机给等几很业最间新什打便位因重被走电四第门相次东政海口使教西再平真听世气信北少关并内加化由却代军产入先山五太水万市眼体别处总才场师书比住员九笑性通目华报立马命张活难神数件安表原车白应路期叫死常提感金何更反合放做系计或司利受光王果亲界及今京务制解各任至清物台象记边共风战干接它许八特觉望直服毛林题建南度统色字请交爱让认算论百吃义科怎元社术结六功指思非流每青管夫连远资队跟带花快条院变联言权往展该领传近留红治决周保达办运武半候七必城父强步完革深区即求品士转量空甚众技轻程告江语英基派满式李息写呢识极令黄德收脸钱党倒未持取设始版双历越史商千片容研像找友孩站广改议形委早房音火际则首单据导影失拿网香似斯专石若兵弟谁校读志飞观争究包组造落视济喜离虽坏兴切拉切";
    constexpr size_t ideographCount = sizeof ideographs / sizeof ideographs[0] - 1;
    std::u32string text;
    int wordsLeft = words;
    int hanLeft = han;
    while (wordsLeft > 0 || hanLeft > 0) {
        seed = seed * 1103515245u + 12345u;
        const int n = std::min(wordsLeft, 20 + static_cast<int>((seed >> 16) % 20));
        if (n > 0) {
            if (!text.empty())
                text += U' ';
            text += TextUtil::fromUtf8(proseWords(n, seed));
            wordsLeft -= n;
        }
        const int m = wordsLeft > 0 ? std::min(hanLeft, 40 + static_cast<int>((seed >> 8) % 80)) : hanLeft;
        if (m > 0) {
            text += U' ';
            for (int i = 0; i < m; ++i) {
                seed = seed * 1103515245u + 12345u;
                text += ideographs[(seed >> 16) % ideographCount];
            }
            hanLeft -= m;
        }
    }
    return TextUtil::toUtf8(text);
}

// Paragraphs of between minWords and maxWords words, count words in all.
inline std::vector<std::string> proseParagraphs(int count, int minWords, int maxWords, unsigned seed)
{
    std::vector<std::string> paragraphs;
    int done = 0;
    while (done < count) {
        seed = seed * 1103515245u + 12345u;
        const int n = std::min(count - done, minWords + static_cast<int>((seed >> 16) % (maxWords - minWords + 1)));
        paragraphs.push_back(proseWords(n, seed) + ".");
        done += n;
    }
    return paragraphs;
}

// Paragraphs of between minWords and maxWords made-up words, count words in
// all, drawn from a vocabulary of that many words with the spread of natural
// text (a few words very common, most rare). Each seed makes other words: a
// text whose words the fonts have not measured before, as a newly opened
// script with a large vocabulary.
inline std::vector<std::string> freshParagraphs(int count, int vocabulary, int minWords, int maxWords, unsigned seed)
{
    const auto wordOf = [seed](unsigned rank) {
        unsigned h = (rank + 1) * 2654435761u ^ seed * 40503u;
        const auto next = [&h] {
            h ^= h << 13;
            h ^= h >> 17;
            h ^= h << 5;
            return h;
        };
        const unsigned letters = 1 + next() % 4 + next() % 5 + next() % 4;
        std::string word;
        for (unsigned i = 0; i < letters; ++i)
            word += static_cast<char>('a' + next() % 26);
        if (next() % 7 == 0)
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        return word;
    };
    std::vector<std::string> paragraphs;
    unsigned state = seed * 747796405u + 2891336453u;
    const auto uniform = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
    };
    int done = 0;
    while (done < count) {
        const int n = std::min(count - done, minWords + static_cast<int>(uniform() * (maxWords - minWords + 1)));
        std::string text;
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                text += ' ';
            // Ranks spread evenly over their logarithm: frequency falls as 1 / rank.
            text += wordOf(static_cast<unsigned>(std::pow(static_cast<double>(vocabulary), uniform())) - 1);
            if (uniform() < 0.08)
                text += ',';
        }
        paragraphs.push_back(text + ".");
        done += n;
    }
    return paragraphs;
}

// A part of a formatted paragraph: its words and their format.
struct MixedSpan {
    std::string text;
    const char* family;
    int size;
    bool bold;
    bool italic;
    uint32_t colour;
};
using MixedParagraph = std::vector<MixedSpan>;

// The fonts of a formatted script: its families and the sizes of its
// paragraphs (a heading takes headingSize); familiesInTurn gives the
// paragraphs their families one after the other instead of at random.
struct MixedFonts {
    std::vector<const char*> families;
    std::vector<int> sizes;
    int headingSize = 96;
    bool familiesInTurn = false;
};

// The four families and four sizes of the formatted script (71 faces).
inline const MixedFonts& fourFamilies()
{
    static const MixedFonts fonts{{"Liberation Sans", "Liberation Serif", "DejaVu Sans", "DejaVu Serif"},
                                  {56, 64, 64, 72}};
    return fonts;
}

// Eight families of the URW base 35 and Noto fonts besides Liberation Sans,
// each paragraph in the next, at many sizes: several hundred faces.
inline const MixedFonts& eightFamilies()
{
    static const MixedFonts fonts{{"Liberation Sans", "Noto Serif", "Nimbus Roman", "C059", "P052", "Noto Sans",
                                   "URW Bookman", "URW Gothic"},
                                  {36, 40, 44, 48, 52, 56, 60, 64, 68, 72, 76, 80, 84},
                                  96,
                                  true};
    return fonts;
}

// The eight families and eight more of the machine's fonts (Liberation,
// DejaVu, Nimbus and Noto), each paragraph in the next, at as many sizes.
inline const MixedFonts& sixteenFamilies()
{
    static const MixedFonts fonts{{"Liberation Sans", "Noto Serif", "Nimbus Roman", "C059", "P052", "Noto Sans",
                                   "URW Bookman", "URW Gothic", "Liberation Serif", "DejaVu Sans", "DejaVu Serif",
                                   "Nimbus Sans", "Nimbus Mono PS", "Liberation Mono", "DejaVu Sans Mono",
                                   "Noto Sans Mono"},
                                  {36, 40, 44, 48, 52, 56, 60, 64, 68, 72, 76, 80, 84},
                                  96,
                                  true};
    return fonts;
}

// A formatted script of count words in paragraphs of between minWords and
// maxWords words, formatted as scripts are: each paragraph in one of the
// families at one of the sizes (a heading now and then, larger and bold), and
// every few words a change of bold, italic, colour, size or font for a few
// words. The words are proseWords'.
inline std::vector<MixedParagraph> mixedParagraphs(int count, int minWords, int maxWords, unsigned seed,
                                                   const MixedFonts& fonts = fourFamilies())
{
    static const uint32_t colours[] = {0x000000, 0x000000, 0xC00000, 0x0050A0, 0x207020, 0x606060};
    const auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    const auto families = static_cast<unsigned>(fonts.families.size());
    const auto sizes = static_cast<unsigned>(fonts.sizes.size());
    std::vector<MixedParagraph> paragraphs;
    int done = 0;
    while (done < count) {
        const bool heading = next(12) == 0;
        const int n = std::min(count - done, heading ? 2 + static_cast<int>(next(6))
                                                     : minWords + static_cast<int>(next(maxWords - minWords + 1)));
        const std::string words = proseWords(n, seed) + ".";
        const unsigned drawn = next(families);
        const char* family = fonts.families[fonts.familiesInTurn ? paragraphs.size() % families : drawn];
        const int size = heading ? fonts.headingSize : fonts.sizes[next(sizes)];
        MixedParagraph paragraph;
        size_t at = 0;
        while (at < words.size()) {
            // The next few words, spaces after them included.
            size_t end = at;
            for (unsigned w = 1 + next(7); w > 0 && end < words.size(); --w) {
                end = words.find(' ', end);
                end = end == std::string::npos ? words.size() : end + 1;
            }
            MixedSpan span{words.substr(at, end - at), family, size, heading, false, 0};
            if (!paragraph.empty() || heading) {
                switch (next(8)) {
                case 0: span.bold = true; break;
                case 1: span.italic = true; break;
                case 2: span.bold = span.italic = true; break;
                case 3: span.colour = colours[next(6)]; break;
                case 4: span.size = size + 8 * (1 + static_cast<int>(next(2))); break;
                case 5: span.family = fonts.families[next(families)]; span.italic = next(2) == 0; break;
                default: break; // the paragraph's own format
                }
            }
            paragraph.push_back(span);
            at = end;
        }
        paragraphs.push_back(std::move(paragraph));
        done += n;
    }
    return paragraphs;
}

inline int mixedWordCount(const std::vector<MixedParagraph>& paragraphs)
{
    int words = 0;
    for (const MixedParagraph& p : paragraphs)
        for (const MixedSpan& span : p)
            words += static_cast<int>(std::count(span.text.begin(), span.text.end(), ' '))
                     + (span.text.empty() || span.text.back() == ' ' ? 0 : 1);
    return words;
}

// Every line's place, length and width in one number, to compare what two
// builds lay out.
inline uint64_t linesDigest(const FTDocument& document)
{
    uint64_t digest = 1469598103934665603ull;
    const auto mix = [&digest](uint64_t v) { digest = (digest ^ v) * 1099511628211ull; };
    for (int32_t i = 0; i < document.getParagraphCount(); ++i) {
        auto paragraph = document.getParagraph(i);
        for (int32_t k = 0; k < paragraph->getLineCount(); ++k) {
            auto line = paragraph->getLine(k);
            mix(static_cast<uint64_t>(line->getParagraphOffset()));
            mix(static_cast<uint64_t>(line->getLength()));
            mix(static_cast<uint64_t>(std::llround(line->getWidth(1.0) * 1000)));
        }
    }
    return digest;
}

// The formatted paragraphs put in at the cursor, a block each, every span in
// its family, pixel size, weight, slant and colour (and, with kerning, with
// kerning set on its format too).
inline void insertMixedParagraphs(QTextCursor& cursor, const std::vector<MixedParagraph>& paragraphs, bool kerning)
{
    bool first = true;
    for (const MixedParagraph& spans : paragraphs) {
        if (!first)
            cursor.insertBlock();
        first = false;
        for (const MixedSpan& span : spans) {
            QTextCharFormat format;
            format.setFontFamilies({QString::fromLatin1(span.family)});
            format.setProperty(QTextFormat::FontPixelSize, span.size);
            format.setFontWeight(span.bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(span.italic);
            if (kerning)
                format.setFontKerning(true);
            format.setForeground(QColor::fromRgb(span.colour));
            cursor.insertText(QString::fromStdString(span.text), format);
        }
    }
}

// The engine's document of these paragraphs, one run each, at a size in pixels.
struct EngineText : BenchDocument {
    // Composed at once unless 'compose' is false; in Liberation Sans unless
    // another family is given.
    EngineText(const std::vector<std::string>& paragraphs, int size, bool compose = true, const char* family = nullptr)
    {
        if (family != nullptr) {
            view.setDefaultFont(TextUtil::fromUtf8(family));
            document->getDefaultParagraphStyle()->setFontName(TextUtil::fromUtf8(family));
        }
        view.setDefaultFontSize(size);
        document->setPageSize(kTextWidthPx / 72 + document->getLeftMargin() + document->getRightMargin(),
                              kPageHeightPx / 72 + document->getTopMargin() + document->getBottomMargin());
        int32_t index = document->getParagraphCount();
        for (const std::string& p : paragraphs) {
            auto paragraph = FTParagraph::create(&view, index++, 0);
            document->addParagraph(paragraph);
            const Text text = TextUtil::fromUtf8(p);
            paragraph->addText(text, static_cast<int32_t>(text.size()));
        }
        applySize(size);
        if (compose)
            composeAll();
    }

    // A document of formatted paragraphs, one run per span, composed at once
    // unless 'compose' is false.
    EngineText(const std::vector<MixedParagraph>& paragraphs, bool compose = true)
    {
        view.setDefaultFontSize(64);
        document->setPageSize(kTextWidthPx / 72 + document->getLeftMargin() + document->getRightMargin(),
                              kPageHeightPx / 72 + document->getTopMargin() + document->getBottomMargin());
        const auto* style = document->getDefaultParagraphStyle().get();
        int32_t index = document->getParagraphCount();
        for (const MixedParagraph& spans : paragraphs) {
            auto paragraph = std::make_shared<FTParagraph>(&view, index++);
            for (const MixedSpan& span : spans) {
                auto run = std::make_shared<FTStyleRun>(&view, TextUtil::fromUtf8(span.text), true, -1);
                run->updateWithStyle(style);
                run->setFont(TextUtil::fromUtf8(span.family));
                run->setFontSize(span.size);
                run->bold = span.bold;
                run->italic = span.italic;
                run->changeColor(Color(span.colour));
                paragraph->addObjectFast(run);
            }
            paragraph->updatePositions(true);
            document->addParagraph(paragraph);
            paragraph->makeDirty();
        }
        if (compose)
            composeAll();
    }

    // Every run to this size, then composition and pagination of everything.
    void setSize(int size)
    {
        applySize(size);
        composeAll();
    }

    void applySize(int size)
    {
        for (int32_t i = 0; i < document->getParagraphCount(); ++i) {
            auto paragraph = document->getParagraph(i);
            for (int32_t k = 0; k < paragraph->getItemCount(); ++k)
                if (auto run = std::dynamic_pointer_cast<FTStyleRun>(paragraph->getItem(k)))
                    run->setFontSize(size);
        }
    }

    void composeAll()
    {
        document->markAllParagraphsDirty();
        document->markAllPagesDirty();
        document->compose();
    }

    // Types one character at a caret offset of a paragraph and composes as
    // the editor does; then takes it out again (also composed).
    void type(int32_t paragraphIndex, int32_t offset)
    {
        auto paragraph = document->getParagraph(paragraphIndex);
        paragraph->insertString(offset, U"x");
        paragraph->setComposeLinesHint(offset);
        paragraph->makeDirty();
        document->compose();
    }
    void untype(int32_t paragraphIndex, int32_t offset)
    {
        auto paragraph = document->getParagraph(paragraphIndex);
        paragraph->deleteCharacter(offset + 1);
        paragraph->makeDirty();
        document->compose();
    }
};

// Qt's document of the same paragraphs, paginated on pages of the same size.
struct QtText {
    // Laid out at once unless 'layOutNow' is false.
    QtText(const std::vector<std::string>& paragraphs, int size, bool layOutNow = true)
    {
        QString all;
        for (size_t i = 0; i < paragraphs.size(); ++i) {
            if (i > 0)
                all += QChar(u'\n');
            all += QString::fromStdString(paragraphs[i]);
        }
        document.setDocumentMargin(0);
        document.setPageSize(QSizeF(kTextWidthPx, kPageHeightPx));
        setSize(size);
        document.setPlainText(all);
        if (layOutNow)
            layOut();
    }

    // Qt's document of the same formatted paragraphs.
    QtText(const std::vector<MixedParagraph>& paragraphs, bool layOutNow = true)
    {
        document.setDocumentMargin(0);
        document.setPageSize(QSizeF(kTextWidthPx, kPageHeightPx));
        setSize(64);
        QTextCursor cursor(&document);
        insertMixedParagraphs(cursor, paragraphs, true);
        if (layOutNow)
            layOut();
    }

    void setSize(int size)
    {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(size);
        document.setDefaultFont(font);
    }

    // Lays out everything that is not laid out yet; answers the page count.
    int layOut() { return document.pageCount(); }

    void relayOut()
    {
        document.markContentsDirty(0, document.characterCount());
        layOut();
    }

    QTextDocument document;
};
