#include "app/recents/mRecents.h"

#include "app/application/Velorin.h"
#include "app/scripts/IScriptEditorWindow.h"
#include "app/settings/RecentListMerge.h"
#include "app/settings/TransportableDictionary.h"
#include "app/settings/TransportableString.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/settings/mPreferences.h"
#include "app/ui/clsRecentMenu.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace mRecents {
namespace {

constexpr size_t kMaxEntries = 10;

// The items belong to this module, not to the menu that shows them: the
// list outlives a menu bar that is destroyed before the settings are saved.
struct State {
    QPointer<QMenu> menu;
    std::vector<clsRecentMenu*> entries;
    clsRecentMenu* separator = nullptr;
    clsRecentMenu* clearMenu = nullptr;
};

State& state()
{
    static State s;
    return s;
}

QString referenceOf(const QString& file) { return QDir::cleanPath(QFileInfo(file).absoluteFilePath()); }

// Takes the item out of the submenu and frees it once control is back in
// the event loop (the item may be the one whose action is running).
void dropItem(clsRecentMenu* item)
{
    if (!item)
        return;
    QObject::disconnect(item, nullptr, nullptr, nullptr);
    if (state().menu)
        state().menu->removeAction(item);
    item->deleteLater();
}

std::string recentKey(size_t index) { return "Recent" + std::to_string(index); }

// The list a table of settings holds under "Recent0" to "Recent9", as file
// references; a file under two keys counts once, at the lower key.
QStringList storedList(const TransportableDictionary& table)
{
    QStringList list;
    for (size_t n = 0; n < kMaxEntries; ++n)
        if (const auto text = std::dynamic_pointer_cast<TransportableString>(table.Value(recentKey(n))))
            if (const QString path = DecodeReference(QString::fromStdString(text->Value)); !path.isEmpty())
                if (const QString reference = referenceOf(path); !list.contains(reference))
                    list << reference;
    return list;
}

bool holdsList(const TransportableDictionary& table)
{
    for (size_t n = 0; n < kMaxEntries; ++n)
        if (table.HasKey(recentKey(n)))
            return true;
    return false;
}

// Another copy of the program may have saved its own recent files since this
// copy read the settings: the saved list is this copy's files of this session
// first (newest first), then the file's list as it is now, without what this
// copy took out of its list (cleared, or gone when it started) and without
// doubles, at most ten. A copy that changed nothing leaves the file's list.
void mergeAtSave(const SettingsStore::SaveTables& tables, TransportableDictionary& merged)
{
    if (!holdsList(tables.mine) && !holdsList(tables.file))
        return;
    const QStringList file = storedList(tables.file), base = storedList(tables.base), mine = storedList(tables.mine);

    // This session's files: what this copy put on top since it read the list.
    const qsizetype session = RecentListMerge::sessionHead(mine, base);

    QStringList list = mine.mid(0, session);
    for (const QString& reference : file)
        if (!list.contains(reference) && (mine.contains(reference) || !base.contains(reference)))
            list << reference;
    for (size_t n = 0; n < kMaxEntries; ++n) {
        const std::string text = n < size_t(list.size()) ? EncodeReference(list[qsizetype(n)]).toStdString() : std::string();
        merged.setValue(recentKey(n), std::make_shared<TransportableString>(text));
    }
}

// The store merges the list with the file's at every save from now on.
void mergeListAtSave() { ZRB_Preferences::setSaveMerge("Recent files", mergeAtSave); }

} // namespace

void setMenu(QMenu* menu) { state().menu = menu; }
QMenu* menu() { return state().menu; }
const std::vector<clsRecentMenu*>& aroRecents() { return state().entries; }
clsRecentMenu* oMenuSeparator() { return state().separator; }
clsRecentMenu* oClearMenu() { return state().clearMenu; }

QString EncodeReference(const QString& file)
{
    const QByteArray base64 = referenceOf(file).toUtf8().toBase64();
    QByteArray lines;
    for (qsizetype i = 0; i < base64.size(); i += 76) {
        if (i > 0)
            lines += '\n';
        lines += base64.mid(i, 76);
    }
    return QString::fromLatin1(lines);
}

QString DecodeReference(const QString& stored)
{
    // The line breaks between the lines are not Base64: read without them.
    QString joined = stored;
    joined.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    if (joined.isEmpty())
        return QString();
    const auto decoded = QByteArray::fromBase64Encoding(joined.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return QString();
    const QByteArray bytes = *decoded;
    const QString path = QString::fromUtf8(bytes);
    // Only well-formed UTF-8 naming an absolute path is a reference.
    if (path.toUtf8() != bytes || !QDir::isAbsolutePath(path))
        return QString();
    return path;
}

void AddRecent(const QString& file, bool refresh)
{
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    State& s = state();
    const QString reference = referenceOf(file);

    for (size_t i = 0; i < s.entries.size(); ++i) {
        if (s.entries[i]->fRecent && referenceOf(s.entries[i]->fRecent->filePath()) == reference) {
            dropItem(s.entries[i]);
            s.entries.erase(s.entries.begin() + qsizetype(i));
            break;
        }
    }
    if (s.entries.size() >= kMaxEntries) {
        dropItem(s.entries.back());
        s.entries.pop_back();
    }

    auto* item = new clsRecentMenu(QFileInfo(reference).completeBaseName(), nullptr);
    item->fRecent = std::make_shared<const QFileInfo>(reference);
    QObject::connect(item, &QAction::triggered, item, [item] { RecentsMenu_Action(item); });
    s.entries.insert(s.entries.begin(), item);
    if (s.menu) {
        const QList<QAction*> actions = s.menu->actions();
        s.menu->insertAction(actions.isEmpty() ? nullptr : actions.front(), item);
    }

    if (refresh) {
        RefreshRecentsList();
        AddClearMenu();
    }
}

void RemoveRecent(const QString& file)
{
    State& s = state();
    const QString reference = referenceOf(file);
    const auto entry = std::find_if(s.entries.begin(), s.entries.end(), [&](clsRecentMenu* item) {
        return item->fRecent && referenceOf(item->fRecent->filePath()) == reference;
    });
    if (entry == s.entries.end())
        return;
    dropItem(*entry);
    s.entries.erase(entry);
    // The separator and "Clear Menu" stand only below entries.
    if (s.entries.empty()) {
        dropItem(s.separator);
        dropItem(s.clearMenu);
        s.separator = nullptr;
        s.clearMenu = nullptr;
    }
    RefreshRecentsList();
}

void LoadRecents()
{
    mergeListAtSave();
    State& s = state();
    for (clsRecentMenu* item : s.entries)
        dropItem(item);
    s.entries.clear();
    for (size_t n = kMaxEntries; n-- > 0;) {
        const QString path = DecodeReference(QString::fromStdString(ZRB_Preferences::StringValue(recentKey(n), "")));
        if (!path.isEmpty() && QFileInfo::exists(path))
            AddRecent(path, false);
    }
    AddClearMenu();
}

void SaveRecents()
{
    mergeListAtSave();
    const State& s = state();
    for (size_t i = 0; i < kMaxEntries; ++i)
        ZRB_Preferences::setStringValue(recentKey(i), "");
    for (size_t i = 0; i < s.entries.size(); ++i)
        if (s.entries[i]->fRecent)
            ZRB_Preferences::setStringValue(recentKey(i), EncodeReference(s.entries[i]->fRecent->filePath()).toStdString());
    mPreferences::Update();
}

void AddClearMenu()
{
    State& s = state();
    if (s.entries.empty() || s.clearMenu)
        return;
    s.separator = new clsRecentMenu(QString(), nullptr);
    s.separator->setSeparator(true);
    s.clearMenu = new clsRecentMenu(QStringLiteral("Clear Menu"), nullptr);
    clsRecentMenu* clear = s.clearMenu;
    QObject::connect(clear, &QAction::triggered, clear, [clear] { ClearRecentsMenu_Action(clear); });
    if (s.menu) {
        s.menu->addAction(s.separator);
        s.menu->addAction(s.clearMenu);
    }
}

void RefreshRecentsList()
{
    // Through the native windows: the list of top-level widgets walks every
    // widget of every window, a cost that would grow with each window opened.
    QList<QPointer<QWidget>> windows;
    // Hidden editors too (a full-screen prompter hides its editor): every
    // window that was ever shown has its native window.
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->handle())
            if (QWidget* w = QWidget::find(window->winId()))
                windows.append(w);
    for (const QPointer<QWidget>& w : windows)
        if (w)
            if (auto* editor = dynamic_cast<IScriptEditorWindow*>(w.data()))
                editor->RefreshRecents();
}

bool RecentsMenu_Action(clsRecentMenu* item)
{
    if (item && item->fRecent)
        if (Velorin* app = App())
            app->HandleOpenRecent(item->fRecent->filePath());
    return true;
}

bool ClearRecentsMenu_Action(clsRecentMenu* /*item*/)
{
    State& s = state();
    for (clsRecentMenu* item : s.entries)
        dropItem(item);
    dropItem(s.separator);
    dropItem(s.clearMenu);
    s.entries.clear();
    s.separator = nullptr;
    s.clearMenu = nullptr;
    if (s.menu)
        s.menu->clear();
    RefreshRecentsList();
    return true;
}

void ReleaseItems()
{
    State& s = state();
    // Deleted at once: no event loop may run again to take a later delete.
    for (clsRecentMenu* item : s.entries)
        delete item;
    delete s.separator;
    delete s.clearMenu;
    s.entries.clear();
    s.separator = nullptr;
    s.clearMenu = nullptr;
}

} // namespace mRecents
