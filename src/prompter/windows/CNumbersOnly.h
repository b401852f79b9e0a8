#pragma once
// A one-line field that takes typed numbers only: digits, the control keys
// (backspace, tab, return, escape, the arrows, delete), a minus sign and one
// decimal separator (a comma or a full stop, whichever comes first). Text
// that arrives other than by typing (pasted, set) is not filtered.

#include <QLineEdit>

#include <functional>

class CNumbersOnly : public QLineEdit {
public:
    explicit CNumbersOnly(QWidget* parent = nullptr);

    // Not read by the filter, which treats a comma and a full stop alike.
    bool SeparatorIsComma = false;
    bool SeparatorIsDot = false;

    // Raised with the typed key before the filter; true swallows the key.
    std::function<bool(const QString& key)> KeyDown;

    // The filter: true swallows the key, false lets the field insert it.
    bool Event_KeyDown(const QString& key);
    // True when the text holds a comma or a full stop already.
    bool CheckIfTawice() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
