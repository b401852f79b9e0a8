// Laid-out line: plain-text dumps for developers.

#include "textengine/paragraph/FTLine.h"

#include "platform/text/NumberText.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/view/FormattedText.h"

using namespace FTItemKind;

// Joins the pieces in stored order, which on a reordered line need not be the order they are drawn
// in.
std::string FTLine::dump() const
{
    Pieces& items = pieces();
    FormattedText* view = getParentControl();
    // A line without a view can still be dumped; its tabs are then measured at scale 1.
    const double scale = view ? view->getDisplayScale() : 1.0;
    std::string out;
    for (const auto& item : items) {
        // Measured at offset 0, not at the tab's distance from the line's start as in drawing, so
        // the two widths may differ.
        if (isTab(item.get()))
            out += "<tab-" + NumberText::formatReal(item->getWidth(scale, 0)) + ">";
        else if (isPicture(item.get()))
            out += "<picture>";
        else
            out += TextUtil::toUtf8(item->getText(false));
    }
    return out;
}

// Appends to the caller's list without clearing it, so several lines can be gathered in one.
void FTLine::dumpRuns(std::vector<std::string>& lines) const
{
    Pieces& items = pieces();
    lines.push_back("Paragraph offset: " + std::to_string(paragraphOffset));
    lines.push_back("");
    for (const auto& item : items)
        item->dump(lines);
}
