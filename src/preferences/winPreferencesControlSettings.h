#pragma once
// "Control Settings": the key and mouse mapping editor on its own. The editor
// stores every change at once; "Ok" tells the open windows that the settings
// changed and closes, the close box only closes.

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
    ccPreferenceControls* ccPreferenceControls1() const { return m_controls; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void btnOK_Action();

    ccPreferenceControls* m_controls = nullptr;
    QPushButton* m_btnOK = nullptr;
};
