/*
 * Fills the script editor's toolbar when the base class opens it: the pictures are set first, then
 * each item is made, appended and kept in its own ti field. Append places an item behind the last
 * one, so the order of the calls here is both the order on screen and the order of the indexes
 * that `action` reports.
 */
#include "editor/controls/clsScriptEditorToolbar.h"

using ItemType = clsToolbarItem::enToolbarItemType;

clsScriptEditorToolbar::clsScriptEditorToolbar(QWidget* parent) : clsToolbar(parent)
{
    setObjectName(QStringLiteral("clsScriptEditorToolbar"));
}

void clsScriptEditorToolbar::OpenEvent()
{
    // One blank 16 x 16 picture serves as every background, the logo and
    // every icon.
    auto blank = std::make_shared<Picture>(16, 16);
    pictSingleButton = blank;
    pictLeftButton = blank;
    pictCenterButton = blank;
    pictRightButton = blank;
    pictLogoRightSide = blank;

    auto command = [&](ItemType type, const char32_t* caption) {
        auto item = std::make_shared<clsToolbarItem>(type, Text(caption), blank, blank);
        Append(item);
        return item;
    };
    auto spacer = [&] { Append(std::make_shared<clsToolbarItem>(ItemType::Spacer, Text(), nullptr, nullptr)); };

    // Spacers take an index too: Prompt is 0, the spacer 1 and New 2.
    tiPrompt = command(ItemType::SingleButton, U"Prompt");
    spacer();
    tiNew = command(ItemType::LeftButton, U"New");
    tiOpen = command(ItemType::CenterButton, U"Open");
    tiSave = command(ItemType::CenterButton, U"Save");
    tiSaveAs = command(ItemType::CenterButton, U"Save As");
    tiRevert = command(ItemType::CenterButton, U"Revert");
    tiPrint = command(ItemType::RightButton, U"Print");
    spacer();
    tiFind = command(ItemType::SingleButton, U"Search");
    spacer();
    tiUndo = command(ItemType::LeftButton, U"Undo");
    tiRedo = command(ItemType::RightButton, U"Redo");
    spacer();
    tiCopy = command(ItemType::LeftButton, U"Copy");
    tiPaste = command(ItemType::CenterButton, U"Paste");
    tiCut = command(ItemType::CenterButton, U"Cut");
    tiDelete = command(ItemType::RightButton, U"Delete");

    // The base OpenEvent is not called, so this raises `opened` itself, last, when every ti field
    // is set.
    if (opened)
        opened();
}
