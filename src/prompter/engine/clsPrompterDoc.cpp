// Band drawing of the prompter's document.

#include "prompter/engine/clsPrompterDoc.h"

#include "platform/draw/Graphics.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <cmath>

clsPrompterDoc::clsPrompterDoc(FormattedText* view) : FTDocument(view) {}

clsPrompterDoc::~clsPrompterDoc() = default;

void clsPrompterDoc::DrawText(Graphics& g, int32_t top, int32_t left, int32_t height)
{
    const std::shared_ptr<FTPage> page = getPage(0);
    if (!page)
        return; // not composed yet: the text counts as empty
    const int32_t count = page->getParagraphCount();
    if (count == 0)
        return;
    const int32_t first = page->findParagraphIndex(top - TextStartOffset);
    int32_t last = page->findParagraphIndex(top + height - TextStartOffset);
    if (last >= count)
        last = count - 1;
    DrawingScope drawing(*this);
    double y = static_cast<double>(TextStartOffset - top) + page->findParagraphPosition(first);
    for (int32_t i = first; i <= last; ++i) {
        const std::shared_ptr<FTParagraphProxy> slice = page->getParagraph(i);
        if (!slice)
            break;
        drawLines(*slice, g, i != 0, left, y);
        y += std::round(slice->getHeight(i != 0, 1.0));
    }
}

clsPrompterDoc::LinePlace clsPrompterDoc::LineAtPosition(double position)
{
    const std::shared_ptr<FTPage> page = getPage(0);
    if (!page || page->getParagraphCount() == 0)
        return {};
    page->computePositions();
    const double rounded = std::isfinite(position) ? std::round(position) : 0.0;
    const auto y = static_cast<int32_t>(std::clamp(rounded, -1.0e9, 1.0e9));
    return placeInSlice(*page, page->findParagraphIndex(y), -1, y);
}

clsPrompterDoc::LinePlace clsPrompterDoc::PlaceOfLine(int32_t paragraph, int32_t line)
{
    const std::shared_ptr<FTPage> page = getPage(0);
    if (!page)
        return {};
    const int32_t count = page->getParagraphCount();
    // One slice per paragraph, in order; look further only when that fails.
    int32_t index = -1;
    auto holds = [&](int32_t i) {
        const std::shared_ptr<FTParagraphProxy> slice = page->getParagraph(i);
        const std::shared_ptr<FTParagraph> parent = slice ? slice->getParent() : nullptr;
        return parent && parent->getAbsoluteIndex() == paragraph;
    };
    if (paragraph >= 0 && paragraph < count && holds(paragraph))
        index = paragraph;
    for (int32_t i = 0; index < 0 && i < count; ++i)
        if (holds(i))
            index = i;
    if (index < 0)
        return {};
    page->computePositions();
    return placeInSlice(*page, index, std::max(line, 0), 0);
}

clsPrompterDoc::LinePlace clsPrompterDoc::placeInSlice(const FTPage& page, int32_t index, int32_t line,
                                                       int32_t position)
{
    const std::shared_ptr<FTParagraphProxy> slice = page.getParagraph(index);
    const std::shared_ptr<FTParagraph> paragraph = slice ? slice->getParent() : nullptr;
    if (!paragraph || paragraph->getLineCount() == 0)
        return {};
    const int32_t firstLine = std::max(slice->getLineStart(), 0);
    const int32_t lastLine = std::min(slice->getLineEnd(), paragraph->getLineCount() - 1);
    const int32_t sliceTop = page.findParagraphPosition(index);
    // The same steps as drawLines: the space before in whole pixels above
    // the first line, then from line to line the rounded distance of the
    // baselines less the difference of the ascents.
    double drawnTop = sliceTop;
    if (firstLine == 0 && index != 0)
        drawnTop += FTLine::whole(paragraph->getBeforeParagraphSpaceLength());
    LinePlace place;
    place.paragraph = paragraph->getAbsoluteIndex();
    for (int32_t k = firstLine; k <= lastLine; ++k) {
        const std::shared_ptr<FTLine> current = paragraph->getLine(k);
        if (!current)
            break;
        const auto top = static_cast<int32_t>(k == firstLine ? sliceTop : drawnTop);
        const std::shared_ptr<FTLine> next = k < lastLine ? paragraph->getLine(k + 1) : nullptr;
        double nextTop = drawnTop + std::round(current->getHeight(1.0));
        if (next)
            nextTop = drawnTop + std::round(current->getDescent(1.0) + next->getAscent(1.0));
        if (line < 0 && k > firstLine && top >= position)
            break; // the line before is the one at the position
        place.line = k;
        place.top = top;
        place.bottom = static_cast<int32_t>(nextTop);
        if (k == line)
            break;
        drawnTop = nextTop;
    }
    if (place.line < 0)
        return {};
    return place;
}

void clsPrompterDoc::drawLines(FTParagraphProxy& slice, Graphics& g, bool drawBeforeSpace, int32_t left, double top)
{
    const std::shared_ptr<FTParagraph> paragraph = slice.getParent();
    if (!paragraph)
        return;
    const int32_t firstLine = slice.getLineStart();
    const int32_t lastLine = slice.getLineEnd();
    const int32_t pageNumber = slice.getPage();

    const double x0 = getLeftMarginWidth() + paragraph->getLeftMarginWidth() + left;
    const double indent = paragraph->getFirstIndentWidth(1.0);
    const double right = getPageWidthLength() - getRightMarginWidth();
    const double wrap = paragraph->getWrapWidth();

    slice.setXPosition(x0);
    const FormattedText* view = getParentControl();
    if (view && view->isPageViewMode())
        slice.setYPosition(top);

    // The paragraph's space before stands above its first line: the line is
    // placed below it here, and so is not asked to add it again itself. It
    // counts in whole pixels, so that every line starts on a whole pixel and
    // a line drawn across two bands is drawn the same in both.
    double y = top;
    bool spaceInLine = drawBeforeSpace;
    if (firstLine == 0 && drawBeforeSpace) {
        y = top + FTLine::whole(paragraph->getBeforeParagraphSpaceLength());
        spaceInLine = false;
    }

    const int32_t alignment = paragraph->getShownAlignment();
    if (alignment < 1 || alignment > 3)
        return;
    for (int32_t k = firstLine; k <= lastLine; ++k) {
        const std::shared_ptr<FTLine> line = paragraph->getLine(k);
        if (!line)
            break;
        double x = x0;
        if (alignment == 2) {
            const double w = line->getWidth(1.0);
            x = k == firstLine ? x0 + indent + (wrap - indent - w) / 2 : x0 + (wrap - w) / 2;
            if (x < x0)
                x = x0;
        } else if (alignment == 3) {
            x = x0 + (wrap - line->getWidth(1.0));
        }
        line->draw(&slice, g, spaceInLine, FTLine::whole(indent), pageNumber, x, y, FTLine::whole(x0),
                   FTLine::whole(right), alignment, false, 1.0, false, false);
        if (k < lastLine) {
            const std::shared_ptr<FTLine> next = paragraph->getLine(k + 1);
            if (!next)
                break;
            y += std::round(line->getDescent(1.0) + next->getAscent(1.0));
        }
    }
}

double clsPrompterDoc::LineLeft(FTParagraph& paragraph, int32_t lineIndex)
{
    // As drawLines places the line (one page: a slice's first line is its
    // paragraph's first line).
    const double x0 = getLeftMarginWidth() + paragraph.getLeftMarginWidth();
    const double indent = paragraph.getFirstIndentWidth(1.0);
    const double wrap = paragraph.getWrapWidth();
    const std::shared_ptr<FTLine> line = paragraph.getLine(lineIndex);
    const double w = line ? line->getWidth(1.0) : 0.0;
    switch (paragraph.getShownAlignment()) {
    case 2: {
        const double x = lineIndex == 0 ? x0 + indent + (wrap - indent - w) / 2 : x0 + (wrap - w) / 2;
        return x < x0 ? x0 : x;
    }
    case 3:
        return x0 + (wrap - w);
    default:
        // The line's own drawing adds the first indent to a paragraph's first line.
        return lineIndex == 0 ? x0 + FTLine::whole(indent) : x0;
    }
}
