// winScriptEditor: Find, Replace and the markup colours.
//
// The search operations live in clsScriptSearch, on this window's text view;
// the Markup Colors dialog in clsMarkupColors. The colour buttons apply the
// window's own colours (MarkupColors, the ones their swatches show), so the
// buttons, the Find window's colour buttons and what a press applies never
// disagree.

#include "editor/window/winScriptEditor.h"

#include "app/scripts/clsScript.h"
#include "editor/view/ftcScriptEditor.h"
#include "editor/controls/clsEditorPictureButton.h"

void winScriptEditor::bindSearchCommands()
{
    m_search = std::make_unique<clsScriptSearch>(clsScriptSearch::Host{
        [this]() -> FormattedText* { return m_ftcScript; },
        [this] { ScriptTextChanged(); },
        [this] { return ScriptManager(); },
    });
    m_markup = std::make_unique<clsMarkupColors>();
    m_markup->applyTextColor = [this](Color colour) { m_ftcScript->changeTextColor(colour); };
    m_markup->markupColorsChanged = [this] { setMarkupColors(m_markup->MarkupColorList()); };

    setCommand(QStringLiteral("btnFind_Action"), [this] { m_search->btnFind_Action(btnFind); });
    setCommand(QStringLiteral("btnReplace_Action"), [this] { m_search->btnReplace_Action(btnReplace); });
    // The toolbar's Search item opens the window with its replace row.
    setCommand(QStringLiteral("EditSearchAction"), [this] { EditSearchAction(true); });
    setCommand(QStringLiteral("_EditFind_Action"), [this] { EditSearchAction(false); });
    setCommand(QStringLiteral("_EditFindAndReplace_Action"), [this] { EditSearchAction(true); });

    setCommand(QStringLiteral("cvColorDefault_Action"), [this] { cvColorDefault_Action(); });
    for (int i = 0; i < 4; ++i)
        setCommand(QStringLiteral("cvColor%1_Action").arg(i + 1), [this, i] { cvColor_Action(i); });
    setCommand(QStringLiteral("btnColorArrow_Action"), [this] { btnColorArrow_Action(); });
}

// --- search -----------------------------------------------------------------------------

bool winScriptEditor::FindNext(const Text& term) { return m_search->FindNext(term); }

void winScriptEditor::Replace(const Text& term, const Text& replacement) { m_search->Replace(term, replacement); }

bool winScriptEditor::ReplaceAndFind(const Text& term, const Text& replacement)
{
    return m_search->ReplaceAndFind(term, replacement);
}

int32_t winScriptEditor::ReplaceAll(const Text& term, const Text& replacement, int32_t* found)
{
    return m_search->ReplaceAll(term, replacement, found);
}

int32_t winScriptEditor::ColorAll(const Text& term, Color colour) { return m_search->ColorAll(term, colour); }

void winScriptEditor::EditSearchAction(bool replace) { m_search->EditSearchAction(replace); }

// --- the markup colours -----------------------------------------------------------------

void winScriptEditor::cvColorDefault_Action() { m_markup->applyTextColor(m_cDefault); }

void winScriptEditor::cvColor_Action(int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_arcMarkup.size())
        m_markup->applyTextColor(m_arcMarkup[static_cast<std::size_t>(index)]);
}

void winScriptEditor::btnColorArrow_Action() { m_markup->btnColorArrow_Action(this); }
