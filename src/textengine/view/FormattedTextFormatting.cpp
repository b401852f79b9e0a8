// Text view: the character and paragraph formatting commands. A character
// command acts on the selection, else on the word around the caret, else on
// the typing style; each change of the document is one named undo step.

#include "textengine/view/FormattedText.h"

#include "textengine/core/FTUtilities.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTPicture.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/undo/FTCUndoParagraph.h"

#include <cmath>
#include <functional>

namespace {

using ViewRangeChange = std::function<void(FTDocument&, const FTInsertionOffset&, const FTInsertionOffset&)>;
using ViewBindingChange = std::function<void(FTCharacterStyle&)>;

// The selection, else the word around the caret (not selected).
bool characterRange(const std::shared_ptr<FTDocument>& doc, FTInsertionOffset& start, FTInsertionOffset& end)
{
    // A selection wins over the word at the caret. Without one, the result of the word search
    // tells the caller whether start and end were filled in and may be used.
    if (doc->isSelected()) {
        doc->getSelectionRange(start, end);
        return true;
    }
    return doc->findWordBoundaryAtInsertion(start, end);
}

// One range change recorded as a content step with the XML of the range's
// paragraphs before and after it: the range's own XML would not give back
// the runs at its ends that the change merged or left empty.
void changeRecorded(FormattedText& view, const Text& name, const FTInsertionOffset& start,
                    const FTInsertionOffset& end, const ViewRangeChange& change)
{
    const auto doc = view.getDoc();
    // This has to be read before the change runs, as it is the state Undo returns to. Whole
    // paragraphs are taken: a range from the middle of paragraph 2 to the middle of paragraph 4
    // stores 2, 3 and 4 completely.
    const std::string before = doc->getParagraphsXML(start.paragraph, end.paragraph);
    change(*doc, start, end);
    // The same paragraph indices are read again, so a change passed in here must not add or remove
    // paragraphs; otherwise the two texts would cover different parts of the document.
    const std::string after = doc->getParagraphsXML(start.paragraph, end.paragraph);
    // The undo manager is optional. Without one the change still stands, it is just not recorded.
    if (FTCUndoManager* undo = view.getUndoManager())
        undo->saveContent(name, start, end, before, after);
}

// The shape every character command shares. Without a binding step the
// command changes nothing when there is no range (the case changes).
void formatCharacters(FormattedText& view, const Text& name, const ViewRangeChange& change,
                      const ViewBindingChange& bind)
{
    const auto doc = view.getDoc();
    // This test protects the commands that call straight in. The toggling commands repeat it
    // themselves, since they query the selection before they get here.
    if (view.ReadOnly || !doc)
        return;
    // Placeholders tied to the document, which characterRange overwrites. They are used only when
    // it returns true.
    FTInsertionOffset start = FTInsertionOffset::unset(doc);
    FTInsertionOffset end = FTInsertionOffset::unset(doc);
    if (characterRange(doc, start, end)) {
        changeRecorded(view, name, start, end, change);
    } else if (bind) {
        // With no range, the style for typing is looked up and changed directly. No undo step is
        // made on this path, since no text of the document changes. The run is filled in by the
        // same call but is not needed here.
        std::shared_ptr<FTCharacterStyle> style;
        std::shared_ptr<FTStyleRun> run;
        view.findInsertionReferences(style, run);
        if (style)
            bind(*style);
    }
    // Notification and update follow on each path past the first test, including the one where
    // neither a range nor a binding step was available.
    view.callTextChanged();
    view.update(true, true);
}

// The hyperlink around the caret, whatever is selected.
void formatHyperLink(FormattedText& view, const Text& name, const ViewRangeChange& change)
{
    const auto doc = view.getDoc();
    if (view.ReadOnly || !doc)
        return;
    FTInsertionOffset start = FTInsertionOffset::unset(doc);
    FTInsertionOffset end = FTInsertionOffset::unset(doc);
    // The search starts from the caret and ignores a selection. Only when a link is found is a
    // step recorded and the change announced; the view is updated either way.
    if (doc->findHyperLinkBoundaryAtOffset(doc->getInsertionOffset(), start, end)) {
        changeRecorded(view, name, start, end, change);
        view.callTextChanged();
    }
    view.update(true, true);
}

// An empty function, which formatCharacters tests as false, so the typing style is not even looked
// up. LookUpOnly differs in that it is callable: the lookup runs, then nothing is set.
const ViewBindingChange NoBinding;
// The binding comes into being, nothing is set on it.
const ViewBindingChange LookUpOnly = [](FTCharacterStyle&) {};

} // namespace

// --- character commands -------------------------------------------------------------------

void FormattedText::changeBackgroundColor()
{
    // No colour is passed on either path, in contrast to the overload below. Both overloads record
    // their step under the same name.
    formatCharacters(*this, U"Background Color",
                     [](FTDocument& d, const auto& s, const auto& e) { d.changeBackgroundColor(s, e); },
                     [](FTCharacterStyle& b) { b.setBackgroundColor(); });
}

void FormattedText::changeBackgroundColor(Color colour)
{
    formatCharacters(*this, U"Background Color",
                     [colour](FTDocument& d, const auto& s, const auto& e) { d.changeBackgroundColor(s, e, colour); },
                     [colour](FTCharacterStyle& b) { b.setBackgroundColor(colour); });
}

void FormattedText::changeBoldStyle()
{
    // Needed ahead of the shared test in formatCharacters, because selectionBold is asked first
    // and the command must not go further without a document.
    if (ReadOnly || !m_doc)
        return;
    // The new state is worked out once and applied to the whole range, so runs are not flipped one
    // by one. If selectionBold returns false, the entire range becomes bold. The typing style
    // ignores this value and flips its own state.
    const bool on = !selectionBold(false);
    formatCharacters(*this, U"Bold", [on](FTDocument& d, const auto& s, const auto& e) { d.changeBoldStyle(s, e, on); },
                     [](FTCharacterStyle& b) { b.setBold(!b.getBold()); });
}

void FormattedText::changeCharacterStyle(int32_t id)
{
    // The id goes to the document for a range, or to the typing style when there is none; both
    // take the same number.
    formatCharacters(*this, U"Character Style",
                     [id](FTDocument& d, const auto& s, const auto& e) { d.changeCharacterStyle(s, e, id); },
                     [id](FTCharacterStyle& b) { b.setId(id); });
}

void FormattedText::changeFont(const Text& name)
{
    // The name is captured by value, so each lambda owns its copy for as long as the std::function
    // built from it exists.
    formatCharacters(*this, U"Font", [name](FTDocument& d, const auto& s, const auto& e) { d.changeFont(name, s, e); },
                     [name](FTCharacterStyle& b) { b.setFontName(name); });
}

void FormattedText::changeHyperLink(const Text& url, bool inNewWindow)
{
    if (ReadOnly || !m_doc)
        return;
    FTInsertionOffset start = FTInsertionOffset::unset(m_doc);
    FTInsertionOffset end = FTInsertionOffset::unset(m_doc);
    // Starts as true because a selection always supplies a range here. Only the caret case can
    // fail, when no link surrounds it. This is why the command does not use formatHyperLink, which
    // would ignore the selection.
    bool found = true;
    if (m_doc->isSelected())
        m_doc->getSelectionRange(start, end);
    else
        found = m_doc->findHyperLinkBoundaryAtOffset(m_doc->getInsertionOffset(), start, end);
    if (found) {
        // Capturing by reference works because changeRecorded calls the lambda before it returns
        // and does not keep it.
        changeRecorded(*this, U"hyperlink", start, end, [&](FTDocument& d, const auto& s, const auto& e) {
            d.ChangeHyperLink(s, e, url, inNewWindow);
        });
        raiseTextChanged();
    }
    update(true, true);
}

void FormattedText::changeHyperLinkColor(Color normal, Color rollover, Color visited, Color disabled,
                                         bool underlineNormal, bool underlineRollover, bool underlineVisited,
                                         bool underlineDisabled)
{
    // The colours and underline flags are captured by reference and used within this call. The
    // link at the caret is the target even when other text is selected.
    formatHyperLink(*this, U"hyperlinkcolor", [&](FTDocument& d, const auto& s, const auto& e) {
        d.ChangeHyperLinkColor(s, e, normal, rollover, visited, disabled, underlineNormal, underlineRollover,
                               underlineVisited, underlineDisabled);
    });
}

void FormattedText::changeItalicStyle()
{
    if (ReadOnly || !m_doc)
        return;
    // As with bold, one target state serves the whole range: a true answer from selectionItalic
    // turns italic off throughout.
    const bool on = !selectionItalic(false);
    formatCharacters(*this, U"Italic",
                     [on](FTDocument& d, const auto& s, const auto& e) { d.changeItalicStyle(s, e, on); },
                     [](FTCharacterStyle& b) { b.setItalic(!b.getItalic()); });
}

void FormattedText::changeMark()
{
    formatCharacters(*this, U"Mark", [](FTDocument& d, const auto& s, const auto& e) { d.changeMark(s, e); },
                     [](FTCharacterStyle& b) { b.setMarkColor(); });
}

void FormattedText::changeMark(Color colour)
{
    formatCharacters(*this, U"Mark",
                     [colour](FTDocument& d, const auto& s, const auto& e) { d.changeMark(s, e, colour); },
                     [colour](FTCharacterStyle& b) { b.setMarkColor(colour); });
}

void FormattedText::ChangeOpacity(double value)
{
    // With neither a selection nor a word at the caret, the value is not stored: LookUpOnly brings
    // up the typing style but sets no opacity on it.
    formatCharacters(*this, U"opacity",
                     [value](FTDocument& d, const auto& s, const auto& e) { d.changeOpacity(value, s, e); },
                     LookUpOnly);
}

void FormattedText::changePlainStyle()
{
    // Recorded as a single step, so one Undo brings back the styles that the range had in its
    // paragraphs' XML before the command.
    formatCharacters(*this, U"Plain",
                     [](FTDocument& d, const auto& s, const auto& e) { d.changePlainStyle(s, e, false); },
                     [](FTCharacterStyle& b) { b.setPlain(); });
}

void FormattedText::ChangeShadow(bool hasShadow, Color colour, double offset, double blur, double opacity,
                                 double angle)
{
    formatCharacters(*this, U"Shadow",
                     [=](FTDocument& d, const auto& s, const auto& e) {
                         // The range comes last here, after the shadow values, whereas the colour
                         // and toggle calls take it first. As with opacity, the typing style
                         // receives none of these values.
                         d.ChangeShadow(hasShadow, colour, offset, blur, opacity, angle, s, e);
                     },
                     LookUpOnly);
}

void FormattedText::changeSize(int32_t points)
{
    // Sets one size for the range or the typing style, unlike makeFontBigger and makeFontSmaller,
    // which pass no size and leave the amount to the document or style. The three share the step
    // name Size.
    formatCharacters(*this, U"Size",
                     [points](FTDocument& d, const auto& s, const auto& e) { d.changeSize(points, s, e); },
                     [points](FTCharacterStyle& b) { b.setFontSize(points); });
}

void FormattedText::changeStrikeThrough()
{
    if (ReadOnly || !m_doc)
        return;
    // Decided before formatCharacters runs, since the change itself alters what
    // selectionStrikethrough would answer.
    const bool on = !selectionStrikethrough(false);
    formatCharacters(*this, U"Strikethrough",
                     [on](FTDocument& d, const auto& s, const auto& e) { d.changeStrikeThrough(s, e, on); },
                     [](FTCharacterStyle& b) { b.setStrikeThrough(!b.getStrikeThrough()); });
}

void FormattedText::changeSubscript()
{
    if (ReadOnly || !m_doc)
        return;
    const bool on = !selectionSubscript(false);
    formatCharacters(*this, U"Subscript",
                     [on](FTDocument& d, const auto& s, const auto& e) { d.changeSubscript(s, e, on); },
                     [](FTCharacterStyle& b) {
                         // The typing style holds one script level rather than two flags, so the
                         // new level is derived from the current one. The second argument is true
                         // for subscript and false for superscript.
                         b.setScriptLevel(FTUtilities::flipScriptLevel(b.getScriptLevel(), true));
                     });
}

void FormattedText::changeSuperscript()
{
    if (ReadOnly || !m_doc)
        return;
    // Asked separately from subscript: the answer concerns superscript alone, and the document
    // call receives the wanted state for the range.
    const bool on = !selectionSuperscript(false);
    formatCharacters(*this, U"Superscript",
                     [on](FTDocument& d, const auto& s, const auto& e) { d.changeSuperscript(s, e, on); },
                     [](FTCharacterStyle& b) {
                         b.setScriptLevel(FTUtilities::flipScriptLevel(b.getScriptLevel(), false));
                     });
}

void FormattedText::changeTextColor(Color colour)
{
    formatCharacters(*this, U"Text Color",
                     [colour](FTDocument& d, const auto& s, const auto& e) { d.changeTextColor(s, e, colour); },
                     [colour](FTCharacterStyle& b) { b.setTextColor(colour); });
}

void FormattedText::changeToLowerCase()
{
    // Case changes rewrite existing characters and leave nothing to remember for typing, hence
    // NoBinding. With no range the text stays as it is.
    formatCharacters(*this, U"Lower Case",
                     [](FTDocument& d, const auto& s, const auto& e) { d.changeToLowerCase(s, e); }, NoBinding);
}

void FormattedText::changeToTitleCase()
{
    formatCharacters(*this, U"Title Case",
                     [](FTDocument& d, const auto& s, const auto& e) { d.changeToTitleCase(s, e); }, NoBinding);
}

void FormattedText::changeToUpperCase()
{
    formatCharacters(*this, U"Upper Case",
                     [](FTDocument& d, const auto& s, const auto& e) { d.changeToUpperCase(s, e); }, NoBinding);
}

void FormattedText::changeUnderlineStyle()
{
    if (ReadOnly || !m_doc)
        return;
    // The range receives this fixed state, while the lambda for the typing style reads and inverts
    // that style's own underline.
    const bool on = !selectionUnderline(false);
    formatCharacters(*this, U"Underline",
                     [on](FTDocument& d, const auto& s, const auto& e) { d.changeUnderlineStyle(s, e, on); },
                     [](FTCharacterStyle& b) { b.setUnderline(!b.getUnderline()); });
}

void FormattedText::makeFontBigger()
{
    formatCharacters(*this, U"Size", [](FTDocument& d, const auto& s, const auto& e) { d.makeFontBigger(s, e); },
                     [](FTCharacterStyle& b) { b.makeFontBigger(); });
}

void FormattedText::makeFontSmaller()
{
    formatCharacters(*this, U"Size", [](FTDocument& d, const auto& s, const auto& e) { d.makeFontSmaller(s, e); },
                     [](FTCharacterStyle& b) { b.makeFontSmaller(); });
}

void FormattedText::removeHyperLink()
{
    // Acts on the link at the caret only. If there is none, no step is recorded and the text
    // change is not raised.
    formatHyperLink(*this, U"hyperlink",
                    [](FTDocument& d, const auto& s, const auto& e) { d.removeHyperLink(s, e); });
}

// --- paragraph commands -------------------------------------------------------------------

namespace {

// One paragraph step around the change of the selection's paragraphs (or the caret's).
void formatParagraphs(FormattedText& view, const Text& name, const std::function<void(FTDocument&)>& change,
                      bool full = false)
{
    const auto doc = view.getDoc();
    if (view.ReadOnly || !doc)
        return;
    // Fetched once and used for both halves of the step, so the original and the new paragraphs
    // are either both saved or both skipped.
    FTCUndoManager* undo = view.getUndoManager();
    // The order matters: the original state has to be saved before the change and the new one
    // after it. A change placed outside this pair would be missing from the step.
    if (undo)
        undo->saveOriginalParagraph(name);
    change(*doc);
    if (undo)
        undo->saveNewParagraph();
    view.callTextChanged();
    // The full update is asked for by setParagraphStyle; the other paragraph commands keep the
    // default and use the ordinary update.
    if (full)
        view.updateFull();
    else
        view.update(true, true);
}

} // namespace

void FormattedText::changeLeftAlignment()
{
    // Alignment is passed as a number: 1 for left here, then 2 for center and 3 for right in the
    // next two commands.
    formatParagraphs(*this, U"Left Alignment", [](FTDocument& d) { d.setParagraphAlignment(1); });
}

void FormattedText::changeCenterAlignment()
{
    formatParagraphs(*this, U"Center Alignment", [](FTDocument& d) { d.setParagraphAlignment(2); });
}

void FormattedText::changeRightAlignment()
{
    formatParagraphs(*this, U"Right Alignment", [](FTDocument& d) { d.setParagraphAlignment(3); });
}

void FormattedText::changeLineSpacing(double spacing)
{
    formatParagraphs(*this, U"Line Spacing", [spacing](FTDocument& d) { d.setLineSpacing(spacing); });
}

void FormattedText::setParagraphStyle(int32_t id)
{
    // The final true requests updateFull instead of the ordinary update.
    formatParagraphs(*this, U"Paragraph Style", [id](FTDocument& d) { d.setParagraphStyle(id); }, true);
}

namespace {

void paragraphColourRange(FTDocument& d, FTInsertionOffset& start, FTInsertionOffset& end)
{
    // Without a selection both ends are set to the caret, giving an empty range that still names
    // the caret's paragraph.
    if (d.isSelected()) {
        d.getSelectionRange(start, end);
    } else {
        start = d.getInsertionOffset();
        end = start;
    }
}

} // namespace

void FormattedText::changeParagraphBackgroundColor()
{
    formatParagraphs(*this, U"Paragraph Color", [](FTDocument& d) {
        // Both offsets start at the caret and are replaced by the selection's ends if there is
        // one. This happens inside the lambda, so the range is read after the original paragraphs
        // have been saved.
        FTInsertionOffset start = d.getInsertionOffset();
        FTInsertionOffset end = start;
        paragraphColourRange(d, start, end);
        d.changeParagraphBackgroundColor(start, end);
    });
}

void FormattedText::changeParagraphBackgroundColor(Color colour)
{
    formatParagraphs(*this, U"Paragraph Color", [colour](FTDocument& d) {
        FTInsertionOffset start = d.getInsertionOffset();
        FTInsertionOffset end = start;
        // The same range rule as in the overload without a colour, so both commands act on the
        // same paragraphs.
        paragraphColourRange(d, start, end);
        d.changeParagraphBackgroundColor(start, end, colour);
    });
}

bool FormattedText::isValidParagraphMargins(double left, double right, double firstIndent) const
{
    if (!m_doc)
        return false;
    // The right limit for text, measured from the page's left edge. With page width 8.5, page
    // margins of 1, left and right 0.5 and first indent -0.25, room is 7, start is 1.5 and the
    // first line begins at 1.25: valid. A first indent of -2 puts it at -0.5 and fails.
    const double room = m_doc->getPageWidth() - m_doc->getRightMargin() - right;
    const double start = m_doc->getLeftMargin() + left;
    // The comparisons with room are strict, so a line with zero width is refused. A negative first
    // indent is allowed as long as the first line does not start left of the page edge.
    return start < room && start + firstIndent < room && start + firstIndent >= 0;
}

void FormattedText::changeParagraphMarigns(const std::shared_ptr<FTParagraph>& paragraph, double firstIndent,
                                           double left, double right, double before, double after)
{
    if (!m_doc || !paragraph)
        return;
    // The paragraph is found by its id, and one that is not in this document gives a negative
    // index and ends the call. The range overload then does the checking and recording for this
    // single index.
    const int32_t index = m_doc->findParagraphIndex(paragraph->getId());
    if (index < 0)
        return;
    changeParagraphMarigns(index, index, firstIndent, left, right, before, after);
}

void FormattedText::changeParagraphMarigns(int32_t firstIndex, int32_t lastIndex, double firstIndent, double left,
                                           double right, double before, double after)
{
    // Invalid margins reject the whole call before any paragraph is touched. The spaces before and
    // after are not part of this check.
    if (!m_doc || !isValidParagraphMargins(left, right, firstIndent))
        return;
    // The step covers exactly the paragraphs that change, so that Undo puts
    // them back whatever is selected.
    const int32_t first = firstIndex;
    // The last index is cut to the end of the document: with 5 paragraphs, a request up to 9 ends
    // at 4. A negative first index makes the range empty, for example -1 gives a last of -2, so
    // neither the step nor the loop uses it.
    const int32_t last = first < 0 ? first - 1 : std::min(lastIndex, m_doc->getParagraphCount() - 1);
    std::shared_ptr<FTCUndoParagraph> step;
    if (undo && first <= last) {
        // From offset 0 of the first paragraph to the full length of the last, so the step spans
        // whole paragraphs and not the caret or selection.
        const FTInsertionOffset start(m_doc, first, 0, true);
        const FTInsertionOffset end(m_doc, last, m_doc->getParagraph(last)->getLength(), false);
        // Created while the paragraphs still have their old margins. The pointer is kept because
        // setNewContent has to complete the same step after the loop.
        step = std::make_shared<FTCUndoParagraph>(*undo, U"Paragraph Margins", start, end);
        undo->appendItem(step);
    }
    for (int32_t i = first; i <= last; ++i) {
        const auto paragraph = m_doc->getParagraph(i);
        paragraph->setFirstIndent(firstIndent);
        paragraph->setLeftMargin(left);
        paragraph->setRightMargin(right);
        paragraph->setBeforeSpace(before);
        paragraph->setAfterSpace(after);
    }
    if (step)
        step->setNewContent();
    raiseTextChanged();
    update(true, true);
}

void FormattedText::changeMarginGuides(bool show)
{
    // A display setting of the view: the document is not changed, so there is no undo step and no
    // text change event, and it works in a read-only view too.
    ShowMarginGuides = show;
    update(true, true);
}

void FormattedText::resetImageSize()
{
    // Only a picture that is being resized can be reset, so outside resize mode the command does
    // nothing.
    if (!m_doc || !m_doc->isInResizeMode())
        return;
    const std::shared_ptr<FTPicture> picture = m_doc->getResizePicture();
    // The cast drops the fraction, so 120.9 is recorded as 120. Old and new sizes pass through the
    // same conversion.
    const auto whole = [](double v) { return static_cast<int32_t>(v); };
    // The old size must be read before resetSize, which replaces it; the undo entry needs both.
    const int32_t oldWidth = whole(picture->getWidth(1.0, 0.0));
    const int32_t oldHeight = whole(picture->getHeight(1.0));
    picture->resetSize();
    const FTInsertionOffset position = m_doc->getInsertionOffset();
    if (undo)
        undo->saveImageChange(position, oldWidth, oldHeight, whole(picture->getWidth(1.0, 0.0)),
                              whole(picture->getHeight(1.0)));
    updateFull();
}
