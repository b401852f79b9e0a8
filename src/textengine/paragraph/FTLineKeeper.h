#pragma once
// Which paragraphs keep their composed lines. A document of millions of
// paragraphs shows a few dozen at a time: the paragraphs whose lines were used
// most recently (composed, drawn, measured, hit) keep them, and the others let
// them go and make them again, the same, on first use (see
// FTParagraph::letLinesGo). The paragraphs of a document's caret and of the
// ends of its selection always keep theirs, and so does a paragraph that is
// waiting to be composed.
//
// Noting a use never lets any lines go: a caller may be reading a line list
// while it asks another paragraph for a line. Lines are let go only where no
// list is being read: between paragraphs in a document's composition loops,
// and from the event loop once no composition is under way.
//
// One keeper serves every document of the process (the GUI thread's).

#include "textengine/paragraph/FTLine.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class FTParagraph;

class FTLineKeeper {
public:
    // How many paragraphs keep their lines past a sweep: far more than a
    // window or a prompter frame shows.
    static constexpr size_t DefaultKeptParagraphs = 4096;

    // Notes that the paragraph's lines were used (or made): it moves to the
    // front of the kept paragraphs. Lets nothing go; when the paragraphs kept
    // reach well past the bound, a sweep from the event loop is asked for.
    static void use(const FTParagraph& paragraph)
    {
        if (&paragraph != lastUsed)
            noteUse(paragraph);
    }
    // No longer counts the paragraph (its lines were let go, or it keeps
    // them for a while without being counted).
    static void drop(const FTParagraph& paragraph);
    // Forgets the paragraph going away, with the drawn places of its lines.
    static void forget(const FTParagraph& paragraph);

    // Lets the lines of the least recently used paragraphs go until no more
    // than the bound keep them, then the shapings of the least recently
    // used paragraphs (FTParagraph::letShapingsGo) until those kept take no
    // more than their bound of memory. Only where no line list is being read.
    static void sweep();
    // sweep() once the paragraphs kept reach well past the bound, or the
    // shapings kept well past theirs: a cheap test, for the composition
    // loops between paragraphs.
    static void sweepIfDue()
    {
        if (keptCount() > dueAt() || shapingsDue())
            sweep();
    }

    // The shapings of paragraphs: a run of the paragraph shaped its
    // characters (moves it to the front of the shaped paragraphs, as a use
    // of its lines does). Once the shapings kept take well past their bound,
    // lets those of other paragraphs go (no line goes).
    static void noteShaped(const FTParagraph& paragraph);
    // No longer counts the paragraph among the shaped ones (it let its
    // shapings go).
    static void dropShaped(const FTParagraph& paragraph);
    // How much memory the shapings kept may take past a sweep (ShapedText::
    // liveBytes): about a screen of text kept shaped by its runs (the lines
    // drawn keep their pieces' own), the rest shaped again when it is next
    // composed or drawn.
    static constexpr size_t DefaultShapedBytes = size_t(128) << 10;
    static size_t shapedBytesBound();
    // Changes the bound (tests); answers the one before.
    static size_t setShapedBytesBound(size_t bytes);

    // How many paragraphs the keeper counts as keeping their lines.
    static size_t keptCount();
    static size_t bound();
    // Changes the bound (tests); answers the one before.
    static size_t setBound(size_t paragraphs);

    // Held by a document while it composes: a sweep from the event loop
    // (which a composition's progress may run) waits until the last one ends.
    class Composing {
    public:
        Composing();
        ~Composing();
        Composing(const Composing&) = delete;
        Composing& operator=(const Composing&) = delete;
    };

    // The places where a paragraph's lines were last drawn, kept while the
    // lines are let go and given back to the lines made again.
    static void keepDrawnPlaces(const FTParagraph& paragraph, std::vector<FTLine::DrawnPlace>&& places);
    // Hands the places kept for the paragraph over (empty when none are).
    static std::vector<FTLine::DrawnPlace> takeDrawnPlaces(const FTParagraph& paragraph);

private:
    static void noteUse(const FTParagraph& paragraph);
    static size_t dueAt();
    static bool shapingsDue();
    // Lets shapings go, the least recently used first, but those of 'keep'.
    static void sweepShapings(const FTParagraph* keep = nullptr);
    static void sweepLater();
    static inline const FTParagraph* lastUsed = nullptr;
};
