#pragma once
// A plain script window that stands in for the script editor until the
// editor's own window exists: it carries the menu bar and the script's title
// ("* " in front while modified) and shows the script's document in a text
// view (typing and the mouse come with the editor's own window). Scripts open, import, save and prompt through it as through
// the editor.

#include "app/scripts/IScriptEditorWindow.h"
#include "app/windows/WindowMenuWindow.h"

class FormattedText;

class StandInEditorWindow : public WindowMenuWindow, public IScriptEditorWindow {
    Q_OBJECT
public:
    StandInEditorWindow();
    ~StandInEditorWindow() override;

    // Registers the window with the script windows' editor factory.
    static void registerFactory();

    QWidget* widget() override { return this; }
    std::shared_ptr<clsScript> Script() const override { return m_script; }
    void setScript(const std::shared_ptr<clsScript>& script) override;
    void PreferencesChanged() override {}
    void RefreshScriptList() override {}
    void RefreshRecents() override {}
    void SetTabPanel(int) override {}
    void changeFont(const QString&) override {}
    void DonePrompting() override {}
    std::shared_ptr<FTDocument> getDoc() override { return m_doc; }
    std::string getXML() override;
    void RefreshScript() override { showText(); }
    void ScrollToOffset(const FTInsertionOffset&) override {}
    void setRTF(std::string_view rtf) override;
    void setText(const Text& text) override;
    void setXML(std::string_view xml) override;
    void Show() override { WindowMenuWindow::Show(); }
    void Close() override { close(); }

    // The text shown.
    QString shownText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showText();

    std::shared_ptr<clsScript> m_script;
    FormattedText* m_view = nullptr;
    std::shared_ptr<FTDocument> m_doc;
};
