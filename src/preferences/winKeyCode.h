#pragma once
// Captures one key for one prompter command. The opener calls Display with the
// command's current code, shows the dialog modally and reads bCancelled and
// iKeyCode afterwards; the dialog stores nothing itself. Every key that has a
// code is captured, Return, Escape and Space included (no button is default
// or cancel, and the focus rests on an invisible holder); Tab still moves the
// focus. A key without a code (a modifier alone) leaves the shown key.

#include <QDialog>

#include <cstdint>

class QLabel;
class QPushButton;
class ZRB_ccOKCancel;

class winKeyCode : public QDialog {
    Q_OBJECT
public:
    explicit winKeyCode(QWidget* parent = nullptr);

    void Display(int32_t keyCode);

    bool bCancelled = false;
    int32_t iKeyCode = 0;

    QLabel* KeyAccept_Label() const { return m_label; }
    QLabel* stKey() const { return m_stKey; }
    QPushButton* pbNone() const { return m_pbNone; }
    ZRB_ccOKCancel* ZRB_ccOKCancel1() const { return m_okCancel; }
    QWidget* Canvas1() const { return m_canvas; }

    // Escape is a key to capture here, never a way out.
    void reject() override {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void pbNone_Action();
    void OkAction();
    void CancelAction();

    QLabel* m_label = nullptr;
    QLabel* m_stKey = nullptr;
    QPushButton* m_pbNone = nullptr;
    ZRB_ccOKCancel* m_okCancel = nullptr;
    QWidget* m_canvas = nullptr;
};
