// Paragraph: its description to the RTF writer. The paragraph opens a
// paragraph context, sets its attributes and own tab stops on it, and lets
// each item write its group; control words, twips and tables are the
// writer's business.

#include "textengine/paragraph/FTParagraph.h"

#include "platform/system/Errors.h"
#include "rtf/RTFWriter.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTTabStop.h"
#include "textengine/view/FormattedText.h"

#include <cmath>
#include <span>

using namespace FTItemKind;

namespace {

// The typing style of an empty paragraph: its first style run (normally its
// only item); none when it holds no run at all.
const FTStyleRun* typingRun(std::span<const std::shared_ptr<FTObject>> items)
{
    for (const auto& item : items)
        if (const FTStyleRun* run = asRun(item.get()))
            return run;
    return nullptr;
}

} // namespace

void FTParagraph::getRTF(RTFWriter& writer)
{
    writer.newParagraph();
    if (pa->pageBreak)
        writer.setPageBreak();
    if (pa->paragraphStyle > 0) {
        FormattedText* view = &requireParentControl();
        const std::shared_ptr<FTDocument> document = view->getDoc();
        if (const auto style = document ? document->getParagraphStyle(pa->paragraphStyle) : nullptr)
            writer.setParagraphStyle(style->getStyleName());
    }
    switch (pa->alignment) {
    case 1:
        writer.setAlignment(RTFUtilities::RTFAlignment::Left);
        break;
    case 2:
        writer.setAlignment(RTFUtilities::RTFAlignment::Center);
        break;
    case 3:
        writer.setAlignment(RTFUtilities::RTFAlignment::Right);
        break;
    default:
        break;
    }
    writer.setBeforeSpace(pa->beforeSpace);
    writer.setAfterSpace(pa->afterSpace);
    writer.setLineSpacing(pa->lineSpacing);
    writer.setLeftMargin(pa->leftMargin);
    writer.setRightMargin(pa->rightMargin);
    writer.setFirstIndent(pa->firstIndent);
    writer.setParagraphBackgroundColor(pa->backgroundColor);
    // The paragraph's own stops only; the document's default stops merged in
    // behind them would freeze into every pasted paragraph as own stops.
    for (const auto& stop : ownTabStops())
        if (!stop->isDefault)
            writer.addTabStop(stop->getTabStop());

    if (getLength() == 0) {
        if (const FTStyleRun* run = typingRun(items)) {
            // A super- or subscript is written at its full size, which the
            // reader reduces again: the reduced size would shrink it at
            // every round trip.
            const double original = run->getOriginalFontSize();
            const int32_t size = run->scriptLevel != 0 && original > 0 ? static_cast<int32_t>(std::lround(original))
                                                                       : run->fontSize();
            writer.setFont(run->font());
            writer.setFontSize(size);
            if (run->bold)
                writer.setBold();
            if (run->italic)
                writer.setItalic();
            if (run->strikeThrough)
                writer.setStrikeThrough();
            if (run->underline)
                writer.setUnderline();
            if (run->scriptLevel < 0)
                writer.setSubscript(size);
            else if (run->scriptLevel > 0)
                writer.setSuperscript(size);
        }
    }
    // Runs the spelling marks split are one group, as in the script file.
    forEachItemAsWritten([&writer](FTObject& item) { item.getRTF(writer); });
}
