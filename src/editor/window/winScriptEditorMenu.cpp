// winScriptEditor: how the shared menu bar's items reach this window, and their enabling.

#include "editor/window/winScriptEditor.h"

void winScriptEditor::bindMenuCommands() {}
