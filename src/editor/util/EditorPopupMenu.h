#pragma once
// The pop-up menus of the editor's palette buttons (Change Case, line
// spacing, cue shape, margins, ...): a list of items shown at the mouse
// position, answering the index of the chosen item or none. The shower is
// replaceable so that tests script the answer.

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

struct EditorPopupItem {
    QString caption;  // "-" is a separator line
    bool checked = false;
    bool enabled = true;
};

class EditorPopupMenu {
public:
    // Answers the chosen item's index; none when the menu was dismissed.
    using Shower = std::function<std::optional<int>(QWidget* parent, const std::vector<EditorPopupItem>& items)>;

    // Shows the items at the mouse position (QMenu::exec) and waits.
    static std::optional<int> Show(QWidget* parent, const std::vector<EditorPopupItem>& items);
    // Tests put their own; an empty function restores the real menu.
    static void setShower(Shower shower);
};
