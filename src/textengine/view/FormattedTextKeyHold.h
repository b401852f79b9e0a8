#pragma once
// The steps that every key and text command of the view begins and ends
// with. Entering hides the mouse pointer, holds back the view's updates and
// pulls a caret left beyond its paragraph's end back to that end; finishing
// shows the caret at once, gives the update state back and asks the update
// timer for the redraw (and the scroll to the caret). A hold that is left
// without finishing (a failure on the way) still gives the update state back.

#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"
#include "textengine/view/FTUpdateTimer.h"

#include <algorithm>

class FormattedText::KeyHold {
public:
    explicit KeyHold(FormattedText& view) : v(view)
    {
        if (!v.m_doc || v.inMouseDownEvent)
            return;
        m_entered = true;
        v.setVisibleCursorState(false);
        m_saved = v.setInhibitUpdates(true);
        keepCaretInParagraph();
    }
    ~KeyHold()
    {
        if (m_entered && !m_done)
            v.setInhibitUpdates(m_saved);
    }
    KeyHold(const KeyHold&) = delete;
    KeyHold& operator=(const KeyHold&) = delete;

    // False during a mouse press or without a document: nothing is to be done.
    bool entered() const { return m_entered; }
    // The update state from before the key.
    bool saved() const { return m_saved; }
    void finish(bool scrollToCaret)
    {
        if (!m_entered || m_done)
            return;
        m_done = true;
        v.m_doc->blinkCaret(true);
        v.setInhibitUpdates(m_saved);
        v.updateFlag = true;
        v.scrollToCaretFlag = scrollToCaret;
        if (v.updateTimer)
            v.updateTimer->wake();
    }
    // The update state back, nothing requested.
    void restore()
    {
        if (m_entered && !m_done)
            v.setInhibitUpdates(m_saved);
        m_done = true;
    }
    // A handler gave the update state back itself.
    void release() { m_done = true; }

private:
    void keepCaretInParagraph()
    {
        const FTInsertionOffset caret = v.m_doc->getInsertionOffset();
        const int32_t count = v.m_doc->getParagraphCount();
        if (count == 0)
            return;
        const int32_t p = std::clamp(caret.paragraph, 0, count - 1);
        const int32_t length = v.m_doc->getParagraph(p)->getLength();
        if (p != caret.paragraph || caret.offset > length)
            v.m_doc->setInsertionPoint(p, p != caret.paragraph ? length : std::min(caret.offset, length), false);
    }

    FormattedText& v;
    bool m_entered = false;
    bool m_done = false;
    bool m_saved = false;
};
