// Paragraph: its whole text in two forms, a part of it, and its word count.

#include "textengine/paragraph/FTParagraph.h"

#include "platform/text/TextBoundaries.h"

#include "textengine/items/FTItemKind.h"
#include "textengine/items/FTObject.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/core/FTUtilities.h"

namespace {

// The texts of the paragraphs whose getText was asked last, in the form they
// were asked for (both forms when the paragraph holds nothing but style
// runs, whose text is the same in either). Only the few paragraphs being
// worked on ask again soon, so no paragraph keeps a copy of its own; a
// paragraph's entry goes when its items change or it goes. Used on the GUI
// thread only, as paragraphs are.
struct KeptText {
    const FTParagraph* owner = nullptr;
    FTRunText text;
    bool withPictures = false;
    bool bothForms = false;
};

struct KeptTexts {
    static constexpr size_t Count = 8;
    KeptText kept[Count];
    size_t next = 0;
};

KeptTexts& keptTexts()
{
    // Never destroyed: a paragraph that goes at exit still finds it.
    static KeptTexts* const texts = new KeptTexts;
    return *texts;
}

void keepText(const FTParagraph* owner, FTRunText text, bool withPictures, bool bothForms)
{
    KeptTexts& texts = keptTexts();
    KeptText* slot = nullptr;
    for (KeptText& k : texts.kept)
        if (k.owner == owner)
            slot = &k;
    if (!slot) {
        slot = &texts.kept[texts.next];
        texts.next = (texts.next + 1) % KeptTexts::Count;
    }
    *slot = KeptText{owner, std::move(text), withPictures, bothForms};
}

} // namespace

void FTParagraph::forgetText() const
{
    for (KeptText& k : keptTexts().kept)
        if (k.owner == this)
            k = KeptText();
}

Text FTParagraph::getText(bool withPictures) const
{
    // Kept as a run's characters are: one byte each for most scripts.
    for (const KeptText& k : keptTexts().kept)
        if (k.owner == this && !k.text.empty() && (k.bothForms || k.withPictures == withPictures))
            return k.text.str();
    // A paragraph of one run keeps the run's own characters (the run takes
    // storage of its own when its text changes): no copy for every paragraph.
    if (const FTStyleRun* only = items.size() == 1 ? FTItemKind::asRun(items.front().get()) : nullptr) {
        keepText(this, only->runText(), withPictures, true);
        return only->runText().str();
    }
    Text text;
    bool onlyRuns = true;
    for (const auto& item : items) {
        text += item->getText(withPictures);
        onlyRuns = onlyRuns && item->itemKind() == FTObject::Kind::Run;
    }
    keepText(this, FTRunText(text), withPictures, onlyRuns);
    return text;
}

Text FTParagraph::getText(int32_t start, int32_t end) const
{
    int32_t startItem = 0;
    int32_t startPlace = 0;
    int32_t endItem = 0;
    int32_t endPlace = 0;
    findRunItem(start, startItem, startPlace);
    findRunItem(end, endItem, endPlace);
    if (endItem < 0) {
        // The part runs to the last item that holds a character: a marker or
        // an empty run at the end holds none.
        endItem = getItemCount() - 1;
        while (endItem >= 0 && items[static_cast<size_t>(endItem)]->getLength() <= 0)
            --endItem;
        if (endItem < 0)
            return {};
        endPlace = items[static_cast<size_t>(endItem)]->getLength();
    }
    if (startItem < 0)
        return {};
    if (startItem == endItem)
        return items[static_cast<size_t>(startItem)]->getText(startPlace, endPlace);
    const FTObject& first = *items[static_cast<size_t>(startItem)];
    Text part = first.getText(startPlace, first.getLength());
    for (int32_t i = startItem + 1; i < endItem; ++i)
        part += items[static_cast<size_t>(i)]->getText(false);
    part += items[static_cast<size_t>(endItem)]->getText(1, endPlace);
    return part;
}

int32_t FTParagraph::getWordCount() const
{
    if (wordCountCache == -1) {
        int32_t count = 0;
        bool afterDivider = true;
        for (char32_t c : getText(false)) {
            const bool divider = FTUtilities::isWordDivider(c);
            if (!divider && afterDivider)
                ++count;
            afterDivider = divider;
        }
        wordCountCache = count;
    }
    return wordCountCache;
}

// --- caret steps over clusters ------------------------------------------------------

namespace {

// The paragraph's text as caret offsets count it, or nothing when it does not
// hold one character per place.
bool caretText(const FTParagraph& paragraph, Text& text)
{
    text = paragraph.getText(true);
    return static_cast<int32_t>(text.size()) == paragraph.getLength();
}

} // namespace

int32_t FTParagraph::nextCaretOffset(int32_t offset) const
{
    const int32_t n = getLength();
    if (offset >= n)
        return n;
    Text text;
    if (!caretText(*this, text))
        return std::max(offset + 1, 0);
    return TextBoundaries::nextClusterBoundary(text, offset);
}

int32_t FTParagraph::previousCaretOffset(int32_t offset) const
{
    if (offset <= 0)
        return 0;
    Text text;
    if (!caretText(*this, text))
        return std::min(offset - 1, getLength());
    return TextBoundaries::previousClusterBoundary(text, offset);
}
