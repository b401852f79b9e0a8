#pragma once
// The small floating list of the completions of the word before the caret,
// shown when there is more than one. It belongs to one text view, which
// makes it hidden, fills it through Display and places it beside the caret.
// Up and Down move through the list; Return, Tab or a click choose; Escape
// closes; any other key goes to the view as if typed there, and the list is
// filled again for the longer or shorter word. A click outside closes it.

#include "platform/text/Text.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class FormattedText;
class QListWidget;

class FTAutoCompleteWindow : public QWidget {
public:
    explicit FTAutoCompleteWindow(FormattedText* view);
    ~FTAutoCompleteWindow() override;

    // Fills the list (row 0 selected) and sizes the window: as high as its
    // rows (at most the view's height), as wide as the widest of the first
    // 100 options, from 150 to 300 pixels. Neither moves nor shows it.
    void Display(const Text& prefix, const std::vector<Text>& options);

    QListWidget* lbOption() const { return m_list; }
    const Text& prefix() const { return m_sPrefix; }
    // Chooses a row: the view closes the list and gets the option's letters
    // beyond the prefix.
    void choose(int row);

    static constexpr int MinimumWidth = 150;
    static constexpr int MaximumWidth = 300;
    static constexpr int MeasuredOptions = 100;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Fills the list again after a key the view took; closes it when no
    // completion is left.
    void updateAutoComplete();

    QPointer<FormattedText> m_ftc;
    Text m_sPrefix;
    QListWidget* m_list = nullptr;
};
