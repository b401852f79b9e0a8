#pragma once
// A dialog's closing buttons: Cancel on the left, OK on the right, 172 x 27.
// Return clicks OK while OK is the default button and Escape clicks Cancel
// while Cancel is the cancel button; a dialog that wants these keys for itself
// switches either flag off. Clicks are reported to the embedding window through
// OKClicked and CancelClicked; the pair itself never closes its window.

#include <QWidget>
#include <functional>

class QPushButton;
class QShortcut;

class ZRB_ccOKCancel : public QWidget {
    Q_OBJECT
public:
    explicit ZRB_ccOKCancel(QWidget* parent = nullptr);

    // Events raised to the embedding window; empty means not handled.
    std::function<void()> OKClicked;
    std::function<void()> CancelClicked;

    QPushButton* OkButton() const { return m_right; }
    QPushButton* CancelButton() const { return m_left; }

    // Return activates OK while on (the default).
    void setDefaultFlag(bool on);
    bool defaultFlag() const;
    // Escape activates Cancel while on (the default).
    void setCancelFlag(bool on);
    bool cancelFlag() const;

private:
    void pbLeft_Action();
    void pbRight_Action();

    QPushButton* m_left = nullptr;
    QPushButton* m_right = nullptr;
    QShortcut* m_return = nullptr;
    QShortcut* m_enter = nullptr;
    QShortcut* m_escape = nullptr;
};
