// winScriptEditor: the Setup palette and the prompter settings it edits.

#include "editor/window/winScriptEditor.h"

void winScriptEditor::bindPaletteCommands() {}
