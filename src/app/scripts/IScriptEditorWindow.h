#pragma once
// What scripts, the script manager, the settings broadcast and the recent
// files ask of a script editor window. The editor layer implements it; the
// window is a QWidget (widget()) made through ScriptWindows' registered
// factory, visible at once.
//
// What the window does on its own side: its activation calls the manager's
// Activate with itself; its close calls its script's OnEditorClose and then
// the manager's Deactivate with itself.

#include "platform/text/Text.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QString;
class QWidget;
class FTDocument;
class FTInsertionOffset;
class clsScript;

class IScriptEditorWindow {
public:
    virtual ~IScriptEditorWindow() = default;

    // The window itself: its title, position, showing and closing, and the
    // parent of the script's dialogs.
    virtual QWidget* widget() = 0;

    // The script the window shows. Setting one (not null) makes the window
    // take its title and make the mini prompter.
    virtual std::shared_ptr<clsScript> Script() const = 0;
    virtual void setScript(const std::shared_ptr<clsScript>& script) = 0;

    // Re-applies the default text settings to the document and redraws.
    virtual void PreferencesChanged() = 0;
    // Reloads the script-list panel from the manager's list.
    virtual void RefreshScriptList() = 0;
    // Reloads the file panel's recent files from mRecents.
    virtual void RefreshRecents() = 0;
    // The window's tabs and the pages they show, in their order.
    static constexpr int kFilePage = 0;
    static constexpr int kHomePage = 1; // the text view's page
    static constexpr int kSetupPage = 2;
    // Selects a tab: kFilePage, kHomePage (focusing the text view) or kSetupPage.
    virtual void SetTabPanel(int index) = 0;
    virtual void changeFont(const QString& fontName) = 0;
    // Prompting ended: the mini prompter resumes.
    virtual void DonePrompting() = 0;

    // The text view's document and its XML form.
    virtual std::shared_ptr<FTDocument> getDoc() = 0;
    virtual std::string getXML() = 0;
    // Recomposes and redraws the text view.
    virtual void RefreshScript() = 0;
    // Puts the caret there, redraws and scrolls the caret into view.
    virtual void ScrollToOffset(const FTInsertionOffset& offset) = 0;

    // Replace the whole text (default margins of 0.1 inch). A text the
    // reader rejects raises its error and leaves the view empty; scripts
    // check a text on a document of their own before handing it over.
    virtual void setRTF(std::string_view rtf) = 0;
    // Plain text in UTF-8: a paragraph a line.
    virtual void setText(std::string_view utf8) = 0;
    // The same handed over a slice at a time: 'next' gives the next slice,
    // an empty one at the end; a slice may end inside a line or a character
    // and may be let go once the next is asked for. This form gathers the
    // slices for setText; a window that builds its text as they come does
    // better.
    virtual void setTextFrom(const std::function<std::string_view()>& next)
    {
        std::string utf8;
        for (std::string_view slice = next(); !slice.empty(); slice = next())
            utf8 += slice;
        setText(utf8);
    }
    virtual void setXML(std::string_view xml) = 0;

    virtual void Show() = 0;
    // Closes the window, as the user's close does (after its save prompt).
    virtual void Close() = 0;
    // Quit asks about every changed script before it closes any window:
    // false when the user cancelled (or a save did not happen), and the quit
    // stops. After Don't Save the window's close asks nothing more, until
    // ForgetQuitAnswer (the quit stopped after all).
    virtual bool AskBeforeQuit() { return true; }
    virtual void ForgetQuitAnswer() {}
};
