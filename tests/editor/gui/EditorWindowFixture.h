#pragma once
// Script editor windows on real scripts: the editor factory makes
// winScriptEditor, scripts open through the script manager, the settings
// start empty and the standby window's hooks count their calls. Helpers
// open a new untitled editor once it is settled in front, reach an editor's
// text view and a place's point in it, open one holding a given text with
// the keys in it, and press keys as the keyboard delivers them.

#include "common/FocusKeys.h"
#include "CloseEditors.h"
#include "common/FrontWindow.h"
#include "app/files/VelorinFileTypes.h"
#include "app/recents/mRecents.h"
#include "app/scripts/ScriptWindows.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "app/scripts/mPrompter.h"
#include "app/settings/ZRB_Preferences.h"
#include "editor/view/ftcScriptEditor.h"
#include "editor/window/winScriptEditor.h"
#include "platform/system/Timer.h"
#include "textengine/document/FTDocument.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

class EditorWindowFixture : public ::testing::Test {
protected:
    EditorWindowFixture()
    {
        ZRB_Preferences::Reset();
        VelorinFileTypes::initialize();
        winScriptEditor::registerFactory();
        mPrompter::setStandByHooks([this](QWidget*) { ++standByShown; }, [this] { ++standByClosed; });
    }

    ~EditorWindowFixture() override
    {
        closeEveryEditor(manager);
        // Files opened through the recent list leave their menu items behind.
        mRecents::ClearRecentsMenu_Action(nullptr);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScriptWindows::setEditorFactory({});
        mPrompter::setStandByHooks({}, {});
        ZRB_Preferences::Reset();
    }

    static QString fixture(const char* name)
    {
        return QStringLiteral(VELORIN_TEST_DATA_DIR) + QStringLiteral("/editor/") + QLatin1String(name);
    }

    // Opens the evening-news script in a new editor window.
    winScriptEditor* openScript()
    {
        const int32_t before = manager.ScriptList().ItemCount();
        EXPECT_TRUE(manager.OpenScript(fixture("evening-news.vl5s")));
        if (manager.ScriptList().ItemCount() != before + 1)
            return nullptr;
        auto* editor = dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(before)->Editor());
        if (editor) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
        }
        return editor;
    }

    // A new untitled script's editor window (File > New), shown and in
    // front once its start step has run: that step brings the window to the
    // front once more, and run later (on a loaded machine) it would take the
    // activation back from a window brought to the front after this one.
    winScriptEditor* newEditor()
    {
        const int32_t before = manager.ScriptList().ItemCount();
        manager.FileNewAction();
        if (manager.ScriptList().ItemCount() != before + 1) {
            ADD_FAILURE() << "no new script";
            return nullptr;
        }
        auto* editor = dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(before)->Editor());
        if (!editor) {
            ADD_FAILURE() << "the new script has no editor window";
            return nullptr;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
        if (!QTest::qWaitFor([&] { return editor->tmrStart->mode() == Timer::Mode::Off; }, 10000)) {
            ADD_FAILURE() << "the new window's start step never ran";
            return nullptr;
        }
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
        return editor;
    }

    // The editor's text view.
    static ftcScriptEditor* view(winScriptEditor* editor)
    {
        return editor->content()->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"));
    }

    // A widget point that puts the caret at (paragraph, offset), looked for
    // in the part of the view that shows: on the line's upper part, `dx`
    // pixels right of the place (a point inside the character after it).
    static QPoint pointOf(FormattedText* text, int32_t paragraph, int32_t offset, int dx = 0)
    {
        const auto doc = text->getDoc();
        for (int y = 0; y < text->height(); y += 2)
            for (int x = 0; x < text->width(); ++x)
                if (const auto at = doc->findInsertionOffset(x, y))
                    if (at->paragraph == paragraph && at->offset == offset)
                        return {x + dx, y + 3};
        ADD_FAILURE() << "no point for " << paragraph << ":" << offset;
        return {};
    }

    // An editor in front holding the text as its unchanged script, with the
    // keyboard in its text view. The window's start timer, which puts the
    // keys into the text once, has run: it takes them from no box later.
    winScriptEditor* editorWith(const Text& text)
    {
        winScriptEditor* editor = openScript();
        if (!editor || !activate(editor))
            return nullptr;
        if (!QTest::qWaitFor([&] { return editor->tmrStart->mode() == Timer::Mode::Off; }, 10000))
            return nullptr;
        editor->setText(text);
        view(editor)->setFocus();
        if (!QTest::qWaitFor([&] { return view(editor)->hasFocus(); }, 10000))
            return nullptr;
        editor->Script()->setModified(false);
        return editor;
    }

    // Keys as the keyboard delivers them: to the widget that has the focus.
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        keyToFocus(k, m);
    }

    static bool activate(QWidget* window) { return bringToFront(window); }

    static QString outputPath(const QString& file)
    {
        const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
        QDir().mkpath(dir);
        return dir + QLatin1Char('/') + file;
    }

    clsScriptManager manager;
    int standByShown = 0;
    int standByClosed = 0;
};
