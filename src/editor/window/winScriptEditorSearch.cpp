// winScriptEditor: Find, Replace and the markup colours.

#include "editor/window/winScriptEditor.h"

void winScriptEditor::bindSearchCommands() {}
