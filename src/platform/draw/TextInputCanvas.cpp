#include "platform/draw/TextInputCanvas.h"

#include <QFont>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QRect>

#include <algorithm>
#include <cstdlib>

namespace {

// The modifiers a key of the command table is matched on; the keypad flag
// and the keyboard group are not among them.
constexpr Qt::KeyboardModifiers MatchedModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

struct KeyCommand {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* selector;
};

// The editing keys and the text commands they give, the system's selectors
// for the system's keys. One row per key and modifier combination.
const KeyCommand KeyCommands[] = {
    {Qt::Key_Left, Qt::NoModifier, "moveLeft:"},
    {Qt::Key_Left, Qt::ShiftModifier, "moveLeftAndModifySelection:"},
    {Qt::Key_Right, Qt::NoModifier, "moveRight:"},
    {Qt::Key_Right, Qt::ShiftModifier, "moveRightAndModifySelection:"},
    {Qt::Key_Up, Qt::NoModifier, "moveUp:"},
    {Qt::Key_Up, Qt::ShiftModifier, "moveUpAndModifySelection:"},
    {Qt::Key_Down, Qt::NoModifier, "moveDown:"},
    {Qt::Key_Down, Qt::ShiftModifier, "moveDownAndModifySelection:"},
    {Qt::Key_Home, Qt::NoModifier, "scrollToBeginningOfDocument:"},
    {Qt::Key_Home, Qt::ShiftModifier, "moveToBeginningOfDocumentAndModifySelection:"},
    {Qt::Key_End, Qt::NoModifier, "scrollToEndOfDocument:"},
    {Qt::Key_End, Qt::ShiftModifier, "moveToEndOfDocumentAndModifySelection:"},
    {Qt::Key_PageUp, Qt::NoModifier, "pageUp:"},
    {Qt::Key_PageUp, Qt::ShiftModifier, "pageUpAndModifySelection:"},
    {Qt::Key_PageDown, Qt::NoModifier, "pageDown:"},
    {Qt::Key_PageDown, Qt::ShiftModifier, "pageDownAndModifySelection:"},
    {Qt::Key_Return, Qt::NoModifier, "insertNewline:"},
    {Qt::Key_Return, Qt::ShiftModifier, "insertNewline:"},
    {Qt::Key_Enter, Qt::NoModifier, "insertNewline:"},
    {Qt::Key_Enter, Qt::ShiftModifier, "insertNewline:"},
    {Qt::Key_Tab, Qt::NoModifier, "insertTab:"},
    {Qt::Key_Backtab, Qt::NoModifier, "insertBacktab:"},
    {Qt::Key_Backtab, Qt::ShiftModifier, "insertBacktab:"},
    {Qt::Key_Backspace, Qt::NoModifier, "deleteBackward:"},
    {Qt::Key_Backspace, Qt::ShiftModifier, "deleteBackward:"},
    {Qt::Key_Delete, Qt::NoModifier, "deleteForward:"},
    {Qt::Key_Delete, Qt::ShiftModifier, "deleteForward:"},
    {Qt::Key_Escape, Qt::NoModifier, "cancelOperation:"},
};

// How many characters on either side of the selection the input method is
// shown as the text around the caret.
constexpr int SurroundingWindow = 256;

std::string commandFor(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers m = event->modifiers();
    return TextInputCanvas::commandForKey(event->key(), m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::AltModifier),
                                          m.testFlag(Qt::ControlModifier) || m.testFlag(Qt::MetaModifier));
}

// The key types text: printable characters and no Ctrl, Alt or Meta (those
// keys belong to the menus; on Linux AltGr composes characters without Alt).
bool typesText(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const Text text = TextUtil::fromQString(event->text());
    if (text.empty())
        return false;
    for (char32_t c : text)
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            return false;
    return true;
}

// The range of the input method's own selection, or its cursor, within the
// composed text, in characters of that text.
std::optional<TextRange> compositionSelection(const QInputMethodEvent* event)
{
    const QString& preedit = event->preeditString();
    auto characters = [&preedit](int from, int count) {
        from = std::clamp(from, 0, int(preedit.size()));
        count = std::clamp(count, 0, int(preedit.size()) - from);
        return TextRange{int(TextUtil::fromQString(preedit.left(from)).size()),
                         int(TextUtil::fromQString(preedit.mid(from, count)).size())};
    };
    std::optional<TextRange> cursor;
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
        if (a.type == QInputMethodEvent::Selection)
            return characters(std::min(a.start, a.start + a.length), std::abs(a.length));
        if (a.type == QInputMethodEvent::Cursor)
            cursor = characters(a.start, 0);
    }
    return cursor;
}

} // namespace

TextInputCanvas::TextInputCanvas(QWidget* parent) : Canvas(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
}

TextInputCanvas::~TextInputCanvas() = default;

std::string TextInputCanvas::commandForKey(int key, bool shift, bool option, bool command)
{
    Qt::KeyboardModifiers m;
    m.setFlag(Qt::ShiftModifier, shift);
    m.setFlag(Qt::AltModifier, option);
    m.setFlag(Qt::ControlModifier, command);
    for (const KeyCommand& row : KeyCommands)
        if (row.key == key && row.modifiers == (m & MatchedModifiers))
            return row.selector;
    return {};
}

bool TextInputCanvas::claimsKey(const QKeyEvent* event) { return !commandFor(event).empty() || typesText(event); }

bool TextInputCanvas::handleKey(QKeyEvent* event)
{
    takeModifiers(event->modifiers());
    const std::string command = commandFor(event);
    if (!command.empty())
        return Event_DoCommand(command);
    if (typesText(event)) {
        Event_InsertText(TextUtil::fromQString(event->text()), std::nullopt);
        return true;
    }
    return false;
}

bool TextInputCanvas::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override keeps the key from the menus' shortcuts and
        // delivers it as a key press.
        auto* key = static_cast<QKeyEvent*>(event);
        if (claimsKey(key)) {
            key->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        // Tab and Shift-Tab would move the focus before reaching the key
        // handler; they do so only when the command is not handled.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (handleKey(key))
                key->accept();
            else
                key->setAccepted(
                    focusNextPrevChild(key->key() == Qt::Key_Tab && !key->modifiers().testFlag(Qt::ShiftModifier)));
            return true;
        }
    }
    return Canvas::event(event);
}

void TextInputCanvas::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(event))
        event->accept();
    else
        Canvas::keyPressEvent(event);
}

void TextInputCanvas::inputMethodEvent(QInputMethodEvent* event)
{
    const Text commit = TextUtil::fromQString(event->commitString());
    const Text preedit = TextUtil::fromQString(event->preeditString());

    // A replacement counts from the start of the marked text, or from the
    // caret when nothing is being composed. Qt counts it in UTF-16 units of
    // text outside the event; it is taken as characters, which differ only
    // next to characters outside the basic plane.
    std::optional<TextRange> replacement;
    if (event->replacementLength() > 0) {
        const std::optional<TextRange> marked = m_composing ? Event_IncompleteTextRange() : std::nullopt;
        const int base = marked ? marked->Location : Event_SelectedRange().Location;
        replacement = TextRange{std::max(0, base + event->replacementStart()), event->replacementLength()};
    }

    if (!commit.empty() || replacement) {
        if (m_composing && replacement) {
            // The committed text replaces text outside the marked text, which goes.
            Event_DiscardIncompleteText();
        }
        // Without a range the committed text takes the marked text's place.
        Event_InsertText(commit, replacement);
        m_composing = false;
    }

    if (!preedit.empty()) {
        Event_SetIncompleteText(preedit, std::nullopt, compositionSelection(event));
        m_composing = true;
    } else if (m_composing) {
        Event_DiscardIncompleteText();
        m_composing = false;
    }
    event->accept();
}

void TextInputCanvas::textInputStateChanged()
{
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

QVariant TextInputCanvas::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The answers come from the view's hooks, which are not const.
    auto* self = const_cast<TextInputCanvas*>(this);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImReadOnly:
        return !self->Event_IsEditable();
    case Qt::ImCursorRectangle: {
        TextRange range = self->Event_IncompleteTextRange().value_or(self->Event_SelectedRange());
        const std::optional<Rect> r = self->Event_RectForRange(range);
        return r ? QRect(r->Left, r->Top, r->Width, r->Height) : QRect();
    }
    case Qt::ImFont: {
        const int at = self->Event_SelectedRange().Location;
        const Text name = self->Event_FontNameAtLocation(at);
        if (name.empty())
            return Canvas::inputMethodQuery(query);
        QFont font(TextUtil::toQString(name));
        const int size = self->Event_FontSizeAtLocation(at);
        if (size > 0)
            font.setPixelSize(size);
        return font;
    }
    case Qt::ImAbsolutePosition:
        return self->Event_SelectedRange().EndLocation();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor: {
        // A window of text around the selection; positions count Qt's
        // characters within that window. The caret is the selection's end.
        const TextRange selection = self->Event_SelectedRange();
        const int length = self->Event_TextLength();
        const int from = std::max(0, selection.Location - SurroundingWindow);
        const int to = std::clamp(selection.EndLocation() + SurroundingWindow, selection.EndLocation(), length);
        auto textOf = [self](int start, int end) {
            return end > start ? TextUtil::toQString(self->Event_TextForRange(TextRange{start, end - start}))
                               : QString();
        };
        const QString before = textOf(from, selection.Location);
        const QString selected = textOf(selection.Location, selection.EndLocation());
        const QString after = textOf(selection.EndLocation(), to);
        switch (query) {
        case Qt::ImCursorPosition:
            return int(before.size() + selected.size());
        case Qt::ImAnchorPosition:
            return int(before.size());
        case Qt::ImSurroundingText:
            return before + selected + after;
        case Qt::ImCurrentSelection:
            return selected;
        case Qt::ImTextBeforeCursor:
            return before + selected;
        default:
            return after;
        }
    }
    default:
        return Canvas::inputMethodQuery(query);
    }
}
