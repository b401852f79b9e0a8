#include "textengine/document/FtcRtfReader.h"
#include "textengine/document/FTLoadWatch.h"

#include "platform/system/Errors.h"
#include "rtf/RTFCharacterStyle.h"
#include "rtf/RTFParagraphStyle.h"
#include "rtf/RTFUtilities.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTPicture.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/core/FTGeometryLimits.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace {

// Alignment of the reader (0 left, 1 centre, 2 right, 4 not set) as the
// engine numbers it (1 left, 2 centre, 3 right).
int32_t engineAlignment(RTFUtilities::RTFAlignment alignment)
{
    switch (alignment) {
    case RTFUtilities::RTFAlignment::Center: return 2;
    case RTFUtilities::RTFAlignment::Right: return 3;
    default: return 1;
    }
}

double inches(double twips) { return RTFUtilities::TWIPSToInches(static_cast<int32_t>(twips)); }

} // namespace

FtcRtfReader::FtcRtfReader(const std::shared_ptr<FTDocument>& document, bool useDocumentAttributes,
                           bool applyStyles)
    : RTFReader(applyStyles), doc(document), useDocumentAttributes(useDocumentAttributes)
{
    if (!doc)
        throw NilObjectException("no document to read RTF into");
    currentParagraph = caret().getCurrentParagraph();
    if (useDocumentAttributes && currentParagraph)
        unverified.push_back(currentParagraph);
}

FTInsertionPoint& FtcRtfReader::caret() const
{
    const std::shared_ptr<FTInsertionPoint> point = doc->getInsertionPoint();
    if (!point)
        throw NilObjectException("the document has no caret");
    return *point;
}

FtcRtfReader::~FtcRtfReader() = default;

FormattedText& FtcRtfReader::control() const
{
    FormattedText* view = doc->getParentControl();
    if (!view)
        throw NilObjectException("the document has no text view");
    return *view;
}

// --- events -------------------------------------------------------------------

void FtcRtfReader::TextSegment(const Text& text) { addString(text); }

void FtcRtfReader::EscapedCharacter(const Text& text) { addString(text); }

void FtcRtfReader::NonbreakingSpace() { addString(U" "); }

void FtcRtfReader::NonbreakingHyphen() { addString(U"-"); }

void FtcRtfReader::NewParagraph() { createNewParagraph(false); }

bool FtcRtfReader::WantsPicture(int32_t width, int32_t height)
{
    // The original, and display and resized copies no larger than it: a
    // picture beyond what is left of the read's budget, or larger than the
    // item makes pictures, is held undecoded.
    if (!FTPicture::pixelSizeUsable(width, height))
        return false;
    return FTPicture::takeLoadPixels(3 * int64_t(width) * int64_t(height));
}

void FtcRtfReader::PictureRead(int32_t sourceWidth, int32_t sourceHeight, bool damaged)
{
    pictureNote = FTPicture::ReadNote{};
    if (!PictureLimits::kept(sourceWidth, sourceHeight)) {
        pictureNote.reducedFromWidth = sourceWidth;
        pictureNote.reducedFromHeight = sourceHeight;
    }
    pictureNote.damaged = damaged;
}

void FtcRtfReader::AddPicture(const Picture& picture)
{
    auto item = std::make_shared<FTPicture>(&control(), picture, true, false);
    item->setReadNote(std::exchange(pictureNote, FTPicture::ReadNote{}));
    item->FTObject::copyStyleData(getCurrentStyle());
    items.push_back(item);
    noteContentState();
}

void FtcRtfReader::AddPictureGroup(std::string group, int32_t width, int32_t height, bool readable)
{
    auto held = std::make_shared<FTPicture::Held>();
    held->form = FTPicture::Held::Form::Rtf;
    held->data = std::move(group);
    held->width = width;
    held->height = height;
    held->readable = readable;
    auto item = std::make_shared<FTPicture>(&control(), std::shared_ptr<const FTPicture::Held>(std::move(held)), true);
    item->setReadNote(std::exchange(pictureNote, FTPicture::ReadNote{}));
    item->FTObject::copyStyleData(getCurrentStyle());
    items.push_back(item);
    noteContentState();
}

void FtcRtfReader::EndOfGroup()
{
    // An empty paragraph's look lives only in its group (the writer puts a
    // paragraph in one): a last paragraph without a mark would lose it.
    if (items.empty() && currentParagraph && currentParagraph->getLength() == 0)
        noteContentState();
}

void FtcRtfReader::EndOfParsing(const RTFDocumentAttributes& attributes)
{
    // A last paragraph that stayed empty still takes the look its group gave.
    const bool emptyLast = items.empty() && contentParagraphState && currentParagraph
                           && currentParagraph->getLength() == 0;
    if (!items.empty() || emptyLast)
        createNewParagraph(true);
    items.clear();
    if (useDocumentAttributes) {
        // The page and margins pass the same check as a script file's.
        FTUtilities::DocumentMargins page{RTFUtilities::TWIPSToInches(attributes.pageWidth),
                                          RTFUtilities::TWIPSToInches(attributes.pageHeight)};
        FTUtilities::DisplayMargins m;
        m.leftMargin = RTFUtilities::TWIPSToInches(attributes.leftMargin);
        m.rightMargin = RTFUtilities::TWIPSToInches(attributes.rightMargin);
        m.topMargin = RTFUtilities::TWIPSToInches(attributes.topMargin);
        m.bottomMargin = RTFUtilities::TWIPSToInches(attributes.bottomMargin);
        FTGeometryLimits::boundPage(page, m);
        doc->setLeftMargin(m.leftMargin);
        doc->setRightMargin(m.rightMargin);
        doc->setTopMargin(m.topMargin);
        doc->setBottomMargin(m.bottomMargin);
        doc->setPageSize(page.pageWidth, page.pageHeight);
        // Only now is the text width known that the indents must leave room in.
        for (const auto& paragraph : unverified)
            paragraph->verifyAttibutes();
        unverified.clear();
    }
    addNamedStyles();
    control().update(true, true);
}

// --- building ---------------------------------------------------------------

void FtcRtfReader::addString(const Text& rtfText)
{
    // A run never holds a line end (a paragraph mark is one of its own): a CR
    // or LF that reaches here as text is dropped, as appending drops it.
    Text text = rtfText;
    std::erase_if(text, [](char32_t c) { return c == U'\r' || c == U'\n'; });
    if (text.empty() && !rtfText.empty())
        return;
    auto run = std::make_shared<FTStyleRun>(&control(), text, true, -1);
    RTFStyleAttributes attributes = getCurrentStyle();
    // A link keeps no character the script file cannot hold: one made only
    // of control characters is no link, as it reads back from the file.
    std::erase_if(attributes.hyperlink, [](char32_t c) { return c < 0x20 || c == 0xFFFE || c == 0xFFFF; });
    // Asian text shows the bold, italic and size given for it, where given.
    attributes.bold = attributes.shownBold();
    attributes.italic = attributes.shownItalic();
    attributes.fontSize = attributes.shownFontSize();
    if (attributes.characterStyle != 0 && !useDocumentAttributes)
        attributes.characterStyle = characterStyleId(attributes.characterStyle);
    if (!attributes.hyperlink.empty()) {
        // The underline and colour of a link's field result are the link's
        // look, which the engine draws for every link itself.
        attributes.underline = false;
        attributes.useForegroundColor = false;
    }
    run->copyStyleData(attributes);
    if (text.find(U'\t') == Text::npos) {
        items.push_back(run);
    } else {
        // A tab becomes an item of its own with the look of its text; the
        // empty pieces beside it hold nothing and are left out.
        for (auto& piece : run->splitOnTabs()) {
            if (FTItemKind::isTab(piece.get()))
                piece->FTObject::copyStyleData(attributes);
            else if (piece->getLength() == 0)
                continue;
            items.push_back(std::move(piece));
        }
    }
    noteContentState();
}

void FtcRtfReader::noteContentState()
{
    contentParagraphState = getCurrentParagraphAttributes();
    contentStyleState = getCurrentStyle();
}

void FtcRtfReader::createNewParagraph(bool last)
{
    if (!currentParagraph)
        throw NilObjectException("the caret has no paragraph to read RTF into");
    const int32_t oldLength = currentParagraph->getLength();
    const int32_t oldOffset = std::clamp(caret().getOffset().offset, 0, oldLength);

    currentParagraph->updatePositions(true);
    currentParagraph->insertObjects(oldOffset, items);
    items.clear();
    // Only what went in counts: pictures the view does not allow stay out.
    const int32_t added = currentParagraph->getLength() - oldLength;
    if (added > 0)
        inserted = true;
    // A whole-text load has the paragraph whole here (its tail, if any,
    // is split off below).
    if (useDocumentAttributes)
        FTLoadWatch::paragraphRead(*doc, *currentParagraph);
    const int32_t newOffset = oldOffset + added;
    caret().setInsertionPoint(currentParagraph, newOffset, false, newOffset == 0);

    // The first paragraph takes the RTF's formatting only when the insertion
    // began at its start or it was empty, and an insertion that puts nothing
    // in at all (a picture the view leaves out) leaves it as it was.
    const bool nothingInserted = last && firstParagraph && added == 0 && !useDocumentAttributes;
    const bool format = (!firstParagraph || oldLength == 0 || oldOffset == 0) && !nothingInserted;
    firstParagraph = false;
    if (format) {
        // A last paragraph without a mark of its own keeps the formatting it
        // had while its content was read, not what is left after its group.
        if (last && contentParagraphState)
            updateParagraphAttributes(*contentParagraphState, *contentStyleState);
        else
            updateParagraphAttributes(getCurrentParagraphAttributes(), getCurrentStyle());
    }
    contentParagraphState.reset();
    contentStyleState.reset();

    if (!last) {
        currentParagraph = doc->insertNewParagraph(currentParagraph, newOffset);
        // The split copies the paragraph's attributes, but a page break
        // belongs only to the paragraph that had it: a tail without RTF
        // content of its own must not start yet another page.
        currentParagraph->setPageBreak(false);
        // A link ends with its field: the empty run the split carries over
        // from a paragraph that ends in a link is no link of its own.
        for (int32_t i = 0; i < currentParagraph->getItemCount(); ++i) {
            const std::shared_ptr<FTObject> item = currentParagraph->getItem(i);
            if (item->getLength() == 0 && !item->hyperLink().empty())
                item->removeHyperlinks();
        }
        inserted = true;
        if (useDocumentAttributes)
            unverified.push_back(currentParagraph);
    }
}

void FtcRtfReader::updateParagraphAttributes(const RTFParagraphAttributes& record, const RTFStyleAttributes& style)
{
    FTParagraph& p = *currentParagraph;
    p.setBeforeSpace(inches(record.beforeSpace));
    p.setAfterSpace(inches(record.afterspace));
    p.setLineSpacing(record.lineSpacing / 240.0);
    p.setFirstIndent(inches(record.firstIndent));
    p.setLeftMargin(inches(record.leftMargin));
    p.setRightMargin(inches(record.rightMargin));
    if (record.useBackgroundColor)
        p.setBackgroundColor(record.backgroundColor);
    else
        p.setBackgroundColor();
    p.setAlignment(engineAlignment(record.alignment));
    p.setPageBreak(record.pageBreak);
    std::vector<std::pair<int32_t, double>> stops;
    stops.reserve(std::min(record.tabStops.size(), FTParagraph::maximumTabStops));
    for (int32_t stop : record.tabStops)
        stops.emplace_back(1, RTFUtilities::TWIPSToInches(stop));
    p.setTabStops(std::move(stops));
    // A whole load checks the indents once its page geometry is in place.
    if (!useDocumentAttributes)
        p.verifyAttibutes();
    p.reset();
    updateStyleAttributes(style);
}

void FtcRtfReader::updateStyleAttributes(const RTFStyleAttributes& style)
{
    if (currentParagraph->getLength() != 0)
        return;
    const RTFCharacterStyle rtfStyle(style);
    const FTCharacterStyle engineStyle(&control(), rtfStyle);
    currentParagraph->updateWithStyle(&engineStyle);
    if (style.scriptLevel == 0)
        return;
    // The RTF gives a super- or subscript's full size; the typing run shows
    // it reduced, as a run of text in that look would.
    for (int32_t i = 0; i < currentParagraph->getItemCount(); ++i) {
        if (auto* run = dynamic_cast<FTStyleRun*>(currentParagraph->getItem(i).get())) {
            run->scriptLevel = 0;
            run->changeStyle(style.scriptLevel > 0 ? 5 : 6, true);
        }
    }
}

// --- named styles -------------------------------------------------------------

int32_t FtcRtfReader::characterStyleId(int32_t number)
{
    if (number == 0)
        return 0;
    if (auto known = characterStyleIds.find(number); known != characterStyleIds.end())
        return known->second;
    int32_t id = 0;   // a style the stylesheet does not hold names nothing
    for (const auto& style : getCharacterStyles()) {
        if (style->getStyleNumber() != number)
            continue;
        if (auto existing = doc->getCharacterStyle(style->getStyleName())) {
            id = existing->getId();
        } else {
            id = number;
            // The number belongs to another style of the document: the new
            // style gets an id of its own.
            while (doc->getCharacterStyle(id))
                id = FTUtilities::getNewID();
        }
        break;
    }
    characterStyleIds[number] = id;
    return id;
}

void FtcRtfReader::addNamedStyles()
{
    FormattedText* view = &control();
    // Paragraph styles are known by name. A load replaces a style of the same
    // name, which keeps its id, so the paragraphs that follow it follow the
    // new one; a paste keeps the document's style. A new style never takes
    // the id of another one, the default paragraph style's included: the
    // paragraphs following that one would change their look.
    std::unordered_set<int32_t> takenIds{doc->getDefaultParagraphStyle()->getId()};
    for (const auto& existing : doc->getParagraphStyles())
        takenIds.insert(existing->getId());
    for (const auto& style : getParagraphStyles()) {
        const bool known = doc->hasParagraphStyle(style->getStyleName());
        if (known && !useDocumentAttributes)
            continue;
        auto added = std::make_shared<FTParagraphStyle>(view, *style);
        if (known) {
            added->setId(doc->getParagraphStyle(style->getStyleName())->getId());
        } else if (takenIds.count(added->getId()) != 0) {
            added->setId(FTUtilities::getNewID());
        }
        takenIds.insert(added->getId());
        doc->addParagraphStyle(added);
    }
    // Character styles are keyed by id, which the runs name. A load takes the
    // RTF's numbers as they are; a paste adds only styles the document does
    // not know by name, under the ids its runs were given.
    // Id 0 means no style to the runs: a style numbered 0 is kept under an
    // id of its own.
    auto ownId = [this] {
        int32_t id = FTUtilities::getNewID();
        while (id == 0 || doc->getCharacterStyle(id))
            id = FTUtilities::getNewID();
        return id;
    };
    for (const auto& style : getCharacterStyles()) {
        auto added = std::make_shared<FTCharacterStyle>(view, *style);
        if (useDocumentAttributes) {
            if (added->getId() == 0)
                added->setId(ownId());
            doc->addCharacterStyle(added);
            continue;
        }
        if (doc->hasCharacterStyle(style->getStyleName()))
            continue;
        const int32_t id = characterStyleId(style->getStyleNumber());
        added->setId(id != 0 ? id : ownId());
        doc->addCharacterStyle(added);
    }
}
