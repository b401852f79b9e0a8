#pragma once
// A page slice: the run of one paragraph's laid-out lines that stands on one
// page, with the page's number, the place pagination gave it (points at zoom
// 1 below the top of the page's text area; -1 outside page view) and the
// place it was last drawn (pixels of the surface it was drawn on). The
// paragraph owns its slices; a page lists the ones it shows. A slice has no
// view or document of its own: it works for its paragraph's, so that the
// one slice each paragraph has outside page view stays small.
//
// Implemented over FTParagraphProxy.cpp (lines, heights, pictures),
// FTParagraphProxyHitTest.cpp (points to offsets) and, in pages/ because they
// need pages and the caret, FTParagraphProxyPage.cpp and FTParagraphProxyDraw.cpp.

#include "textengine/core/FTRecords.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FTDocument;
class FTInsertionPoint;
class FTObject;
class FTPage;
class FTParagraph;
class FTPicture;
class FormattedText;
class Graphics;

class FTParagraphProxy {
public:
    // Lines firstLine..lastLine of the paragraph; a negative page leaves 0.
    // The slice takes a new id.
    FTParagraphProxy(const std::shared_ptr<FTParagraph>& paragraph, int32_t page, int32_t firstLine,
                     int32_t lastLine, double composePosition);
    ~FTParagraphProxy();

    // The one slice of a paragraph outside page view, made again with the
    // id and places it had (its lines: all the paragraph's, 0..lastLine).
    FTParagraphProxy(std::weak_ptr<FTParagraph> paragraph, int32_t lastLine, int32_t id, double x, double y,
                     bool drawBeforeSpace);
    FTParagraphProxy(const FTParagraphProxy&) = delete;
    FTParagraphProxy& operator=(const FTParagraphProxy&) = delete;

    // Outside page view a paragraph's list holds, in place of its one slice
    // over all lines, a stand-in that all paragraphs share: the page keeps
    // the slice's id and places, and the slice is made when it is asked for
    // (FTPage). A fresh stand-in is what composition puts in; a placed one
    // has its place on the page. A stand-in lies on page 0 from line 0.
    static const std::shared_ptr<FTParagraphProxy>& freshStandIn();
    static const std::shared_ptr<FTParagraphProxy>& placedStandIn();
    bool isStandIn() const;

    // Checks the slice's invariants (paragraph, line range, page); reports nothing.
    void audit();
    // The failed invariants, one description each.
    std::vector<std::string> auditFailures() const;
    // Takes the slice out of its paragraph and off its page, and lets go of
    // the paragraph. The caller holds the slice meanwhile (the two lists may
    // hold the last references).
    void clear();

    // Lines and measures
    int32_t getLineStart() const { return lineStart; }
    int32_t getLineEnd() const { return lineEnd; }
    void getStartAndEndLines(int32_t& first, int32_t& last) const
    {
        first = lineStart;
        last = lineEnd;
    }
    int32_t getLineCount() const { return lineEnd - lineStart + 1; }
    // The slice's height in whole pixels at the scale, its paragraph's space
    // before counted when asked. At scale 1 the height is computed once for
    // each value of the flag.
    double getHeight(bool includeBeforeSpace, double scale) const;
    // From the slice's top to the top (toTop) or the bottom of the slice line
    // that holds the offset; past the slice's last line that line's values.
    // The paragraph's spaces before and after are not counted.
    double findLineHeightToOffset(int32_t offset, bool toTop, double scale) const;

    // Place
    int32_t getPage() const { return page; }
    int32_t getAbsolutePage() const { return page; }
    void setPage(const FTPage& onPage);
    double getComposePosition() const { return composePosition; }
    double getYPosition() const { return yPos; }
    double getXPosition() const { return xPos; }
    int32_t getParagraphStart() const { return static_cast<int32_t>(yPos); }
    void setXPosition(double x) { xPos = x; }
    void setYPosition(double y) { yPos = y; }
    // Whether the paragraph's space before was counted at the last drawing.
    bool getDrawBeforeSpace() const { return drawBeforeSpace; }
    // Whether the slice is slice 0 of its page.
    bool isFirstParagraphOnPage() const;

    std::shared_ptr<FTParagraph> getParent() const { return parent.lock(); }
    int32_t getParentId() const;
    // The paragraph's document and text view; null once the paragraph is gone.
    std::shared_ptr<FTDocument> getDoc() const;
    FormattedText* getParentControl() const;
    int32_t getProxyId() const { return id; }

    // Points (pixels of the surface the slice was drawn on)
    bool isPointBeforeParagraph(int32_t y) const { return y < yPos; }
    // The slice's bottom lies above y (strictly); false without a paragraph.
    bool isPointAfterParagraph(bool includeBeforeSpace, int32_t y) const;
    // The point lies in the slice's box, edges included (with yOnly only its
    // vertical extent counts); false without a paragraph.
    bool isPointInParagraph(bool includeBeforeSpace, int32_t x, int32_t y, bool yOnly, double scale) const;
    // The caret offset in the paragraph at the point; bias true marks a place
    // at a soft wrap as the start of the later line. Below the slice: the
    // paragraph's length + 1. endLine -1 runs to the paragraph's last line.
    int32_t findOffset(int32_t x, int32_t y, int32_t startLine, int32_t endLine, bool& bias) const;

    // Pictures
    bool containsPicture(const FTObject& picture) const;
    // The picture's last drawn left x and baseline y; false (0, 0) when no
    // line of the slice holds it.
    bool findPictureCoordinates(const FTObject& picture, int32_t& x, int32_t& y) const;
    // The picture of the slice under the point, edges included.
    std::shared_ptr<FTPicture> isPointInPicture(int32_t x, int32_t y, double scale) const;

    // Drawing
    // Draw the slice with its top at y and answer the height drawn. The caret
    // is drawn by the slice that holds it.
    int32_t drawNormalView(Graphics& g, bool drawBeforeSpace, double y, FTInsertionPoint* caret);
    int32_t drawPageView(Graphics& g, bool drawBeforeSpace, double y, FTInsertionPoint* caret, bool printing,
                         double printScale);

private:
    int32_t drawLines(Graphics& g, double y, bool printing, double printScale, FTInsertionPoint* caret);
    void drawBackground(Graphics& g, int32_t x, int32_t y, bool printing, double printScale);
    void drawInsertionPoint(Graphics& g, double x, double baseline, double right, FTInsertionPoint* caret);
    // The view's display scale; 1 without a view.
    double displayScale() const;

    // A document holds one slice per paragraph and page: wider members first.
    double composePosition = 0;
    std::weak_ptr<FTParagraph> parent;
    double xPos = 0;
    double yPos = 0;
    int32_t id = 0;
    int32_t lineEnd = 0;
    int32_t lineStart = 0;
    // The heights at scale 1 in whole pixels without and with the space
    // before; NoHeight until computed (a height outside the range of the
    // cache is computed each time).
    static constexpr int32_t NoHeight = INT32_MIN;
    mutable int32_t heightCache[2] = {NoHeight, NoHeight};
    // A page number (never negative) shares its word with the flag.
    int32_t page : 31 = 0;
    bool drawBeforeSpace : 1 = false;
};
