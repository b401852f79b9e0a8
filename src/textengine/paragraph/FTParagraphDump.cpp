// Paragraph: consistency checks and plain-text dumps of its items and lines,
// for developers. Nothing here changes the paragraph.

#include "textengine/paragraph/FTParagraph.h"

#include "textengine/items/FTItemKind.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraphProxy.h"

#include <QDebug>

using namespace FTItemKind;

namespace {

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The break goes between entries, not behind the last one, so a closing empty entry makes
        // the text end in a newline: "a" and "" give "a\n".
        if (i)
            out += '\n';
        out += lines[i];
    }
    return out;
}

void header(std::vector<std::string>& lines, int32_t index)
{
    const std::string rule(39, '-');
    lines.push_back(rule);
    lines.push_back("Paragraph index: " + std::to_string(index));
    lines.push_back(rule);
    lines.push_back("");
}

} // namespace

// Gathers every failure instead of stopping at the first; an empty result means that these checks
// found nothing. The items must not be null, as they are dereferenced unchecked.
std::vector<std::string> FTParagraph::auditFailures() const
{
    std::vector<std::string> failures;
    if (getLineCount() == 0)
        failures.push_back("the paragraph has no composed line");

    if (proxies().empty()) {
        failures.push_back("the paragraph has no page slice");
    } else {
        // Slices must lie on consecutive pages, counted from the first one's page: if slice 0 is
        // on page 4, slice 2 has to be on page 6.
        const int32_t firstPage = proxies().front()->getPage();
        for (size_t i = 0; i < proxies().size(); ++i) {
            // The shared pointer is held for the whole round, so the reference taken from it stays
            // valid.
            const std::shared_ptr<FTParagraphProxy> made = getProxyItem(static_cast<int32_t>(i));
            const FTParagraphProxy& slice = *made;
            for (const std::string& failure : slice.auditFailures())
                failures.push_back("slice " + std::to_string(i) + ": " + failure);
            if (slice.getPage() != firstPage + static_cast<int32_t>(i))
                failures.push_back("slice " + std::to_string(i) + " lies on page " + std::to_string(slice.getPage())
                                   + ", not on page " + std::to_string(firstPage + static_cast<int32_t>(i)));
        }
        const int32_t lastEnd = getProxyItem(getProxyItemCount() - 1)->getLineEnd();
        if (lastEnd != getLineCount() - 1)
            failures.push_back("the last slice ends at line " + std::to_string(lastEnd)
                               + ", not at the paragraph's last line " + std::to_string(getLineCount() - 1));
    }

    // End positions are inclusive too, so an item ending at 7 must be followed by one starting at
    // 8. The loop begins at 1 because the first item has none before it.
    for (size_t i = 1; i < items.size(); ++i) {
        const FTObject& before = *items[i - 1];
        const FTObject& item = *items[i];
        if (item.getStartPosition() != before.getEndPosition() + 1)
            failures.push_back("item " + std::to_string(i) + " starts at " + std::to_string(item.getStartPosition())
                               + ", not right after item " + std::to_string(i - 1) + " (ending at "
                               + std::to_string(before.getEndPosition()) + ")");
    }

    // An empty run that nobody keeps, behind a run and not in front of one,
    // is a leftover that normalisation should have removed.
    for (size_t i = 1; i < items.size(); ++i) {
        const FTStyleRun* run = asRun(items[i].get());
        if (!run || run->getLength() != 0 || run->isSaved() || !isRun(items[i - 1].get()))
            continue;
        // An empty run between two runs is passed over; one followed by a tab, a picture or
        // nothing is reported.
        if (i + 1 < items.size() && isRun(items[i + 1].get()))
            continue;
        failures.push_back("item " + std::to_string(i) + " is a needless empty run");
    }
    return failures;
}

// The checks run in every build, but the failures are only printed where NDEBUG is not defined.
void FTParagraph::audit()
{
    const std::vector<std::string> failures = auditFailures();
#ifndef NDEBUG
    for (const std::string& failure : failures)
        qWarning("paragraph %d: %s", absoluteIndex, failure.c_str());
#else
    (void)failures;
#endif
}

std::string FTParagraph::dump() const
{
    std::vector<std::string> out;
    header(out, absoluteIndex);
    for (const auto& item : items)
        item->dump(out);
    out.push_back("");
    return joinLines(out);
}

std::string FTParagraph::dumpLines() const
{
    std::vector<std::string> out;
    header(out, absoluteIndex);
    // The lines have to be composed before lines() is read below; dump() needs no such step, since
    // it reads only the items.
    ensureLines();
    const std::string rule(16, '-');
    for (size_t i = 0; i < lines().size(); ++i) {
        out.push_back(rule);
        out.push_back("Line index: " + std::to_string(i));
        out.push_back(rule);
        out.push_back("");
        lines()[i]->dumpRuns(out);
    }
    out.push_back("");
    return joinLines(out);
}
