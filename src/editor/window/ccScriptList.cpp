#include "editor/window/ccScriptList.h"

#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"

#include <QAbstractItemModel>
#include <QListWidget>

namespace {
constexpr int kScriptRole = Qt::UserRole + 1;
}

ccScriptList::ccScriptList(QWidget* parent) : QWidget(parent)
{
    resize(300, 300);
    lst = new QListWidget(this);
    lst->setObjectName(QStringLiteral("lst"));
    lst->setGeometry(0, 0, 300, 300);
    lst->setSelectionMode(QAbstractItemView::SingleSelection);
    lst->setDragDropMode(QAbstractItemView::InternalMove);
    lst->setDefaultDropAction(Qt::MoveAction);
    lst->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lst->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lst->setTextElideMode(Qt::ElideRight);
    lst->setWordWrap(false);
    lst->setUniformItemSizes(true);
    // Every cell alike: no highlight, no hover look.
    lst->setStyleSheet(QStringLiteral(
        "QListWidget { background: #7D7D7D; color: #CDCDCD; }"
        "QListWidget::item, QListWidget::item:selected, QListWidget::item:hover,"
        " QListWidget::item:selected:!active { background: #7D7D7D; color: #CDCDCD; border: none; }"));

    trmReorder.setMode(Timer::Mode::Off);
    trmReorder.setPeriod(50);
    trmReorder.action = [this] { Reorder(); };
    connect(lst->model(), &QAbstractItemModel::rowsMoved, this, [this] { lst_DragReorderRows(); });
}

void ccScriptList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    lst->setGeometry(rect());
}

void ccScriptList::Load(const std::shared_ptr<clsScript>& script)
{
    m_oScript = script;
    clsScriptManager* manager = script ? script->ScriptManager : nullptr;
    if (manager == nullptr) {
        lst->clear();
        return;
    }
    // Every open editor reloads its list whenever a script opens, closes or
    // is renamed: rows that still name the same script with the same title
    // stay, so that each reload costs a comparison per row rather than a new
    // row (opening the n-th window stays as quick as the first).
    const clsScriptList& list = manager->ScriptList();
    const int count = int(list.ItemCount());
    for (int i = 0; i < count; ++i) {
        const auto item = list.Item(i);
        const quintptr key = quintptr(item.get());
        QListWidgetItem* row = i < lst->count() ? lst->item(i) : nullptr;
        if (!row)
            row = new QListWidgetItem(lst);
        if (row->data(kScriptRole).value<quintptr>() != key)
            row->setData(kScriptRole, QVariant::fromValue(key));
        if (row->text() != item->Title()) {
            row->setText(item->Title());
            row->setToolTip(item->Title());
        }
    }
    while (lst->count() > count)
        delete lst->takeItem(lst->count() - 1);
    lst->clearSelection();
    lst->setCurrentRow(-1);
}

void ccScriptList::lst_DragReorderRows()
{
    // Read the order once the list has finished moving the row.
    trmReorder.setMode(Timer::Mode::Single);
}

void ccScriptList::Reorder()
{
    const auto script = m_oScript.lock();
    clsScriptManager* manager = script ? script->ScriptManager : nullptr;
    if (manager == nullptr)
        return;
    // Rows name their scripts; only scripts the manager still lists go back.
    const clsScriptList& list = manager->ScriptList();
    std::vector<std::shared_ptr<clsScript>> order;
    for (int row = 0; row < lst->count(); ++row) {
        const auto key = lst->item(row)->data(kScriptRole).value<quintptr>();
        for (int32_t i = 0; i < list.ItemCount(); ++i)
            if (quintptr(list.Item(i).get()) == key) {
                order.push_back(list.Item(i));
                break;
            }
    }
    manager->ReOrderList(order);
}

QStringList ccScriptList::titles() const
{
    QStringList out;
    for (int row = 0; row < lst->count(); ++row)
        out << lst->item(row)->text();
    return out;
}
