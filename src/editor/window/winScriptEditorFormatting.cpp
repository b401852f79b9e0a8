// winScriptEditor: the formatting commands of the Home palette and the Format menu.

#include "editor/window/winScriptEditor.h"

#include "app/settings/ZRB_Preferences.h"
#include "app/settings/mPreferences.h"
#include "editor/controls/cboFontComboBox.h"
#include "editor/controls/cboFontSizeComboBox.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/controls/clsPictureButton.h"
#include "editor/util/EditorPopupMenu.h"
#include "editor/view/clsLineSpacingUndo.h"
#include "editor/view/ftcScriptEditor.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace {

// The first-line indent Indent sets.
constexpr double kIndentInches = 1.0;
// The cue mark the prompter's cue jumps stop at.
constexpr char32_t kCueMark[] = U"*";
// The case pop-up's items, in the order of the "ChangeCase" values.
const std::array<const char*, 3> kCaseCaptions = {"Lower Case", "Upper Case", "Title Case"};
// The font sizes the size box accepts; a setting outside them is not a size.
constexpr int32_t kMinFontSize = 1;
// Both limits are themselves accepted: 1000 passes the check in ApplyDefaultParagraphStyle, while
// 0 or 1001 gives way to 12.
constexpr int32_t kMaxFontSize = 1000;

// True when the document has a selection one position wide (same paragraph
// and offset, the bias not compared); its end goes to *end.
bool selectionIsEmpty(const std::shared_ptr<FTDocument>& doc, FTInsertionOffset* end)
{
    // A null document gives false as well, so callers can hand over getDoc() unchecked. On a false
    // return *end is left as it was.
    if (!doc || !doc->isSelected())
        return false;
    FTInsertionOffset start(doc), finish(doc);
    doc->getSelectionRange(start, finish);
    if (start.operator_compare(&finish) != 0)
        return false;
    // The callers that only want the answer pass a null end. The offset is copied out because
    // start and finish are locals that go when the function returns.
    if (end)
        end->copy(finish);
    return true;
}

} // namespace

// Each handler is registered under a name, so palette controls and menu items reach it through the
// command table. The lambdas hold this window's pointer and must not be run once the window is
// gone.
void winScriptEditor::bindFormattingCommands()
{
    using Command = void (winScriptEditor::*)();
    const std::pair<const char*, Command> buttons[] = {
        {"btnBold_Action", &winScriptEditor::btnBold_Action},
        {"btnItalic_Action", &winScriptEditor::btnItalic_Action},
        {"btnUnderline_Action", &winScriptEditor::btnUnderline_Action},
        {"cvStrikethrough_Action", &winScriptEditor::cvStrikethrough_Action},
        {"btnAlignLeft_Action", &winScriptEditor::btnAlignLeft_Action},
        {"btnAlignCenter_Action", &winScriptEditor::btnAlignCenter_Action},
        {"btnAlignRight_Action", &winScriptEditor::btnAlignRight_Action},
        {"btnIndent_Action", &winScriptEditor::btnIndent_Action},
        {"btnChangeCase_Action", &winScriptEditor::btnChangeCase_Action},
        {"btnChangeCaseArrow_Action", &winScriptEditor::btnChangeCaseArrow_Action},
        {"btnCuePoint_Action", &winScriptEditor::btnCuePoint_Action},
        {"cboFont_FontChanged", &winScriptEditor::cboFont_FontChanged},
        {"cboFontSize_FontSizeChanged", &winScriptEditor::cboFontSize_FontSizeChanged},
    };
    // The init-capture copies the member pointer into the lambda: a structured binding cannot be
    // captured by name before C++20, and the table it refers to ends with this function.
    for (const auto& [name, command] : buttons)
        setCommand(QLatin1String(name), [this, command = command] { (this->*command)(); });

    using Handler = bool (winScriptEditor::*)();
    // These handlers return bool, so they need a table of their own. The lambda that calls them
    // drops the result.
    const std::pair<const char*, Handler> menu[] = {
        {"_Size9_Action", &winScriptEditor::_Size9_Action},
        {"_Size10_Action", &winScriptEditor::_Size10_Action},
        {"_Size12_Action", &winScriptEditor::_Size12_Action},
        {"_Size14_Action", &winScriptEditor::_Size14_Action},
        {"_Size18_Action", &winScriptEditor::_Size18_Action},
        {"_Size24_Action", &winScriptEditor::_Size24_Action},
        {"_Size32_Action", &winScriptEditor::_Size32_Action},
        {"_Size48_Action", &winScriptEditor::_Size48_Action},
        {"_Size72_Action", &winScriptEditor::_Size72_Action},
        {"_StylePlain_Action", &winScriptEditor::_StylePlain_Action},
        {"_StyleBold_Action", &winScriptEditor::_StyleBold_Action},
        {"_StyleItalic_Action", &winScriptEditor::_StyleItalic_Action},
        {"_StyleUnderline_Action", &winScriptEditor::_StyleUnderline_Action},
        {"_StyleStrikeThrough_Action", &winScriptEditor::_StyleStrikeThrough_Action},
        // The menu item is spelt "StyleStrikethrough"; both spellings reach
        // the handler, as menu names match without regard to case.
        {"_StyleStrikethrough_Action", &winScriptEditor::_StyleStrikeThrough_Action},
        {"_AlignmentLeft_Action", &winScriptEditor::_AlignmentLeft_Action},
        {"_AlignmentCenter_Action", &winScriptEditor::_AlignmentCenter_Action},
        {"_AlignmentRight_Action", &winScriptEditor::_AlignmentRight_Action},
        {"_LineSpacing_1_Action", &winScriptEditor::_LineSpacing_1_Action},
        {"_LineSpacing_15_Action", &winScriptEditor::_LineSpacing_15_Action},
        {"_LineSpacing_2_Action", &winScriptEditor::_LineSpacing_2_Action},
        {"_LineSpacing_25_Action", &winScriptEditor::_LineSpacing_25_Action},
        {"_LineSpacing_3_Action", &winScriptEditor::_LineSpacing_3_Action},
    };
    for (const auto& [name, handler] : menu)
        setCommand(QLatin1String(name), [this, handler = handler] { (this->*handler)(); });

    // The settings changed on an empty script: its default paragraph style
    // takes the font settings again.
    setCommand(QStringLiteral("ApplyDefaultParagraphStyle"), [this] {
        // The document's own default style object is changed in place. With no document, or no
        // default style in it, the command does nothing.
        if (const auto doc = m_ftcScript->getDoc())
            if (const auto style = doc->getDefaultParagraphStyle())
                ApplyDefaultParagraphStyle(*style);
    });

    // The font box and the application's Format > Font menu.
    onChangeFont = [this](const QString& fontName) {
        // The selection is put right before the font changes, so the change meets either a real
        // range or a plain insertion point, not a selection of no width.
        FixEmptySelection();
        m_ftcScript->changeFont(TextUtil::fromQString(fontName));
        // Takes the keyboard focus back from the font box, so that typing goes on in the text.
        m_ftcScript->setFocus(Qt::OtherFocusReason);
    };
    // The view asks through this callback when it needs a default style, and so gets the settings
    // as they are at that moment, not as they were when the commands were bound.
    m_ftcScript->defaultParagraphStyle = [this] { return ftcScript_DefaultParagraphStyle(); };
}

// --- the selection ------------------------------------------------------------------------

void winScriptEditor::FixEmptySelection()
{
    // Turns a selection of no width into a plain insertion point at the same place. The formatting
    // handlers call it before they touch the view. A real selection, or none, is left alone.
    const std::shared_ptr<FTDocument> doc = m_ftcScript->getDoc();
    FTInsertionOffset end(doc);
    if (!selectionIsEmpty(doc, &end))
        return;
    // The end was copied out beforehand, since the range can no longer be read from the document
    // once it is deselected.
    doc->deselectAll();
    doc->setInsertionPoint(&end, true);
}

bool winScriptEditor::HasEmptySelection() const { return selectionIsEmpty(m_ftcScript->getDoc(), nullptr); }

// Only the first selected paragraph decides. With first indents of 0 and 1 inch selected the
// answer is false, and after Indent() has swapped them it is true. A negative first indent counts
// as not indented.
bool winScriptEditor::HasIndent() const
{
    const auto doc = m_ftcScript->getDoc();
    if (!doc)
        return false;
    const auto paragraphs = doc->getSelectedParagraphs();
    if (paragraphs.empty())
        return false;
    return paragraphs.front()->getFirstIndent() > 0;
}

// --- the palette ----------------------------------------------------------------------------

void winScriptEditor::btnBold_Action()
{
    FixEmptySelection();
    m_ftcScript->changeBoldStyle();
    // The button takes its value from the view after the change rather than flipping its own, so
    // it shows what the selection really has. Italic, underline and strikethrough work the same
    // way.
    btnBold->setValue(m_ftcScript->selectionBold(false));
}

void winScriptEditor::btnItalic_Action()
{
    FixEmptySelection();
    m_ftcScript->changeItalicStyle();
    btnItalic->setValue(m_ftcScript->selectionItalic(false));
}

void winScriptEditor::btnUnderline_Action()
{
    FixEmptySelection();
    m_ftcScript->changeUnderlineStyle();
    btnUnderline->setValue(m_ftcScript->selectionUnderline(false));
}

void winScriptEditor::cvStrikethrough_Action()
{
    FixEmptySelection();
    m_ftcScript->changeStrikeThrough();
    cvStrikethrough->setValue(m_ftcScript->selectionStrikethrough(false));
}

void winScriptEditor::btnAlignLeft_Action()
{
    // The menu handler makes the selection fix and the change, so button and menu cannot drift
    // apart. The button adds the immediate update of the style controls.
    _AlignmentLeft_Action();
    runCommand(QStringLiteral("UpdateStyleControls"));
}

void winScriptEditor::btnAlignCenter_Action()
{
    _AlignmentCenter_Action();
    runCommand(QStringLiteral("UpdateStyleControls"));
}

void winScriptEditor::btnAlignRight_Action()
{
    _AlignmentRight_Action();
    runCommand(QStringLiteral("UpdateStyleControls"));
}

void winScriptEditor::btnIndent_Action()
{
    FixEmptySelection();
    // Indent() redraws the view and reports the change itself, which leaves only the selection fix
    // before it and the control update after it to this handler.
    Indent();
    runCommand(QStringLiteral("UpdateStyleControls"));
}

void winScriptEditor::btnChangeCase_Action()
{
    FixEmptySelection();
    // Which case is applied comes from the stored setting, the one the arrow's pop-up writes.
    ChangeCase();
}

void winScriptEditor::btnChangeCaseArrow_Action()
{
    const int32_t current = mPreferences::ChangeCase();
    std::vector<EditorPopupItem> items;
    for (size_t i = 0; i < kCaseCaptions.size(); ++i) {
        // A value outside the three checks "Lower Case".
        const bool checked = (current == 1 || current == 2) ? int32_t(i) == current : i == 0;
        // The position in the list doubles as the stored value, so items must be added in caption
        // order with none left out. The last field is the same for all three.
        items.push_back({QLatin1String(kCaseCaptions[i]), checked, true});
    }
    // The answer is an index into items: picking "Upper Case" stores 1. It is stored before
    // ChangeCase() runs below, because that method reads the setting and takes no argument.
    const std::optional<int> chosen = EditorPopupMenu::Show(this, items);
    if (chosen && *chosen >= 0 && *chosen < int(kCaseCaptions.size()))
        ZRB_Preferences::setIntegerValue("ChangeCase", *chosen);
    FixEmptySelection();
    ChangeCase();
}

void winScriptEditor::btnCuePoint_Action()
{
    // One "Paste" step, so that undoing an earlier step afterwards works on
    // the offsets it recorded.
    if (m_ftcScript->getDoc())
        m_ftcScript->InsertTextWithUndo(Text(kCueMark));
}

void winScriptEditor::cboFont_FontChanged() { changeFont(cboFont->Font()); }

void winScriptEditor::cboFontSize_FontSizeChanged()
{
    const int32_t size = cboFontSize->FontSize();
    // Zero from the box is taken as no size, and the selection keeps the size it has.
    if (size != 0)
        changeFontSize(size);
}

// --- the Format menu --------------------------------------------------------------------------

namespace {

// The Size items: the size on the selection after the empty-selection fix.
template <int32_t Points> bool sizeItem(winScriptEditor& editor, ftcScriptEditor& view)
{
    // This is a free function, so FixEmptySelection must stay callable from outside the class.
    // Unlike changeFontSize, it does not move the keyboard focus.
    editor.FixEmptySelection();
    view.changeSize(Points);
    return true;
}

} // namespace

// The size is a template argument, fixed at compile time, so each Size item needs its own handler
// and an entry in the menu table above.
bool winScriptEditor::_Size9_Action() { return sizeItem<9>(*this, *m_ftcScript); }
bool winScriptEditor::_Size10_Action() { return sizeItem<10>(*this, *m_ftcScript); }
bool winScriptEditor::_Size12_Action() { return sizeItem<12>(*this, *m_ftcScript); }
bool winScriptEditor::_Size14_Action() { return sizeItem<14>(*this, *m_ftcScript); }
bool winScriptEditor::_Size18_Action() { return sizeItem<18>(*this, *m_ftcScript); }
bool winScriptEditor::_Size24_Action() { return sizeItem<24>(*this, *m_ftcScript); }
bool winScriptEditor::_Size32_Action() { return sizeItem<32>(*this, *m_ftcScript); }
bool winScriptEditor::_Size48_Action() { return sizeItem<48>(*this, *m_ftcScript); }
bool winScriptEditor::_Size72_Action() { return sizeItem<72>(*this, *m_ftcScript); }

// The Style items toggle like the palette's buttons but leave the buttons
// to the next interface update.
bool winScriptEditor::_StylePlain_Action()
{
    FixEmptySelection();
    m_ftcScript->changePlainStyle();
    return true;
}

bool winScriptEditor::_StyleBold_Action()
{
    FixEmptySelection();
    m_ftcScript->changeBoldStyle();
    return true;
}

bool winScriptEditor::_StyleItalic_Action()
{
    FixEmptySelection();
    m_ftcScript->changeItalicStyle();
    return true;
}

bool winScriptEditor::_StyleUnderline_Action()
{
    FixEmptySelection();
    m_ftcScript->changeUnderlineStyle();
    return true;
}

bool winScriptEditor::_StyleStrikeThrough_Action()
{
    FixEmptySelection();
    m_ftcScript->changeStrikeThrough();
    return true;
}

// Also the working part of btnAlignLeft_Action, so a change here alters the palette button too.
// The centre and right handlers are shared in the same way.
bool winScriptEditor::_AlignmentLeft_Action()
{
    FixEmptySelection();
    m_ftcScript->changeLeftAlignment();
    return true;
}

bool winScriptEditor::_AlignmentCenter_Action()
{
    FixEmptySelection();
    m_ftcScript->changeCenterAlignment();
    return true;
}

bool winScriptEditor::_AlignmentRight_Action()
{
    FixEmptySelection();
    m_ftcScript->changeRightAlignment();
    return true;
}

// Line spacing goes to every paragraph of the script, not to the selection, so these five handlers
// need no selection fix.
bool winScriptEditor::_LineSpacing_1_Action()
{
    setLineSpacing(1.0);
    return true;
}

// The name leaves out the decimal point: 15 means 1.5, and 25 below means 2.5.
bool winScriptEditor::_LineSpacing_15_Action()
{
    setLineSpacing(1.5);
    return true;
}

bool winScriptEditor::_LineSpacing_2_Action()
{
    setLineSpacing(2.0);
    return true;
}

bool winScriptEditor::_LineSpacing_25_Action()
{
    setLineSpacing(2.5);
    return true;
}

bool winScriptEditor::_LineSpacing_3_Action()
{
    setLineSpacing(3.0);
    return true;
}

// --- the operations ---------------------------------------------------------------------------

void winScriptEditor::ChangeCase()
{
    // The setting picks the conversion: 0 lower, 1 upper, 2 title. Any other value leaves the text
    // as it is. Callers fix an empty selection first, as nothing here does.
    switch (mPreferences::ChangeCase()) {
    case 0:
        m_ftcScript->changeToLowerCase();
        break;
    case 1:
        m_ftcScript->changeToUpperCase();
        break;
    case 2:
        m_ftcScript->changeToTitleCase();
        break;
    default:
        break;
    }
}

// Toggles the first-line indent of each selected paragraph by itself, so a mixed selection is
// swapped rather than made uniform.
void winScriptEditor::Indent()
{
    const auto doc = m_ftcScript->getDoc();
    if (!doc)
        return;
    const auto paragraphs = doc->getSelectedParagraphs();
    if (paragraphs.empty())
        return;
    bool changed = false;
    for (const auto& paragraph : paragraphs) {
        const double before = paragraph->getFirstIndent();
        // Indents of 0, 0.5 and -0.25 inch become 1, 0 and 1: whatever is above zero is cleared,
        // the rest gets the full indent.
        paragraph->setFirstIndent(before > 0 ? 0.0 : kIndentInches);
        // The indent is read back from the paragraph, so a value the setter did not take is not
        // counted as a change.
        changed = changed || paragraph->getFirstIndent() != before;
    }
    m_ftcScript->Refresh();
    // No undo step, but the script has changed: closing must ask.
    if (changed)
        m_ftcScript->callTextChanged();
}

void winScriptEditor::changeFontSize(int32_t points)
{
    // The order matters: the selection is fixed, then sized, and only then does the focus leave
    // the size box for the text.
    FixEmptySelection();
    m_ftcScript->changeSize(points);
    m_ftcScript->setFocus(Qt::OtherFocusReason);
}

// Sets one spacing on the whole script and records the old value of each paragraph, so that a
// single undo step can bring them all back.
void winScriptEditor::setLineSpacing(double spacing)
{
    const auto doc = m_ftcScript->getDoc();
    if (!doc)
        return;
    bool changed = false;
    std::vector<double> before;
    // The count is signed: without the lower bound of 0, a negative one would turn into an
    // enormous size in the cast.
    before.reserve(static_cast<size_t>(std::max(0, doc->getParagraphCount())));
    // Starts as the requested value and then follows what the paragraphs report after being set,
    // so the undo item holds the spacing actually in force.
    double applied = spacing;
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i) {
        const auto paragraph = doc->getParagraph(i);
        // An entry is added even for a null paragraph, so that before[i] always belongs to
        // paragraph i. Skipping one would shift every later value onto the wrong paragraph.
        before.push_back(paragraph ? paragraph->getLineSpacing() : spacing);
        if (!paragraph)
            continue;
        paragraph->setLineSpacing(spacing);
        applied = paragraph->getLineSpacing();
        // The last entry of before is this paragraph's old spacing. With 1.0 and 1.5 in the script
        // and 1.5 asked for, the first paragraph sets the flag and the second leaves it set.
        changed = changed || applied != before.back();
    }
    m_ftcScript->update(true, true);
    // Choosing the spacing the script already has adds no undo step and reports no change.
    if (changed) {
        // One undo step for the whole script.
        if (FTCUndoManager* undo = m_ftcScript->getUndoManager())
            undo->appendItem(std::make_shared<clsLineSpacingUndo>(doc, std::move(before), applied));
        // Sent after the undo item is in place, so whoever reacts to the change finds the step
        // already recorded.
        m_ftcScript->callTextChanged();
    }
}

// Overwrites the font and line spacing settings of the given style and leaves its other properties
// alone. It serves both an existing document's default style and the new ones made below.
void winScriptEditor::ApplyDefaultParagraphStyle(FTParagraphStyle& style)
{
    style.setFontName(TextUtil::fromUtf8(mPreferences::FontName()));
    style.setBold(mPreferences::Bold());
    style.setItalic(mPreferences::Italic());
    style.setStrikeThrough(mPreferences::Strikethrough());
    style.setUnderline(mPreferences::Underline());
    // A size the size box would refuse (a damaged settings file) is not
    // taken: the text would be laid out unreadably small or vast.
    const int32_t size = mPreferences::FontSize();
    // A stored size of 0 or 1001 becomes 12, while 1 and 1000 are kept.
    style.setFontSize(size >= kMinFontSize && size <= kMaxFontSize ? size : 12);
    style.setLineSpacing(mPreferences::LineSpacing());
}

std::shared_ptr<FTParagraphStyle> winScriptEditor::ftcScript_DefaultParagraphStyle()
{
    // A new style is made on each call, so changing one that was handed out does not alter
    // another.
    auto style = std::make_shared<FTParagraphStyle>(m_ftcScript, Text());
    ApplyDefaultParagraphStyle(*style);
    return style;
}
