#pragma once
// Recording stand-ins for the windows the layers above provide: an editor
// window holding a real text view and document, and a prompter window. Both
// are top-level widgets that delete themselves when they close, as the real
// windows do; call flushDeletes() to let the deletions happen.

#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/IScriptEditorWindow.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/view/FormattedText.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class FakeEditorWindow : public QWidget, public IScriptEditorWindow {
public:
    FakeEditorWindow()
    {
        setAttribute(Qt::WA_DeleteOnClose);
        view = new FormattedText(this);
        view->setDefaultFont(U"Liberation Sans");
        view->setDefaultFontSize(12);
        doc = std::make_shared<FTDocument>(view);
        view->setDoc(doc);
        QWidget::show();  // an editor window is visible once made
    }

    QWidget* widget() override { return this; }
    std::shared_ptr<clsScript> Script() const override { return script; }
    void setScript(const std::shared_ptr<clsScript>& s) override
    {
        script = s;
        if (!s)
            return;
        setWindowTitle(s->Title());
        // The real window is activated as it comes up.
        if (s->ScriptManager)
            s->ScriptManager->Activate(this);
    }
    void PreferencesChanged() override { calls << "PreferencesChanged"; }
    void RefreshScriptList() override
    {
        calls << "RefreshScriptList";
        panel.clear();
        if (script && script->ScriptManager) {
            const clsScriptList& list = script->ScriptManager->ScriptList();
            for (int32_t i = 0; i < list.ItemCount(); ++i)
                panel << list.Item(i)->Title();
        }
    }
    void RefreshRecents() override { calls << "RefreshRecents"; }
    void SetTabPanel(int index) override { calls << QStringLiteral("SetTabPanel %1").arg(index); }
    void changeFont(const QString& font) override { calls << "changeFont " + font; }
    void DonePrompting() override { calls << "DonePrompting"; }
    std::shared_ptr<FTDocument> getDoc() override { return doc; }
    std::string getXML() override { return doc->getXML(); }
    void RefreshScript() override { calls << "RefreshScript"; }
    void ScrollToOffset(const FTInsertionOffset& offset) override
    {
        calls << QStringLiteral("ScrollToOffset %1:%2").arg(offset.paragraph).arg(offset.offset);
    }
    void setRTF(std::string_view rtf) override
    {
        calls << "setRTF";
        failIfAsked();
        plainText.reset();
        doc->setRTF(rtf);
    }
    void setText(std::string_view utf8) override
    {
        calls << "setText";
        failIfAsked();
        plainText = TextUtil::fromUtf8(utf8);
    }
    void setXML(std::string_view xml) override
    {
        calls << "setXML";
        failIfAsked();
        plainText.reset();
        doc->setXML(xml);
    }
    void Show() override
    {
        calls << "Show";
        QWidget::show();
    }
    void Close() override
    {
        calls << "Close";
        modifiedWhenClosed = script && script->Modified();
        QWidget::close();
    }

    // The next load of any editor changes the text, as the real view reports
    // each change, and then fails part way (out of memory with
    // outOfMemoryNextLoad).
    static inline bool failNextLoad = false;
    static inline bool outOfMemoryNextLoad = false;
    bool modifiedWhenClosed = false;

    void failIfAsked()
    {
        if (!failNextLoad && !outOfMemoryNextLoad)
            return;
        const bool outOfMemory = outOfMemoryNextLoad;
        failNextLoad = outOfMemoryNextLoad = false;
        if (script)
            script->setModified(true);
        if (outOfMemory)
            throw std::bad_alloc();
        throw std::runtime_error("the load failed part way");
    }

    std::shared_ptr<clsScript> script;
    FormattedText* view = nullptr;
    std::shared_ptr<FTDocument> doc;
    std::optional<Text> plainText;  // what setText was given last
    QStringList calls;
    QStringList panel;              // the script-list panel's rows

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // As the real window: the script forgets it, then the manager.
        auto s = script;
        if (s) {
            clsScriptManager* manager = s->ScriptManager;
            s->OnEditorClose();
            if (manager)
                manager->Deactivate(this);
        }
        script.reset();
        QWidget::closeEvent(event);
    }
};

class FakePrompterWindow : public QWidget, public IPrompterWindow {
public:
    FakePrompterWindow() { setAttribute(Qt::WA_DeleteOnClose); }

    void AdvancePrompter(double) override { calls << "AdvancePrompter"; }
    void ChangeSpeed(double) override { calls << "ChangeSpeed"; }
    void Close() override
    {
        calls << "Close";
        modifiedWhenClosed = script && script->Modified();
        QWidget::close();
    }

    // The next load of any editor changes the text, as the real view reports
    // each change, and then fails part way.
    static inline bool failNextLoad = false;
    bool modifiedWhenClosed = false;
    void DisplayScript(const std::shared_ptr<clsScript>& s, const std::shared_ptr<FTDocument>& d) override
    {
        calls << "DisplayScript " + (s ? s->Title() : QString());
        script = s;
        document = d;
    }
    void PausePrompting() override { calls << "PausePrompting"; }
    void PositionControls() override { calls << "PositionControls"; }
    void Reload() override
    {
        calls << "Reload";
        if (onReload)
            onReload();
    }
    void Render() override { calls << "Render"; }
    void ResetDisplay() override { calls << "ResetDisplay"; }
    void Show() override
    {
        calls << "Show";
        QWidget::show();
    }
    void ShowFitToTime() override { calls << "ShowFitToTime"; }
    void ShowSettings() override { calls << "ShowSettings"; }

    std::shared_ptr<clsScript> script;
    std::shared_ptr<FTDocument> document;
    std::optional<FTInsertionOffset> cuePosition;  // what the closing container reports
    std::function<void()> onReload;
    QStringList calls;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // As the prompter container: the script it plays learns the position at the cue.
        if (auto s = script) {
            script.reset();
            s->OnPrompterClose(cuePosition ? &*cuePosition : nullptr);
        }
        QWidget::closeEvent(event);
    }
};
