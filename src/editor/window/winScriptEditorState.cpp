// winScriptEditor: keeping the controls in step with the text and the settings.

#include "editor/window/winScriptEditor.h"

void winScriptEditor::bindStateCommands() {}
