#pragma once
// The application's one script manager: the ordered list of open scripts,
// the current editor window, the commands New, Open and Open Recent (opening
// native scripts, importing everything else), untitled names, the script-list
// panels of the editor windows, and moving a running prompter window to the
// next or previous open script.

#include "app/scripts/clsScriptList.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class IScriptEditorWindow;
class QWidget;
class clsScript;

class clsScriptManager {
public:
    clsScriptManager();
    virtual ~clsScriptManager();

    // Commands
    // A new untitled script in a new editor window.
    virtual void FileNewAction();
    // The open dialog, then open or import the chosen file.
    virtual void FileOpenAction();
    // The open's dialog over `parent` (the current editor where null): the
    // file chosen, or empty (cancelled, or a file that is not there).
    QString ChooseFileToOpen(QWidget* parent);
    // Open or import the file when it exists (a folder opens nothing, and
    // the user is told); a file that opened or imported goes to the top of
    // the recent files, one that did not stays out of them.
    virtual void FileOpenRecentAction(const QString& file);
    // The listed script whose file is this one (opened from it, saved to it
    // or imported from it), whatever the path's spelling; none without.
    std::shared_ptr<clsScript> ScriptOfFile(const QString& file) const;
    // Opens a native script (no import), reusing an untouched untitled
    // current script; OnOpen's result.
    virtual bool OpenScript(const QString& file);

    // Current editor
    virtual void Activate(IScriptEditorWindow* editor);
    // Clears the current editor when it is this window.
    virtual void Deactivate(IScriptEditorWindow* editor);
    virtual IScriptEditorWindow* GetCurrentEditor() const;

    // The list
    // Appends the script; the standby window follows its editor window.
    virtual void AddOpenScript(const std::shared_ptr<clsScript>& script);
    // Takes the script out; closes the standby window after the last one.
    virtual void RemoveOpenScript(const std::shared_ptr<clsScript>& script);
    // Every listed script's editor reloads its script-list panel.
    virtual void RefreshScriptList();
    virtual const clsScriptList& ScriptList() const { return m_oScriptList; }
    // The given scripts first, in that order, then any listed script missing
    // from them in its old order: none is dropped, none is added, none is
    // listed twice.
    virtual void ReOrderList(const std::vector<std::shared_ptr<clsScript>>& scripts);

    // Prompting through the list; no wrap-around. A script that is not listed
    // counts as standing before the first.
    virtual bool HasNextScript(const clsScript* script) const;
    virtual bool HasPreviousScript(const clsScript* script) const;
    // Hands the script's prompter window to the next or previous script when
    // that one has an editor window.
    virtual void PromptNextScript(const std::shared_ptr<clsScript>& script);
    virtual void PromptPreviousScript(const std::shared_ptr<clsScript>& script);

private:
    std::shared_ptr<clsScript> GetCurrentScript() const;
    QString GetNewDocumentName();
    bool ImportScript(const QString& file);
    // An untouched untitled current script, or a new one.
    std::shared_ptr<clsScript> ScriptForFile();
    std::shared_ptr<clsScript> NewScript();
    void PromptScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<clsScript>& target);

    int32_t m_iUntitledCount = 0;
    IScriptEditorWindow* m_oCurrentEditor = nullptr;
    QPointer<QWidget> m_currentEditorWidget;
    bool m_currentEditorGuarded = false;
    clsScriptList m_oScriptList;
};
