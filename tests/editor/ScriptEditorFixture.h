#pragma once
// An opened script editor view with both scroll bars, fixed text metrics and
// the process's spell checker started afresh (no lexicon files: learned and
// ignored words stay in memory). The context menu is driven through the
// view's own answers to the base's menu events.

#include "common/FixedMetrics.h"
#include "editor/spelling/SpellCheckUtilities.h"
#include "editor/view/ftcScriptEditor.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTScrollbar.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

class TestScriptEditor : public ftcScriptEditor {
public:
    using ftcScriptEditor::raiseConstructContextualMenu;
    using ftcScriptEditor::raiseContextualMenuAction;
    using ftcScriptEditor::raiseSpellCheckParagraph;
};

class ScriptEditorFixture : public ::testing::Test {
protected:
    void SetUp() override { SpellCheckUtilities::reset(); }
    void TearDown() override { SpellCheckUtilities::reset(); }

    // A view of w x h pixels; hbarHeight is the horizontal bar's height.
    void open(int w = 500, int h = 300, int hbarHeight = 15)
    {
        view->resize(w, h);
        view->setDefaultFont(U"Liberation Sans");
        view->setDefaultFontSize(14);
        view->GetHorizontalScrollbar = [this, hbarHeight] {
            hbar = new FTScrollbar(Qt::Horizontal);
            hbar->resize(100, hbarHeight);
            return hbar;
        };
        view->GetVerticalScrollbar = [this] {
            vbar = new FTScrollbar(Qt::Vertical);
            vbar->resize(15, 100);
            return vbar;
        };
        view->openControl();
        ASSERT_TRUE(view->isInitialized());
    }

    std::shared_ptr<FTDocument> doc() const { return view->getDoc(); }
    Text text() const { return doc()->getText(); }

    void setText(const Text& t)
    {
        view->setText(t);
        view->update(true, true);
    }
    void caretAt(int paragraph, int offset) { doc()->setInsertionPoint(paragraph, offset, true); }

    std::vector<Canvas::MenuItem> contextMenu()
    {
        std::vector<Canvas::MenuItem> menu;
        EXPECT_TRUE(view->raiseConstructContextualMenu(menu, 10, 10));
        return menu;
    }
    static std::vector<Text> captions(const std::vector<Canvas::MenuItem>& menu)
    {
        std::vector<Text> out;
        for (const auto& item : menu)
            out.push_back(item.text);
        return out;
    }
    // Chooses the first item with the caption; fails the test when there is none.
    void choose(const std::vector<Canvas::MenuItem>& menu, const Text& caption)
    {
        for (const auto& item : menu)
            if (item.text == caption) {
                EXPECT_TRUE(view->raiseContextualMenuAction(item));
                return;
            }
        ADD_FAILURE() << "no menu item " << TextUtil::toUtf8(caption);
    }
    // The selection as (paragraph, offset, paragraph, offset); all -1 without one.
    std::vector<int> selection() const
    {
        if (!doc()->isSelected())
            return {-1, -1, -1, -1};
        FTInsertionOffset s(doc()), e(doc());
        doc()->getSelectionRange(s, e);
        return {s.paragraph, s.offset, e.paragraph, e.offset};
    }

    FixedMetricsScope metrics;
    std::unique_ptr<TestScriptEditor> view = std::make_unique<TestScriptEditor>();
    FTScrollbar* hbar = nullptr;
    FTScrollbar* vbar = nullptr;
};
