#pragma once
// What the engine's benchmarks share: a text view holding an empty document,
// and the words their generated scripts are made of.

#include "platform/text/Text.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FTScrollbar.h"
#include "textengine/view/FormattedText.h"

#include <memory>

inline const char* benchWord(unsigned index)
{
    static const char* const words[] = {"the",  "prompter", "scrolls", "while",  "talent",  "reads",
                                        "every", "line",    "smoothly", "camera", "cue",     "pause",
                                        "breathe", "and",   "continue", "slowly"};
    return words[index % 16];
}

inline Text benchWordText(unsigned index) { return TextUtil::fromUtf8(benchWord(index)); }

struct BenchDocument {
    BenchDocument()
    {
        view.setDefaultFont(U"Liberation Sans");
        view.setDefaultFontSize(12);
        document = std::make_shared<FTDocument>(&view);
        view.setDoc(document);
    }

    FormattedText view;
    std::shared_ptr<FTDocument> document;
};

// Opens the view as a window shows it: 800 by 600 with a vertical scroll bar,
// which 'vbar' then holds (it must outlive the view's use of it).
inline void openBenchView(FormattedText& view, FTScrollbar*& vbar)
{
    view.resize(800, 600);
    view.setDefaultFont(U"Liberation Sans");
    view.setDefaultFontSize(12);
    view.GetVerticalScrollbar = [&vbar] {
        vbar = new FTScrollbar(Qt::Vertical);
        vbar->resize(15, 100);
        return vbar;
    };
    view.openControl();
}

// Appends a paragraph of one run in the document's default style, to be laid out.
inline std::shared_ptr<FTParagraph> addBenchParagraph(FormattedText& view, const Text& text)
{
    const std::shared_ptr<FTDocument> doc = view.getDoc();
    auto p = std::make_shared<FTParagraph>(&view, doc->getParagraphCount());
    auto r = std::make_shared<FTStyleRun>(&view, text, true, -1);
    r->updateWithStyle(doc->getDefaultParagraphStyle().get());
    p->addObjectFast(r);
    p->updatePositions(true);
    doc->addParagraph(p);
    p->makeDirty();
    return p;
}

// About 300 pages: paragraphs of one line of eight words with the default space after.
inline void addBenchScript(FormattedText& view)
{
    for (int i = 0; i < 16800; ++i) {
        Text text;
        for (unsigned w = 0; w < 8; ++w)
            text += benchWordText(i + w) + U" ";
        addBenchParagraph(view, text);
    }
}
