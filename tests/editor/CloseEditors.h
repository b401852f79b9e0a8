#pragma once
// Closes every script editor the manager still lists, last first; each
// script leaves the manager with its window. The scripts lose their unsaved
// flag first: the save question would otherwise wait for an answer.

#include "app/scripts/IScriptEditorWindow.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"

#include <QWidget>

inline void closeEveryEditor(clsScriptManager& manager)
{
    for (int32_t i = manager.ScriptList().ItemCount() - 1; i >= 0; --i) {
        manager.ScriptList().Item(i)->setModified(false);
        if (IScriptEditorWindow* editor = manager.ScriptList().Item(i)->Editor())
            editor->widget()->close();
    }
}
