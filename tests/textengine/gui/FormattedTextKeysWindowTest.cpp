// Real key events on a shown text view: the key table's moves and
// selections, typing with its undo steps, keys kept from menu shortcuts and
// Tab kept in the view.

#include "common/FixedMetrics.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FormattedText.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class KeysWindow : public ::testing::Test {
protected:
    KeysWindow()
    {
        window.resize(520, 360);
        view = new FormattedText(&window);
        view->setGeometry(10, 10, 400, 300);
        view->setDefaultFont(U"Liberation Sans");
        view->setDefaultFontSize(14);
        other = new QLineEdit(&window);
        other->setGeometry(420, 10, 90, 24);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Focus and shortcuts need the active window.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        QApplication::processEvents();
    }
    std::shared_ptr<FTDocument> doc() const { return view->getDoc(); }
    void setText(const Text& text)
    {
        view->setText(text);
        view->update(true, true);
    }
    std::string state()
    {
        const FTInsertionOffset c = doc()->getInsertionOffset();
        std::string s = std::to_string(c.paragraph) + ":" + std::to_string(c.offset);
        if (doc()->isSelected()) {
            FTInsertionOffset a = FTInsertionOffset::unset(doc());
            FTInsertionOffset b = a;
            doc()->getSelectionRange(a, b);
            s += " sel " + std::to_string(a.paragraph) + ":" + std::to_string(a.offset) + "-" +
                 std::to_string(b.paragraph) + ":" + std::to_string(b.offset);
        }
        return s + " anchor " + std::to_string(int(doc()->getAnchor()));
    }
    std::string plain() { return TextUtil::toUtf8(doc()->getText()); }

    FixedMetricsScope metrics;
    QWidget window;
    FormattedText* view = nullptr;
    QLineEdit* other = nullptr;
};

struct Press {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

TEST_F(KeysWindow, KeyTableMovesAndSelects)
{
    const Qt::KeyboardModifiers S = Qt::ShiftModifier;
    const Qt::KeyboardModifiers C = Qt::ControlModifier;
    struct Row {
        int paragraph, offset;
        std::vector<Press> keys;
        std::string expected;
    };
    // "one two three" / "four five" / "six"
    const std::vector<Row> rows = {
        {0, 5, {{Qt::Key_Left}}, "0:4 anchor 2"},
        {0, 5, {{Qt::Key_Right}, {Qt::Key_Right}}, "0:7 anchor 2"},
        {0, 5, {{Qt::Key_Left, S}, {Qt::Key_Left, S}}, "0:3 sel 0:3-0:5 anchor 0"},
        {0, 5, {{Qt::Key_Right, C}}, "0:7 anchor 2"},
        {0, 5, {{Qt::Key_Left, C}}, "0:4 anchor 2"},
        {0, 13, {{Qt::Key_Left, S | C}}, "0:8 sel 0:8-0:13 anchor 0"},
        {0, 5, {{Qt::Key_Right, S | C}}, "0:7 sel 0:5-0:7 anchor 1"},
        {1, 3, {{Qt::Key_Up, C}}, "1:0 anchor 2"},
        {1, 3, {{Qt::Key_Up, C}, {Qt::Key_Up, C}}, "0:0 anchor 2"},
        {0, 5, {{Qt::Key_Down, C}}, "0:13 anchor 2"},
        {0, 5, {{Qt::Key_Down, S | C}}, "0:13 sel 0:5-0:13 anchor 1"},
        {0, 2, {{Qt::Key_Down}}, "1:2 anchor 2"},
        {1, 2, {{Qt::Key_Up}}, "0:2 anchor 2"},
        {0, 5, {{Qt::Key_Home}}, "0:0 anchor 2"},
        {0, 5, {{Qt::Key_End}}, "0:13 anchor 2"},
        {0, 5, {{Qt::Key_End, S}}, "0:13 sel 0:5-0:13 anchor 1"},
        {0, 5, {{Qt::Key_Home, S}}, "0:0 sel 0:0-0:5 anchor 0"},
        {1, 2, {{Qt::Key_Home, C}}, "0:0 anchor 2"},
        {1, 2, {{Qt::Key_End, C}}, "2:3 anchor 2"},
        // Ctrl+Shift+Home and End grow the selection to the text's start or
        // end and take the caret there.
        {1, 2, {{Qt::Key_End, S | C}}, "2:3 sel 1:2-2:3 anchor 1"},
        {1, 2, {{Qt::Key_Home, S | C}}, "0:0 sel 0:0-1:2 anchor 0"},
        {1, 2, {{Qt::Key_Right, S}, {Qt::Key_Home, S | C}}, "0:0 sel 0:0-1:3 anchor 0"},
        {1, 2, {{Qt::Key_Left, S}, {Qt::Key_End, S | C}}, "2:3 sel 1:1-2:3 anchor 1"},
        // A selection collapses to its start on Left and its end on Right.
        {0, 5, {{Qt::Key_Right, S}, {Qt::Key_Right, S}, {Qt::Key_Left}}, "0:5 anchor 2"},
        {0, 5, {{Qt::Key_Right, S}, {Qt::Key_Right, S}, {Qt::Key_Right}}, "0:7 anchor 2"},
        // The page keys move the caret; on the last (first) page on to the
        // text's end (start). Shift extends, Ctrl only scrolls.
        {1, 2, {{Qt::Key_PageDown}}, "2:3 anchor 2"},
        {1, 2, {{Qt::Key_PageDown}, {Qt::Key_PageUp}}, "0:0 anchor 2"},
        {1, 2, {{Qt::Key_PageDown, S}}, "2:3 sel 1:2-2:3 anchor 1"},
        {1, 2, {{Qt::Key_PageUp, S}}, "0:0 sel 0:0-1:2 anchor 0"},
        {1, 2, {{Qt::Key_PageDown, S}, {Qt::Key_PageUp, S}}, "0:0 sel 0:0-1:2 anchor 0"},
        {1, 2, {{Qt::Key_PageDown, C}, {Qt::Key_PageUp, C}}, "1:2 anchor 2"},
    };
    for (const Row& r : rows) {
        setText(U"one two three\rfour five\rsix");
        view->setInsertionPoint(r.paragraph, r.offset, true);
        doc()->setAnchor();
        for (const Press& p : r.keys)
            QTest::keyClick(view, Qt::Key(p.key), p.modifiers);
        EXPECT_EQ(state(), r.expected) << "from " << r.paragraph << ":" << r.offset << " key " << r.keys[0].key;
    }
}

TEST_F(KeysWindow, TypingThroughKeysUndoesStepByStep)
{
    setText(U"Hello world");
    view->getUndoManager()->clear();
    const std::string startXml = doc()->getXML();
    view->setInsertionPoint(0, 5, true);
    QTest::keyClicks(view, ",");
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClicks(view, "dear");
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Backspace, Qt::ControlModifier);
    // Typing over a selection: "world" becomes "all".
    view->selectSegment(1, 2, 1, 7);
    QTest::keyClicks(view, "all");
    EXPECT_EQ(plain(), "Hello,\r\t all");
    EXPECT_TRUE(view->hasFocus());

    const std::string endXml = doc()->getXML();
    FTCUndoManager* undo = view->getUndoManager();
    std::vector<std::string> names;
    while (undo->canUndo()) {
        names.push_back(TextUtil::toUtf8(undo->getUndoName()));
        undo->undo();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Typing", "Delete", "Delete", "Backspace", "Typing"}));
    EXPECT_EQ(doc()->getXML(), startXml);
    while (undo->canRedo())
        undo->redo();
    EXPECT_EQ(doc()->getXML(), endXml);
}

TEST_F(KeysWindow, EditingKeysBeatMenuShortcutsAndTabStays)
{
    int fired = 0;
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(Qt::Key_Backspace));
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, [&] { ++fired; });
    window.addAction(action);
    auto* menuKey = new QAction(&window);
    menuKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    int menuFired = 0;
    QObject::connect(menuKey, &QAction::triggered, [&] { ++menuFired; });
    window.addAction(menuKey);

    setText(U"abc");
    view->setInsertionPoint(0, 3, true);
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(plain(), "ab");
    // Ctrl with a character key is the menus'.
    QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(menuFired, 1);
    EXPECT_EQ(plain(), "ab");
    // Tab and Shift+Tab never leave the view.
    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(plain(), "ab\t");

    // What the window shows: the selected text is highlighted.
    view->selectSegment(0, 0, 0, 2);
    view->update(true, true);
    QApplication::processEvents();
    const QImage shot = view->grab().toImage();
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    shot.save(dir + QStringLiteral("/keys_selection.png"));
    int x = 0, y = 0, w = 0, h = 0;
    view->findSelectionRectangle(x, y, w, h);
    ASSERT_GT(w, 4);
    // Inside the selection's box (window coordinates less the view's place)
    // some pixel is neither white nor black text.
    bool highlighted = false;
    for (int py = y - view->y(); py < y - view->y() + h && !highlighted; ++py)
        for (int px = x - view->x(); px < x - view->x() + w; ++px) {
            const QRgb c = shot.pixel(std::clamp(px, 0, shot.width() - 1), std::clamp(py, 0, shot.height() - 1));
            if (c != qRgb(255, 255, 255) && qGray(c) > 60) {
                highlighted = true;
                break;
            }
        }
    EXPECT_TRUE(highlighted);
}

} // namespace

namespace {

// Select All as the editor's menu gives it: a window shortcut on Ctrl+A.
void addSelectAll(QWidget& window, FormattedText* view)
{
    auto* selectAll = new QAction(&window);
    selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    selectAll->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(selectAll, &QAction::triggered, view, [view] { view->selectAll(); });
    window.addAction(selectAll);
}

// After Ctrl+A every caret key without Shift drops the selection and moves
// the caret, so the next typed key inserts instead of replacing the text.
TEST_F(KeysWindow, EveryCaretKeyCollapsesSelectAll)
{
    addSelectAll(window, view);
    const Qt::KeyboardModifiers C = Qt::ControlModifier;
    const struct {
        Press key;
        const char* caret;
    } rows[] = {
        {{Qt::Key_Left}, "0:0"},      {{Qt::Key_Right}, "2:3"},    {{Qt::Key_Up}, "0:0"},
        {{Qt::Key_Down}, "2:3"},      {{Qt::Key_Home}, "2:0"},     {{Qt::Key_End}, "2:3"},
        {{Qt::Key_Home, C}, "0:0"},   {{Qt::Key_End, C}, "2:3"},   {{Qt::Key_Left, C}, "0:0"},
        {{Qt::Key_Right, C}, "2:3"},  {{Qt::Key_Up, C}, "0:0"},    {{Qt::Key_Down, C}, "2:3"},
        {{Qt::Key_PageUp}, "0:0"},    {{Qt::Key_PageDown}, "2:3"},
    };
    for (const auto& r : rows) {
        setText(U"one two three\rfour five\rsix");
        view->setInsertionPoint(1, 2, true);
        doc()->setAnchor();
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(doc()->isSelected());
        QTest::keyClick(view, Qt::Key(r.key.key), r.key.modifiers);
        EXPECT_EQ(state(), std::string(r.caret) + " anchor 2") << "key " << r.key.key << " mods " << r.key.modifiers;
        QTest::keyClicks(view, "X");
        EXPECT_EQ(plain().size(), std::string("one two three\rfour five\rsix").size() + 1) << "key " << r.key.key;
    }
}

// Shift+Home and Shift+End extend from the selection's moving end, also right
// after Shift+Down or Shift+Up, across paragraphs and inside a wrapped one.
TEST_F(KeysWindow, ShiftHomeAndEndExtendFromTheMovingEnd)
{
    const Qt::KeyboardModifiers S = Qt::ShiftModifier;
    const struct {
        int paragraph, offset;
        std::vector<Press> keys;
        const char* selection;
    } rows[] = {
        {0, 5, {{Qt::Key_Down, S}, {Qt::Key_End, S}}, "sel 0:5-1:9"},
        {0, 5, {{Qt::Key_Down, S}, {Qt::Key_Home, S}}, "sel 0:5-1:0"},
        {0, 5, {{Qt::Key_Down, S}, {Qt::Key_Down, S}, {Qt::Key_End, S}}, "sel 0:5-2:3"},
        {1, 5, {{Qt::Key_Up, S}, {Qt::Key_Home, S}}, "sel 0:0-1:5"},
        {1, 5, {{Qt::Key_Up, S}, {Qt::Key_End, S}}, "sel 0:13-1:5"},
        {0, 5, {{Qt::Key_Right, S}, {Qt::Key_Down, S}, {Qt::Key_End, S}}, "sel 0:5-1:9"},
        {0, 5, {{Qt::Key_Down, S}, {Qt::Key_End, S}, {Qt::Key_Left, S}}, "sel 0:5-1:8"},
    };
    for (const auto& r : rows) {
        setText(U"one two three\rfour five\rsix");
        view->setInsertionPoint(r.paragraph, r.offset, true);
        doc()->setAnchor();
        for (const Press& p : r.keys)
            QTest::keyClick(view, Qt::Key(p.key), p.modifiers);
        const std::string s = state();
        EXPECT_NE(s.find(r.selection), std::string::npos) << s << " from " << r.paragraph << ":" << r.offset;
    }

    // One paragraph wrapped over several lines: Shift+Down, then Shift+End
    // reaches the end of the second line, not of the first.
    setText(U"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma tau "
            U"upsilon phi chi psi omega, and once more alpha beta gamma delta epsilon zeta eta theta iota kappa");
    const auto paragraph = doc()->getParagraph(0);
    ASSERT_GE(paragraph->getLineCount(), 3);
    view->setInsertionPoint(0, 2, true);
    doc()->setAnchor();
    QTest::keyClick(view, Qt::Key_Down, S);
    QTest::keyClick(view, Qt::Key_End, S);
    const int32_t secondLineEnd = paragraph->getLineLength(0, 1);
    FTInsertionOffset a = FTInsertionOffset::unset(doc());
    FTInsertionOffset b = a;
    ASSERT_TRUE(doc()->isSelected());
    doc()->getSelectionRange(a, b);
    EXPECT_EQ(a.offset, 2);
    EXPECT_EQ(b.paragraph, 0);
    EXPECT_EQ(b.offset, secondLineEnd);
}

// Ctrl+Delete at a paragraph's end and Ctrl+Backspace at its start join the
// two paragraphs and delete nothing more; one undo step brings the break back.
TEST_F(KeysWindow, WordDeleteAtAParagraphBreakOnlyJoins)
{
    const Qt::KeyboardModifiers C = Qt::ControlModifier;
    const struct {
        int paragraph, offset;
        Press key;
        const char* after;
    } rows[] = {
        {0, 7, {Qt::Key_Delete, C}, "abc defghi jkl"},
        {1, 0, {Qt::Key_Backspace, C}, "abc defghi jkl"},
        // Inside a paragraph they still delete a word.
        {0, 7, {Qt::Key_Backspace, C}, "abc \rghi jkl"},
        {1, 0, {Qt::Key_Delete, C}, "abc def\r jkl"},
        // At the document's ends there is nothing to join.
        {1, 7, {Qt::Key_Delete, C}, "abc def\rghi jkl"},
        {0, 0, {Qt::Key_Backspace, C}, "abc def\rghi jkl"},
    };
    for (const auto& r : rows) {
        setText(U"abc def\rghi jkl");
        view->getUndoManager()->clear();
        view->setInsertionPoint(r.paragraph, r.offset, true);
        QTest::keyClick(view, Qt::Key(r.key.key), r.key.modifiers);
        EXPECT_EQ(plain(), r.after) << r.paragraph << ":" << r.offset << " key " << r.key.key;
        if (plain() != "abc def\rghi jkl") {
            view->getUndoManager()->undo();
            EXPECT_EQ(plain(), "abc def\rghi jkl") << r.paragraph << ":" << r.offset << " key " << r.key.key;
        }
    }
}

} // namespace
