#pragma once
// One open script: its file (or none yet), title and modified flag, the
// editor window that shows it and the prompter window that plays it. It
// opens, imports, saves and reverts the file, keeps the editor's title in
// step ("* " before the title while modified) and starts, moves and ends
// prompting. Scripts are made by the script manager and held by
// std::shared_ptr: by the manager's list, by their editor window and by the
// prompter container that plays them.
//
// The script file is exactly the editor document's XML form, UTF-8. A file
// is a native script when its text holds "FTDocument" (letter case
// disregarded), whatever its extension. Saving replaces the file atomically.

#include "app/scripts/ScriptFileWriter.h"

#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <string>

class FTInsertionOffset;
class IPrompterWindow;
class IScriptEditorWindow;
class QObject;
class QWidget;
class clsScriptManager;

class clsScript : public std::enable_shared_from_this<clsScript> {
public:
    virtual ~clsScript();

    // The most characters one paragraph of an opened or imported file may
    // hold: laying out a paragraph takes time in proportion to its length,
    // in one piece (about 3 s for this many), and a longer one is refused.
    static constexpr qsizetype kMaxParagraphLength = 5'000'000;
    // The largest file of each kind that is opened or imported; a larger one
    // is refused before it is read, with its size named. A text takes
    // several times its size once laid out (about ten times in lines of 50
    // characters), a script holds its pictures' pixels (about 48 MB a
    // photograph of 12 megapixels), RTF its pictures in hexadecimal.
    static constexpr qint64 kMaxTextFileBytes = qint64(256) << 20;
    static constexpr qint64 kMaxRtfFileBytes = qint64(512) << 20;
    static constexpr qint64 kMaxScriptFileBytes = qint64(1) << 30;
    static constexpr qint64 kMaxWordFileBytes = qint64(512) << 20;
    // A save never writes a script larger than a script may be to be opened
    // again (kMaxScriptFileBytes; tests set a smaller one): it is refused,
    // the file on disk and the text kept as they were, and the user told.
    static qint64 largestSavedScript;

    // Windows and manager
    // The editor window; null before it is made and after it closed.
    IScriptEditorWindow* Editor() const;
    void setEditor(IScriptEditorWindow* editor);
    // The mini prompter in the editor's Setup tab: set and used by the
    // editor window; the script only holds it.
    QPointer<QWidget> MiniPrompter;
    // The prompter window playing the script; null when not prompting.
    IPrompterWindow* Prompter() const;
    void setPrompter(IPrompterWindow* prompter);
    // The manager that made the script; cleared when the manager goes first.
    clsScriptManager* ScriptManager = nullptr;

    // Title and state
    const QString& Title() const { return m_sTitle; }
    // Stores a title that differs other than in letter case, and retitles the editor.
    void setTitle(const QString& title);
    bool Modified() const { return m_bModified; }
    void setModified(bool modified);
    // True when the script has a file (not: when it has no unsaved changes).
    virtual bool IsSaved() const;
    // The script's file, empty for a new or imported script.
    const QString& File() const { return m_fFile; }
    // The file an imported script came from (absolute), empty otherwise.
    const QString& ImportedFrom() const { return m_sImportedFrom; }
    // The folder Save As starts in: the file's own, or for an imported
    // script the folder of the file it came from; empty for a new one.
    QString SaveFolder() const;
    // Quit's question was answered "Don't Save" while other windows were
    // still to be asked: the close that follows asks nothing more. Quit
    // clears it again when the quit stops.
    bool ChangesLetGo() const { return m_bChangesLetGo; }
    void setChangesLetGo(bool letGo) { m_bChangesLetGo = letGo; }

    // Files. Each returns whether it succeeded (a save once its file is
    // written, waiting for the write); OnOpen also returns true when
    // it took the file for a native script, rejected its content and told the
    // user, so that the caller imports only after false. A file's text is
    // built once, in the editor, with Cancel offered until it is shown. One
    // that does not load (or is cancelled) leaves nothing behind: an editor
    // made for the call closes again, an untitled one reused for it is left
    // empty and unmodified, and a revert's unsaved text stays unless the
    // file was read whole first.
    virtual bool OnOpen(const QString& file);
    virtual bool OnImport(const QString& file);
    virtual bool Save();
    virtual bool SaveAs();
    virtual bool Revert();
    // The editor's Save and Save As: the bytes are made now and written on
    // the script's writer thread, the windows painting and taking keys
    // meanwhile; the title's mark, the file's stamp and any failure message
    // follow once the write ended. A save asked for while one is written
    // waits for it first, then saves the text as it is then. False when no
    // write started (cancelled, or a failure told).
    bool StartSave();
    bool StartSaveAs();
    // A write of the script is under way.
    bool Saving() const { return m_writer.busy(); }
    // Waits for the write under way, if any, and applies its end (the
    // progress window says so once the wait lasts). Closing the editor and
    // quitting wait so.
    void FinishSaving();
    // Why a save of the file failed, in the words the "Save Failed" message
    // gives: the system's error number (0: unknown) of the step that failed
    // and what the file and its folder are like now.
    static QString SaveFailureCause(const QString& file, int error);

    // Prompting
    // Makes the prompter window the settings choose, unless there is one.
    virtual void CreatePrompter();
    // Shows the prompter window and lays it out.
    virtual void ShowPrompter();
    // Closes the prompter window and returns to the editor.
    virtual void StopPrompting();
    // The prompter window closed (or moved to another script, with null):
    // forgets it and puts the editor's caret at the position.
    virtual void OnPrompterClose(const FTInsertionOffset* position);
    // The editor window closed: forgets it and leaves the manager's list.
    virtual void OnEditorClose();

private:
    IPrompterWindow* CreatePrompterWindow();
    // Makes an editor window for this script and lists the script; false
    // when no editor window can be made.
    bool MakeEditor();
    void CloseEditorMadeHere();
    // After a load that did not finish in the editor: an editor made for it
    // closes unmodified, a reused one is left empty and unmodified.
    void DropPartLoadedText(bool madeHere);
    // Done: the editor holds the file's text. Told: the user was told why
    // not (or cancelled). Rejected: the caller tells that the format is
    // not recognized.
    enum class ImportResult { Done, Told, Rejected };
    // Opened: the editor holds the script's text. Told: the user was told
    // why not (or cancelled). NotAScript: the bytes are no script's.
    enum class OpenResult { Opened, Told, NotAScript };
    // Opens the file, its text read from readFrom: the file itself, or a
    // copy a save of it left (its text then shows unsaved).
    OpenResult OpenFrom(const QString& file, const QString& readFrom);
    ImportResult ImportReadFile(const QString& file, const QString& extension, const QString& shownFile);
    // Makes the file's bytes and starts their write; false when that failed
    // (told). A new file (Save As) becomes the script's once it is written.
    // leadsTo: where the file's links led when it was opened or last saved
    // (empty: wherever they lead now): when they lead elsewhere now, the
    // write replaces what stands at the name, never writing through a link
    // that came since.
    bool OnSave(const QString& file, bool newFile, const QString& leadsTo);
    // A write ended (on the GUI thread): changes made since its bytes were
    // made (counted by changesSeen) keep the mark. leadsTo: where the file
    // the write found led.
    void SaveEnded(const QString& file, bool newFile, quint64 changesSeen, const QString& leadsTo,
                   const ScriptFileWriter::Outcome& outcome);
    QString PromptForSave();
    // Tells why a save failed: the system's error number (0: unknown) of
    // the step that failed.
    void PromptSaveFailed(const QString& file, int error);
    // What the file on disk looked like when the script last read or wrote
    // it, so that a change by another program is noticed before a save.
    using DiskState = FileStamp;
    static DiskState DiskStateOf(const QString& file) { return FileStamp::of(file); }
    void RememberDiskState();
    // Asks before saving in place over a file another program changed:
    // true to go on with the save; false when the user saved elsewhere or
    // cancelled (saved tells which), or when the name now leads into a loop
    // of links (the save failed, told).
    bool ConfirmOverwriteChangedFile(bool& saved);
    // The question about a file another program changed: 1 Overwrite,
    // 2 Cancel, 3 Save Elsewhere. leadsTo: where the name led when it was
    // opened or last saved (a name that is now a link leading elsewhere is
    // said to be one).
    static int AskOverwriteChangedFile(const QString& file, const QString& leadsTo);
    void UpdateEditorTitle();
    // The title an imported file gives its script: its name without the
    // ending of its kind.
    static QString ImportTitle(const QString& file);
    // Holds the "* " off the title while a file's text is built.
    class LoadingTitle {
    public:
        explicit LoadingTitle(clsScript& script);
        ~LoadingTitle();
        LoadingTitle(const LoadingTitle&) = delete;
        LoadingTitle& operator=(const LoadingTitle&) = delete;

    private:
        clsScript& m_script;
    };

    IScriptEditorWindow* m_editor = nullptr;
    QPointer<QWidget> m_editorWidget;
    bool m_editorGuarded = false;
    IPrompterWindow* m_prompter = nullptr;
    QPointer<QObject> m_prompterObject;  // set when the prompter window is a QObject
    bool m_prompterGuarded = false;
    QString m_fFile;
    QString m_sTitle;
    QString m_sImportedFrom;  // the imported file, for the Save As folder
    bool m_bModified = false;
    bool m_bChangesLetGo = false;
    bool m_bLoading = false;
    DiskState m_diskState;
    // Each change reported (setModified(true)) counts: a save's end knows
    // whether the text changed while its file was written.
    quint64 m_changes = 0;
    // The last write's outcome (Save returns it).
    bool m_lastWriteSaved = false;
    ScriptFileWriter m_writer;
};
