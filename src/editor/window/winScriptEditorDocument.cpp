// winScriptEditor: loading, saving, reverting, printing and closing the script.

#include "editor/window/winScriptEditor.h"

#include "app/scripts/clsScript.h"

void winScriptEditor::bindDocumentCommands() {}

bool winScriptEditor::IsFileSaveActionAvailable() const
{
    if (!m_oScript)
        return false;
    return !m_oScript->IsSaved() || m_oScript->Modified();
}

bool winScriptEditor::IsFileSaveAsActionAvailable() const { return m_oScript != nullptr; }

bool winScriptEditor::IsFileRevertActionAvailable() const
{
    return m_oScript && m_oScript->IsSaved() && m_oScript->Modified();
}
