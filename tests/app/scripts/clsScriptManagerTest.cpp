// The script manager: untitled names, the reuse of an untouched untitled
// script, the order of the list, next and previous, the standby window; and
// prompting: the window kind the settings choose, showing, stopping and
// handing a running prompter window to another script.

#include "ScriptFixture.h"

#include "app/settings/ZRB_Preferences.h"

namespace {

// The helpers drive the manager through the same actions the menus would use. The tests then read
// results from the fake windows and the lists the fixture records, such as prompters, standby and
// openFilters.
class ScriptManagerTest : public ScriptFixture {
protected:
    // New scripts with these titles, in this order.
    std::vector<std::shared_ptr<clsScript>> newScripts(const QStringList& names)
    {
        std::vector<std::shared_ptr<clsScript>> scripts;
        for (const QString& name : names) {
            manager.FileNewAction();
            // FileNewAction() returns nothing, so the new script is taken from the last open
            // editor. This relies on openEditors() listing windows in the order they were created.
            scripts.push_back(openEditors().back()->Script());
            scripts.back()->setTitle(name);
        }
        return scripts;
    }

    QString writeNative(const QString& name)
    {
        const QString file = path(name);
        // The name goes into the RTF unescaped, so it must not contain a backslash or braces.
        writeFile(file, nativeXml("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 " + name.toUtf8() + "\\par}"));
        return file;
    }
};

TEST_F(ScriptManagerTest, UntitledNamesCountOnAndCurrentEditorFollowsActivation)
{
    manager.FileNewAction();
    manager.FileNewAction();
    EXPECT_EQ(titles(manager), (QStringList{"Untitled 1", "Untitled 2"}));
    const auto open = openEditors();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[1]->windowTitle(), "Untitled 2");
    EXPECT_FALSE(open[1]->Script()->Modified());
    EXPECT_EQ(open[0]->panel, (QStringList{"Untitled 1", "Untitled 2"}));
    // No Activate() call was made here: the newest window is current as soon as it is created.
    EXPECT_EQ(manager.GetCurrentEditor(), open[1]);

    // Deactivating a window that is not current changes nothing.
    manager.Deactivate(open[0]);
    EXPECT_EQ(manager.GetCurrentEditor(), open[1]);
    manager.Activate(open[0]);
    EXPECT_EQ(manager.GetCurrentEditor(), open[0]);

    open[0]->Close();
    open[1]->Close();
    flushDeletes();
    EXPECT_EQ(manager.GetCurrentEditor(), nullptr);
    EXPECT_EQ(manager.ScriptList().ItemCount(), 0);
    manager.FileNewAction();
    // The number does not come from the length of the list: with the list empty again, the third
    // new script is still "Untitled 3", not "Untitled 1".
    EXPECT_EQ(titles(manager), QStringList{"Untitled 3"});
}

TEST_F(ScriptManagerTest, AnUntouchedUntitledScriptIsReused)
{
    const QString native = writeNative("Talk.vl5s");
    const QString text = path("Notes.txt");
    writeFile(text, "notes");

    struct Case {
        const char* what;
        std::function<void(clsScript&)> prepare;  // on the current untitled script
        QString file;
        QStringList list;  // the manager's list afterwards
    };
    // All rows share one manager and each creates one untitled script, so the row order matters.
    // The first two rows use up numbers 1 and 2, which is why the modified script in the third is
    // "Untitled 3".
    const Case cases[] = {
        {"untouched, a native script", [](clsScript&) {}, native, {"Talk.vl5s"}},
        {"untouched, a text file to import", [](clsScript&) {}, text, {"Notes"}},
        {"modified", [](clsScript& s) { s.setModified(true); }, native, {"Untitled 3", "Talk.vl5s"}},
        {"with a file", [&](clsScript& s) {
             s.OnOpen(native);
         }, text, {"Talk.vl5s", "Notes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts with no open windows, so that at(0) below is sure to be the new untitled
        // one.
        for (FakeEditorWindow* e : openEditors())
            e->Close();
        flushDeletes();
        manager.FileNewAction();
        FakeEditorWindow* untitled = openEditors().at(0);
        c.prepare(*untitled->Script());
        openAnswer = c.file;

        manager.FileOpenAction();

        EXPECT_EQ(titles(manager), c.list);
        EXPECT_EQ(openEditors().size(), size_t(c.list.size()));
        // The window pointer was taken before the file was opened. On reuse it now carries the
        // opened file's title, which shows that the same window was filled; otherwise it keeps its
        // own. The "* " prefix of a modified script is stripped, so that "* Untitled 3" compares
        // equal to "Untitled 3".
        EXPECT_EQ(untitled->windowTitle().remove("* "), c.list[0]);
        // completeBaseName() drops only the last suffix, so "Talk.vl5s" is expected as "Talk"
        // here, although the manager's list shows the full name.
        EXPECT_EQ(recentNames().value(0), QFileInfo(c.file).completeBaseName());
    }
    ASSERT_FALSE(openFilters.isEmpty());
    EXPECT_TRUE(openFilters[0].contains("Velorin 5 Script (*.vl5s *.vl4s)"));
    EXPECT_TRUE(openFilters[0].contains("text/plain (*.asc *.ascii *.text *.txt)"));

    // A cancelled dialog, or a file that is gone, does nothing.
    const auto before = titles(manager);
    for (const QString& answer : {QString(), path("missing.vl5s")}) {
        openAnswer = answer;
        manager.FileOpenAction();
    }
    EXPECT_EQ(titles(manager), before);
}

TEST_F(ScriptManagerTest, ReOrderKeepsEveryListedScript)
{
    const auto s = newScripts({"Alpha", "Beta", "Gamma", "Delta"});
    const auto outsider = std::make_shared<clsScript>();
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<clsScript>> given;
        QStringList order;
    };
    // Each row starts from the order the previous one left. The given scripts move to the front
    // and the rest follow in their existing order: from Gamma, Alpha, Beta, Delta, giving Delta
    // and Beta yields Delta, Beta, Gamma, Alpha. A repeated script counts once and an unlisted one
    // is ignored.
    const Case cases[] = {
        {"all of them", {s[2], s[0], s[1], s[3]}, {"Gamma", "Alpha", "Beta", "Delta"}},
        {"only some", {s[3], s[1]}, {"Delta", "Beta", "Gamma", "Alpha"}},
        {"none", {}, {"Delta", "Beta", "Gamma", "Alpha"}},
        {"twice and one not listed", {s[0], outsider, s[0]}, {"Alpha", "Delta", "Beta", "Gamma"}},
    };
    for (const Case& c : cases) {
        manager.ReOrderList(c.given);
        EXPECT_EQ(titles(manager), c.order) << c.what;
        for (FakeEditorWindow* e : openEditors())
            EXPECT_EQ(e->panel, c.order) << c.what;
    }
}

TEST_F(ScriptManagerTest, NextAndPreviousStopAtTheEnds)
{
    const auto s = newScripts({"Alpha", "Beta", "Gamma"});
    const auto outsider = std::make_shared<clsScript>();
    struct Case {
        const clsScript* script;
        bool next, previous;
    };
    // A script that is not in the list behaves as if it stood just before the first: it has a next
    // but no previous.
    const Case cases[] = {{s[0].get(), true, false}, {s[1].get(), true, true}, {s[2].get(), false, true},
                          {outsider.get(), true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(manager.HasNextScript(c.script), c.next);
        EXPECT_EQ(manager.HasPreviousScript(c.script), c.previous);
    }

    // The prompter window moves from Beta to Gamma and back to Alpha.
    s[1]->CreatePrompter();
    FakePrompterWindow* window = prompters.at(0);
    manager.PromptNextScript(s[1]);
    EXPECT_EQ(s[2]->Prompter(), window);
    EXPECT_EQ(s[1]->Prompter(), nullptr);
    EXPECT_EQ(window->script, s[2]);
    EXPECT_EQ(window->document, editorOf(s[2])->doc);
    // Handing the window over is not the same as stopping: the editor that loses it must not
    // scroll. The calls are joined because a recorded entry also carries its offset, so an exact
    // match on the bare name would miss it.
    EXPECT_FALSE(editorOf(s[1])->calls.join(",").contains("ScrollToOffset"));

    manager.PromptNextScript(s[2]);  // the last one has no next
    EXPECT_EQ(s[2]->Prompter(), window);
    manager.PromptPreviousScript(s[2]);
    manager.PromptPreviousScript(s[1]);
    EXPECT_EQ(s[0]->Prompter(), window);
    // Four moves were requested but only three are recorded, since the one past the end displays
    // nothing. CreatePrompter() itself adds no entry either.
    EXPECT_EQ(window->calls.filter("DisplayScript"), (QStringList{"DisplayScript Gamma", "DisplayScript Beta",
                                                                  "DisplayScript Alpha"}));
    EXPECT_EQ(prompters.size(), 1u);
}

TEST_F(ScriptManagerTest, StandbyFollowsTheList)
{
    manager.FileNewAction();
    manager.FileNewAction();
    EXPECT_EQ(standby, (QStringList{"show", "show"}));
    // This is a copy of the list, so index 1 still means the second window after the first has
    // closed.
    auto open = openEditors();
    open[0]->Close();
    flushDeletes();
    EXPECT_EQ(standby, (QStringList{"show", "show"}));
    open[1]->Close();
    flushDeletes();
    EXPECT_EQ(standby, (QStringList{"show", "show", "close"}));
    EXPECT_EQ(open.size(), 2u);
}

TEST_F(ScriptManagerTest, PrompterKindFollowsTheSettings)
{
    const auto s = newScripts({"Alpha"});
    FakeEditorWindow* editor = editorOf(s[0]);
    // Moving the editor to a distinct position gives the full-screen position check below
    // something to detect.
    editor->move(140, 90);
    using Kind = ScriptWindows::PrompterKind;
    struct Case {
        bool openGL, fullScreen;
        Kind kind;
    };
    const Case cases[] = {{true, true, Kind::FullScreen},
                          {true, false, Kind::Windowed},
                          {false, true, Kind::FullScreenDirect},
                          {false, false, Kind::WindowedDirect}};
    for (const Case& c : cases) {
        // The settings must be in place before CreatePrompter(), which picks the window kind from
        // them on each new creation.
        ZRB_Preferences::setBooleanValue("OpenGL", c.openGL);
        ZRB_Preferences::setBooleanValue("FullScreenMode", c.fullScreen);
        s[0]->CreatePrompter();
        s[0]->CreatePrompter();  // one window while there is one
        // This check is fatal because the back() calls below rely on both lists having grown
        // together.
        ASSERT_EQ(prompters.size(), prompterKinds.size());
        EXPECT_EQ(prompterKinds.back(), c.kind);
        FakePrompterWindow* window = prompters.back();
        EXPECT_EQ(s[0]->Prompter(), window);
        if (c.fullScreen) {
            EXPECT_EQ(window->pos(), editor->pos());
        }
        s[0]->StopPrompting();
        flushDeletes();
        EXPECT_EQ(s[0]->Prompter(), nullptr);
    }
    // Eight CreatePrompter() calls made four windows, one per row. Stopped windows stay counted in
    // this list, so its older pointers should not be followed.
    EXPECT_EQ(prompters.size(), 4u);
}

TEST_F(ScriptManagerTest, ShowingAndStoppingThePrompter)
{
    const auto s = newScripts({"Alpha"});
    FakeEditorWindow* editor = editorOf(s[0]);
    s[0]->StopPrompting();  // nothing to stop
    s[0]->ShowPrompter();   // nothing to show

    s[0]->CreatePrompter();
    FakePrompterWindow* window = prompters.at(0);
    window->DisplayScript(s[0], editor->doc);
    s[0]->ShowPrompter();
    EXPECT_EQ(window->calls, (QStringList{"DisplayScript Alpha", "Show", "PositionControls"}));

    window->cuePosition = FTInsertionOffset(editor->doc, 0, 5, true);
    // Earlier calls are cleared because the next check compares the whole list, order included.
    editor->calls.clear();
    s[0]->StopPrompting();
    // The cue position set above, 0 and 5, comes back as "0:5": stopping returns the editor to
    // where the prompter was.
    EXPECT_EQ(editor->calls, (QStringList{"SetTabPanel 1", "ScrollToOffset 0:5", "Show", "DonePrompting"}));
    EXPECT_EQ(s[0]->Prompter(), nullptr);

    // The editor closes while prompting: the prompter plays on, and its close scrolls nothing.
    s[0]->CreatePrompter();
    // The first window still occupies index 0. A QPointer turns null when its window is destroyed,
    // so the test can check the lifetime without touching a dead object.
    QPointer<FakePrompterWindow> second = prompters.at(1);
    second->DisplayScript(s[0], editor->doc);
    second->cuePosition = FTInsertionOffset(editor->doc, 0, 2, true);
    editor->Close();
    flushDeletes();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->calls.contains("Close"));
    EXPECT_EQ(s[0]->Editor(), nullptr);
    // A cue position is set but the script has no editor by now, so closing has to cope with a
    // null Editor().
    second->Close();
    flushDeletes();
    EXPECT_FALSE(second);
    EXPECT_EQ(s[0]->Prompter(), nullptr);
}

} // namespace
