// Text view: focus, the caret's blink and word completion.

#include "textengine/view/FormattedText.h"

#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionPointTimer.h"

void FormattedText::Event_GotFocus()
{
    m_focusState = true;
    if (insertionPointTimer)
        insertionPointTimer->start();
}

void FormattedText::Event_LostFocus()
{
    // Stopped while the view still counts as focused, so that the caret is
    // hidden before the focus goes.
    if (insertionPointTimer)
        insertionPointTimer->stop();
    m_focusState = false;
}

void FormattedText::blinkCaret(bool show)
{
    if (ReadOnly || !m_focusState || !m_doc || m_doc->isSelected() || inMouseDrag || m_doc->isInResizeMode())
        return;
    m_doc->blinkCaret(show);
    QWidget::update();
}

void FormattedText::getAutoCompleteOptions(Text& prefix, std::vector<Text>& options)
{
    options.clear();
    if (AutoCompleteOptions)
        AutoCompleteOptions(prefix, options);
}

void FormattedText::PositionAutoCompleteWindow(int32_t x, int32_t y)
{
    if (!AutoComplete || !m_bAutoCompleteVisible)
        return;
    autoCompleteX = x + 10;
    autoCompleteY = y;
}
