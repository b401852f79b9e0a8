#pragma once
// The fit-to-time dialog: shows how long the rest of the script takes at
// the present speed and takes a time in minutes and seconds; OK sets the
// prompter's speed so that the rest takes that time. Window-modal on the
// prompter window (or the editor) that opened it.

#include <QDialog>

#include <cstdint>
#include <functional>

class CNumbersOnly;
class QLabel;
class QWidget;
class ZRB_ccOKCancel;
class clsPrompter;

class winTime : public QDialog {
public:
    explicit winTime(QWidget* parent = nullptr);
    ~winTime() override;

    // Fills the fields from the prompter's remaining time and remembers both;
    // does not show the dialog.
    void Display(clsPrompter* prompter, QWidget* prompterWindow);

    // The time entered, in whole seconds, as the last OK computed it.
    int32_t iTimeSec = 0;
    // Run after OK and after Cancel closed the dialog (a window that froze
    // its prompting restarts it).
    std::function<void()> restartPrompting;

    // Minutes and seconds as typed (locale-aware; empty or unreadable is 0):
    // minutes x 60 rounded plus seconds, truncated toward zero and held to
    // 32 bits.
    static int32_t TotalSeconds(const QString& minutes, const QString& seconds);

    CNumbersOnly* efMinutes() const { return m_efMinutes; }
    CNumbersOnly* efSeconds() const { return m_efSeconds; }
    QLabel* stTimeRemaining() const { return m_stTimeRemaining; }
    ZRB_ccOKCancel* ZRB_ccOKCancel1() const { return m_okCancel; }
    QWidget* PrompterWindow() const { return m_wPrompter; }

    void ZRB_ccOKCancel1_OKClicked();
    void ZRB_ccOKCancel1_CancelClicked();

    // Escape and the window's close go through Cancel.
    void reject() override;

private:
    clsPrompter* m_oPrompter = nullptr;
    QWidget* m_wPrompter = nullptr;
    CNumbersOnly* m_efMinutes = nullptr;
    CNumbersOnly* m_efSeconds = nullptr;
    QLabel* m_stTimeRemaining = nullptr;
    ZRB_ccOKCancel* m_okCancel = nullptr;
    bool m_done = false;
};
