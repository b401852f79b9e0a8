#pragma once
// One page of a document's composed view: the page slices it shows, top to
// bottom. In page view the document holds one page per printed page; in the
// other views exactly one page with a slice per paragraph.
//
// That one page may stand for millions of paragraphs of which a few dozen
// are seen: it keeps for each paragraph only its place (the paragraph, the
// slice's id, the places it was given and drawn at) and makes the slice
// when it is asked for. It keeps the slices it made last, and always those
// of the caret and of the selection's ends; one that is let go gives its
// places back and is made again with the same id when asked for again. A
// slice someone holds is never let go, so that what is written through it
// stays.
//
// Two vertical measures, both in display pixels: the page coordinate, from
// the page's top edge (the slices' own positions and the points of the hit
// tests), and the content height, from the top of slice 0 (the lookups by
// height). The page keeps its slices' heights in blocks of 25 so that a
// height maps to a slice, and a slice to a height, without walking them all:
// entry 0 of the block table is 0, entry k the height of block k - 1 alone.
//
// Implemented over FTPage.cpp and FTPageDraw.cpp.

#include "textengine/core/FTBase.h"
#include "textengine/pages/FTInsertionOffset.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class FTInsertionPoint;
class FTObject;
class FTParagraph;
class FTParagraphProxy;
class Graphics;
class Picture;

class FTPage : public FTBase {
public:
    explicit FTPage(FormattedText* view);
    ~FTPage() override;

    // Audits every slice.
    void audit() override;

    // Slices
    // A slice over all the paragraph's lines on this page.
    void addParagraph(const std::shared_ptr<FTParagraph>& paragraph, double composePosition);
    // Appends the slice, which takes this page's number.
    void addParagraph(const std::shared_ptr<FTParagraphProxy>& slice);
    // Lets go of every slice; block heights, range and number stay. The room
    // for the slices stays for the page's next filling.
    void clear();
    // Room for that many slices in all, for a filling that knows how many
    // it brings.
    void reserveSlices(size_t count);
    // Lets go of the room no slice takes, once the page is filled.
    void fitSlices();
    // Null outside 0..count - 1.
    std::shared_ptr<FTParagraphProxy> getParagraph(int32_t index) const;
    int32_t getParagraphCount() const
    {
        return static_cast<int32_t>(normal ? normal->places.size() : paragraphs.size());
    }
    int32_t getPageLineCount() const;
    // Removes the slice at the index and detaches it from its paragraph.
    void removeParagraph(int32_t index);
    // Removes the first slice with the id; an unknown id changes nothing.
    void removeProxy(int32_t id);
    int32_t getAbsolutePage() const { return absolutePage; }
    void setAbsolutePage(int32_t index) { absolutePage = index; }
    // The id of the line the first slice begins with; -1 when there is none.
    int32_t getFirstLineId() const;
    bool containsPicture(const FTObject& picture) const;
    bool findPictureCoordinates(const FTObject& picture, int32_t& x, int32_t& y) const;
    // Marks the paragraph of every slice (or of every slice the last
    // normal-view drawing drew) for composition.
    void markAllParagraphsDirty();
    void markVisibleNormalModeParagraphsDirty();
    // Moves the document's caret to the page's first (true) or last place.
    void setInsertionPointToEnd(bool toBeginning);

    // The one page outside page view
    // Starts the filling of the page with count paragraphs; the places the
    // page it replaces kept carry over to the slices not made.
    void beginNormalView(size_t count, const std::shared_ptr<FTPage>& replaced);
    // Appends the paragraph, which holds one slice over all its lines (made
    // or standing in).
    void addNormalParagraph(const std::shared_ptr<FTParagraph>& paragraph);
    void endNormalView();
    bool holdsNormalView() const { return normal != nullptr; }
    // The paragraph's slice made (and kept) from its place on this page;
    // null when the page has no place for it.
    std::shared_ptr<FTParagraphProxy> makeNormalSlice(const FTParagraph& paragraph) const;
    // The id of the paragraph's slice on this page; -1 without a place.
    int32_t normalSliceId(const FTParagraph& paragraph) const;
    // Drops the paragraph's place (its slice, made or not, was cleared).
    void dropNormalPlace(const FTParagraph& paragraph);
    // Whether the place at the index is the paragraph's.
    bool holdsNormalPlaceAt(int32_t index, const FTParagraph& paragraph) const;
    // While a KeptPlaces lives, slices cleared on the one page outside page
    // view leave their places where they are, for renewNormalPlace to give
    // them to the paragraphs' new slices: a few paragraphs composed again
    // in a long text then move no other place.
    class KeptPlaces {
    public:
        explicit KeptPlaces(FTPage& page);
        ~KeptPlaces();
        KeptPlaces(const KeptPlaces&) = delete;
        KeptPlaces& operator=(const KeptPlaces&) = delete;

    private:
        FTPage& onPage;
        bool before;
    };
    // The place at the index becomes the one for the paragraph's new slice
    // (which stands in, not made), as filling the page would make it; the
    // next computePositions places the slices of its block again and moves
    // those after it by what its height changed.
    void renewNormalPlace(int32_t index, const std::shared_ptr<FTParagraph>& paragraph);
    // Drops in one pass the places not made of every paragraph 'dropping'
    // answers true for, as their slices' clearing would one by one (which
    // moves the rest of the page each time: a whole text composed again
    // took minutes). Their paragraphs keep a stand-in that has no place.
    void dropNormalPlaces(const std::function<bool(const FTParagraph&)>& dropping);
    // How many slices the page holds made.
    int32_t getMadeSliceCount() const;
    // Lets go of every made slice the page may let go.
    void letSlicesGo() const;
    // How many made slices a page outside page view keeps besides those it
    // always keeps (512 unless set); answers the bound before.
    static size_t setKeptSliceBound(size_t bound);

    // Positions and hit tests
    // Places every slice below the top margin, fills the block table and
    // answers the height of all slices. Outside page view, when the places
    // stand as the last call left them but for places renewed since, only
    // the blocks of those are measured again.
    double computePositions();
    // The block holding the content height y and the height of its top.
    int32_t findPositionSlot(int32_t y, double& blockTop) const;
    // The slice at a content height (a point on the line between two slices
    // belongs to the upper one).
    int32_t findParagraphIndex(int32_t y) const;
    // The content height of the top of a slice.
    int32_t findParagraphPosition(int32_t index) const;
    // The slice under a page point, or null. Outside page view the search
    // starts with the slices of the last drawing.
    std::shared_ptr<FTParagraphProxy> findParagraph(int32_t x, int32_t y, double scale, bool verticalOnly) const;
    bool isPointBeforeParagraphs(int32_t y) const;
    bool isPointAfterParagraphs(int32_t y) const;
    // Where the page's text begins and ends.
    FTInsertionOffset getBeginOffset() const;
    FTInsertionOffset getEndOffset() const;

    const std::vector<int32_t>& getPositions() const { return positions; }
    // The range of slices drawn by the last normal-view drawing, as stored.
    int32_t getStartParagraphNormalMode() const { return startParagraphNormalMode; }
    int32_t getEndParagraphNormalMode() const { return endParagraphNormalMode; }

    // Drawing
    // One page of page view with its top-left corner at (x, y) of g; when
    // printing straight into g from its origin, at the given scale.
    void drawPageViewMode(Graphics& g, FTDocument& document, int32_t x, int32_t y, FTInsertionPoint* caret,
                          bool printing, double scale);
    // The visible slices of the single page of the other views; y is the
    // vertical display position (0 or negative).
    void drawNormalViewMode(Graphics& g, FTDocument& document, int32_t x, int32_t y, FTInsertionPoint* caret);
    // Copies the picture onto g, reduced when the scale is below 1.
    void drawPage(Graphics& g, Picture& picture, int32_t x, int32_t y, double scale);

private:
    // A paragraph's place outside page view: one per paragraph of a text,
    // so kept small. The slice's x is one of the few the page's slices have
    // (0 in the editor, the margins in the prompter): the place holds its
    // index among the page's x values (NormalView::xValues), together with
    // two flags in one word.
    struct Place {
        std::weak_ptr<FTParagraph> paragraph;
        double y = 0;
        int32_t id = 0;

        // The paragraph holds its slice made.
        bool made() const { return (bits & Made) != 0; }
        void setMade(bool on) { bits = on ? bits | Made : bits & ~Made; }
        bool drawBeforeSpace() const { return (bits & BeforeSpace) != 0; }
        void setDrawBeforeSpace(bool on) { bits = on ? bits | BeforeSpace : bits & ~BeforeSpace; }
        uint32_t xIndex() const { return bits >> IndexShift; }
        void setXIndex(uint32_t index) { bits = (bits & (Made | BeforeSpace)) | index << IndexShift; }

        static constexpr uint32_t Made = 1;
        static constexpr uint32_t BeforeSpace = 2;
        static constexpr uint32_t IndexShift = 2;
        uint32_t bits = 0;
    };
    // One place per paragraph of a text: a field that costs a word fails
    // here (64-bit builds).
    static_assert(sizeof(void*) != 8 || sizeof(Place) <= 32, "a page's place grew: every paragraph pays for it");
    // The place of the paragraph (its index hints where), or -1.
    int32_t placeIndexOf(const FTParagraph& paragraph) const;
    // The made slice of place j, or null.
    FTParagraphProxy* madeAt(size_t j) const;
    // Slice j made (and kept) when it is not: what getParagraph answers.
    std::shared_ptr<FTParagraphProxy> sliceAt(int32_t j) const;
    // Calls f with slice j: the made one, or one standing for it only for the
    // call (nothing is made or kept).
    template <class F> decltype(auto) withSlice(int32_t j, F&& f) const;
    // Lets go of the slices made longest ago beyond the bound.
    void keepMadeBounded(size_t bound) const;
    // The places moved, came or went: the next computePositions measures all.
    void placesMoved();
    // computePositions for the renewed places alone; false when it cannot.
    bool computeRenewedPositions(double scale, double top, double& total);

    // The stored normal-view range limited to the slices the page holds now.
    bool visibleRange(int32_t& first, int32_t& last) const;
    double displayScale() const;
    std::shared_ptr<FTDocument> requireDocument() const;

    int32_t absolutePage = 0;
    int32_t endParagraphNormalMode = 0;
    std::vector<std::shared_ptr<FTParagraphProxy>> paragraphs;
    std::vector<int32_t> positions;
    int32_t startParagraphNormalMode = 0;
    // Outside page view: the places, and the slices made, oldest first.
    // While the page is filled also the page it replaces, where its places
    // were last taken from and, when the order changed much, where each lies.
    struct NormalView {
        std::vector<Place> places;
        std::deque<std::shared_ptr<FTParagraphProxy>> made;
        std::shared_ptr<FTPage> replacedPage;
        size_t carryCursor = 0;
        std::unordered_map<const FTParagraph*, size_t> carriedIndex;
        // How far below its paragraph's index the last place looked up lay.
        int32_t lastShift = 0;
        // The distinct x values of the places, 0 first, and the index of
        // each other one by its bits (so that -0 and any other value a slice
        // was given come back exactly). Kept while the page lives.
        std::vector<double> xValues{0.0};
        std::unordered_map<uint64_t, uint32_t> xIndexOf;
        // Cleared slices keep their places (see KeptPlaces).
        bool keepingPlaces = false;
        // What the last computePositions found, while the places stand as
        // it left them but for those renewed since.
        bool positionsCurrent = false;
        double positionsScale = 0;
        double positionsTop = 0;
        double positionsTotal = 0;
        std::vector<int32_t> renewed;

        double xOf(const Place& place) const { return xValues[place.xIndex()]; }
        void setX(Place& place, double x);
        // The slice standing for the place, with the given last line.
        std::shared_ptr<FTParagraphProxy> sliceFor(const Place& place, int32_t lastLine) const;
    };
    // Only the one page outside page view has it.
    std::unique_ptr<NormalView> normal;
};
