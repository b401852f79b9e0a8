/*
 * Runs one shared Find window against whichever script editor is current, asking the script
 * manager again at each action. The buttons pass through beginAction, which finds the editor,
 * clears the result line and reads the term; the handler then calls the editor's operation and
 * reports the outcome. Load chooses between the find-only and the replace form. Each time the
 * window becomes active, Event_Activate enables or disables the buttons and refills m_arcColor,
 * the list from which HandleColor takes its colour by index.
 */
#include "editor/search/winScriptSearch.h"

#include "app/scripts/IScriptEditorWindow.h"
#include "app/scripts/clsScriptManager.h"
#include "editor/controls/clsPictureButton.h"
#include "editor/search/IScriptSearchEditor.h"
#include "editor/util/mScriptEditorUtil.h"
#include "platform/draw/Picture.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

// A QPointer turns null by itself when the window is destroyed, which is how Instance knows that
// it must build a new one.
QPointer<winScriptSearch>& findWindowInstance()
{
    static QPointer<winScriptSearch> instance;
    return instance;
}

// While this is empty, NotFoundAlert uses the system beep.
std::function<void()>& findWindowBeep()
{
    static std::function<void()> beep;
    return beep;
}

QLineEdit* findWindowField(QWidget* parent, const char* name, int top, const QString& tip)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(131, top, 331, 22);
    field->setToolTip(tip);
    return field;
}

QLabel* findWindowLabel(QWidget* parent, const char* name, const QRect& place, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = label->palette();
    // Set without a colour group, this holds for active, inactive and disabled alike, so the
    // disabled result line is given black text too.
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

QPushButton* findWindowButton(QWidget* parent, const char* name, const QRect& place, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The window deletes itself when closed (WA_DeleteOnClose), so a later call may give a different
// window with empty fields. Ask for it each time instead of keeping the pointer.
winScriptSearch* winScriptSearch::Instance()
{
    QPointer<winScriptSearch>& instance = findWindowInstance();
    if (!instance)
        instance = new winScriptSearch;
    return instance;
}

void winScriptSearch::setBeep(std::function<void()> beep) { findWindowBeep() = std::move(beep); }

winScriptSearch::winScriptSearch(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Find"));
    setFixedSize(482, 167);

    m_efFind = findWindowField(this, "efFind", 14, QStringLiteral("Enter a term to find in your script"));
    m_searchLabel = findWindowLabel(this, "VL_Edit_SearchLabel", QRect(51, 16, 68, 20), QStringLiteral("Find:"));
    m_efReplaceWith = findWindowField(this, "efReplaceWith", 48,
                                QStringLiteral("Enter a term to replace the search term if you'd like to replace it"));
    m_replaceLabel =
        findWindowLabel(this, "VL_Edit_ReplaceLabel", QRect(33, 48, 86, 20), QStringLiteral("Replace with:"));
    m_pbNext = findWindowButton(this, "pbNext", QRect(382, 127, 80, 20), QStringLiteral("Next"));
    // This window is a plain QWidget, not a QDialog, so being the default does not by itself make
    // Return press the button; keyPressEvent does that.
    m_pbNext->setDefault(true);
    m_pbReplaceAll = findWindowButton(this, "pbReplaceAll", QRect(20, 127, 120, 20), QStringLiteral("Replace All"));
    m_pbReplace = findWindowButton(this, "pbReplace", QRect(153, 127, 80, 20), QStringLiteral("Replace"));
    // The doubled ampersand shows as a single one; alone it would mark a shortcut letter.
    m_pbReplaceAndFind =
        findWindowButton(this, "pbReplaceAndFind", QRect(245, 127, 125, 20), QStringLiteral("Replace && Find"));
    // The result line stands under the colour buttons, as wide as the
    // fields: "22,534 of 57,239 replaced" fits it whole.
    m_stResult = findWindowLabel(this, "stResult", QRect(131, 104, 331, 20), QString());
    // Replaces the right alignment that findWindowLabel gives every label.
    m_stResult->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_stResult->setEnabled(false);
    const int lefts[5] = {131, 161, 192, 223, 254};
    for (int i = 0; i < 5; ++i) {
        auto* button = new clsPictureButton(this);
        button->setObjectName(QStringLiteral("cvColor%1").arg(i + 1));
        button->setGeometry(lefts[i], 80, 22, 22);
        // A click on a colour leaves the keyboard focus where it was, for instance in the Find
        // field.
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(QStringLiteral("Change color of all matches"));
        button->HasBorder = true;
        // Index 0 is the editor's default colour and 1 to 4 are its markup colours, in the order
        // Event_Activate stores them.
        button->action = [this, i](clsPictureButton*) { HandleColor(i); };
        m_cvColor[i] = button;
    }

    setTabOrder(m_efFind, m_efReplaceWith);
    setTabOrder(m_efReplaceWith, m_pbNext);
    setTabOrder(m_pbNext, m_pbReplaceAll);
    setTabOrder(m_pbReplaceAll, m_pbReplace);
    setTabOrder(m_pbReplace, m_pbReplaceAndFind);

    connect(m_pbNext, &QPushButton::clicked, this, &winScriptSearch::pbNext_Action);
    connect(m_pbReplaceAll, &QPushButton::clicked, this, &winScriptSearch::pbReplaceAll_Action);
    connect(m_pbReplace, &QPushButton::clicked, this, &winScriptSearch::pbReplace_Action);
    connect(m_pbReplaceAndFind, &QPushButton::clicked, this, &winScriptSearch::pbReplaceAndFind_Action);

    // The open event: the layout's placeholder result text goes.
    setResult(QString());
}

// With false, the Find field, Next and the result line remain. The script manager should be set
// before this call, as clsScriptSearch::EditSearchAction does, because activating the window leads
// to Event_Activate, which does nothing without one.
void winScriptSearch::Load(bool replace)
{
    for (QWidget* control : {static_cast<QWidget*>(m_replaceLabel), static_cast<QWidget*>(m_efReplaceWith),
                             static_cast<QWidget*>(m_pbReplaceAll), static_cast<QWidget*>(m_pbReplace),
                             static_cast<QWidget*>(m_pbReplaceAndFind)})
        control->setVisible(replace);
    // The result line shows in both forms: "Not found" besides the beep,
    // which most desktops keep silent. A result from before goes.
    m_stResult->setVisible(true);
    setResult(QString());
    for (clsPictureButton* button : m_cvColor)
        button->setVisible(replace);
    show();
    // show() alone does not bring forward a window that is already open behind others.
    raise();
    activateWindow();
}

void winScriptSearch::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The event comes on losing activation as well; only gaining it refreshes the controls.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Event_Activate();
}

void winScriptSearch::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter press the default button wherever the focus is (a
    // text field passes them on).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_pbNext->isVisible() && m_pbNext->isEnabled())
            m_pbNext->click();
        // Accepted even when Next is disabled, so the key goes no further.
        event->accept();
        return;
    }
    // Escape and Close (Ctrl+W) close the window as they close the
    // program's dialogs; what was found stays selected in the script.
    if (closesWindow(event)) {
        // Qt deletes the closed window later, from the event loop, so the rest of this branch
        // still runs on a live object.
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Shared by event() and keyPressEvent so that both agree on the keys. Escape counts only without
// modifiers; the Close keys are those of the platform.
bool winScriptSearch::closesWindow(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
           || event->matches(QKeySequence::Close);
}

// The type is tested before the cast: a ShortcutOverride event is a QKeyEvent, while other events
// need not be.
bool winScriptSearch::event(QEvent* event)
{
    // The key then comes to this window as a key press, not to File > Close
    // (which would close the script's window behind it).
    if (event->type() == QEvent::ShortcutOverride && closesWindow(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

// Null without a script manager, without a current editor, or when that editor does not offer
// IScriptSearchEditor. Callers must test for it.
IScriptSearchEditor* winScriptSearch::currentEditor() const
{
    if (!m_scriptManager)
        return nullptr;
    return dynamic_cast<IScriptSearchEditor*>(m_scriptManager->GetCurrentEditor());
}

// Without a script manager everything stays as it was; with a manager but no searchable editor the
// buttons are disabled and the old colours stay in m_arcColor.
void winScriptSearch::Event_Activate()
{
    if (!m_scriptManager)
        return;
    IScriptSearchEditor* editor = currentEditor();
    if (!editor) {
        EnableControls(false);
        return;
    }
    EnableControls(true);
    m_arcColor.clear();
    m_arcColor.push_back(editor->DefaultColor());
    for (Color c : editor->MarkupColors())
        m_arcColor.push_back(c);
    // Five are needed, the default and four markup colours, since the loop reads indexes 0 to 4.
    // With fewer, the buttons keep their icons.
    if (m_arcColor.size() >= 5) {
        for (int i = 0; i < 5; ++i) {
            if (const auto icon = mScriptEditorUtil::ColorIcon(m_arcColor[static_cast<std::size_t>(i)], 16, 16))
                m_cvColor[static_cast<std::size_t>(i)]->setIcon(icon.get());
        }
        QWidget::update();
    }
}

// The text fields are left alone, so a term can be typed while no editor is there to search.
void winScriptSearch::EnableControls(bool enabled)
{
    for (QPushButton* button : {m_pbNext, m_pbReplaceAll, m_pbReplace, m_pbReplaceAndFind})
        button->setEnabled(enabled);
    for (clsPictureButton* button : m_cvColor)
        button->setEnabled(enabled);
}

void winScriptSearch::setResult(const QString& text) { m_stResult->setText(text); }

void winScriptSearch::NotFoundAlert()
{
    setResult(QStringLiteral("Not found"));
    if (findWindowBeep())
        findWindowBeep()();
    else
        QApplication::beep();
}

// Null means that the caller has nothing to do: either there is no editor, and the result line
// stays as it was, or the term is empty, and the user has already been alerted.
IScriptSearchEditor* winScriptSearch::beginAction(Text& term)
{
    IScriptSearchEditor* editor = currentEditor();
    if (!editor)
        return nullptr;
    setResult(QString());
    // Outer blanks are dropped from the term (" cat " searches for "cat"), while the handlers pass
    // the replacement untrimmed. UTF-32 makes each code point one unit, as the search counts its
    // lengths.
    term = m_efFind->text().trimmed().toStdU32String();
    if (term.empty()) {
        NotFoundAlert();
        return nullptr;
    }
    return editor;
}

// The alert here is for a search that found nothing; beginAction has already given the one for an
// empty term.
void winScriptSearch::pbNext_Action()
{
    Text term;
    if (IScriptSearchEditor* editor = beginAction(term))
        if (!editor->FindNext(term))
            NotFoundAlert();
}

// Replace answers nothing, so the result line stays empty whether or not the selection matched the
// term.
void winScriptSearch::pbReplace_Action()
{
    Text term;
    if (IScriptSearchEditor* editor = beginAction(term))
        editor->Replace(term, m_efReplaceWith->text().toStdU32String());
}

void winScriptSearch::pbReplaceAndFind_Action()
{
    Text term;
    // In clsScriptSearch the answer is that of the search after the replacement: replacing the
    // last "cat" with "dog" succeeds and still reports "Not found".
    if (IScriptSearchEditor* editor = beginAction(term))
        if (!editor->ReplaceAndFind(term, m_efReplaceWith->text().toStdU32String()))
            NotFoundAlert();
}

void winScriptSearch::pbReplaceAll_Action()
{
    Text term;
    if (IScriptSearchEditor* editor = beginAction(term)) {
        // A Replace All cancelled part way says how far it came.
        int32_t found = 0;
        // If this throws, the result line stays empty, as beginAction left it.
        const int32_t n = editor->ReplaceAll(term, m_efReplaceWith->text().toStdU32String(), &found);
        const QLocale english(QLocale::English);
        // 3 made of 10 found reads "3 of 10 replaced"; 1234 of 1234 reads "1,234 replaced", with
        // English grouping whatever the system's locale. No occurrence gives "0 replaced" and no
        // beep.
        setResult(n < found ? QStringLiteral("%1 of %2 replaced").arg(english.toString(n), english.toString(found))
                            : english.toString(n) + QStringLiteral(" replaced"));
    }
}

// m_arcColor is empty until the window has been activated with an editor present, so the size test
// also covers a click before that.
void winScriptSearch::HandleColor(int index)
{
    if (!currentEditor() || index < 0 || static_cast<std::size_t>(index) >= m_arcColor.size())
        return;
    Text term;
    if (IScriptSearchEditor* editor = beginAction(term)) {
        const int32_t n = editor->ColorAll(term, m_arcColor[static_cast<std::size_t>(index)]);
        // No match reads "0 colored", without the alert that Next gives.
        setResult(QString::number(n) + QStringLiteral(" colored"));
    }
}
