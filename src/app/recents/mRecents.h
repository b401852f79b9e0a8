#pragma once
// The recently used script files, newest first, at most ten: the entries of
// the File menu's Open Recent submenu (followed by a separator and "Clear
// Menu" while there are entries), the recent-files list of every editor
// window's file panel, and the settings keys "Recent0" to "Recent9".
//
// A file is remembered by its absolute path in UTF-8, stored as Base64 in
// lines of 76 characters; equal paths are the same entry.

#include <QString>

#include <vector>

class QMenu;
class clsRecentMenu;

namespace mRecents {

// The submenu the entries go into (the menu bar's Open Recent); null for none.
void setMenu(QMenu* menu);
QMenu* menu();

// The entries, index 0 the most recent; each keeps its file in fRecent.
const std::vector<clsRecentMenu*>& aroRecents();
// The separator and "Clear Menu" items while they exist, else null.
clsRecentMenu* oMenuSeparator();
clsRecentMenu* oClearMenu();

// Puts an existing file at the top (moving it when listed, dropping the
// oldest of ten); with refresh, the editors' lists follow and "Clear Menu"
// is added when missing.
void AddRecent(const QString& file, bool refresh);
// Takes the file's entry out of the list and the submenu (with the
// separator and "Clear Menu" when it was the last), and the editors' lists
// follow. Nothing when the file is not listed.
void RemoveRecent(const QString& file);
// Rebuilds the list from the settings store: "Recent0" ends at the top;
// entries whose file no longer exists are dropped.
void LoadRecents();
// Stores the list under "Recent0" to "Recent9" (empty text for no entry),
// then announces the change (mPreferences::Update). When the settings are
// saved, the list is merged with the one the file holds then (another copy
// of the program may have saved its own): this session's files first, then
// the file's, at most ten. LoadRecents sets up that merge as well.
void SaveRecents();
void AddClearMenu();
// Every open editor window reloads its recent-files list.
void RefreshRecentsList();
// An entry was chosen: the application opens its file when it still exists.
bool RecentsMenu_Action(clsRecentMenu* item);
// "Clear Menu": empties the list and the submenu (the settings keep their
// texts until SaveRecents).
bool ClearRecentsMenu_Action(clsRecentMenu* item);
// The program ends: every item of the list is let go now (the settings and
// the submenu are left as they are; nothing is told). The list is empty
// afterwards.
void ReleaseItems();

// The stored form of a file reference, and back (empty when it is none).
QString EncodeReference(const QString& file);
QString DecodeReference(const QString& stored);

} // namespace mRecents
