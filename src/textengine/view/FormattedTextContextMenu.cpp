// Text view: the context menu. The picture or custom object under the click
// is asked first; otherwise the owner builds the menu (ConstructContextualMenu)
// and carries out the choice (ContextualMenuAction). The caret only looks at
// the point: the owner sees it where it stood when the menu was asked for
// (a right press outside the selection has put it at the pointer first).

#include "textengine/view/FormattedText.h"

#include "platform/system/MenuItem.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTPicture.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <any>

bool FormattedText::Event_ConstructContextualMenu(std::vector<Canvas::MenuItem>& base, int x, int y)
{
    return IsHiDPT ? callConstructContexualMenu(base, x * 2, y * 2) : callConstructContexualMenu(base, x, y);
}

bool FormattedText::Event_ContextualMenuAction(const Canvas::MenuItem& hitItem)
{
    return callContextualMenuAction(hitItem);
}

bool FormattedText::callConstructContexualMenu(std::vector<Canvas::MenuItem>& base, int x, int y)
{
    targetContextualMenuPicture.reset();
    pictureContextMenu.reset();
    m_contextMenuFromPicture = false;
    if (!m_doc)
        return raiseConstructContextualMenu(base, x, y);
    const FTInsertionOffset caret = m_doc->getInsertionOffset();
    contextualInsertionOffset = std::make_unique<FTInsertionOffset>(caret);
    bool bias = false;
    m_doc->findInsertionPoint(x, y, bias);
    int32_t page = 0;
    int32_t pageX = 0;
    int32_t pageY = 0;
    convertDisplayToPageCoordinates(x, y, page, pageX, pageY);
    const auto point = m_doc->getInsertionPoint();
    const auto paragraph = point ? point->getCurrentParagraph() : nullptr;
    m_doc->setInsertionPoint(&caret, false);
    if (const auto picture = paragraph ? paragraph->findPictureItem(pageX, pageY) : nullptr) {
        targetContextualMenuPicture = picture;
        pictureContextMenu = std::make_shared<::MenuItem>();
        if (picture->callConstructContextualMenu(pictureContextMenu.get(), x, y)) {
            m_contextMenuFromPicture = true;
            return true;
        }
    }
    return raiseConstructContextualMenu(base, x, y);
}

bool FormattedText::callContextualMenuAction(const Canvas::MenuItem& hitItem)
{
    return contextualChoice(nullptr, hitItem);
}

bool FormattedText::contextualChoice(const ::MenuItem* pictureItem, const Canvas::MenuItem& ownerItem)
{
    const auto point = m_doc ? m_doc->getInsertionPoint() : nullptr;
    if (!point || !point->getCurrentParagraph())
        return false;
    if (targetContextualMenuPicture) {
        // The picture sees its own entry, or the owner's as an entry of its kind.
        const ::MenuItem asPictureItem(ownerItem.text, std::any(ownerItem.tag));
        if (targetContextualMenuPicture->callContextualMenuAction(pictureItem ? pictureItem : &asPictureItem))
            return true;
    }
    if (contextualInsertionOffset)
        m_doc->setInsertionPoint(contextualInsertionOffset.get(), false);
    const bool handled = raiseContextualMenuAction(ownerItem);
    inMouseDownEvent = false;
    targetContextualMenuPicture.reset();
    return handled;
}

void FormattedText::contextMenuEvent(QContextMenuEvent* event)
{
    takeModifiers(event->modifiers());
    const QPoint p = event->pos();
    std::vector<Canvas::MenuItem> items;
    const bool wanted = Event_ConstructContextualMenu(items, p.x(), p.y());
    const std::shared_ptr<::MenuItem> pictureMenu = m_contextMenuFromPicture ? pictureContextMenu : nullptr;
    const bool empty = pictureMenu ? pictureMenu->count() == 0 : items.empty();
    if (!wanted || empty) {
        // No menu: the press that asked for it has ended all the same.
        inMouseDownEvent = false;
        event->ignore();
        return;
    }
    event->accept();
    // No parent: a choice that closes the view must not delete the menu under exec.
    QMenu menu;
    std::vector<QAction*> actions;
    if (pictureMenu) {
        pictureMenu->addTo(menu);
    } else {
        for (const Canvas::MenuItem& item : items) {
            if (item.separator) {
                actions.push_back(menu.addSeparator());
                continue;
            }
            QAction* action = menu.addAction(TextUtil::toQString(item.text));
            action->setEnabled(item.enabled);
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
            actions.push_back(action);
        }
    }
    const QPointer<FormattedText> alive(this);
    QAction* hit = menu.exec(event->globalPos());
    if (!alive)
        return;
    if (hit && pictureMenu) {
        if (const ::MenuItem* chosen = pictureMenu->itemFor(hit)) {
            Canvas::MenuItem asOwnerItem;
            asOwnerItem.text = chosen->text;
            if (const auto* tag = std::any_cast<std::string>(&chosen->tag))
                asOwnerItem.tag = *tag;
            contextualChoice(chosen, asOwnerItem);
        }
    } else if (hit) {
        for (size_t i = 0; i < actions.size(); ++i)
            if (actions[i] == hit && !items[i].separator && items[i].enabled)
                contextualChoice(nullptr, items[i]);
    }
    // Closed with or without a choice: the keys are no longer swallowed.
    inMouseDownEvent = false;
}
