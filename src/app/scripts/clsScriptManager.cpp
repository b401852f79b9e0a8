/*
 * Opens, lists and switches scripts, with m_oScriptList as the one order that file lookup, the
 * editors' panels and the prompter hand-over walk. FileOpenAction ends in FileOpenRecentAction,
 * which tries OpenScript first and imports when that returns false. Both ways fill the current
 * script if it is untouched, and GetCurrentEditor decides which script is current. Removing and
 * reordering refresh the panels themselves, while AddOpenScript leaves that to its caller.
 */
#include "app/scripts/clsScriptManager.h"

#include "app/files/FileTypeFilter.h"
#include "app/files/ImportFileTypes.h"
#include "app/files/VelorinFileTypes.h"
#include "app/recents/mRecents.h"
#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/IScriptEditorWindow.h"
#include "app/scripts/ScriptDialogs.h"
#include "app/scripts/ScriptLoad.h"
#include "app/scripts/ScriptWindows.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/mPrompter.h"

#include <QFileInfo>
#include <QWidget>

#include <algorithm>

clsScriptManager::clsScriptManager() = default;
clsScriptManager::~clsScriptManager()
{
    // Windows that close later must not reach a manager that is gone.
    for (int32_t i = 0; i < m_oScriptList.ItemCount(); ++i)
        if (m_oScriptList.Item(i)->ScriptManager == this)
            m_oScriptList.Item(i)->ScriptManager = nullptr;
}

// The script knows its manager from here on but is not listed yet; AddOpenScript does that.
std::shared_ptr<clsScript> clsScriptManager::NewScript()
{
    auto script = std::make_shared<clsScript>();
    script->ScriptManager = this;
    return script;
}

QString clsScriptManager::GetNewDocumentName()
{
    // Raised before use, so the first name is "Untitled 1"; the count never goes down, so a closed
    // script's number does not come back.
    ++m_iUntitledCount;
    return QStringLiteral("Untitled ") + QString::number(m_iUntitledCount);
}

void clsScriptManager::FileNewAction()
{
    auto script = NewScript();
    script->setTitle(GetNewDocumentName());
    IScriptEditorWindow* editor = ScriptWindows::CreateEditorWindow();
    if (!editor)
        return;
    editor->setScript(script);
    script->setEditor(editor);
    // Cleared once the editor is attached: a script neither saved nor modified is the one
    // OpenScript and ScriptForFile may fill with a file.
    script->setModified(false);
    // Needs the editor set above, because AddOpenScript reads it to place the standby window.
    AddOpenScript(script);
    editor->Show();
    RefreshScriptList();
}

std::shared_ptr<clsScript> clsScriptManager::GetCurrentScript() const
{
    IScriptEditorWindow* editor = GetCurrentEditor();
    return editor ? editor->Script() : nullptr;
}

std::shared_ptr<clsScript> clsScriptManager::ScriptForFile()
{
    std::shared_ptr<clsScript> current = GetCurrentScript();
    if (current && !current->IsSaved() && !current->Modified())
        return current;
    return NewScript();
}

bool clsScriptManager::OpenScript(const QString& file)
{
    std::shared_ptr<clsScript> current = GetCurrentScript();
    if (current && !current->IsSaved() && !current->Modified())
        return current->OnOpen(file);
    // The pointer made here lasts only for this call, so the script outlives it only if something
    // OnOpen does keeps a reference.
    return NewScript()->OnOpen(file);
}

bool clsScriptManager::ImportScript(const QString& file) { return ScriptForFile()->OnImport(file); }

QString clsScriptManager::ChooseFileToOpen(QWidget* parent)
{
    const FileType* native = VelorinFileTypes::Velorin5Script();
    const QString typeNames = ImportFileTypes::All() + (native ? native->name : QString());
    if (!parent)
        if (IScriptEditorWindow* current = GetCurrentEditor())
            parent = current->widget();
    const QString file = ScriptDialogs::openFile(parent, FileTypeFilter::DialogFilter(typeNames));
    return file.isEmpty() || !QFileInfo::exists(file) ? QString() : file;
}

void clsScriptManager::FileOpenAction()
{
    const QString file = ChooseFileToOpen(nullptr);
    if (!file.isEmpty())
        FileOpenRecentAction(file);
}

void clsScriptManager::FileOpenRecentAction(const QString& file)
{
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    if (!OpenScript(file))
        ImportScript(file);
    ScriptLoad::leave(QString(), {});  // what the import did not take
    RefreshScriptList();
    // Only a file that is open now is a recent one: a load that failed or
    // was cancelled leaves the list as it was.
    if (ScriptOfFile(file))
        mRecents::AddRecent(file, true);
}

std::shared_ptr<clsScript> clsScriptManager::ScriptOfFile(const QString& file) const
{
    if (file.isEmpty())
        return nullptr;
    const QFileInfo wanted(file);
    for (int32_t i = 0; i < m_oScriptList.ItemCount(); ++i) {
        // Item returns a copy of the pointer; binding it to a const reference keeps that copy
        // alive for the whole loop body.
        const std::shared_ptr<clsScript>& script = m_oScriptList.Item(i);
        for (const QString& from : {script->File(), script->ImportedFrom()})
            if (!from.isEmpty() && QFileInfo(from) == wanted)
                return script;
    }
    return nullptr;
}

void clsScriptManager::Activate(IScriptEditorWindow* editor)
{
    // The raw pointer cannot tell when its window is destroyed, so the QPointer watches the widget
    // and turns null then. The flag remembers that there was a widget to watch.
    m_oCurrentEditor = editor;
    m_currentEditorWidget = editor ? editor->widget() : nullptr;
    m_currentEditorGuarded = m_currentEditorWidget != nullptr;
}

void clsScriptManager::Deactivate(IScriptEditorWindow* editor)
{
    // A window that goes late must not clear its successor: after Activate(A) and Activate(B),
    // Deactivate(A) changes nothing.
    if (editor == m_oCurrentEditor)
        Activate(nullptr);
}

IScriptEditorWindow* clsScriptManager::GetCurrentEditor() const
{
    // A null widget means a destroyed window only where one was set; an editor activated without a
    // widget is still returned.
    if (m_currentEditorGuarded && !m_currentEditorWidget)
        return nullptr;
    return m_oCurrentEditor;
}

void clsScriptManager::AddOpenScript(const std::shared_ptr<clsScript>& script)
{
    m_oScriptList.Add(script);
    if (IScriptEditorWindow* editor = script->Editor())
        mPrompter::ShowStandBy(editor->widget());
}

void clsScriptManager::RemoveOpenScript(const std::shared_ptr<clsScript>& script)
{
    m_oScriptList.Remove(script.get());
    // Counted after the removal, so taking out the last script gives 0 and closes the standby
    // window.
    if (m_oScriptList.ItemCount() == 0)
        mPrompter::CloseStandBy();
    RefreshScriptList();
}

void clsScriptManager::RefreshScriptList()
{
    for (int32_t i = 0; i < m_oScriptList.ItemCount(); ++i)
        if (IScriptEditorWindow* editor = m_oScriptList.Item(i)->Editor())
            editor->RefreshScriptList();
}

void clsScriptManager::ReOrderList(const std::vector<std::shared_ptr<clsScript>>& scripts)
{
    // A copy of the old order, which also keeps the scripts alive while the list is emptied and
    // filled again.
    std::vector<std::shared_ptr<clsScript>> listed;
    for (int32_t i = 0; i < m_oScriptList.ItemCount(); ++i)
        listed.push_back(m_oScriptList.Item(i));

    std::vector<std::shared_ptr<clsScript>> order;
    // Takes a script only if it is listed and not yet taken. With A, B, C listed and C, X, C
    // given, the first pass yields C, and the second adds A and B.
    auto take = [&](const std::shared_ptr<clsScript>& script) {
        const bool isListed = std::find(listed.begin(), listed.end(), script) != listed.end();
        const bool taken = std::find(order.begin(), order.end(), script) != order.end();
        if (isListed && !taken)
            order.push_back(script);
    };
    for (const auto& script : scripts)
        take(script);
    for (const auto& script : listed)
        take(script);

    m_oScriptList.RemoveAll();
    for (const auto& script : order)
        m_oScriptList.Add(script);
    RefreshScriptList();
}

bool clsScriptManager::HasNextScript(const clsScript* script) const
{
    // An unlisted script has index -1: with one script listed, -1 < 0 says there is a next one;
    // with an empty list, -1 < -1 says there is none.
    return m_oScriptList.IndexOf(script) < m_oScriptList.ItemCount() - 1;
}

bool clsScriptManager::HasPreviousScript(const clsScript* script) const { return m_oScriptList.IndexOf(script) > 0; }

void clsScriptManager::PromptScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<clsScript>& target)
{
    IScriptEditorWindow* targetEditor = target->Editor();
    IPrompterWindow* prompter = script->Prompter();
    // Leaves before anything changes, so the script keeps its prompter when the target has no
    // editor.
    if (!targetEditor || !prompter)
        return;
    // The target gets the window and shows its text in it before the old script is told, with a
    // null argument, that its prompter is gone.
    target->setPrompter(prompter);
    prompter->DisplayScript(target, targetEditor->getDoc());
    script->OnPrompterClose(nullptr);
}

void clsScriptManager::PromptNextScript(const std::shared_ptr<clsScript>& script)
{
    const int32_t i = m_oScriptList.IndexOf(script.get());
    if (i < m_oScriptList.ItemCount() - 1)
        PromptScript(script, m_oScriptList.Item(i + 1));
}

void clsScriptManager::PromptPreviousScript(const std::shared_ptr<clsScript>& script)
{
    const int32_t i = m_oScriptList.IndexOf(script.get());
    if (i > 0)
        PromptScript(script, m_oScriptList.Item(i - 1));
}
