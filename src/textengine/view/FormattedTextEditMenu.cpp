// Text view: the Edit menu's six items (their enabling and the names of Undo
// and Redo), the availability queries and the Undo, Redo, Cut, Copy and Clear
// commands. While the view has the focus it takes the items' automatic
// enabling over and gives it back, as it found it, when the focus goes.

#include "textengine/view/FormattedText.h"

#include "textengine/document/FTDocument.h"
#include "textengine/items/FTObject.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTClipboardFlavours.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace {

constexpr const char* AutoEnableProperty = "autoEnable";

enum EditItem { UndoItem, RedoItem, CutItem, CopyItem, PasteItem, ClearItem };

QAction* findInWindow(const QWidget* view, const QString& name)
{
    const QWidget* window = view ? view->window() : nullptr;
    if (!window)
        return nullptr;
    for (QAction* action : window->actions())
        if (action->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return action;
    for (QAction* action : window->findChildren<QAction*>())
        if (action->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return action;
    return nullptr;
}

QAction* editItem(const FormattedText* view, EditItem which)
{
    const auto& access = FormattedText::editMenuAccess();
    const QString name = QString::fromLatin1(FormattedText::editMenuItemNames()[which]);
    return access.item ? access.item(view, name) : findInWindow(view, name);
}

bool autoEnableOf(const QAction* action)
{
    const auto& access = FormattedText::editMenuAccess();
    if (access.autoEnable)
        return access.autoEnable(action);
    const QVariant flag = action->property(AutoEnableProperty);
    return !flag.isValid() || flag.toBool();
}

void setAutoEnableOf(QAction* action, bool on)
{
    const auto& access = FormattedText::editMenuAccess();
    if (access.setAutoEnable)
        access.setAutoEnable(action, on);
    else
        action->setProperty(AutoEnableProperty, on);
}

// "&Undo" or "&Undo Typing": the step's name trimmed, no blank at the end.
QString itemText(const char* verb, const Text& stepName)
{
    const QString name = TextUtil::toQString(stepName).trimmed();
    return name.isEmpty() ? QString::fromLatin1(verb) : QString::fromLatin1(verb) + QLatin1Char(' ') + name;
}

bool mimeOffersPaste(const QMimeData* mime)
{
    if (!mime)
        return false;
    if (mime->hasFormat(QString::fromLatin1(FTClipboardFlavours::Xml.data())))
        return true;
    for (const auto type : FTClipboardFlavours::RtfTypes)
        if (mime->hasFormat(QString::fromLatin1(type.data())))
            return true;
    // Qt counts a file list as text; a file list alone does not make Paste
    // available, nor does an empty text: Paste offered pastes something.
    const bool text = mime->hasFormat(QString::fromLatin1(FTClipboardFlavours::PlainText.data()))
                      && !mime->text().isEmpty();
    return text || mime->hasImage();
}

// Whether the clipboard offers something to paste, asked of the clipboard
// once per change of its contents: on X every question is a round trip to
// the clipboard's owner, and the windows ask several times a second.
struct PasteOffer {
    QPointer<QClipboard> watched;
    std::optional<bool> answer;
};

PasteOffer& pasteOffer()
{
    static PasteOffer offer;
    return offer;
}

bool clipboardOffersPaste()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    PasteOffer& offer = pasteOffer();
    if (offer.watched != clipboard) {
        offer.watched = clipboard;
        offer.answer.reset();
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [] { pasteOffer().answer.reset(); });
    }
    if (!offer.answer)
        offer.answer = mimeOffersPaste(clipboard->mimeData());
    return *offer.answer;
}

} // namespace

FormattedText::EditMenuAccess& FormattedText::editMenuAccess()
{
    static EditMenuAccess access;
    return access;
}

const std::array<const char*, 6>& FormattedText::editMenuItemNames()
{
    static const std::array<const char*, 6> names{"EditUndo", "EditRedo", "EditCut", "EditCopy", "EditPaste", "EditClear"};
    return names;
}

void FormattedText::setEditMenuAutoEnable(bool restore)
{
    if (restore)
        editMenuGiveBack();
    else
        editMenuTakeOver();
}

void FormattedText::editMenuTakeOver()
{
    // A second focus gain without a loss between keeps the flags first found.
    if (m_editMenuTaken)
        return;
    for (int i = 0; i < 6; ++i) {
        QAction* action = editItem(this, EditItem(i));
        editMenuAutoEnableState[size_t(i)] = action ? autoEnableOf(action) : true;
        if (action)
            setAutoEnableOf(action, false);
    }
    m_editMenuTaken = true;
}

void FormattedText::editMenuGiveBack()
{
    // Only what was taken is given back: a loss without a gain changes nothing.
    if (!m_editMenuTaken)
        return;
    for (int i = 0; i < 6; ++i)
        if (QAction* action = editItem(this, EditItem(i)))
            setAutoEnableOf(action, editMenuAutoEnableState[size_t(i)]);
    m_editMenuTaken = false;
}

void FormattedText::callEnableMenuItems()
{
    const auto enable = [this](EditItem which) {
        if (QAction* action = editItem(this, which))
            action->setEnabled(true);
    };
    if (isClearActionAvailable())
        enable(ClearItem);
    if (isCopyActionAvailable())
        enable(CopyItem);
    if (isCutActionAvailable())
        enable(CutItem);
    if (isPasteActionAvailable())
        enable(PasteItem);
    if (QAction* action = editItem(this, UndoItem)) {
        const bool available = isUndoActionAvailable();
        action->setText(itemText("&Undo", available ? undo->getUndoName() : Text()));
        if (available)
            action->setEnabled(true);
    }
    if (QAction* action = editItem(this, RedoItem)) {
        const bool available = isRedoActionAvailable();
        action->setText(itemText("&Redo", available ? undo->getRedoName() : Text()));
        if (available)
            action->setEnabled(true);
    }
    raiseEnableMenuItems();
}

bool FormattedText::handleEditMenuItem(const std::string& name)
{
    const QString wanted = QString::fromStdString(name);
    const auto is = [&](EditItem which) {
        return wanted.compare(QString::fromLatin1(editMenuItemNames()[which]), Qt::CaseInsensitive) == 0;
    };
    if (is(UndoItem))
        editUndoAction();
    else if (is(RedoItem))
        editRedoAction();
    else if (is(CutItem))
        editCutAction();
    else if (is(CopyItem))
        editCopyAction();
    else if (is(PasteItem))
        editPasteAction();
    else if (is(ClearItem))
        editClearAction();
    else
        return false;
    return true;
}

bool FormattedText::isUndoActionAvailable() const { return !ReadOnly && undo && undo->isUndoable(); }

bool FormattedText::isRedoActionAvailable() const { return !ReadOnly && undo && undo->isRedoable(); }

bool FormattedText::isCutActionAvailable() const { return !ReadOnly && m_doc && m_doc->isSelected(); }

bool FormattedText::isClearActionAvailable() const { return !ReadOnly && m_doc && m_doc->isSelected(); }

bool FormattedText::isCopyActionAvailable() const { return m_doc && m_doc->isSelected(); }

bool FormattedText::isPasteActionAvailable() const
{
    if (ReadOnly)
        return false;
    return clipboardOffersPaste();
}

void FormattedText::editUndoAction()
{
    // Nothing to take back changes nothing: the owner hears of no change.
    if (!isUndoActionAvailable())
        return;
    undo->undo();
    raiseTextChanged();
    update(true, true);
}

void FormattedText::editRedoAction()
{
    if (!isRedoActionAvailable())
        return;
    undo->redo();
    raiseTextChanged();
    update(true, true);
}

void FormattedText::editCopyAction()
{
    if (m_doc && m_doc->isSelected())
        copySelected();
}

void FormattedText::editCutAction()
{
    if (ReadOnly || !m_doc || !m_doc->isSelected())
        return;
    copySelected();
    saveUndoDelete(U"Cut");
    FTInsertionOffset start = FTInsertionOffset::unset(m_doc);
    FTInsertionOffset end = FTInsertionOffset::unset(m_doc);
    m_doc->getSelectionRange(start, end);
    // Text typed next takes the style found where the cut text began.
    if (const auto run = std::dynamic_pointer_cast<FTStyleRun>(m_doc->getObjectAtOffset(start)))
        setStyleBinding(run);
    deleteSelected();
    update(true, true);
}

void FormattedText::editClearAction()
{
    if (ReadOnly || !m_doc || !m_doc->isSelected())
        return;
    const bool inhibited = setInhibitUpdates(true);
    saveUndoDelete(U"Clear");
    deleteSelected();
    setInhibitUpdates(inhibited);
    update(true, true);
}
