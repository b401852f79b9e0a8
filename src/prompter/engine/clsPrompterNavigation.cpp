// The prompter engine's sense of lines: the visible page slices, the line at
// a height of the display, line and cue-point jumps, time remaining and
// fitting the speed to a time.
//
// A line's height is its height at scale 1 truncated to whole pixels, with
// its paragraph's space before counted on the first line of every paragraph
// but the first: the same space the page counts in its slice heights and the
// band drawing leaves above the line. So the line found at a height is the
// line drawn there, also in documents with space before paragraphs.

#include "prompter/engine/clsPrompter.h"

#include "prompter/engine/clsPrompterDoc.h"
#include "prompter/strip/clsPrompterToolbar.h"
#include "textengine/core/FTGeometryLimits.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphProxy.h"

#include <cmath>

namespace {

// The height of line j of paragraph p in whole pixels, as the search counts it.
int32_t lineStep(FTLine& line, int32_t p, int32_t j)
{
    return static_cast<int32_t>(line.getLineHeight(p != 0 && j == 0, 1.0));
}

bool isCuePoint(FTLine& line) { return line.getText().find(U'*') != Text::npos; }

} // namespace

void clsPrompter::FindVisibleParagraphRange(const FTPage* page, int32_t offset, int32_t& first, int32_t& last) const
{
    if (!page)
        return;
    const int32_t top = -offset - CuePosition();
    first = page->findParagraphIndex(top);
    last = page->findParagraphIndex(top + Height) + 2;
    if (last >= page->getParagraphCount())
        last = page->getParagraphCount() - 1;
}

void clsPrompter::FindCurrentLineAt(int32_t y, int32_t& lineTop, int32_t& lineHeight, int32_t& paragraph,
                                    int32_t& line) const
{
    const auto doc = m_oDoc.lock();
    const std::shared_ptr<FTPage> page = doc ? doc->getPage(0) : nullptr;
    if (!page)
        return;
    paragraph = -1;
    line = -1;
    const int32_t count = page->getParagraphCount();
    // The range of the last frame step may be older than the page.
    if (m_iStartParagraph < 0 || m_iStartParagraph >= count)
        return;
    const int32_t end = std::min(m_iEndParagraph, count - 1);
    double o = page->findParagraphPosition(m_iStartParagraph) + CuePosition()
               - FTGeometryLimits::saturatedInt(std::round(m_dYPosition));
    for (int32_t i = m_iStartParagraph; i <= end; ++i) {
        const std::shared_ptr<FTParagraphProxy> slice = page->getParagraph(i);
        const std::shared_ptr<FTParagraph> par = slice ? slice->getParent() : nullptr;
        if (!par)
            continue;
        auto w = static_cast<int32_t>(o);
        for (int32_t j = 0; j < par->getLineCount(); ++j) {
            const std::shared_ptr<FTLine> l = par->getLine(j);
            const int32_t h = lineStep(*l, i, j);
            if (w <= y && y < w + h) {
                lineTop = w;
                lineHeight = h;
                paragraph = i;
                line = j;
                return;
            }
            w += h;
        }
        o += slice->getHeight(i != 0, 1.0);
    }
}

std::shared_ptr<FTLine> clsPrompter::FindLine(int32_t y) const
{
    int32_t top = 0;
    int32_t height = 0;
    int32_t paragraph = -1;
    int32_t line = -1;
    FindCurrentLineAt(y, top, height, paragraph, line);
    if (paragraph < 0 || line < 0)
        return nullptr;
    const auto doc = m_oDoc.lock();
    const std::shared_ptr<FTParagraph> par = doc ? doc->getParagraph(paragraph) : nullptr;
    return par ? par->getLine(line) : nullptr;
}

// --- jumps -------------------------------------------------------------------------------

void clsPrompter::GotoNextLine()
{
    int32_t top = 0;
    int32_t height = 0;
    int32_t paragraph = 0;
    int32_t line = 0;
    FindCurrentLineAt(LineTop() + LineHeight(), top, height, paragraph, line);
    if (height == 0)
        return;
    UpdateScrollPosition(LineTop() - CuePosition() + LineHeight());
    AdvancePrompter(0);
}

void clsPrompter::GotoPreviousLine()
{
    int32_t top = 0;
    int32_t height = 0;
    int32_t paragraph = 0;
    int32_t line = 0;
    FindCurrentLineAt(LineTop() - 5, top, height, paragraph, line);
    if (height != 0)
        UpdateScrollPosition(top - CuePosition());
    else
        UpdateScrollPosition(LineTop() - CuePosition());
    AdvancePrompter(0);
}

void clsPrompter::GotoNextCuePoint()
{
    const auto doc = m_oDoc.lock();
    if (!doc)
        return;
    int32_t top = 0;
    int32_t height = 0;
    int32_t paragraph = -1;
    int32_t line = -1;
    FindCurrentLineAt(CuePosition(), top, height, paragraph, line);
    if (height == 0 || paragraph < 0)
        return;
    int32_t a = 0;
    for (int32_t p = paragraph; p < doc->getParagraphCount(); ++p) {
        const std::shared_ptr<FTParagraph> par = doc->getParagraph(p);
        for (int32_t j = p == paragraph ? line + 1 : 0; j < par->getLineCount(); ++j) {
            const std::shared_ptr<FTLine> l = par->getLine(j);
            if (isCuePoint(*l)) {
                UpdateScrollPosition(LineTop() - CuePosition() + LineHeight() + a);
                AdvancePrompter(0);
                return;
            }
            a += lineStep(*l, p, j);
        }
    }
}

void clsPrompter::GotoPreviousCuePoint()
{
    const auto doc = m_oDoc.lock();
    if (!doc || doc->getParagraphCount() == 0)
        return;
    int32_t top = 0;
    int32_t height = 0;
    int32_t paragraph = -1;
    int32_t line = -1;
    FindCurrentLineAt(CuePosition(), top, height, paragraph, line);
    int32_t startLine = line - 1;
    // The distance is measured from the top of the line at the cue; with no
    // line there (the cue below the end of the text) from the end of the
    // text, where a line after the last one would start.
    auto base = static_cast<int32_t>(LineTop());
    if (paragraph < 0) {
        paragraph = doc->getParagraphCount() - 1;
        startLine = doc->getParagraph(paragraph)->getLineCount() - 1;
        base = CuePosition() - FTGeometryLimits::saturatedInt(std::round(m_dYPosition))
               + FTGeometryLimits::saturatedInt(m_dYEnd);
    }
    int32_t a = 0;
    for (int32_t p = paragraph; p >= 0; --p) {
        const std::shared_ptr<FTParagraph> par = doc->getParagraph(p);
        for (int32_t j = p == paragraph ? startLine : par->getLineCount() - 1; j >= 0; --j) {
            const std::shared_ptr<FTLine> l = par->getLine(j);
            a += lineStep(*l, p, j);
            if (isCuePoint(*l)) {
                UpdateScrollPosition(base - CuePosition() - a);
                AdvancePrompter(0);
                return;
            }
        }
    }
}

void clsPrompter::GotoBeginning()
{
    m_dYPosition = 0;
    m_dScriptPosition = 0;
}

void clsPrompter::GotoEnd()
{
    m_dYPosition = MeasureText();
    m_dScriptPosition = 1;
}

void clsPrompter::CueToggle()
{
    if (m_oControls)
        m_oControls->ToggleCueState();
}

// --- time ---------------------------------------------------------------------------------

int32_t clsPrompter::TimeRemainingSec() const
{
    if (m_dYEnd == 0)
        return 0;
    const double p = ActualSpeedPPS();
    if (p == 0)
        return 0;
    return FTGeometryLimits::saturatedInt(std::round((m_dYEnd - m_dYPosition) / p));
}

void clsPrompter::FitSpeedToTimeRemaining(int32_t seconds)
{
    if (seconds <= 0)
        return; // no time to fit into: the speed stays
    const double m = MaxSpeedPPS();
    const double r = std::round(MeasureText() - m_dYPosition);
    const double n = r / seconds;
    Speed = m < n ? kMaxSpeed : n / m;
    OnStateChanged();
}

int32_t clsPrompter::ShortestTimeRemainingSec() const
{
    const double m = MaxSpeedPPS();
    const double r = std::round(MeasureText() - m_dYPosition);
    if (!(m > 0) || !(r > 0))
        return 0;
    return FTGeometryLimits::saturatedInt(std::ceil(r / m));
}
