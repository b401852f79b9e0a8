// Text view: opening and closing, focus, the caret's blink, the wheel, the
// mouse's entry points and the mouse pointer.

#include "textengine/view/FormattedText.h"

#include "platform/draw/Cursor.h"
#include "platform/draw/Picture.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTCustom.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/pages/FTInsertionPointTimer.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTScrollbar.h"
#include "textengine/view/FTUpdateTimer.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QHideEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QWheelEvent>

void FormattedText::Event_Open()
{
    if (m_openStarted)
        return;
    m_openStarted = true;
    FTUtilities::initialize();
    setInhibitUpdates(true);
    tripleClickTime = 2 * FTUtilities::getDoubleClickTime();
    inhibitScroll = true;
    adjustDisplayPicture();

    m_doc = raiseNewDocument();
    if (!m_doc)
        m_doc = std::make_shared<FTDocument>(this, BackgroundColor);
    m_doc->setResolution(static_cast<int32_t>(GetResolution()));
    // Binds the document's own parts and makes its background timers.
    m_doc->startThreads();
    anchorLeft = std::make_unique<FTInsertionOffset>(m_doc->newInsertionOffset(0, 0));
    anchorRight = std::make_unique<FTInsertionOffset>(m_doc->newInsertionOffset(0, 0));
    anchorOffset = std::make_unique<FTInsertionOffset>(m_doc->newInsertionOffset(0, 0));
    lastEndPosition = std::make_unique<FTInsertionOffset>(m_doc->newInsertionOffset(0, 0));
    undo = std::make_unique<FTCUndoManager>(this, UndoLimit);

    openScrollbars();
    checkDisplayMode();
    adjustScrollbars();
    adjustScrollbarParameters();
    setUpAcceptDrops();
    // A document the owner supplied starts empty too.
    m_doc->deleteAll();
    draw();
    inhibitScroll = false;
    m_doc->addDefaultTabStops(1, mDefaultTabStop);
    setInhibitUpdates(false);

    // Both timers run from here until the first loss of the focus.
    insertionPointTimer = std::make_unique<FTInsertionPointTimer>(this);
    insertionPointTimer->setMode(Timer::Mode::Multiple);
    updateTimer = std::make_unique<FTUpdateTimer>(this);
    blinkCaret(false);
    undo->clear();
    undo->startNewInsertion();
    initialized = true;

    m_doc->markAllParagraphsDirty();
    m_doc->compose();
    m_doc->resetInsertionCaret();
    raiseOpen();
    resize();
}

void FormattedText::Event_Close() { closeSequence(true); }

void FormattedText::closeSequence(bool raise)
{
    if (!m_doc)
        return;
    m_doc->releaseThreads();
    if (raise)
        raiseClose();
    // The document stays reachable while it lets go of its parts.
    const std::shared_ptr<FTDocument> document = m_doc;
    document->dispose();
    if (undo)
        undo->dispose();
    anchorLeft.reset();
    anchorOffset.reset();
    anchorRight.reset();
    currentInsertionOffset.reset();
    picDisplay.reset();
    displayShared = false;
    m_doc.reset();
    imageResizeOffset.reset();
    insertionPointTimer.reset();
    lastEndPosition.reset();
    contextualInsertionOffset.reset();
    styleBinding.reset();
    undo.reset();
    updateTimer.reset();
    initialized = false;
    setVisibleCursorState(true);
}

void FormattedText::Event_GotFocus() { callGotFocus(); }

void FormattedText::focusOutEvent(QFocusEvent* event)
{
    const bool toMenu = event->reason() == Qt::PopupFocusReason || event->reason() == Qt::MenuBarFocusReason;
    m_focusInMenu = toMenu;
    TextInputCanvas::focusOutEvent(event);
    m_focusInMenu = false;
    if (toMenu)
        lendKeysToMenu();
}

void FormattedText::lendKeysToMenu()
{
    m_keysWithMenu = true;
    if (m_menuFocusWatch)
        return;
    m_menuFocusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == this) {
            endKeysLoan(false);
            return;
        }
        // Between menus, or no window active for a moment: still lent.
        if (!now || qobject_cast<QMenu*>(now) || qobject_cast<QMenuBar*>(now))
            return;
        endKeysLoan(true);
    });
}

void FormattedText::endKeysLoan(bool giveBackEditMenu)
{
    m_keysWithMenu = false;
    disconnect(m_menuFocusWatch);
    m_menuFocusWatch = {};
    if (giveBackEditMenu && !hasFocus())
        setEditMenuAutoEnable(true);
}

bool FormattedText::hasKeys() const
{
    if (hasFocus())
        return true;
    if (!m_keysWithMenu)
        return false;
    if (QApplication::activePopupWidget())
        return true;
    QWidget* focus = QApplication::focusWidget();
    return focus && qobject_cast<QMenuBar*>(focus) && focus->window() == window();
}

void FormattedText::Event_LostFocus()
{
    finishComposition();
    // The completion list takes the focus for a moment: that is no loss.
    if (AutoComplete && m_bAutoCompleteVisible)
        return;
    callLostFocus();
}

void FormattedText::callGotFocus()
{
    setVisibleCursorState(true);
    setEditMenuAutoEnable(false);
    if (insertionPointTimer)
        insertionPointTimer->start();
    if (updateTimer)
        updateTimer->start();
    m_focusState = true;
    if (m_doc)
        if (const auto custom = std::dynamic_pointer_cast<FTCustom>(m_doc->getResizePicture()))
            custom->callGotFocus();
    // Shown at once, not one blink later.
    blinkCaret(true);
    raiseGotFocus();
    update(false, true);
}

void FormattedText::hideEvent(QHideEvent* event)
{
    if (insertionPointTimer && event->spontaneous())
        insertionPointTimer->setMode(Timer::Mode::Off);
    TextInputCanvas::hideEvent(event);
}

void FormattedText::showEvent(QShowEvent* event)
{
    TextInputCanvas::showEvent(event);
    if (insertionPointTimer && event->spontaneous() && m_focusState
        && insertionPointTimer->mode() == Timer::Mode::Off)
        insertionPointTimer->start();
}

void FormattedText::callLostFocus()
{
    // Stopped while the view still counts as focused, so that the caret is
    // hidden before the focus goes.
    if (insertionPointTimer)
        insertionPointTimer->stop();
    if (updateTimer)
        updateTimer->stop();
    blinkCaret(false);
    if (m_doc)
        if (const auto custom = std::dynamic_pointer_cast<FTCustom>(m_doc->getResizePicture()))
            custom->callLostFocus();
    m_focusState = false;
    // A menu opening takes the focus for as long as it is open: its Undo,
    // Cut, Copy and Paste stay the text's.
    if (!m_focusInMenu)
        setEditMenuAutoEnable(true);
    raiseLostFocus();
    update(false, true);
    setVisibleCursorState(true);
    setMouseCursor(std::nullopt);
}

void FormattedText::blinkCaret(bool state)
{
    if (ReadOnly || !m_focusState || !m_doc || m_doc->isSelected() || inMouseDrag || m_doc->isInResizeMode())
        return;
    m_doc->blinkCaret(state);
    // The caret is drawn over the picture: while it stands where the last
    // drawing placed it, a blink repaints its rectangle and nothing else.
    // A caret that moved since is placed by a new drawing.
    const FTInsertionOffset at = m_doc->getInsertionOffset();
    if (caretDrawnAt != std::make_tuple(at.paragraph, at.offset, at.bias)) {
        update();
        return;
    }
    const QRect r = caretWidgetRect();
    if (!r.isEmpty())
        QWidget::update(r);
}

bool FormattedText::Event_MouseWheel(int x, int y, int deltaX, int deltaY)
{
    if (IsHiDPT)
        return callMouseWheel(x * 2, y * 2, deltaX * 2, deltaY * 2);
    return callMouseWheel(x, y, deltaX, deltaY);
}

bool FormattedText::callMouseWheel(int x, int y, int deltaX, int deltaY)
{
    if (m_doc && m_doc->isInResizeMode() && m_doc->getResizePicture()->callMouseWheel(x, y, deltaX, deltaY))
        return true;
    mouseWheelScroll(getHScrollbar(), getVScrollbar(), deltaX, deltaY, 4);
    return raiseMouseWheel(x, y, deltaX, deltaY);
}

void FormattedText::wheelEvent(QWheelEvent* event)
{
    takeModifiers(event->modifiers());
    // Qt counts eighths of a degree, an ordinary notch being 15 degrees; a
    // notch scrolls the system's number of lines. Parts of a notch add up.
    constexpr int notch = 120;
    m_wheelRestX += event->angleDelta().x();
    m_wheelRestY += event->angleDelta().y();
    const int notchesX = m_wheelRestX / notch;
    const int notchesY = m_wheelRestY / notch;
    m_wheelRestX -= notchesX * notch;
    m_wheelRestY -= notchesY * notch;
    if (notchesX == 0 && notchesY == 0) {
        event->accept();
        return;
    }
    const int lines = QApplication::wheelScrollLines();
    // Qt's positive turn is away from the user: the content moves down and
    // the view scrolls up.
    const QPoint p = event->position().toPoint();
    event->setAccepted(Event_MouseWheel(p.x(), p.y(), -notchesX * lines, -notchesY * lines));
}

bool FormattedText::Event_MouseDown(int x, int y)
{
    return IsHiDPT ? callMouseDown(x * 2, y * 2) : callMouseDown(x, y);
}

void FormattedText::Event_MouseDrag(int x, int y) { IsHiDPT ? callMouseDrag(x * 2, y * 2) : callMouseDrag(x, y); }

void FormattedText::Event_MouseUp(int x, int y) { IsHiDPT ? callMouseUp(x * 2, y * 2) : callMouseUp(x, y); }

void FormattedText::Event_MouseMove(int x, int y) { IsHiDPT ? callMouseMove(x * 2, y * 2) : callMouseMove(x, y); }

void FormattedText::Event_MouseEnter() { callMouseEnter(); }

void FormattedText::Event_MouseExit() { callMouseExit(); }

bool FormattedText::callMouseDown(int x, int y)
{
    return mousePress(x, y);
}

void FormattedText::callMouseDrag(int x, int y)
{
    mouseDragStep(x, y);
}

void FormattedText::callMouseUp(int x, int y) { mouseRelease(x, y); }

void FormattedText::callMouseMove(int x, int y)
{
    mouseMoveOver(x, y);
}

void FormattedText::callMouseEnter() { raiseMouseEnter(); }

void FormattedText::callMouseExit()
{
    mouseExitView();
}

void FormattedText::setVisibleCursorState(bool visible)
{
    const QPoint m = mapFromGlobal(QCursor::pos());
    if (m.x() < 0 || m.x() > width() || m.y() < 0 || m.y() > height())
        visible = true;
    if (visible)
        Cursor::show(this, m_pointerShape);
    else if (cursorVisible && !ReadOnly)
        Cursor::show(this, Qt::BlankCursor);
    cursorVisible = visible;
}

void FormattedText::setMouseCursor(std::optional<Qt::CursorShape> shape)
{
    m_pointerShape = shape;
    if (cursorVisible)
        Cursor::show(this, shape);
}
