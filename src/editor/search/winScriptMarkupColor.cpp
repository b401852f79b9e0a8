/*
 * Edits four colours in a working copy, m_cMarkup, which is filled from the stored colours before
 * the constructor's body runs. Swatches and Defaults change that copy and then call SetColorIcons,
 * so the pictures follow it; the preferences stay as they are until OkAction writes all four.
 * Cancel goes through reject, which sets the flag that Cancelled() reports.
 */
#include "editor/search/winScriptMarkupColor.h"

#include "app/settings/ZRB_Preferences.h"
#include "app/ui/ZRB_ccOKCancel.h"
#include "editor/controls/ControlPictures.h"
#include "editor/controls/clsPictureButton.h"
#include "editor/search/clsMarkupColors.h"
#include "editor/util/mScriptEditorUtil.h"
#include "platform/draw/Picture.h"

#include <QColorDialog>
#include <QLabel>
#include <QPushButton>

namespace {

// A colour swatch shows its colour as it is, also while its window is not
// the active one (a button's faded look would show black as grey).
class ColourSwatch : public clsPictureButton {
public:
    using clsPictureButton::clsPictureButton;

protected:
    std::shared_ptr<Picture> MakeDisabledIcon(const Picture& source) const override
    {
        return ControlPictures::CopyPicture(&source);
    }
};

// Built on the first call, so it can be set before any dialog exists. It is shared by all dialogs,
// and while it is empty SelectColor uses QColorDialog.
winScriptMarkupColor::ColorChooser& markupColorChooser()
{
    static winScriptMarkupColor::ColorChooser chooser;
    return chooser;
}

} // namespace

void winScriptMarkupColor::setColorChooser(ColorChooser chooser) { markupColorChooser() = std::move(chooser); }

// The colour goes in as the one to start from and is overwritten only when the user confirms. A
// chooser that was set answers for itself: its colour is not given alpha 0 as the system dialog's
// is.
bool winScriptMarkupColor::SelectColor(Color& colour, const QString& prompt)
{
    if (markupColorChooser())
        return markupColorChooser()(colour, prompt);
    const QColor chosen = QColorDialog::getColor(colour.toQColor(), nullptr, prompt);
    // QColorDialog answers a cancel with an invalid colour.
    if (!chosen.isValid())
        return false;
    colour = Color::fromQColor(chosen).withAlpha(0);
    return true;
}

winScriptMarkupColor::winScriptMarkupColor(QWidget* editor)
    : QDialog(editor, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_cMarkup(clsMarkupColors::StoredColors())
{
    setWindowTitle(QStringLiteral("Markup Colors"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(kWidth, kHeight);

    m_pbDefaults = new QPushButton(QStringLiteral("Defaults"), this);
    m_pbDefaults->setObjectName(QStringLiteral("pbDefaults"));
    m_pbDefaults->setGeometry(20, 92, 80, 20);
    // Buttons in a QDialog are auto-default unless told otherwise; without this, Return could
    // reset the colours.
    m_pbDefaults->setAutoDefault(false);
    connect(m_pbDefaults, &QPushButton::clicked, this, &winScriptMarkupColor::pbDefaults_Action);

    // Two columns of two: #1 and #2 on the left, #3 and #4 on the right. Each label starts 34
    // pixels right of its swatch (20 to 54, 182 to 216).
    const QPoint swatches[4] = {{20, 14}, {20, 48}, {182, 14}, {182, 48}};
    const QPoint labels[4] = {{54, 14}, {54, 48}, {216, 14}, {216, 48}};
    QWidget* previous = m_pbDefaults;
    for (int i = 0; i < 4; ++i) {
        auto* swatch = new ColourSwatch(this);
        swatch->setObjectName(QStringLiteral("cvColor%1").arg(i + 1));
        swatch->setGeometry(QRect(swatches[i], QSize(22, 22)));
        swatch->HasBorder = true;
        swatch->setToolTip(QStringLiteral("Select color #%1").arg(i + 1));
        // i is captured by value, so each swatch keeps its own index from 0 to 3.
        swatch->action = [this, i](clsPictureButton*) { cvColor_Action(i); };
        setTabOrder(previous, swatch);
        previous = swatch;
        m_cvColor[static_cast<std::size_t>(i)] = swatch;

        auto* label = new QLabel(QStringLiteral("Color #%1").arg(i + 1), this);
        label->setObjectName(QStringLiteral("StaticText%1").arg(i + 1));
        label->setGeometry(QRect(labels[i], QSize(100, 20)));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        m_labels[static_cast<std::size_t>(i)] = label;
    }

    m_okCancel = new ZRB_ccOKCancel(this);
    m_okCancel->setObjectName(QStringLiteral("ZRB_ccOKCancel1"));
    m_okCancel->move(228, 92);
    m_okCancel->OKClicked = [this] { OkAction(); };
    m_okCancel->CancelClicked = [this] { CancelAction(); };
    // The Tab chain runs Defaults, swatches 1 to 4, Cancel, OK.
    setTabOrder(previous, m_okCancel->CancelButton());
    setTabOrder(m_okCancel->CancelButton(), m_okCancel->OkButton());

    SetColorIcons();
}

void winScriptMarkupColor::SetColorIcons()
{
    for (std::size_t i = 0; i < 4; ++i) {
        // Without an icon the swatch keeps the picture it had.
        if (const auto icon = mScriptEditorUtil::ColorIcon(m_cMarkup[i], 16, 16))
            m_cvColor[i]->setIcon(icon.get());
    }
}

void winScriptMarkupColor::cvColor_Action(int index)
{
    if (index < 0 || index >= 4)
        return;
    // The chooser works on a copy, so a cancelled choice leaves m_cMarkup untouched.
    Color colour = m_cMarkup[static_cast<std::size_t>(index)];
    if (!SelectColor(colour, QStringLiteral("Color #%1").arg(index + 1)))
        return;
    m_cMarkup[static_cast<std::size_t>(index)] = colour;
    SetColorIcons();
}

void winScriptMarkupColor::pbDefaults_Action()
{
    // Changes the working copy alone: Cancel after Defaults still leaves the stored colours.
    m_cMarkup = clsMarkupColors::KeyDefaults();
    SetColorIcons();
}

void winScriptMarkupColor::OkAction()
{
    for (int i = 0; i < 4; ++i)
        ZRB_Preferences::setColorValue(clsMarkupColors::Key(i), m_cMarkup[static_cast<std::size_t>(i)]);
    // An earlier cancel of this same dialog would have left the flag true.
    m_cancelled = false;
    accept();
}

void winScriptMarkupColor::CancelAction() { reject(); }

void winScriptMarkupColor::reject()
{
    // Set before the base call, whose finished and rejected signals may lead a slot to ask
    // Cancelled().
    m_cancelled = true;
    QDialog::reject();
}
