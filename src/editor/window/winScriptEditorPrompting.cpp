// winScriptEditor: prompting and the way back, and the Setup page's mini prompter.

#include "editor/window/winScriptEditor.h"

void winScriptEditor::bindPromptingCommands() {}
