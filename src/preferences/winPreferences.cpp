/*
 * Builds the settings dialog in its constructor, fills the controls from the store through
 * LoadPreferences, and on OK writes them back key by key. Check boxes, toggles and the cue list
 * hold their own pending state. The font, the two sizes and the three colours live in member
 * fields, which handlers update as the user edits. Margin, line spacing and the two speeds keep
 * their loaded values beside the controls, so that OK can fall back on them. OK and Cancel both
 * end in done(), and reject() is routed to Cancel. Display or DisplayFromPrompter must run before
 * the dialog is shown.
 */
#include "preferences/winPreferences.h"

#include "app/application/Velorin.h"
#include "app/pictures/HIDPIPicture.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/settings/mPreferences.h"
#include "app/ui/ZRB_ccOKCancel.h"
#include "editor/controls/cboFontComboBox.h"
#include "editor/controls/clsPictureButton.h"
#include "editor/util/mScriptEditorUtil.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "preferences/DropDownKeyGuard.h"
#include "preferences/ccPreferenceControls.h"
#include "preferences/ccStandbyImage.h"
#include "prompter/windows/PrompterStandby.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <cmath>

// The default picker runs Qt's modal colour dialog. It can be replaced because pickColorFor calls
// it only through this variable.
std::function<std::optional<Color>(QWidget*, Color, const QString&)> winPreferences::pickColor =
    [](QWidget* parent, Color start, const QString& prompt) -> std::optional<Color> {
    const QColor chosen = QColorDialog::getColor(start.toQColor(), parent, prompt);
    // QColorDialog reports a cancelled choice as an invalid colour, so this test tells cancel
    // apart from picking black.
    if (!chosen.isValid())
        return std::nullopt;
    return Color::fromRGB(chosen.red(), chosen.green(), chosen.blue());
};
// Starts empty; OkAction and CancelAction test it before calling.
std::function<void(QWidget*)> winPreferences::RestartPrompting;
std::function<void()> winPreferences::reloadStandbyWindows = &PrompterStandby::ReloadStandBy;

namespace {

// A text read as a real number: nothing when it is no finite number.
std::optional<double> readNumber(QString text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The plain decimal form: whole numbers without a fraction, reals with the
// digits they need.
QString decimalText(double value)
{
    // Fifteen significant digits hide binary rounding noise: 2.0 gives "2", 1.5 gives "1.5", and
    // 0.1 + 0.2 gives "0.3".
    return QString::number(value, 'g', 15);
}

// The colour swatch of a colour button (the colour without its alpha).
std::shared_ptr<Picture> swatchIcon(Color colour, int width, int height)
{
    return mScriptEditorUtil::ColorIcon(Color(colour.rgb), width, height);
}

// A style toggle's icon: the resource picture, or its letter drawn in the
// style when the resource is missing.
Picture styleIcon(const char* resource, double scale, char32_t letter, int style)
{
    // Both steps can come back empty: no picture of that name, or a picture without a value.
    // Either one falls through to the drawn letter.
    if (auto picture = HIDPIPicture::imageNamed(QString::fromLatin1(resource), scale))
        if (auto value = picture->pictureValue())
            return *value;
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block destroys the Graphics before the image is moved into the result; nothing
        // may still be painting on it by then.
        Graphics g(&image);
        g.setTextSize(13);
        // The style numbers match the calls in LoadPreferences: 0 bold, 1 italic, 2 strikethrough,
        // 3 underline. Strikethrough is not a font setting here but a line drawn across the letter
        // afterwards.
        g.setBold(style == 0);
        g.setItalic(style == 1);
        g.setUnderline(style == 3);
        g.setForeColor(Color(0x000000));
        const std::u32string text(1, letter);
        // Centres the letter in the 16-pixel image: a letter 10 wide starts at x = 3.
        const double x = (16 - g.stringWidth(text)) / 2;
        g.drawString(text, x, 13);
        if (style == 2)
            g.drawLine(2, 8, 13, 8);
    }
    return Picture(std::move(image));
}

// The button never takes the focus, so clicking a toggle or a swatch leaves the focus in whichever
// box the user was typing.
clsPictureButton* makePictureButton(QWidget* parent, const char* name, const char* tip, int x, int y, int w)
{
    auto* button = new clsPictureButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(tip));
    button->setGeometry(x, y, w, 22);
    button->HasBorder = true;
    button->Transparent = false;
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Makes a box that offers a list but accepts other text. NoInsert keeps typed values out of the
// list, so the rows stay the ones given here.
QComboBox* makeEditableBox(QWidget* parent, const char* name, const char* tip, const QStringList& items, bool small)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setCurrentIndex(0);
    box->setToolTip(QString::fromLatin1(tip));
    if (small) {
        QFont font = box->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        box->setFont(font);
    }
    return box;
}

// Labels are 185 wide from x = 10 and right-aligned, so their text ends at 195, 12 pixels before
// the column of fields that buildStylePage starts at 207.
QLabel* makeFieldLabel(QWidget* parent, const char* name, const char* text, int y)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(10, y, 185, 22);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// Creates every control with a neutral state; no setting is read here. The window flags ask for a
// title bar only, without Qt's default system menu and close button.
winPreferences::winPreferences(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("winPreferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    setFixedSize(673, 539);
    // Modal to the whole application: no other window takes a click meanwhile,
    // so a second dialog cannot open and write back what it loaded earlier.
    setWindowModality(Qt::ApplicationModal);

    m_tbPrefs = new QTabWidget(this);
    m_tbPrefs->setObjectName(QStringLiteral("tbPrefs"));
    m_tbPrefs->setGeometry(20, 14, 633, 450);
    auto* settings = new QWidget;
    auto* style = new QWidget;
    auto* controls = new QWidget;
    auto* standby = new QWidget;
    auto* update = new QWidget;
    m_tbPrefs->addTab(settings, QStringLiteral("Settings"));
    m_tbPrefs->addTab(style, QStringLiteral("Style"));
    m_tbPrefs->addTab(controls, QStringLiteral("Controls"));
    m_tbPrefs->addTab(standby, QStringLiteral("Standby"));
    m_tbPrefs->addTab(update, QStringLiteral("Auto Update"));

    buildSettingsPage(settings);
    buildStylePage(style);

    m_ccPreferenceControls1 = new ccPreferenceControls(controls);
    m_ccPreferenceControls1->setObjectName(QStringLiteral("ccPreferenceControls1"));
    m_ccPreferenceControls1->setGeometry(8, 4, 597, 408);

    m_oStandbyImage = new ccStandbyImage(standby);
    m_oStandbyImage->setGeometry(4, 14, 615, 363);

    buildUpdatePage(update);

    m_okCancel = new ZRB_ccOKCancel(this);
    m_okCancel->setObjectName(QStringLiteral("ZRB_ccOKCancel1"));
    // Keeps a 20-pixel gap to the right and bottom edges of the fixed window: the pair sits at x =
    // 481, y = 492.
    m_okCancel->setGeometry(673 - 20 - 172, 539 - 20 - 27, 172, 27);
    m_okCancel->OKClicked = [this] { OkAction(); };
    m_okCancel->CancelClicked = [this] { CancelAction(); };

    // Carriers of two fixed settings from loading to OK: never shown.
    auto makeSlider = [this](const char* name) {
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QString::fromLatin1(name));
        // One step is a hundredth of the setting, so 0 to 100 stands for 0.0 to 1.0.
        // LoadPreferences and OkAction convert through maximum(), so the range can change without
        // touching them.
        slider->setRange(0, 100);
        slider->setValue(50);
        slider->setSingleStep(1);
        slider->setPageStep(20);
        slider->setTracking(false);
        slider->setGeometry(-500, -500, 100, 20);
        slider->setFocusPolicy(Qt::NoFocus);
        slider->hide();
        return slider;
    };
    m_sldOverallSpeed = makeSlider("sldOverallSpeed");
    m_sldAcceleration = makeSlider("sldAcceleration");

    m_tbPrefs->setCurrentIndex(0);
    // Must follow buildStylePage, which fills the list, and must run only once: a second run would
    // turn "10%" into "10%%".
    cboPrompterSize_Open();
    // Return or Escape in an open list stays in the list.
    DropDownKeyGuard::install(this);
}

winPreferences::~winPreferences() = default;

void winPreferences::buildSettingsPage(QWidget* page)
{
    auto check = [page](const char* name, const char* caption, int x, int y) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), page);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(x, y, 240, 20);
        return box;
    };
    m_ckOpenGL = check("ckOpenGL", "Use OpenGL", 30, 20);
    m_ckFullScreenMode = check("ckFullScreenMode", "Full-Screen Mode", 30, 50);
    m_ckDualScreenMode = check("ckDualScreenMode", "Dual-Screen Mode", 50, 76);
    m_ckHorizontalMirror = check("ckHorizontalMirror", "Horizontal Mirror", 330, 50);
    m_ckVerticalMirror = check("ckVerticalMirror", "Vertical Mirror", 330, 76);
    m_ckShowTimer = check("ckShowTimer", "Show Timer", 30, 110);
    m_rdTimeElapsed = new QRadioButton(QStringLiteral("Time elapsed"), page);
    m_rdTimeElapsed->setObjectName(QStringLiteral("rdTimeElapsed"));
    m_rdTimeElapsed->setGeometry(50, 136, 200, 20);
    m_rdTimeRemaining = new QRadioButton(QStringLiteral("Time remaining"), page);
    m_rdTimeRemaining->setObjectName(QStringLiteral("rdTimeRemaining"));
    m_rdTimeRemaining->setGeometry(50, 160, 200, 20);
    // The group makes the two choices exclusive, and Qt then refuses to uncheck the checked one
    // directly. One of them is therefore checked at any time, starting with the elapsed time.
    auto* group = new QButtonGroup(page);
    group->addButton(m_rdTimeElapsed);
    group->addButton(m_rdTimeRemaining);
    m_rdTimeElapsed->setChecked(true);
    m_ckShowProgress = check("ckShowProgress", "Show Progress Indicator", 30, 194);
    m_ckContinuousLoop = check("ckContinuousLoop", "Continuous Loop", 30, 220);

    // These three match the unchecked boxes they depend on. Loading false into an unchecked box
    // emits no toggled signal, so without these lines the dependent controls would stay enabled.
    m_ckDualScreenMode->setEnabled(false);
    m_rdTimeElapsed->setEnabled(false);
    m_rdTimeRemaining->setEnabled(false);
    // Toggled, not clicked: a value set while loading applies the rule too.
    connect(m_ckFullScreenMode, &QCheckBox::toggled, this, [this] { ckFullScreenMode_Action(); });
    connect(m_ckShowTimer, &QCheckBox::toggled, this, [this] { ckShowTimer_Action(); });
}

void winPreferences::buildStylePage(QWidget* page)
{
    QStringList sizes;
    for (int size = 10; size <= 200; size += 10)
        sizes << QString::number(size);
    // The left edge of the field column: label x, label width and gap, 207 in all.
    const int field = 10 + 185 + 12;

    makeFieldLabel(page, "StaticText16", "Default Font:", 24);
    m_cboFont = new cboFontComboBox(page);
    m_cboFont->setObjectName(QStringLiteral("cboFont"));
    m_cboFont->setToolTip(QStringLiteral("Font"));
    m_cboFont->setGeometry(field, 24, 151, 22);
    {
        QFont font = m_cboFont->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        m_cboFont->setFont(font);
    }
    // The user's commit only: a row chosen, or Return or leaving the text
    // (the box claims that Return, so OK does not get it).
    m_cboFont->FontChanged = [this] { cboFont_FontChanged(); };

    // The items are added before the change handler is connected, so filling the list does not
    // touch the pending size.
    m_cboSize = makeEditableBox(page, "cboSize", "Font Size", sizes, true);
    m_cboSize->setGeometry(field + 157, 24, 58, 22);
    // A typed size stands as typed: no completion from the list ("14"
    // would become "140"), as in the editor's own size box; the same for the
    // prompter's scale below.
    m_cboSize->setCompleter(nullptr);
    // Fires on each change of the text, typed, chosen or set by code. Typing "14" stores 1 and
    // then 14.
    connect(m_cboSize, &QComboBox::currentTextChanged, this, [this] { cboSize_Change(); });

    int x = field + 221;
    m_cvBold = makePictureButton(page, "cvBold", "Bold", x, 24, 22);
    m_cvItalic = makePictureButton(page, "cvItalic", "Italic", x + 24, 24, 22);
    m_cvUnderline = makePictureButton(page, "cvUnderline", "Underline", x + 48, 24, 22);
    m_cvStrikethrough = makePictureButton(page, "cvStrikethrough", "Strikethrough", x + 72, 24, 22);
    m_cvFontColor = makePictureButton(page, "cvFontColor", "Default color", x + 104, 24, 22);
    // The toggles keep their state in the button itself. No handler copies it; OkAction reads
    // Value() directly.
    for (clsPictureButton* toggle : {m_cvBold, m_cvItalic, m_cvUnderline, m_cvStrikethrough})
        toggle->action = [](clsPictureButton* b) { b->setValue(!b->Value()); };

    makeFieldLabel(page, "StaticText19", "Prompter Font Scale Size:", 60);
    m_cboPrompterSize = makeEditableBox(page, "cboPrompterSize", "Font Size", sizes, true);
    m_cboPrompterSize->setGeometry(field, 60, 58, 22);
    m_cboPrompterSize->setCompleter(nullptr);
    // Connected before cboPrompterSize_Open rebuilds the rows, so that rebuild does reach the
    // handler, which ignores it while the box is disabled.
    connect(m_cboPrompterSize, &QComboBox::currentTextChanged, this, [this] { cboPrompterSize_Change(); });

    makeFieldLabel(page, "StaticText17", "Cue:", 96);
    m_pmCuePointer = new QComboBox(page);
    m_pmCuePointer->setObjectName(QStringLiteral("pmCuePointer"));
    // The row number is the stored setting, 0 for "None" to 10 for "Highlight-Word". Inserting or
    // reordering rows would change what already stored numbers mean; add new types at the end.
    m_pmCuePointer->addItems({"None", "Full-Outline", "Arrow", "Single-Line", "Moving Full-Outline", "Moving Arrow",
                              "Moving Single-Line", "Moving Ball", "Moving Box", "Vertical-Line", "Highlight-Word"});
    m_pmCuePointer->setCurrentIndex(0);
    m_pmCuePointer->setToolTip(QStringLiteral("Select your type of pointer here"));
    m_pmCuePointer->setGeometry(field, 96, 180, 22);
    m_cvCueColor = makePictureButton(page, "cvCueColor", "Select cue color", field + 188, 96, 38);

    makeFieldLabel(page, "StaticText18", "Background Color:", 132);
    m_cvBgColor = makePictureButton(page, "cvBgColor", "Select background color", field, 132, 38);

    makeFieldLabel(page, "StaticText20", "Margin:", 168);
    // This box and the line-spacing box have no change handler. Their text is parsed once, in
    // OkAction, so half-typed text has no effect in between.
    m_cboMargin = makeEditableBox(page, "cboMargin", "Select your margin-width here",
                                  {"0", "2", "5", "10", "20", "30", "40", "50", "100"}, false);
    m_cboMargin->setGeometry(field, 168, 58, 22);

    makeFieldLabel(page, "stLineSpacing", "Line Spacing:", 204);
    m_cboLineSpacing = makeEditableBox(page, "cboLineSpacing", "Select your line-spacing here",
                                       {"1", "1.5", "2", "2.5", "3"}, false);
    m_cboLineSpacing->setGeometry(field, 204, 58, 22);

    // The three colour actions differ only in the field they change, the prompt and the swatch
    // width: 16 pixels in the 22-pixel button, 32 in the 38-pixel ones.
    m_cvFontColor->action = [this](clsPictureButton*) {
        pickColorFor(m_cFontColor, m_cvFontColor, QStringLiteral("Font Color"), 16);
    };
    m_cvCueColor->action = [this](clsPictureButton*) {
        pickColorFor(m_cCueColor, m_cvCueColor, QStringLiteral("Cue Color"), 32);
    };
    m_cvBgColor->action = [this](clsPictureButton*) {
        pickColorFor(m_cBackgroundColor, m_cvBgColor, QStringLiteral("Background Color"), 32);
    };
}

void winPreferences::buildUpdatePage(QWidget* page)
{
    m_chkSUCheckAtStartup = new QCheckBox(QStringLiteral("Automatically check for product updates"), page);
    m_chkSUCheckAtStartup->setObjectName(QStringLiteral("chkSUCheckAtStartup"));
    m_chkSUCheckAtStartup->setGeometry(30, 20, 400, 20);

    auto* label = new QLabel(QStringLiteral("Uses the active internet connection, if available, to contact our web "
                                            "site to inform you if a new version is available."),
                             page);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    label->setGeometry(50, 44, 374, 39);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    label->setFont(small);

    m_btnUpdateCheck = new QPushButton(QStringLiteral("Check Now"), page);
    m_btnUpdateCheck->setObjectName(QStringLiteral("btnUpdateCheck"));
    m_btnUpdateCheck->setGeometry(50, 92, 110, 20);
    // Push buttons in a QDialog are auto-default unless told otherwise; without this, Return could
    // start an update check.
    m_btnUpdateCheck->setAutoDefault(false);
    connect(m_btnUpdateCheck, &QPushButton::clicked, this, [this] { btnUpdateCheck_Action(); });

    auto* separator = new QFrame(page);
    separator->setObjectName(QStringLiteral("Separator1"));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(20, 130, 589, 4);

    auto* last = new QLabel(QStringLiteral("Last check:"), page);
    last->setObjectName(QStringLiteral("StaticText110"));
    last->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    last->setGeometry(20, 146, 100, 20);
    m_lblLastThisCheck = new QLabel(QStringLiteral("Not checked."), page);
    m_lblLastThisCheck->setObjectName(QStringLiteral("lblLastThisCheck"));
    m_lblLastThisCheck->setGeometry(128, 146, 400, 20);
}

// Rewrites the prompter sizes as percentages, "10" to "10%", by reading all rows out and adding
// them again.
void winPreferences::cboPrompterSize_Open()
{
    // Disabling the box doubles as a signal to cboPrompterSize_Change: clear() and the new first
    // row change the text, and neither may become the pending size.
    m_cboPrompterSize->setEnabled(false);
    QStringList rows;
    for (int i = 0; i < m_cboPrompterSize->count(); ++i)
        rows << m_cboPrompterSize->itemText(i) + QLatin1Char('%');
    m_cboPrompterSize->clear();
    m_cboPrompterSize->addItems(rows);
    m_cboPrompterSize->setCurrentIndex(0);
    m_cboPrompterSize->setEnabled(true);
}

// Only enables or disables the dual-screen box. Its check mark survives full-screen mode being
// switched off, and OK stores it either way.
void winPreferences::ckFullScreenMode_Action()
{
    m_ckDualScreenMode->setEnabled(m_ckFullScreenMode->isChecked());
}

void winPreferences::ckShowTimer_Action()
{
    const bool on = m_ckShowTimer->isChecked();
    m_rdTimeRemaining->setEnabled(on);
    m_rdTimeElapsed->setEnabled(on);
}

// Apart from loading, this is the one place that changes the pending font name. If the user
// commits no other font, OK writes back the loaded name, whatever the box displays.
void winPreferences::cboFont_FontChanged() { m_sFont = m_cboFont->Font(); }

namespace {

// A size box's number: a whole number from 1 to 1000, or nothing.
std::optional<int32_t> sizeOf(const QString& text)
{
    // Text that is no number is refused; a fraction is rounded, so "12.5" becomes 13 and "0.4"
    // becomes 0, which the range test refuses. That test is made on the double, before the cast,
    // so a huge number cannot overflow int32_t.
    const std::optional<double> value = readNumber(text);
    if (!value)
        return std::nullopt;
    const double whole = std::round(*value);
    if (whole < 1 || whole > 1000)
        return std::nullopt;
    return int32_t(whole);
}

} // namespace

// An empty or refused text leaves m_iSize at the last accepted number, so OK has a number to write
// even when the box is blank.
void winPreferences::cboSize_Change()
{
    if (const auto size = sizeOf(m_cboSize->currentText()))
        m_iSize = *size;
}

void winPreferences::cboPrompterSize_Change()
{
    if (!m_cboPrompterSize->isEnabled())
        return;
    // The percent sign is optional: "120%" and "120" both give 120.
    if (const auto size = sizeOf(m_cboPrompterSize->currentText().remove(QLatin1Char('%'))))
        m_iPrompterSize = *size;
}

// Shared by the three colour buttons. The colour is passed by reference to the dialog's pending
// field, so the choice is kept there until OK; a cancelled picker changes neither field nor
// swatch.
void winPreferences::pickColorFor(Color& colour, clsPictureButton* swatch, const QString& prompt, int iconWidth)
{
    if (!pickColor)
        return;
    const std::optional<Color> chosen = pickColor(this, colour, prompt);
    if (!chosen)
        return;
    // Takes the rgb part alone, the same part the swatch shows, so the field and its icon agree.
    colour = Color(chosen->rgb);
    const auto icon = swatchIcon(colour, iconWidth, 16);
    swatch->setIcon(icon.get());
}

// Does nothing when there is no application object. The last-check label is not touched here.
void winPreferences::btnUpdateCheck_Action()
{
    if (Velorin* app = App())
        app->HandleCheckForUpdates(true);
}

// The dialog lives on the stack: exec() blocks until done() is called, and the window is destroyed
// on return. OkAction has already stored everything, so the result is not looked at.
void winPreferences::ShowFromMenu()
{
    winPreferences window;
    window.setWindowModality(Qt::ApplicationModal);
    window.Display();
    window.exec();
}

// Leaves m_wPrompterWindow null, so neither OK nor Cancel tries to resume a prompter.
void winPreferences::Display()
{
    LoadPreferences();
}

void winPreferences::DisplayFromPrompter(QWidget* prompterWindow)
{
    LoadPreferences();
    // Disabling must come after loading: loading a checked full-screen box emits toggled, and its
    // handler would enable the dual-screen box again. With the full-screen box disabled, the user
    // cannot trigger that handler later.
    m_ckFullScreenMode->setEnabled(false);
    m_ckDualScreenMode->setEnabled(false);
    m_ckOpenGL->setEnabled(false);
    // Held in a QPointer, which turns null if the prompter window is destroyed while the dialog is
    // open.
    m_wPrompterWindow = prompterWindow;
}

// Copies the settings into controls and pending fields. Some setters fire the change handlers, so
// fields are set before the boxes that show them.
void winPreferences::LoadPreferences()
{
    const double scale = devicePixelRatioF();
    const Picture bold = styleIcon("picBold", scale, U'B', 0);
    const Picture italic = styleIcon("picItalics", scale, U'I', 1);
    const Picture strike = styleIcon("picStrikethrough", scale, U'S', 2);
    const Picture underline = styleIcon("picUnderlined", scale, U'U', 3);
    m_cvBold->setIcon(&bold);
    m_cvItalic->setIcon(&italic);
    m_cvStrikethrough->setIcon(&strike);
    m_cvUnderline->setIcon(&underline);

    m_ckFullScreenMode->setChecked(mPreferences::FullScreenMode());
    m_dLoadedOverallSpeed = mPreferences::OverallSpeed();
    m_dLoadedAcceleration = mPreferences::Acceleration();
    // Rounds to whole hundredths: 0.333 puts the slider at 33. The exact value stays in
    // m_dLoadedOverallSpeed for OkAction to compare with.
    m_sldOverallSpeed->setValue(int(std::lround(m_dLoadedOverallSpeed * m_sldOverallSpeed->maximum())));
    m_sldAcceleration->setValue(int(std::lround(m_dLoadedAcceleration * m_sldAcceleration->maximum())));
    m_ckOpenGL->setChecked(mPreferences::OpenGL());
    m_ckContinuousLoop->setChecked(mPreferences::ContinuousLoop());
    m_ckShowProgress->setChecked(mPreferences::ShowProgress());
    m_ckShowTimer->setChecked(mPreferences::ShowTimer());
    // Because the pair is exclusive, loading false into the checked button is ignored. With both
    // settings false the elapsed time stays checked; with both true, the remaining time, set
    // second, wins.
    m_rdTimeElapsed->setChecked(mPreferences::ShowTimeElapsed());
    m_rdTimeRemaining->setChecked(mPreferences::ShowTimeRemaining());
    m_ckDualScreenMode->setChecked(mPreferences::DualScreenMode());
    m_ckHorizontalMirror->setChecked(mPreferences::HorizontalMirror());
    m_ckVerticalMirror->setChecked(mPreferences::VerticalMirror());
    m_sFont = QString::fromStdString(mPreferences::FontName());
    m_iSize = mPreferences::FontSize();
    m_cFontColor = mPreferences::PrompterTextColor();
    m_cvBold->setValue(mPreferences::Bold());
    m_cvItalic->setValue(mPreferences::Italic());
    m_cvStrikethrough->setValue(mPreferences::Strikethrough());
    m_cvUnderline->setValue(mPreferences::Underline());
    m_cCueColor = mPreferences::CueColor();
    m_cBackgroundColor = mPreferences::PrompterBackgroundColor();
    m_iPrompterSize = mPreferences::PrompterFontSize();
    // A pointer type the menu does not list shows as the default, so OK never
    // writes a type that does not exist.
    int32_t cue = mPreferences::PrompterCue();
    // The valid rows are 0 to 10. A stored 11 or -1 selects row 2, "Arrow", and OK then stores 2.
    if (cue < 0 || cue >= m_pmCuePointer->count())
        cue = 2;
    m_pmCuePointer->setCurrentIndex(cue);
    m_iLoadedMargin = mPreferences::PrompterMargin();
    m_dLoadedLineSpacing = mPreferences::LineSpacing();
    // setEditText shows the value even when the list has no such row; choosing by index could show
    // listed values only.
    m_cboMargin->setEditText(QString::number(m_iLoadedMargin));
    m_cboLineSpacing->setEditText(decimalText(m_dLoadedLineSpacing));
    m_cboFont->setFont(m_sFont);
    // This runs cboSize_Change, which parses the same number back into m_iSize. A stored size
    // outside 1 to 1000 is refused there, so the loaded number stays pending. The prompter size
    // below works the same way.
    m_cboSize->setEditText(QString::number(m_iSize));
    m_cboPrompterSize->setEditText(QString::number(m_iPrompterSize) + QLatin1Char('%'));
    m_cvFontColor->setIcon(swatchIcon(m_cFontColor, 16, 16).get());
    m_cvCueColor->setIcon(swatchIcon(m_cCueColor, 32, 16).get());
    m_cvBgColor->setIcon(swatchIcon(m_cBackgroundColor, 32, 16).get());
    // The standby image and, further down, the key bindings are loaded by their own controls; this
    // dialog keeps no copy of either.
    m_oStandbyImage->load();
    m_chkSUCheckAtStartup->setChecked(mPreferences::CheckUpdatesAtStartup());
    m_lblLastThisCheck->setText(QString::fromStdString(mPreferences::SoftwareUpdateLastCheck()));
    m_ccPreferenceControls1->LoadKeys();
}

// The order matters: all values are written first, then the prompter, the standby windows and the
// other windows are told, so that they can read the new settings. The dialog closes last.
void winPreferences::OkAction()
{
    using namespace ZRB_Preferences;
    setBooleanValue("FullScreenMode", m_ckFullScreenMode->isChecked());
    // The sliders hold whole hundredths: a finer value set in the settings
    // file goes back as it was loaded unless its slider was moved.
    const auto fraction = [](const QSlider* slider, double loaded) {
        // Compares the slider with the position the loaded value gave it. Loaded 0.333 and still
        // at 33, it returns 0.333; moved to 40, it returns 0.4. Moving it away and back to 33 also
        // returns 0.333.
        return slider->value() == std::lround(loaded * slider->maximum()) ? loaded
                                                                          : double(slider->value()) / slider->maximum();
    };
    setDoubleValue("OverallSpeed", fraction(m_sldOverallSpeed, m_dLoadedOverallSpeed));
    setDoubleValue("Acceleration", fraction(m_sldAcceleration, m_dLoadedAcceleration));
    setBooleanValue("OpenGL", m_ckOpenGL->isChecked());
    // A disabled box still reports its check mark, which is how the loaded value survives when the
    // dialog was opened over a prompter.
    setBooleanValue("DualScreenMode", m_ckDualScreenMode->isChecked());
    setBooleanValue("ShowTimer", m_ckShowTimer->isChecked());
    setBooleanValue("ShowTimeRemaining", m_rdTimeRemaining->isChecked());
    setBooleanValue("ShowTimeElapsed", m_rdTimeElapsed->isChecked());
    setBooleanValue("ShowProgress", m_ckShowProgress->isChecked());
    setBooleanValue("ContinuousLoop", m_ckContinuousLoop->isChecked());
    setBooleanValue("HorizontalMirror", m_ckHorizontalMirror->isChecked());
    setBooleanValue("VerticalMirror", m_ckVerticalMirror->isChecked());
    setStringValue("StyleFont", m_sFont.toStdString());
    setIntegerValue("StyleTextSize", m_iSize);
    setColorValue("StyleColor", m_cFontColor);
    setBooleanValue("StyleBold", m_cvBold->Value());
    setBooleanValue("StyleItalic", m_cvItalic->Value());
    setBooleanValue("StyleStrikethrough", m_cvStrikethrough->Value());
    setBooleanValue("StyleUnderline", m_cvUnderline->Value());
    setColorValue("CueColor", m_cCueColor);
    setColorValue("BackgroundColor", m_cBackgroundColor);
    setIntegerValue("PrompterFontSize", m_iPrompterSize);
    setIntegerValue("PrompterCue", m_pmCuePointer->currentIndex());
    // A margin or line spacing that is no usable number keeps the loaded one.
    int32_t margin = m_iLoadedMargin;
    // Accepts 0 to 1,000,000 and rounds, so "12.6" stores 13. Empty text, "abc" and "-1" keep the
    // loaded margin. The upper limit also keeps the cast to int32_t in range.
    if (const auto value = readNumber(m_cboMargin->currentText()); value && *value >= 0 && *value <= 1e6)
        margin = int32_t(std::lround(*value));
    setIntegerValue("PrompterMargin", margin);
    double spacing = m_dLoadedLineSpacing;
    // Zero and negative numbers are refused; a positive one is stored unrounded, so "1.25" stays
    // 1.25.
    if (const auto value = readNumber(m_cboLineSpacing->currentText()); value && *value > 0)
        spacing = *value;
    setDoubleValue("LineSpacing", spacing);
    // Has to come before reloadStandbyWindows below, so that open standby windows reload after the
    // new choice is saved.
    m_oStandbyImage->Save();
    setBooleanValue("CheckUpdatesAtStartup", m_chkSUCheckAtStartup->isChecked());

    // Skipped when the dialog was not opened from a prompter, when that window is gone, or when no
    // hook is set.
    if (m_wPrompterWindow && RestartPrompting)
        RestartPrompting(m_wPrompterWindow);
    if (reloadStandbyWindows)
        reloadStandbyWindows();
    mPreferences::Update();
    // Set before done(), which ends exec(), so a caller that continues from there reads the final
    // flag.
    Cancelled = false;
    done(QDialog::Accepted);
}

// The pending fields and controls are simply dropped, since nothing of them has been stored. Only
// the bindings need undoing, and that happens before the dialog closes.
void winPreferences::CancelAction()
{
    m_ccPreferenceControls1->GiveBackBindings();
    Cancelled = true;
    done(QDialog::Rejected);
    // A prompter that was waiting must resume after Cancel too. Here the dialog is closed first,
    // whereas OK resumes the prompter before closing.
    if (m_wPrompterWindow && RestartPrompting)
        RestartPrompting(m_wPrompterWindow);
}

// Qt calls this for Escape and for closing the window. The base version would close without giving
// the bindings back or setting Cancelled. CancelAction ends in done(), which does not call
// reject(), so there is no recursion.
void winPreferences::reject()
{
    CancelAction();
}
