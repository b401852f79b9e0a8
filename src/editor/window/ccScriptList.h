#pragma once
// The panel that lists the open scripts' titles in the script manager's
// order and lets the user reorder them by dragging rows. It keeps no list of
// its own: Load rebuilds it from the manager, and a drop hands the new row
// order to the manager 50 ms later (outside the list's own drop handling),
// which has every editor reload its panel. Every row is drawn alike, grey
// (125, 125, 125) with light grey (205, 205, 205) text cut short with an
// ellipsis, selected or not.

#include "platform/system/Timer.h"

#include <QWidget>
#include <memory>

class QListWidget;
class clsScript;

class ccScriptList : public QWidget {
    Q_OBJECT
public:
    explicit ccScriptList(QWidget* parent = nullptr);

    QListWidget* lst = nullptr;
    Timer trmReorder;

    // Fills the list from the script's manager and remembers the script. A
    // script without a manager leaves the list empty.
    void Load(const std::shared_ptr<clsScript>& script);
    // Hands the rows' order to the manager; nothing before the first Load.
    void Reorder();

    // The titles shown, top to bottom.
    QStringList titles() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void lst_DragReorderRows();

    std::weak_ptr<clsScript> m_oScript;
};
