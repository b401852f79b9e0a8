/*
 * Turns a reported click into ToggleToolbar on a window it does not own, which must outlive it.
 */
#include "editor/controls/clsToolbarButtonListener.h"

clsToolbarButtonListener::clsToolbarButtonListener(ToolbarToggling& window) : m_wScriptEditor(&window)
{
    Listen(window);
}

bool clsToolbarButtonListener::WindowToolbarButtonClicked()
{
    m_wScriptEditor->ToggleToolbar();
    return false;
}
