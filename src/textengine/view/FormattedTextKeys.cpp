// Text view: the key path. Key presses become commands or typed text through
// one mapping table; typed text goes into the document as typing steps.

#include "textengine/view/FormattedText.h"

#include "textengine/document/FTDocument.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTPicture.h"
#include "textengine/items/FTTab.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTKeyMap.h"
#include "textengine/view/FormattedTextKeyHold.h"

#include <QKeyEvent>

namespace {

// The position of a flat index (paragraph ends count one); past the end the
// end of the last paragraph.
FTInsertionOffset positionOfFlatIndex(const std::shared_ptr<FTDocument>& doc, int32_t index)
{
    const int32_t count = doc->getParagraphCount();
    // A negative index counts as 0. With paragraphs of 4 and 2 characters, index 7 leaves 7 - 5 =
    // 2, the end of paragraph 1.
    int32_t rest = std::max(0, index);
    for (int32_t p = 0; p < count; ++p) {
        const int32_t length = doc->getParagraph(p)->getLength();
        if (rest <= length)
            return FTInsertionOffset(doc, p, rest, false);
        rest -= length + 1;
    }
    // Without paragraphs the answer is paragraph 0, offset 0.
    const int32_t last = std::max(0, count - 1);
    return FTInsertionOffset(doc, last, count > 0 ? doc->getParagraph(last)->getLength() : 0, false);
}

bool isFunctionKey(int key)
{
    // Clear and Help lie outside Qt's run of F keys and are tested by themselves.
    return (key >= Qt::Key_F1 && key <= Qt::Key_F16) || key == Qt::Key_Clear || key == Qt::Key_Help;
}

// The key context of one key press, put back when the press is done.
class KeyContextScope {
public:
    // The slot's old value is copied before the new one goes in, so a key press handled inside
    // another gives the outer one its context back.
    KeyContextScope(FormattedText::KeyContext& slot, const FormattedText::KeyContext& value)
        : m_slot(slot), m_saved(slot)
    {
        m_slot = value;
    }
    ~KeyContextScope() { m_slot = m_saved; }
    KeyContextScope(const KeyContextScope&) = delete;
    KeyContextScope& operator=(const KeyContextScope&) = delete;

private:
    FormattedText::KeyContext& m_slot;
    FormattedText::KeyContext m_saved;
};

} // namespace

// --- Qt's key and hide events -----------------------------------------------------------

bool FormattedText::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The view's own keys are taken before a menu shortcut on the same key.
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver the key as an ordinary key press, which then
        // arrives at keyPressEvent.
        if (FTKeyMap::map(*key).kind != FTKeyMap::Kind::None) {
            key->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // QWidget's own event handling would use these two keys to move the focus, so they are
        // handed over here and the base class does not see them.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Tab and Shift+Tab never move the focus out of the view.
            keyPressEvent(key);
            key->accept();
            return true;
        }
    } else if (event->type() == QEvent::Hide && !isVisible()) {
        // Off screen (the view, its tab or its window hidden): the view's
        // picture goes until it is painted again.
        shareDisplayPicture();
    }
    return TextInputCanvas::event(event);
}

// Maps the key to an action and carries it out with the key context set. A key without an action
// is ignored, which lets Qt offer it to the parent widget.
void FormattedText::keyPressEvent(QKeyEvent* event)
{
    const FTKeyMap::Action action = FTKeyMap::map(*event);
    if (action.kind == FTKeyMap::Kind::None) {
        event->ignore();
        return;
    }
    takeModifiers(event->modifiers());
    // In force until the method returns, so that helpers such as isArrowKeyPressed and filterKeys
    // can ask about the key without being passed it.
    KeyContextScope scope(keyContext, {action.shift, action.option, action.command, event->key()});
    bool handled = true;
    switch (action.kind) {
    case FTKeyMap::Kind::Command:
        handled = Event_DoCommand(action.selector);
        break;
    case FTKeyMap::Kind::InsertText:
        Event_InsertText(action.text, std::nullopt);
        break;
    case FTKeyMap::Kind::LineStart:
    case FTKeyMap::Kind::LineEnd:
    case FTKeyMap::Kind::DocumentEnd: {
        KeyHold hold(*this);
        // During a mouse press the key does nothing, yet it counts as handled and goes no further.
        if (!hold.entered())
            break;
        if (action.kind == FTKeyMap::Kind::DocumentEnd)
            handleDocumentEndKey();
        else
            handleLineBoundaryKey(action.kind == FTKeyMap::Kind::LineEnd);
        hold.finish(true);
        break;
    }
    case FTKeyMap::Kind::None:
        break;
    }
    // A command nobody carried out is left unaccepted for others, except Tab and Shift+Tab, which
    // stay with the view.
    event->setAccepted(handled || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab);
}

// --- the canvas's commands and text ----------------------------------------------

bool FormattedText::Event_DoCommand(const std::string& command)
{
    // The owner is asked first; its true replaces the view's own handling.
    if (raiseDoCommand(command))
        return true;
    return TIC_DoCommand(command);
}

void FormattedText::Event_InsertText(const Text& text, std::optional<TextRange> range)
{
    // Without a range of its own, incoming text takes the place of the marked text.
    if (!range && TIC_m_incompleteTextRange)
        range = TIC_m_incompleteTextRange;
    try {
        // The marked range is still set during this call, because TIC_InsertText compares against
        // it to recognise the view's own marked text.
        TIC_InsertText(text, range);
    } catch (...) {
        // A failure may leave the text half changed, so the old range can no longer be relied on
        // and goes here too.
        TIC_m_incompleteTextRange.reset();
        throw;
    }
    TIC_m_incompleteTextRange.reset();
}

// Inserts text over a range, over the selection or at the caret, and records the typing for Undo.
// A read-only view skips the edit but still finishes the hold.
void FormattedText::TIC_InsertText(const Text& received, std::optional<TextRange> range)
{
    KeyHold hold(*this);
    if (!hold.entered())
        return;
    if (!ReadOnly) {
        const Text text = FTKeyMap::normaliseLineEndings(received);
        FTInsertionOffset position = m_doc->getInsertionOffset();
        if (range) {
            // Marked text has no undo step of its own, so its removal must not be recorded as a
            // deletion of the user's text.
            const bool ownMarkedText = TIC_m_incompleteTextRange && *TIC_m_incompleteTextRange == *range;
            FTInsertionOffset start = positionOfFlatIndex(m_doc, range->Location);
            FTInsertionOffset end = positionOfFlatIndex(m_doc, range->Location + std::max(0, range->Length));
            // Equal ends mean an empty range: nothing to replace, just a caret to place.
            if (start.operator_compare(&end) != 0) {
                m_doc->selectSegment(start, end);
                // Replaced text that was not our own marked text can be
                // brought back by Undo.
                if (!ownMarkedText)
                    saveUndoDelete(U"Delete");
                m_doc->getSelectionRange(start, end);
                // The new text will begin where the replaced text began, so the typing step is
                // filed there. For a selection from 3 to 8 that is 3, even with the caret at 8.
                position = start;
            } else {
                m_doc->deselectAll();
                m_doc->setInsertionPoint(&start, true);
                position = start;
            }
        } else if (m_doc->isSelected()) {
            saveUndoDelete(U"Delete");
            FTInsertionOffset end = position;
            m_doc->getSelectionRange(position, end);
        }
        undo->saveTyping(text, position);
        m_doc->isTyping = true;
        try {
            // Empty text has nothing to insert, but the selected text still has to go.
            if (text.empty() && m_doc->isSelected())
                m_doc->deleteSelected();
            else
                m_doc->insertString(text, styleBinding.get());
        } catch (...) {
            // The flag is lowered on failure as well, or the document would go on believing that
            // typing is under way.
            m_doc->isTyping = false;
            throw;
        }
        m_doc->isTyping = false;
        setStyleBinding(nullptr);
        raiseTextChanged();
    }
    hold.finish(true);
}

void FormattedText::TIC_DeleteBackward()
{
    KeyHold hold(*this);
    if (!hold.entered())
        return;
    handleBackwardDelete();
    hold.finish(true);
}

// --- the key path ------------------------------------------------------------------------

bool FormattedText::isArrowKeyPressed() const
{
    // Looks at the key in the current context, not at the text handed to callKeyDown.
    const int k = keyContext.key;
    return k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Down || k == Qt::Key_Up;
}

// True means the key is swallowed and not typed. Return and Tab pass, other codes below 32 do not,
// 32 to 127 pass, and higher ones pass unless a function key produced them: 27 is swallowed, 233
// is typed.
bool FormattedText::filterKeys(const Text& key) const
{
    if (key.empty())
        return false;
    const char32_t c = key[0];
    if (c == 13 || c == 9)
        return false;
    if (c < 32)
        return true;
    if (c <= 127)
        return false;
    return isFunctionKey(keyContext.key);
}

// Handles one key in a fixed order: command combinations, completion, arrows, paging, a picture in
// resize mode, deletion, then typing. True means the key is used up; false leaves it to others.
bool FormattedText::callKeyDown(Text key)
{
    // The key is used up during a mouse press, so after this test a hold that was not entered
    // means there is no document.
    if (inMouseDownEvent)
        return true;
    KeyHold hold(*this);
    if (!hold.entered())
        return false;
    const auto done = [&] {
        hold.finish(true);
        return true;
    };

    // Command combinations other than arrows and the two delete characters are not the view's. The
    // update state goes back without asking for a redraw.
    if (!isArrowKeyPressed() && isCommandKeyPressed() && key != U"\b" && key != U"\x7f") {
        hold.restore();
        return false;
    }
    if (AutoComplete && key == U"\t") {
        handleAutoCompleteKey();
        return done();
    }
    if (handleArrowKeys()) {
        callSelectionChangedEvent();
        return done();
    }
    // The paging code receives the earlier update state and puts it back itself, so the hold must
    // not do so again.
    if (handlePageKeys(hold.saved())) {
        hold.release();
        return true;
    }
    if (m_doc->isInResizeMode()) {
        const std::shared_ptr<FTPicture> picture = m_doc->getResizePicture();
        // The picture has the first say; a key it uses ends here.
        if (picture && picture->callKeyDown(key))
            return done();
        // The caret moves one place on, so that the backward delete takes what lay after it: from
        // 4 to 5, the item between them.
        if (key == U"\b") {
            const FTInsertionOffset caret = m_doc->getInsertionOffset();
            if (const auto next = caret.operator_add(1))
                m_doc->setInsertionPoint(&*next, false);
        } else if (key != U"\x7f") {
            const FTInsertionOffset caret = m_doc->getInsertionOffset();
            if (const auto next = caret.operator_add(1))
                m_doc->setInsertionPoint(&*next, false);
            handleDeleteKeys(U"\b");
            m_doc->setResizePicture();
        }
    }
    if (handleDeleteKeys(key))
        return done();
    // The keypad's Enter is turned into a return before the filter can judge its text.
    if (keyContext.key == Qt::Key_Enter)
        key.assign(1, U'\r');
    else if (filterKeys(key))
        return done();
    // Placed after the arrow and page keys, so a read-only view can still be moved through; typed
    // keys are used up without effect.
    if (ReadOnly)
        return done();

    FTInsertionOffset position = m_doc->getInsertionOffset();
    if (m_doc->isSelected()) {
        saveUndoDelete(U"Delete");
        FTInsertionOffset end = position;
        m_doc->getSelectionRange(position, end);
    }
    // Filed at the start of the selection, where the key will stand once the selected text is
    // gone.
    undo->saveTyping(key, position);
    if (key == U"\r")
        m_doc->compose();
    // The owner hears of the key before it enters the text, and of the changed text after.
    raiseKeyPress(key);
    m_doc->isTyping = true;
    try {
        m_doc->insertString(key, styleBinding.get());
    } catch (...) {
        m_doc->isTyping = false;
        throw;
    }
    m_doc->isTyping = false;
    setStyleBinding(nullptr);
    raiseTextChanged();
    return done();
}

void FormattedText::insertTab(int32_t count)
{
    if (count < 1 || !m_doc || ReadOnly)
        return;
    // One typing step, so that Undo takes the tabs out and the history stays.
    FTInsertionOffset position = m_doc->getInsertionOffset();
    if (m_doc->isSelected()) {
        saveUndoDelete(U"Delete");
        FTInsertionOffset end = position;
        m_doc->getSelectionRange(position, end);
    }
    // For a count of 3 the step holds three tab characters, matching the three objects put in
    // below.
    undo->saveTyping(Text(size_t(count), U'\t'), position);
    // Tabs are items in the paragraph, so each needs an object of its own.
    for (int32_t i = 0; i < count; ++i)
        m_doc->insertObject(std::make_shared<FTTab>(this, true));
    raiseTextChanged();
    update(true, true);
}
