#pragma once
// The "Markup Colors" dialog: four swatches for the four markup colours, a
// Defaults button and OK / Cancel. It opens with the stored colours; a swatch
// opens the colour chooser; OK stores "Markup1".."Markup4" and Cancel (also
// Escape) drops what was chosen. It has no close button and runs
// window-modal over its editor window.

#include "platform/draw/Color.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class ZRB_ccOKCancel;
class clsPictureButton;

class winScriptMarkupColor : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 132;

    // The colour chooser: shows the colour and the prompt and, when the user
    // confirms a colour, stores it and answers true. Tests put their own; an
    // empty function restores the system's chooser.
    using ColorChooser = std::function<bool(Color& colour, const QString& prompt)>;
    static void setColorChooser(ColorChooser chooser);
    static bool SelectColor(Color& colour, const QString& prompt);

    // Built with the stored colours shown (the open event).
    explicit winScriptMarkupColor(QWidget* editor = nullptr);

    bool Cancelled() const { return m_cancelled; }
    // The colours being edited, #1 to #4.
    const std::array<Color, 4>& colors() const { return m_cMarkup; }

    // --- actions ----------------------------------------------------------------------
    // Swatch 1..4 is index 0..3.
    void cvColor_Action(int index);
    void pbDefaults_Action();
    // Stores the four colours and closes.
    void OkAction();
    // Closes; nothing is stored.
    void CancelAction();
    // Every way of closing other than OK is a cancel.
    void reject() override;

    // --- controls --------------------------------------------------------------------
    QPushButton* pbDefaults() const { return m_pbDefaults; }
    clsPictureButton* cvColor(int index) const { return m_cvColor.at(static_cast<std::size_t>(index)); }
    QLabel* label(int index) const { return m_labels.at(static_cast<std::size_t>(index)); }
    ZRB_ccOKCancel* okCancel() const { return m_okCancel; }

private:
    void SetColorIcons();

    bool m_cancelled = false;
    std::array<Color, 4> m_cMarkup;
    QPushButton* m_pbDefaults = nullptr;
    std::array<clsPictureButton*, 4> m_cvColor{};
    std::array<QLabel*, 4> m_labels{};
    ZRB_ccOKCancel* m_okCancel = nullptr;
};
