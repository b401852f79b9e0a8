#pragma once
// The Preferences dialog: five tabs of settings loaded from the store, kept in
// the controls and a few pending fields while the user edits, and written back
// on OK, which then resumes a frozen full-screen prompter, reloads the standby
// windows and tells every open window. Cancel writes nothing. The key and
// mouse bindings are stored at once, and Cancel gives them back as they were
// when the dialog was loaded; the recently used fonts and the time of a manual
// update check are stored at once and stay whatever the dialog's ending.

#include "editor/controls/cboFontComboBox.h"
#include "platform/draw/Color.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class ZRB_ccOKCancel;
class ccPreferenceControls;
class ccStandbyImage;
class clsPictureButton;

class winPreferences : public QDialog {
    Q_OBJECT
public:
    explicit winPreferences(QWidget* parent = nullptr);
    ~winPreferences() override;

    // The application's Preferences command: a new dialog, loaded and run
    // modal to the whole application; returns when it has closed.
    static void ShowFromMenu();

    // Loads the settings; the opener calls exactly one of these, then shows.
    void Display();
    // Opened over a prompter: the full-screen, dual-screen and OpenGL boxes
    // stay disabled, so OK writes their loaded values back.
    void DisplayFromPrompter(QWidget* prompterWindow);

    bool Cancelled = false;

    // --- what the dialog reaches outside itself; replaceable ---------------------
    // The colour picker: the chosen colour, or nothing when cancelled.
    static std::function<std::optional<Color>(QWidget* parent, Color start, const QString& prompt)> pickColor;
    // Resumes the prompter window that opened the dialog when it is a frozen
    // full-screen prompter; other windows are left alone. Empty: nothing.
    static std::function<void(QWidget* prompterWindow)> RestartPrompting;
    // Reloads the picture of every open standby window and centres it.
    static std::function<void()> reloadStandbyWindows;

    // --- controls -----------------------------------------------------------------
    QTabWidget* tbPrefs() const { return m_tbPrefs; }
    QCheckBox* ckFullScreenMode() const { return m_ckFullScreenMode; }
    QCheckBox* ckHorizontalMirror() const { return m_ckHorizontalMirror; }
    QCheckBox* ckVerticalMirror() const { return m_ckVerticalMirror; }
    QCheckBox* ckShowTimer() const { return m_ckShowTimer; }
    QCheckBox* ckShowProgress() const { return m_ckShowProgress; }
    QCheckBox* ckContinuousLoop() const { return m_ckContinuousLoop; }
    cboFontComboBox* cboFont() const { return m_cboFont; }
    clsPictureButton* cvStrikethrough() const { return m_cvStrikethrough; }
    clsPictureButton* cvUnderline() const { return m_cvUnderline; }
    clsPictureButton* cvItalic() const { return m_cvItalic; }
    QComboBox* cboSize() const { return m_cboSize; }
    clsPictureButton* cvCueColor() const { return m_cvCueColor; }
    clsPictureButton* cvFontColor() const { return m_cvFontColor; }
    clsPictureButton* cvBgColor() const { return m_cvBgColor; }
    clsPictureButton* cvBold() const { return m_cvBold; }
    QComboBox* cboPrompterSize() const { return m_cboPrompterSize; }
    QComboBox* pmCuePointer() const { return m_pmCuePointer; }
    QComboBox* cboMargin() const { return m_cboMargin; }
    QComboBox* cboLineSpacing() const { return m_cboLineSpacing; }
    QCheckBox* ckDualScreenMode() const { return m_ckDualScreenMode; }
    QRadioButton* rdTimeElapsed() const { return m_rdTimeElapsed; }
    QRadioButton* rdTimeRemaining() const { return m_rdTimeRemaining; }
    QCheckBox* ckOpenGL() const { return m_ckOpenGL; }
    ccStandbyImage* oStandbyImage() const { return m_oStandbyImage; }
    QCheckBox* chkSUCheckAtStartup() const { return m_chkSUCheckAtStartup; }
    QPushButton* btnUpdateCheck() const { return m_btnUpdateCheck; }
    QLabel* lblLastThisCheck() const { return m_lblLastThisCheck; }
    ccPreferenceControls* ccPreferenceControls1() const { return m_ccPreferenceControls1; }
    ZRB_ccOKCancel* ZRB_ccOKCancel1() const { return m_okCancel; }
    QSlider* sldOverallSpeed() const { return m_sldOverallSpeed; }
    QSlider* sldAcceleration() const { return m_sldAcceleration; }

    // Escape and any other way out of the dialog is Cancel.
    void reject() override;

private:
    void buildSettingsPage(QWidget* page);
    void buildStylePage(QWidget* page);
    void buildUpdatePage(QWidget* page);

    void ckFullScreenMode_Action();
    void ckShowTimer_Action();
    void cboFont_FontChanged();
    void cboSize_Change();
    void cboPrompterSize_Change();
    void cboPrompterSize_Open();
    void pickColorFor(Color& colour, clsPictureButton* swatch, const QString& prompt, int iconWidth);
    void btnUpdateCheck_Action();

    void LoadPreferences();
    void OkAction();
    void CancelAction();

    QTabWidget* m_tbPrefs = nullptr;
    QCheckBox* m_ckFullScreenMode = nullptr;
    QCheckBox* m_ckHorizontalMirror = nullptr;
    QCheckBox* m_ckVerticalMirror = nullptr;
    QCheckBox* m_ckShowTimer = nullptr;
    QCheckBox* m_ckShowProgress = nullptr;
    QCheckBox* m_ckContinuousLoop = nullptr;
    cboFontComboBox* m_cboFont = nullptr;
    clsPictureButton* m_cvStrikethrough = nullptr;
    clsPictureButton* m_cvUnderline = nullptr;
    clsPictureButton* m_cvItalic = nullptr;
    QComboBox* m_cboSize = nullptr;
    clsPictureButton* m_cvCueColor = nullptr;
    clsPictureButton* m_cvFontColor = nullptr;
    clsPictureButton* m_cvBgColor = nullptr;
    clsPictureButton* m_cvBold = nullptr;
    QComboBox* m_cboPrompterSize = nullptr;
    QComboBox* m_pmCuePointer = nullptr;
    QComboBox* m_cboMargin = nullptr;
    QComboBox* m_cboLineSpacing = nullptr;
    QCheckBox* m_ckDualScreenMode = nullptr;
    QRadioButton* m_rdTimeElapsed = nullptr;
    QRadioButton* m_rdTimeRemaining = nullptr;
    QCheckBox* m_ckOpenGL = nullptr;
    ccStandbyImage* m_oStandbyImage = nullptr;
    QCheckBox* m_chkSUCheckAtStartup = nullptr;
    QPushButton* m_btnUpdateCheck = nullptr;
    QLabel* m_lblLastThisCheck = nullptr;
    ccPreferenceControls* m_ccPreferenceControls1 = nullptr;
    ZRB_ccOKCancel* m_okCancel = nullptr;
    QSlider* m_sldOverallSpeed = nullptr;
    QSlider* m_sldAcceleration = nullptr;

    Color m_cBackgroundColor;
    Color m_cCueColor;
    Color m_cFontColor;
    int32_t m_iPrompterSize = 0;
    int32_t m_iSize = 0;
    QString m_sFont;
    QPointer<QWidget> m_wPrompterWindow;
    // What the margin and line-spacing boxes held when loaded: OK writes
    // these back when the box's text is no usable number.
    int32_t m_iLoadedMargin = 0;
    double m_dLoadedLineSpacing = 1;
    // The two speed settings as loaded, finer than their sliders' steps.
    double m_dLoadedOverallSpeed = 0;
    double m_dLoadedAcceleration = 0;
};
