#pragma once
// A prompter container in a recording holder, an editor stand-in whose
// document the container copies, a real script binding the two, and the
// settings in a fresh store. The editor document is built from RTF.
// PrompterWindowFixture does the same for tests of the real prompter windows.

#include "common/FixedMetrics.h"

#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/IScriptEditorWindow.h"
#include "app/scripts/clsScript.h"
#include "app/settings/ZRB_Preferences.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/engine/clsPrompterDoc.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/view/FormattedText.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class EditorStandIn : public QWidget, public IScriptEditorWindow {
public:
    EditorStandIn()
    {
        view = new FormattedText(this);
        view->setDefaultFont(U"Liberation Sans");
        view->setDefaultFontSize(12);
        view->AllowPictures = true;
        doc = std::make_shared<FTDocument>(view);
        view->setDoc(doc);
    }
    QWidget* widget() override { return this; }
    std::shared_ptr<clsScript> Script() const override { return script; }
    void setScript(const std::shared_ptr<clsScript>& s) override { script = s; }
    void PreferencesChanged() override {}
    void RefreshScriptList() override {}
    void RefreshRecents() override {}
    void SetTabPanel(int index) override { calls << QStringLiteral("SetTabPanel %1").arg(index); }
    void changeFont(const QString&) override {}
    void DonePrompting() override { calls << QStringLiteral("DonePrompting"); }
    std::shared_ptr<FTDocument> getDoc() override { return doc; }
    std::string getXML() override { return doc->getXML(); }
    void RefreshScript() override {}
    void ScrollToOffset(const FTInsertionOffset& offset) override
    {
        calls << QStringLiteral("ScrollToOffset %1:%2").arg(offset.paragraph).arg(offset.offset);
    }
    void setRTF(std::string_view rtf) override
    {
        doc->deleteAll();
        doc->setRTF(rtf);
    }
    void setText(std::string_view) override {}
    void setXML(std::string_view xml) override { doc->setXML(xml); }
    void Show() override { calls << QStringLiteral("Show"); }
    void Close() override { calls << QStringLiteral("Close"); }

    std::shared_ptr<clsScript> script;
    FormattedText* view = nullptr;
    std::shared_ptr<FTDocument> doc;
    QStringList calls;
};

class RecordingHolder : public QWidget, public IPrompterWindow {
public:
    RecordingHolder()
    {
        resize(618, 466);
        container = new ccScriptPrompter(this);
        container->SetPrompterWindow(this);
    }
    void AdvancePrompter(double ms) override
    {
        advances.push_back(ms);
        if (onAdvance)
            onAdvance();
    }
    void ChangeSpeed(double value) override { container->setCurrentSpeed(value); }
    void Close() override
    {
        calls << QStringLiteral("Close");
        container->CloseContainer();
    }
    void DisplayScript(const std::shared_ptr<clsScript>& s, const std::shared_ptr<FTDocument>& d) override
    {
        container->DisplayScript(s, d, 0);
    }
    void PausePrompting() override {}
    void PositionControls() override {}
    void Reload() override { container->Reload(); }
    void Render() override
    {
        ++renders;
        // As a real holder says that its frame reached the screen.
        container->FrameDrawn();
    }
    void ResetDisplay() override { calls << QStringLiteral("ResetDisplay"); }
    void Show() override {}
    void ShowFitToTime() override { container->PromptFitToTime(); }
    void ShowSettings() override { container->PromptSettings(); }

    ccScriptPrompter* container = nullptr;
    std::vector<double> advances;
    int renders = 0;
    QStringList calls;
    std::function<void()> onAdvance;
};

class ContainerFixture : public ::testing::Test {
protected:
    ContainerFixture()
    {
        ZRB_Preferences::Reset();
        FTUtilities::initialize();
        ZRB_Preferences::setBooleanValue("FullScreenMode", false);
        editor = std::make_unique<EditorStandIn>();
        script = std::make_shared<clsScript>();
        script->setEditor(editor.get());
        editor->setScript(script);
        holder = std::make_unique<RecordingHolder>();
        script->setPrompter(holder.get());
    }
    ~ContainerFixture() override
    {
        holder.reset();
        script->setPrompter(nullptr);
        script->setEditor(nullptr);
        editor.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ZRB_Preferences::Reset();
    }

    ccScriptPrompter& container() { return *holder->container; }
    clsPrompter& engine() { return holder->container->oPrompter(); }
    std::shared_ptr<clsPrompterDoc> prompterDoc() { return holder->container->PrompterDoc(); }

    // The editor's text from an RTF body (fonts: 0 Times New Roman, 1
    // Liberation Sans; colours: 1 red, 2 black, 3 yellow), then shown.
    void display(const std::string& body)
    {
        const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}{\\f1 Liberation Sans;}}"
                                "\\margt720\\margl360\\margr360{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue0;\\red255\\green255\\blue0;}"
                                + body + "}";
        editor->setRTF(rtf);
        holder->DisplayScript(script, editor->doc);
    }

    FixedMetricsScope metrics;
    std::unique_ptr<EditorStandIn> editor;
    std::shared_ptr<clsScript> script;
    std::unique_ptr<RecordingHolder> holder;
};

// A script of numbered lines in Liberation Sans, "Line 0<rest>" and on, as RTF.
inline std::string numberedLinesRTF(int count, const std::string& rest)
{
    std::string body;
    for (int i = 0; i < count; ++i)
        body += "\\pard\\plain\\f1\\fs24 Line " + std::to_string(i) + rest + "\\par";
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}{\\f1 Liberation Sans;}}" + body + "}";
}

// The settings in a fresh store and, once the test has put its settings in,
// a script bound to an editor stand-in that the test's prompter windows
// show; the windows are closed at the test's end.
class PrompterWindowFixture : public ::testing::Test {
protected:
    PrompterWindowFixture()
    {
        ZRB_Preferences::Reset();
        FTUtilities::initialize();
    }
    ~PrompterWindowFixture() override
    {
        for (QPointer<QWidget>& w : windows)
            if (w)
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (script) {
            script->setPrompter(nullptr);
            script->setEditor(nullptr);
        }
        editor.reset();
        ZRB_Preferences::Reset();
    }

    // The script (titled, if a title is given) and its editor, whose text
    // is the RTF.
    void makeScript(const std::string& rtf, const QString& title = {})
    {
        editor = std::make_unique<EditorStandIn>();
        script = std::make_shared<clsScript>();
        if (!title.isEmpty())
            script->setTitle(title);
        script->setEditor(editor.get());
        editor->setScript(script);
        editor->setRTF(rtf);
    }

    // A new window of the kind made the script's prompter and shown as a
    // script shows it: display, then Show and layout. Closed at the end.
    template <class W>
    W* showWindow()
    {
        auto* w = new W;
        windows.emplace_back(w);
        script->setPrompter(w);
        w->DisplayScript(script, editor->doc);
        w->Show();
        w->PositionControls();
        return w;
    }

    std::unique_ptr<EditorStandIn> editor;
    std::shared_ptr<clsScript> script;
    std::vector<QPointer<QWidget>> windows;
};
