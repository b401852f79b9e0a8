#pragma once
// The editable font size box: rows 9 to 72, typing limited to digits,
// Backspace and Delete; the standard edit keys (Select All, Copy, Cut, a
// paste of digits, Undo, Redo) work on the text as in any text field. A
// choice from the list, or a typed size on Return, Enter or loss of focus,
// becomes the size and is reported by FontSizeChanged. Only whole numbers
// from 1 to 1000 are taken: any other entry shows the stored size again and
// raises nothing. Writing FontSize from code only shows the size.

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <optional>

class cboFontSizeComboBox : public QComboBox {
public:
    static constexpr int32_t kSmallestSize = 1;
    static constexpr int32_t kLargestSize = 1000;

    explicit cboFontSizeComboBox(QWidget* parent = nullptr);

    int32_t FontSize() const { return m_iFontSize; }
    void setFontSize(int32_t size);

    // After a new size from the user was accepted.
    std::function<void()> FontSizeChanged;
    // Escape in the box: the size shown goes back to the current one, nothing
    // changes, and this hands the keys back (the editor gives them to its text).
    std::function<void()> EscapePressed;

    // Selects the row holding the text (or none) and shows the text.
    void SetTextAndSelect(const QString& text);
    int FindListItem(const QString& text) const;

    // The text as a size: a whole number of 1 to 1000 and nothing else
    // (white space around it aside).
    static std::optional<int32_t> sizeFromText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Keys sent to the text field itself pass the same filter.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Whether the key is one of the text's standard edit keys.
    static bool isEditKey(const QKeyEvent* event);
    // True when the key is taken here and must not reach the text.
    bool takeKey(QKeyEvent* event);
    void ProcessChange();
    // Whether the text stands for something other than the stored size.
    bool textDiffers() const;

    int32_t m_iFontSize = 0;
};
