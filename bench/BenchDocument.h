#pragma once
// What the engine's benchmarks share: a text view holding an empty document,
// and the words their generated scripts are made of.

#include "platform/Text.h"
#include "textengine/document/FTDocument.h"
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
