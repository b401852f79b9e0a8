#pragma once
// The script editor's toolbar: fourteen command items in five groups (Prompt;
// New to Print; Search; Undo and Redo; Copy to Delete) with spacers between
// them. The owner tells the item of an `action` apart by comparing Item(index)
// with the properties below, and keeps the items' Enabled in step with their
// commands. Items are built when the toolbar opens; `opened` follows.

#include "editor/controls/clsToolbar.h"

class clsScriptEditorToolbar : public clsToolbar {
    Q_OBJECT
public:
    explicit clsScriptEditorToolbar(QWidget* parent = nullptr);

    std::shared_ptr<clsToolbarItem> tiCopy;
    std::shared_ptr<clsToolbarItem> tiCut;
    std::shared_ptr<clsToolbarItem> tiDelete;
    std::shared_ptr<clsToolbarItem> tiFind;
    std::shared_ptr<clsToolbarItem> tiNew;
    std::shared_ptr<clsToolbarItem> tiOpen;
    std::shared_ptr<clsToolbarItem> tiPaste;
    std::shared_ptr<clsToolbarItem> tiPrint;
    std::shared_ptr<clsToolbarItem> tiPrompt;
    std::shared_ptr<clsToolbarItem> tiRedo;
    std::shared_ptr<clsToolbarItem> tiRevert;
    std::shared_ptr<clsToolbarItem> tiSave;
    std::shared_ptr<clsToolbarItem> tiSaveAs;
    std::shared_ptr<clsToolbarItem> tiUndo;

protected:
    // Builds the items, then raises `opened` to the owner.
    void OpenEvent() override;
};
