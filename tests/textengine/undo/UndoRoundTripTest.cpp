// Undo and redo through the manager, driving the document as the editing
// commands do: every step's undo gives back the XML before it, byte for byte,
// and its redo the XML after it.

#include "DocumentEditingFixture.h"
#include "textengine/items/FTObject.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoDeletion.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/undo/FTCUndoTyping.h"

#include <functional>

namespace {

class UndoRoundTripTest : public DocumentEditingFixture {
protected:
    UndoRoundTripTest() : undo(view.get(), 128) {}

    void start(const std::vector<Text>& texts)
    {
        build(texts);
        undo.clear();
    }
    FTInsertionOffset at(int32_t paragraph, int32_t offset) { return doc->newInsertionOffset(paragraph, offset); }
    void caretAt(int32_t paragraph, int32_t offset)
    {
        doc->setInsertionPoint(paragraph, offset, false);
        undo.startNewInsertion(doc->getInsertionOffset());
    }
    void select(int32_t p0, int32_t o0, int32_t p1, int32_t o1) { doc->selectSegment(p0, o0, p1, o1); }

    // A key as the key path types it; over a selection the selection goes
    // first as a "Delete" step.
    void type(const Text& key)
    {
        deleteSelection(U"Delete");
        undo.saveTyping(key, doc->getInsertionOffset());
        doc->insertString(key, nullptr);
    }
    void deleteSelection(const Text& name)
    {
        if (!doc->isSelected())
            return;
        FTInsertionOffset s = FTInsertionOffset::unset(doc);
        FTInsertionOffset e = FTInsertionOffset::unset(doc);
        doc->getSelectionRange(s, e);
        undo.saveDelete(name, doc->getXML(s, e), s, e);
        doc->deleteSelected();
    }
    // Backspace or forward delete of one item at the caret.
    void deleteKey(bool forward)
    {
        const FTInsertionOffset caret = doc->getInsertionOffset();
        std::shared_ptr<FTBase> item;
        if (forward) {
            if (const auto next = caret.operator_add(1))
                item = doc->getObjectAtOffset(*next);
        } else {
            item = doc->getObjectAtOffset(caret);
        }
        std::shared_ptr<FTParagraph> joined;
        const FTInsertionOffset before = doc->getInsertionOffset();
        doc->deleteCharacter(forward, joined);
        if (joined)
            item = joined;
        if (!item && doc->getInsertionOffset().paragraph == before.paragraph
            && doc->getInsertionOffset().offset == before.offset)
            return;
        if (forward)
            undo.saveForwardDelete(item, *doc->getInsertionPoint());
        else
            undo.saveBackspace(item, *doc->getInsertionPoint());
    }
    void bold(int32_t p0, int32_t o0, int32_t p1, int32_t o1)
    {
        const FTInsertionOffset s = at(p0, o0);
        const FTInsertionOffset e = at(p1, o1);
        const std::string before = doc->getParagraphsXML(p0, p1);
        doc->changeBoldStyle(s, e, true);
        undo.saveContent(U"Bold", s, e, before, doc->getParagraphsXML(p0, p1));
    }
    void align(int32_t alignment)
    {
        undo.saveOriginalParagraph(U"Center Alignment");
        doc->setParagraphAlignment(alignment);
        undo.saveNewParagraph();
    }
    // Pastes the XML in place of the selection, or at the caret.
    void paste(const std::string& xml)
    {
        FTInsertionOffset s = doc->getInsertionOffset();
        FTInsertionOffset e = s;
        std::string selected;
        if (doc->isSelected())
            selected = doc->getSelectedXML(s, e);
        const auto firstPa = doc->getParagraph(s.paragraph)->getParagraphAttributes();
        doc->deselectAll();
        if (!selected.empty()) {
            doc->selectSegment(s, e);
            doc->deleteSelected();
        }
        doc->setInsertionPoint(&s, false);
        doc->insertXml(xml, true, false);
        const FTInsertionOffset now = doc->getInsertionOffset();
        undo.savePaste(s, e, now, selected, doc->getXML(s, now), firstPa);
    }
    void pageBreak()
    {
        FTInsertionOffset s = doc->getInsertionOffset();
        FTInsertionOffset e = FTInsertionOffset::unset(doc);
        std::string xml;
        if (doc->isSelected()) {
            doc->getSelectionRange(s, e);
            xml = doc->getXML(s, e);
            doc->deleteSelected();
        }
        undo.savePageBreak(s, e, xml);
        doc->insertPageBreak(s);
    }

    // The XML of a paragraph range of the whole text, as a save writes it.
    std::string xml() { return doc->getXML(); }

    // Runs the steps, each a list of actions making one undo step with its
    // name; checks undo all, redo all and undo-redo-undo of each step.
    struct Step {
        Text name;
        std::function<void()> act;
    };
    void roundTrip(const std::vector<Step>& steps)
    {
        std::vector<std::string> states{xml()};
        for (const Step& s : steps) {
            s.act();
            states.push_back(xml());
            EXPECT_EQ(undo.getUndoName(), s.name) << TextUtil::toUtf8(s.name);
        }
        ASSERT_EQ(undo.getUndoCount(), static_cast<int32_t>(steps.size()));
        for (size_t i = steps.size(); i-- > 0;) {
            EXPECT_EQ(undo.getUndoName(), steps[i].name) << i;
            undo.undo();
            EXPECT_EQ(xml(), states[i]) << "undo " << i;
            EXPECT_EQ(undo.getRedoName(), steps[i].name) << i;
            undo.redo();
            EXPECT_EQ(xml(), states[i + 1]) << "redo " << i;
            undo.undo();
            EXPECT_EQ(xml(), states[i]) << "undo again " << i;
        }
        EXPECT_FALSE(undo.isUndoable());
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(undo.getRedoName(), steps[i].name) << i;
            undo.redo();
            EXPECT_EQ(xml(), states[i + 1]) << "redo all " << i;
        }
        EXPECT_FALSE(undo.isRedoable());
    }

    FTCUndoManager undo;
};

TEST_F(UndoRoundTripTest, MixedEditsUndoAndRedoByteForByte)
{
    start({U"alpha beta", U"gamma", U"delta"});
    doc->getParagraph(1)->setParagraphAttributes([&] {
        auto pa = doc->getParagraph(1)->getParagraphAttributes();
        pa.alignment = 3;
        return pa;
    }());
    roundTrip({
        {U"Typing", [&] { caretAt(0, 5); for (Text k : {U"x", U"y", U"\r", U"z"}) type(k); }},
        {U"Bold", [&] { bold(0, 0, 2, 3); }},
        {U"Backspace", [&] { caretAt(2, 2); for (int i = 0; i < 3; ++i) deleteKey(false); }},
        {U"Forward Delete", [&] { caretAt(0, 1); deleteKey(true); deleteKey(true); }},
        {U"Center Alignment", [&] { select(0, 1, 1, 2); align(2); }},
        {U"Delete", [&] { select(0, 2, 2, 1); deleteSelection(U"Delete"); }},
        {U"Paste", [&] { paste(doc->getXML(at(0, 0), at(0, 3))); }},
        {U"Page Break", [&] { select(0, 1, 0, 2); pageBreak(); }},
        {U"Typing", [&] { caretAt(1, 0); type(U"hello"); type(U"!"); }},
    });
}

TEST_F(UndoRoundTripTest, ASaveInTheMiddleLeavesBothListsAlone)
{
    start({U"one", U"two"});
    caretAt(0, 3);
    type(U"a");
    type(U"b");
    bold(0, 0, 1, 1);
    caretAt(1, 3);
    type(U"c");
    undo.undo();
    const int32_t undoCount = undo.getUndoCount();
    const Text undoName = undo.getUndoName();
    const std::string saved = doc->getXML();
    EXPECT_EQ(undo.getUndoCount(), undoCount);
    EXPECT_EQ(undo.getRedoCount(), 1);
    EXPECT_EQ(undo.getUndoName(), undoName);
    EXPECT_EQ(undo.getRedoName(), U"Typing");
    undo.undo();
    undo.undo();
    EXPECT_EQ(texts(), "one/two");
    undo.redo();
    undo.redo();
    EXPECT_EQ(doc->getXML(), saved);
    undo.redo();
    EXPECT_EQ(texts(), "oneab/twoc");
}

// After an undo, typing elsewhere is a step of its own: no undo removes
// text that was typed before it, and nothing is left to redo.
TEST_F(UndoRoundTripTest, TypingAfterAnUndoStartsItsOwnStep)
{
    start({U"text"});
    caretAt(0, 4);
    type(U"abc");
    type(U"d");
    undo.undo();
    EXPECT_EQ(texts(), "text");
    EXPECT_TRUE(undo.isRedoable());
    // The caret is where the run began; typing in place of the run is a new
    // edit (not the old run's continuation).
    type(U"Q");
    EXPECT_FALSE(undo.isRedoable());
    EXPECT_EQ(texts(), "textQ");
    undo.undo();
    EXPECT_EQ(texts(), "text");
    EXPECT_FALSE(undo.isUndoable());

    // Two runs apart: typing at the first run's place after undoing the
    // second does not join the first run.
    start({U"text"});
    caretAt(0, 0);
    type(U"A");
    caretAt(0, 5);
    type(U"B");
    undo.undo();
    doc->setInsertionPoint(0, 1, false);
    type(U"C");
    EXPECT_EQ(texts(), "ACtext");
    undo.undo();
    EXPECT_EQ(texts(), "Atext");
    undo.undo();
    EXPECT_EQ(texts(), "text");

    // A click elsewhere mid-run (the caret moved without a new insertion
    // being started) still makes a step of its own.
    start({U"abcdef"});
    caretAt(0, 0);
    type(U"1");
    doc->setInsertionPoint(0, 5, false);
    type(U"2");
    EXPECT_EQ(texts(), "1abcd2ef");
    undo.undo();
    EXPECT_EQ(texts(), "1abcdef");
    undo.undo();
    EXPECT_EQ(texts(), "abcdef");
}

TEST_F(UndoRoundTripTest, TypingRecordsTheWholeKeyAndNothingForAnEmptyOne)
{
    start({U"xy"});
    caretAt(0, 1);
    type(U"");
    EXPECT_FALSE(undo.isUndoable());
    type(U"long key");
    type(U"\r");
    type(U"more\rlines");
    const std::string after = xml();
    EXPECT_EQ(texts(), "xlong key/more/linesy");
    undo.undo();
    EXPECT_EQ(texts(), "xy");
    EXPECT_EQ(caret(), "(0,1,F)");
    undo.redo();
    EXPECT_EQ(xml(), after);
}

TEST_F(UndoRoundTripTest, ABackspaceOverAParagraphMarkBringsBackTheParagraph)
{
    start({U"first", U"second"});
    auto pa = doc->getParagraph(1)->getParagraphAttributes();
    pa.alignment = 2;
    pa.pageBreak = true;
    pa.lineSpacing = 2;
    doc->getParagraph(1)->setParagraphAttributes(pa);
    const std::string before = xml();
    caretAt(1, 2);
    for (int i = 0; i < 3; ++i)
        deleteKey(false);
    EXPECT_EQ(texts(), "firstcond");
    EXPECT_EQ(undo.getUndoName(), U"Backspace");
    EXPECT_EQ(undo.getUndoCount(), 1);
    undo.undo();
    EXPECT_EQ(xml(), before);
    EXPECT_EQ(caret(), "(1,2,F)");
    EXPECT_TRUE(doc->getParagraph(1)->getParagraphAttributes() == pa);
}

TEST_F(UndoRoundTripTest, DeletionRunsBreakWhereTheCaretMovedOrAnotherStepCame)
{
    start({U"abcdefgh"});
    caretAt(0, 8);
    deleteKey(false);
    deleteKey(false);
    EXPECT_EQ(undo.getUndoCount(), 1);
    caretAt(0, 3);
    deleteKey(false);
    EXPECT_EQ(undo.getUndoCount(), 2);
    type(U"x");
    deleteKey(false);
    EXPECT_EQ(undo.getUndoCount(), 4);
    // A caret moved without a new insertion: still a new run.
    doc->setInsertionPoint(0, 5, false);
    deleteKey(false);
    EXPECT_EQ(undo.getUndoCount(), 5);
    for (int i = 0; i < 5; ++i)
        undo.undo();
    EXPECT_EQ(texts(), "abcdefgh");
}

TEST_F(UndoRoundTripTest, LimitsKeepTheNewestSteps)
{
    const struct {
        int32_t limit;
        int32_t kept;
    } cases[] = {{0, 1}, {128, 128}, {-1, 200}};
    start({U"line"});
    for (const auto& c : cases) {
        // Nothing selected: the idle typing step takes the extra place.
        doc->deselectAll();
        FTCUndoManager manager(view.get(), c.limit);
        manager.clear();
        for (int i = 0; i < 200; ++i) {
            manager.saveOriginalParagraph(U"Left Alignment");
            doc->setParagraphAlignment(1 + i % 3);
            manager.saveNewParagraph();
        }
        int32_t undone = 0;
        while (manager.isUndoable()) {
            manager.undo();
            ++undone;
        }
        EXPECT_EQ(undone, c.kept) << c.limit;
        EXPECT_EQ(manager.getRedoCount(), c.kept) << c.limit;
    }
}

TEST_F(UndoRoundTripTest, AFreshManagerHasNothingToUndoAndIdleTypingIsLookedThrough)
{
    start({U"abc"});
    EXPECT_FALSE(undo.isUndoable());
    EXPECT_EQ(undo.getUndoName(), U"");
    ASSERT_NE(undo.top(), nullptr);
    EXPECT_FALSE(undo.top()->isUndoable());
    undo.undo();
    EXPECT_EQ(undo.top(), nullptr);
    EXPECT_FALSE(undo.isRedoable());

    caretAt(0, 1);
    const int32_t alignment = doc->getParagraph(0)->getParagraphAttributes().alignment;
    align(2);
    // An empty typing step waits on top; the name looks through it.
    EXPECT_NE(dynamic_cast<FTCUndoTyping*>(undo.top()), nullptr);
    EXPECT_EQ(undo.getUndoName(), U"Center Alignment");
    undo.undo();
    undo.clear();
    undo.redo();
    EXPECT_EQ(doc->getParagraph(0)->getParagraphAttributes().alignment, alignment);
}

} // namespace
