// Text view: the hooks through which the engine raises the view's events,
// and the raise* functions: each raises one event and answers the default
// (false, null or empty) without a handler.

#include "textengine/view/FormattedText.h"

#include "platform/system/Base64.h"
#include "textengine/core/FTSpellCheckWord.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTObject.h"
#include "textengine/view/FTScrollbar.h"

// --- hooks the engine calls ----------------------------------------------------

std::string FormattedText::callXmlEncodeTag(const FTBase& object) { return raiseXmlEncodeTag(object); }

void FormattedText::callXmlDecodeTag(const std::string& text, FTBase& object)
{
    // Empty text or an unset handler ends the call before any decoding, so the handler is not
    // called for an object that carries no tag text.
    if (text.empty() || !xmlDecodeTag)
        return;
    // The handler receives the Base64-decoded data, not the stored text. callXmlEncodeTag has no
    // matching encoding step: it returns the handler's string as it is, so its caller gets the raw
    // form.
    raiseXmlDecodeTag(Base64::decode(text), object);
}

// The result is null when no handler is set, and also when the handler itself returns null; the
// engine cannot tell the two apart.
std::shared_ptr<FTParagraphStyle> FormattedText::callDefaultParagraphStyle() { return raiseDefaultParagraphStyle(); }

void FormattedText::CallObjectDoubleClick(FTObject& item) { raiseObjectDoubleClick(item); }

std::vector<FTSpellCheckWord> FormattedText::callSpellCheckParagraphEvent(const Text& text)
{
    return raiseSpellCheckParagraph(text);
}

// Null comes back without a handler, so a caller has to check the pointer before it uses the
// object.
std::shared_ptr<FTObject> FormattedText::callXmlObjectCreate(pugi::xml_node element)
{
    return raiseXmlObjectCreate(element);
}

void FormattedText::callUnrecognizedXmlObject(pugi::xml_node element) { raiseUnrecognizedXmlObject(element); }

void FormattedText::callInsertionPointChangedEvent(const FTInsertionOffset& oldPosition,
                                                   const FTInsertionOffset& newPosition)
{
    // Caret moves made before the view is initialized are dropped entirely: no event, no live
    // spelling check and no input method update.
    if (!initialized)
        return;
    // The application's handler runs first, so the spelling check and the input method step follow
    // whatever it did. Both offsets are passed on to the spelling check, while the input method is
    // only told that the caret moved.
    raiseInsertionPointChanged(oldPosition, newPosition);
    checkSpellingLive(oldPosition, newPosition);
    inputMethodCaretMoved();
}

void FormattedText::callSelectionChangedEvent() { raiseSelectionChanged(); }

// The formatting commands come through here after a change. It does more than call a handler,
// because raiseTextChanged also notes the change on the document and informs the input method.
void FormattedText::callTextChanged() { raiseTextChanged(); }

std::shared_ptr<FTPage> FormattedText::callNewPage() { return raiseNewPage(); }

void FormattedText::callPrePageDraw(Graphics& g, FTPage& page, bool printing, double scale)
{
    raisePrePageDraw(g, page, printing, scale);
}

void FormattedText::callPostPageDraw(Graphics& g, FTPage& page, bool printing, double scale)
{
    raisePostPageDraw(g, page, printing, scale);
}

void FormattedText::callDrawLine(FTParagraphProxy* proxy, FTLine& line, Graphics& g, bool drawBeforeSpace,
                                 int32_t indent, int32_t page, double x, double y, int32_t left, int32_t right,
                                 int32_t alignment, bool printing, double scale)
{
    raiseDrawLine(proxy, line, g, drawBeforeSpace, indent, page, x, y, left, right, alignment, printing, scale);
}

// --- raising the events ----------------------------------------------------------

bool FormattedText::raiseAutoCompleteOptions(Text& prefix, std::vector<Text>& options)
{
    // Both arguments are non-const references, so the handler can rewrite the prefix as well as
    // fill the options. Without a handler both stay untouched and the answer is false.
    return AutoCompleteOptions && AutoCompleteOptions(prefix, options);
}

void FormattedText::raiseClose()
{
    if (Close)
        Close();
}

bool FormattedText::raiseConstructContextualMenu(std::vector<Canvas::MenuItem>& base, int x, int y)
{
    // The handler edits the menu items in place through base. The test on the left of && keeps an
    // unset handler from being called, a pattern the other bool events share.
    return ConstructContextualMenu && ConstructContextualMenu(base, x, y);
}

bool FormattedText::raiseContextualMenuAction(const Canvas::MenuItem& item)
{
    return ContextualMenuAction && ContextualMenuAction(item);
}

std::shared_ptr<FTParagraphStyle> FormattedText::raiseDefaultParagraphStyle()
{
    // The conditional yields an empty shared_ptr without a handler, so no style is created here as
    // a fallback.
    return defaultParagraphStyle ? defaultParagraphStyle() : nullptr;
}

// False covers two cases, no handler and a handler that returned false, so the caller treats both
// alike.
bool FormattedText::raiseDoCommand(const std::string& command) { return DoCommand && DoCommand(command); }

void FormattedText::raiseDoubleClick(int x, int y)
{
    if (DoubleClick)
        DoubleClick(x, y);
}

bool FormattedText::raiseDragEnter(const DragData& item, int action) { return DragEnter && DragEnter(item, action); }

void FormattedText::raiseDragExit(const DragData& item, int action)
{
    if (DragExit)
        DragExit(item, action);
}

void FormattedText::raiseDrawLine(FTParagraphProxy* proxy, FTLine& line, Graphics& g, bool drawBeforeSpace,
                                  int32_t indent, int32_t page, double x, double y, int32_t left, int32_t right,
                                  int32_t alignment, bool printing, double scale)
{
    if (DrawLine)
        DrawLine(proxy, line, g, drawBeforeSpace, indent, page, x, y, left, right, alignment, printing, scale);
}

void FormattedText::raiseDropFolderItem(const std::string& path, const FTInsertionOffset& position)
{
    if (DropFolderItem)
        DropFolderItem(path, position);
}

bool FormattedText::raiseDropObject(const DragData& item, int action) { return DropObject && DropObject(item, action); }

void FormattedText::raiseEnableMenuItems()
{
    if (EnableMenuItems)
        EnableMenuItems();
}

FTScrollbar* FormattedText::raiseGetHorizontalScrollbar()
{
    // A plain pointer is passed through and nothing here takes ownership of the scrollbar. Null
    // means that no handler is set or that the handler gave none.
    return GetHorizontalScrollbar ? GetHorizontalScrollbar() : nullptr;
}

FTScrollbar* FormattedText::raiseGetVerticalScrollbar()
{
    return GetVerticalScrollbar ? GetVerticalScrollbar() : nullptr;
}

void FormattedText::raiseGotFocus()
{
    if (GotFocus)
        GotFocus();
}

void FormattedText::raiseHyperlinkClick(const Text& link)
{
    if (HyperlinkClick)
        HyperlinkClick(link);
}

bool FormattedText::raiseInsertImage(const std::shared_ptr<FTPicture>& picture)
{
    // The handler shares the picture through the shared_ptr, so it may keep it beyond this call.
    return InsertImage && InsertImage(picture);
}

void FormattedText::raiseInsertionPointChanged(const FTInsertionOffset& oldPosition,
                                               const FTInsertionOffset& newPosition)
{
    if (InsertionPointChanged)
        InsertionPointChanged(oldPosition, newPosition);
}

// The key is passed by non-const reference: a handler can replace or clear it, and the caller then
// sees the changed text when the call returns.
void FormattedText::raiseKeyPress(Text& key)
{
    if (KeyPress)
        KeyPress(key);
}

void FormattedText::raiseLostFocus()
{
    if (LostFocus)
        LostFocus();
}

// Unlike the drag, move and up events, the press returns the handler's bool to the caller.
bool FormattedText::raiseMouseDown(int x, int y) { return MouseDown && MouseDown(x, y); }

void FormattedText::raiseMouseDrag(int x, int y)
{
    if (MouseDrag)
        MouseDrag(x, y);
}

void FormattedText::raiseMouseEnter()
{
    if (MouseEnter)
        MouseEnter();
}

void FormattedText::raiseMouseExit()
{
    if (MouseExit)
        MouseExit();
}

void FormattedText::raiseMouseMove(int x, int y)
{
    if (MouseMove)
        MouseMove(x, y);
}

void FormattedText::raiseMouseUp(int x, int y)
{
    if (MouseUp)
        MouseUp(x, y);
}

bool FormattedText::raiseMouseWheel(int x, int y, int deltaX, int deltaY)
{
    // The wheel event also reports a bool, false without a handler. The position comes first, then
    // the two deltas.
    return MouseWheel && MouseWheel(x, y, deltaX, deltaY);
}

std::shared_ptr<FTDocument> FormattedText::raiseNewDocument() { return NewDocument ? NewDocument() : nullptr; }

// Callers reach this through callNewPage, which passes a null result on unchanged.
std::shared_ptr<FTPage> FormattedText::raiseNewPage() { return NewPage ? NewPage() : nullptr; }

void FormattedText::raiseObjectDoubleClick(FTObject& item)
{
    if (objectDoubleClick)
        objectDoubleClick(item);
}

void FormattedText::raiseOpen()
{
    if (Open)
        Open();
}

void FormattedText::raisePaint(Graphics& g)
{
    if (Paint)
        Paint(g);
}

bool FormattedText::raisePasteAction() { return PasteAction && PasteAction(); }

void FormattedText::raisePostDisplayDraw(Graphics& g)
{
    if (PostDisplayDraw)
        PostDisplayDraw(g);
}

void FormattedText::raisePostPageDraw(Graphics& g, FTPage& page, bool printing, double scale)
{
    if (PostPageDraw)
        PostPageDraw(g, page, printing, scale);
}

void FormattedText::raisePreDisplayDraw(Graphics& g)
{
    if (PreDisplayDraw)
        PreDisplayDraw(g);
}

void FormattedText::raisePrePageDraw(Graphics& g, FTPage& page, bool printing, double scale)
{
    if (PrePageDraw)
        PrePageDraw(g, page, printing, scale);
}

// The vertical value comes before the horizontal one, the reverse of the x, y order in the mouse
// events. Both are int32_t, so the compiler would not notice swapped arguments.
void FormattedText::raiseScrollChanged(int32_t y, int32_t x)
{
    if (ScrollChanged)
        ScrollChanged(y, x);
}

void FormattedText::raiseSelectionChanged()
{
    if (SelectionChanged)
        SelectionChanged();
}

void FormattedText::raiseSingleClick(int x, int y)
{
    if (SingleClick)
        SingleClick(x, y);
}

std::vector<FTSpellCheckWord> FormattedText::raiseSpellCheckParagraph(const Text& text)
{
    // The empty list returned without a handler looks the same as a handler's answer that found no
    // words to report.
    if (!spellCheckParagraph)
        return {};
    return spellCheckParagraph(text);
}

bool FormattedText::raiseSpellCheckWord(const Text& word) { return SpellCheckWord && SpellCheckWord(word); }

void FormattedText::raiseTextChanged()
{
    // Noting the change and informing the input method do not depend on a TextChanged handler;
    // they happen on each call. The view can be without a document, hence the test before
    // noteChange.
    if (m_doc)
        m_doc->noteChange();
    // This runs before the application's handler, so the input method step is already done if the
    // handler changes the text again and raises the event a second time.
    inputMethodTextChanged();
    if (TextChanged)
        TextChanged();
}

void FormattedText::raiseTripleClick(int x, int y)
{
    if (TripleClick)
        TripleClick(x, y);
}

void FormattedText::raiseUnrecognizedXmlObject(pugi::xml_node element)
{
    if (unrecognizedXmlObject)
        unrecognizedXmlObject(element);
}

void FormattedText::raiseXmlDecodeTag(const std::string& data, FTBase& object)
{
    // The handler is tested again although callXmlDecodeTag has already done so, which keeps this
    // function usable when it is called directly.
    if (xmlDecodeTag)
        xmlDecodeTag(data, object);
}

std::string FormattedText::raiseXmlEncodeTag(const FTBase& object) { return xmlEncodeTag ? xmlEncodeTag(object) : std::string(); }

std::shared_ptr<FTObject> FormattedText::raiseXmlObjectCreate(pugi::xml_node element)
{
    // The handler gets the XML node and decides which object to build; nothing is created here
    // when it is unset.
    return xmlObjectCreate ? xmlObjectCreate(element) : nullptr;
}
