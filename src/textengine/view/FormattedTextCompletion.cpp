// Text view: word completion. Tab completes the word before the caret from
// the owner's AutoCompleteOptions handler or from the stored sorted list;
// one completion goes in at once, several open FTAutoCompleteWindow beside
// the caret. Words are compared without regard to letter case.

#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTAutoCompleteWindow.h"
#include "textengine/view/FormattedText.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Both the sort in setAutoCompleteOptions and the search in PrefixBinarySearch use this ordering.
// They must keep sharing it, or the search would run over a list that is not in its order.
int compareWords(const Text& a, const Text& b)
{
    return QString::compare(TextUtil::toQString(a), TextUtil::toQString(b), Qt::CaseInsensitive);
}

// A word shorter than n is returned whole, so "ba" against the prefix "ban" compares as smaller,
// not as a match.
Text completionHead(const Text& word, size_t n) { return word.substr(0, std::min(n, word.size())); }

} // namespace

void FormattedText::setAutoCompleteOptions(std::vector<Text>& options)
{
    m_arsAutoCompleteOption.clear();
    // The caller's own vector is reordered too. Words that differ only in case keep their given
    // order.
    std::stable_sort(options.begin(), options.end(),
                     [](const Text& a, const Text& b) { return compareWords(a, b) < 0; });
    m_arsAutoCompleteOption = options;
}

// Finds the first entry that starts with prefix, or -1; the list must be sorted by compareWords.
// With apple, Band, bank, cat and the prefix "ban", middle 1 matches and high becomes 1, then
// middle 0 is smaller and low becomes 1, so the result is 1.
int32_t FormattedText::PrefixBinarySearch(const std::vector<Text>& list, const Text& prefix)
{
    // Without this check, size() - 1 below would wrap around on an empty list.
    if (list.empty())
        return -1;
    const size_t n = prefix.size();
    size_t low = 0;
    size_t high = list.size() - 1;
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (compareWords(completionHead(list[middle], n), prefix) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    // The loop ends on one candidate it has not necessarily matched, so the candidate is tested
    // here.
    return compareWords(completionHead(list[low], n), prefix) == 0 ? static_cast<int32_t>(low) : -1;
}

Text FormattedText::getAutoCompletePrefix(const FTInsertionOffset& caret, const Text& wordPattern,
                                          const Text& extraCharacters) const
{
    const std::shared_ptr<FTParagraph> paragraph = m_doc ? m_doc->getParagraph(caret.paragraph) : nullptr;
    if (!paragraph)
        return {};
    const Text text = paragraph->getText(true);
    if (text.empty())
        return {};
    // Clamped to the text, so that text[start - 1] below stays in range.
    const size_t end = std::min<size_t>(std::max(0, caret.offset), text.size());
    const QRegularExpression pattern(TextUtil::toQString(wordPattern),
                                     QRegularExpression::UseUnicodePropertiesOption);
    // Just the first of extraCharacters counts; any others are ignored.
    auto belongs = [&](char32_t c) {
        if (!extraCharacters.empty() && c == extraCharacters.front())
            return true;
        return pattern.match(TextUtil::toQString(Text(1, c))).hasMatch();
    };
    // Walks back from the caret: in "see foo.ba" with the caret at 10, start stops at 4 behind the
    // space, giving "foo.ba" when the dot is the extra character.
    size_t start = end;
    while (start > 0 && belongs(text[start - 1]))
        --start;
    return text.substr(start, end - start);
}

void FormattedText::getAutoCompleteOptions(Text& prefix, std::vector<Text>& options)
{
    options.clear();
    // An owner's handler that answers true stands for the stored list; one
    // that declines leaves the completions to it.
    if (raiseAutoCompleteOptions(prefix, options))
        return;
    // A handler that declined may still have added entries.
    options.clear();
    if (!m_doc)
        return;
    prefix = getAutoCompletePrefix(m_doc->getInsertionOffset(), U"\\w", U".");
    if (prefix.empty())
        return;
    const int32_t first = PrefixBinarySearch(m_arsAutoCompleteOption, prefix);
    if (first < 0)
        return;
    // The last typed letter decides the case: "BA" offers BANK, "Ba" offers bank. Only A to Z
    // count as capitals.
    const bool capitals = prefix.back() >= U'A' && prefix.back() <= U'Z';
    for (size_t i = static_cast<size_t>(first); i < m_arsAutoCompleteOption.size(); ++i) {
        const Text& entry = m_arsAutoCompleteOption[i];
        // Sorting puts the matches side by side, so the first mismatch ends them.
        if (compareWords(completionHead(entry, prefix.size()), prefix) != 0)
            break;
        // A word already typed in full has nothing left to complete.
        if (compareWords(entry, prefix) == 0)
            continue;
        const QString word = TextUtil::toQString(entry);
        options.push_back(TextUtil::fromQString(capitals ? word.toUpper() : word.toLower()));
    }
}

void FormattedText::handleAutoCompleteKey()
{
    if (!m_doc || ReadOnly)
        return;
    Text prefix;
    std::vector<Text> options;
    getAutoCompleteOptions(prefix, options);
    if (options.empty()) {
        typeText(U"\t");
        raiseTextChanged();
        update(true, true);
    } else if (options.size() == 1) {
        // A handler's option may be no longer than the prefix; then the key inserts nothing, not
        // even a tab.
        if (options.front().size() > prefix.size())
            insertCompletion(options.front().substr(prefix.size()));
    } else {
        showAutoComplete(prefix, options);
    }
}

void FormattedText::insertCompletion(const Text& text)
{
    if (!m_doc || ReadOnly || text.empty())
        return;
    // One undo step, as if the completion had been typed: it takes the
    // inserted text (and a selection it replaced) back, and the history
    // before it stays.
    FTInsertionOffset start = m_doc->getInsertionOffset();
    FTInsertionOffset end = start;
    std::string replaced;
    if (m_doc->isSelected())
        replaced = m_doc->getSelectedXML(start, end);
    FTUtilities::ParagraphAttributes attributes;
    // Read before insertText changes the paragraph, since the undo step needs the earlier
    // attributes.
    if (const auto paragraph = m_doc->getParagraph(start.paragraph))
        attributes = paragraph->getParagraphAttributes();
    insertText(text);
    const FTInsertionOffset caret = m_doc->getInsertionOffset();
    if (undo)
        undo->saveCustomInsertion(U"Typing", start, end, caret, replaced, m_doc->getXML(start, caret), attributes);
}

// Fills the window but does not show it; PositionAutoCompleteWindow does that once the caret's
// place is known.
void FormattedText::showAutoComplete(const Text& prefix, const std::vector<Text>& options)
{
    m_bAutoCompleteVisible = true;
    if (!m_wAutoComplete)
        m_wAutoComplete = new FTAutoCompleteWindow(this);
    m_wAutoComplete->Display(prefix, options);
    // The next caret drawing shows it beside the caret.
    update();
}

void FormattedText::hideAutoComplete()
{
    if (!m_bAutoCompleteVisible || !m_wAutoComplete)
        return;
    FTAutoCompleteWindow* window = m_wAutoComplete;
    // Cleared before close(), so a call back into this method during closing returns at the check
    // above.
    m_wAutoComplete = nullptr;
    m_bAutoCompleteVisible = false;
    window->close();
    // Deletion waits for the event loop, so a handler of the window still running can finish.
    window->deleteLater();
}

FTAutoCompleteWindow* FormattedText::getAutoCompleteWindow() const { return m_wAutoComplete; }

void FormattedText::PositionAutoCompleteWindow(int32_t x, int32_t y)
{
    if (!AutoComplete || !m_bAutoCompleteVisible)
        return;
    autoCompleteX = x + 10;
    autoCompleteY = y;
    if (!m_wAutoComplete)
        return;
    const QPoint screen = mapToGlobal(QPoint(autoCompleteX, autoCompleteY));
    if (m_wAutoComplete->pos() != screen)
        m_wAutoComplete->move(screen);
    // Only the first positioning shows the window and moves the keyboard focus to its list.
    if (!m_wAutoComplete->isVisible()) {
        m_wAutoComplete->show();
        m_wAutoComplete->lbOption()->setFocus();
    }
}

bool FormattedText::forwardKeyFromCompletion(QKeyEvent& event)
{
    QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.text(), event.isAutoRepeat(),
                   static_cast<quint16>(event.count()));
    // A new event starts out accepted; clearing that makes the result tell whether the view took
    // the key.
    copy.setAccepted(false);
    QCoreApplication::sendEvent(this, &copy);
    return copy.isAccepted();
}
