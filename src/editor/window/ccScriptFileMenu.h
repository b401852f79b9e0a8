#pragma once
// The File page's panel: four icon buttons (Save, Save As, Open, Close), six
// text entries (RECENT, NEW, PRINT, HELP, PREFERENCES, QUIT) acting on the
// press, and the list of recent files that RECENT shows. Tab goes along the
// buttons and the entries, in that order, each showing a blue ring while it
// has the keys; Space or Return presses the one that has them. Entries that
// concern the window's script are raised to the owner; help, preferences,
// quitting and opening a recent file go to the application. The panel holds
// no document state.
//
// QUIT asks the application to quit by its quit path, so every editor's
// save question comes first and Cancel keeps the application running.

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class clsEditorPictureButton;

class ccScriptFileMenu : public QWidget {
    Q_OBJECT
public:
    explicit ccScriptFileMenu(QWidget* parent = nullptr);

    // Member controls, in creation (and tab) order.
    QPushButton* btnRevert = nullptr;
    QTreeWidget* lstRecents = nullptr;
    clsEditorPictureButton* btnSave = nullptr;
    clsEditorPictureButton* btnSaveAs = nullptr;
    clsEditorPictureButton* btnOpen = nullptr;
    clsEditorPictureButton* btnClose = nullptr;
    QLabel* lblRecent = nullptr;
    QLabel* lblNew = nullptr;
    QLabel* lblPrint = nullptr;
    QLabel* lblHelp = nullptr;
    QLabel* lblPreferences = nullptr;
    QLabel* lblQuit = nullptr;

    // Events raised to the owner; an empty one is not raised.
    std::function<void(ccScriptFileMenu*)> CloseFile;
    std::function<void(ccScriptFileMenu*)> NewScript;
    std::function<void(ccScriptFileMenu*)> Open;
    std::function<void(ccScriptFileMenu*)> OpenFile;
    std::function<void(ccScriptFileMenu*)> PrintScript;
    std::function<void(ccScriptFileMenu*)> Revert;
    std::function<void(ccScriptFileMenu*)> Save;
    std::function<void(ccScriptFileMenu*)> SaveAs;

    // Never read by the panel; HideRecents clears it.
    bool bRecents = false;

    // Rebuilds the recent list's rows from the application's recent files,
    // newest first (text: the file's caption; the file kept with the row).
    void LoadRecents();
    // Each sets its button's enabled state when it differs.
    void RevertEnabled(bool enabled);
    void SaveAsEnabled(bool enabled);
    void SaveEnabled(bool enabled);

    // The file kept with a row of the recent list.
    static QString RowFile(int row, const QTreeWidget* list);

    // The panel's own opening: pictures, white background, then Open.
    void Event_Open();

    // Entry handlers (public so that an owner or a test can drive them).
    void lblRecent_MouseDown();
    void lblNew_MouseDown();
    void lblPrint_MouseDown();
    void lblHelp_MouseDown();
    void lblPreferences_MouseDown();
    void lblQuit_MouseDown();
    void lstRecents_DoubleClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Lower than its entries need (a small screen), the entries close up so
    // that the last one, QUIT, stays in view.
    void resizeEvent(QResizeEvent* event) override;

private:
    void HideRecents();
    void LoadIcons();
    static void raiseEvent(const std::function<void(ccScriptFileMenu*)>& event, ccScriptFileMenu* sender);

    bool m_opened = false;
};
