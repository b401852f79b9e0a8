#pragma once
// "Control Settings": the key and mouse mapping editor on its own. The editor
// stores every change at once; "Ok" keeps them, tells the open windows that the
// settings changed and closes. "Cancel", Escape and the close box give back
// every binding as it was when the window was loaded, and close.

#include <QDialog>

class QPushButton;
class ccPreferenceControls;

class winPreferencesControlSettings : public QDialog {
    Q_OBJECT
public:
    explicit winPreferencesControlSettings(QWidget* parent = nullptr);

    // Fills the editor from the current bindings; the opener calls it once
    // before showing the window.
    void Load();

    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }
    ccPreferenceControls* ccPreferenceControls1() const { return m_controls; }

    // Every way out but "Ok" is Cancel.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void btnOK_Action();

    ccPreferenceControls* m_controls = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
