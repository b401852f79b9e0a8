#pragma once
// The application object: the one script manager and the commands that no
// window owns. App() reaches the one that exists.

#include <QString>

#include <memory>

class clsScriptManager;
struct FileType;

class Velorin {
public:
    Velorin();
    virtual ~Velorin();

    // The native script file type (VelorinFileTypes::Velorin5Script).
    virtual const FileType* DocumentFileType() const;
    // Opens or imports the file through the script manager when it still
    // exists; otherwise does nothing and shows nothing.
    virtual void HandleOpenRecent(const QString& file);

    clsScriptManager& ScriptManager() { return *m_oScriptManager; }

private:
    std::unique_ptr<clsScriptManager> m_oScriptManager;
};

// The application object, or null when there is none.
Velorin* App();
