#include "editor/controls/cboFontComboBox.h"

#include "app/settings/SettingsStore.h"
#include "app/settings/RecentListMerge.h"
#include "app/settings/TransportableDictionary.h"
#include "app/settings/TransportableString.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/ui/ZRB.h"

#include <QCompleter>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <algorithm>

namespace {

constexpr int kRecentFonts = 5;

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool holdsName(const QStringList& names, const QString& name)
{
    return std::any_of(names.begin(), names.end(), [&](const QString& entry) { return sameName(entry, name); });
}

// The recent fonts a table of settings holds, newest first; a name under two
// keys counts once, at the lower key.
QStringList storedFonts(const TransportableDictionary& table)
{
    QStringList names;
    for (int n = 1; n <= kRecentFonts; ++n)
        if (const auto text = std::dynamic_pointer_cast<TransportableString>(table.Value(cboFontComboBox::recentKey(n))))
            if (const QString name = QString::fromStdString(text->Value); !name.isEmpty() && !holdsName(names, name))
                names << name;
    return names;
}

// Another copy of the program may have saved its own recent fonts since this
// copy read the settings: the saved list is the fonts this copy chose in this
// session (newest first), then the file's list as it is now without the
// same names, at most five. A copy whose list is as it read it leaves the
// file's list.
void mergeAtSave(const SettingsStore::SaveTables& tables, TransportableDictionary& merged)
{
    bool changed = false;
    for (int n = 1; n <= kRecentFonts; ++n)
        changed = changed || tables.Changed(cboFontComboBox::recentKey(n));
    if (!changed)
        return;
    const QStringList base = storedFonts(tables.base), mine = storedFonts(tables.mine);

    // This session's choices: the names this copy put on top since it read the list.
    const qsizetype session = RecentListMerge::sessionHead(mine, base, Qt::CaseInsensitive);

    QStringList names = mine.mid(0, session);
    for (const QString& name : storedFonts(tables.file))
        if (names.size() < kRecentFonts && !holdsName(names, name))
            names << name;
    for (int n = 1; n <= kRecentFonts; ++n) {
        const std::string key = cboFontComboBox::recentKey(n);
        if (n <= names.size())
            merged.setValue(key, std::make_shared<TransportableString>(names[n - 1].toStdString()));
        else if (merged.HasKey(key))
            merged.setValue(key, std::make_shared<TransportableString>(std::string()));
    }
}

} // namespace

void cboFontComboBox::MergeRecentFontsAtSave() { ZRB_Preferences::setSaveMerge("Recent fonts", mergeAtSave); }

cboFontComboBox::cboFontComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Typed text completes from the rows.
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    completer()->setCompletionMode(QCompleter::InlineCompletion);
    InitFontList();
    lineEdit()->installEventFilter(this);
    MergeRecentFontsAtSave();
    // Only the user's choices: rows rebuilt or text set from code raise nothing.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { ProcessChange(); });
}

void cboFontComboBox::setFont(const QString& name)
{
    if (sameName(name, m_sFont))
        return;
    m_sFont = name;
    SetTextAndSelect(name);
}

std::string cboFontComboBox::recentKey(int position) { return "FontMRU_" + std::to_string(position); }

QStringList cboFontComboBox::GetMostRecentlyUsed()
{
    QStringList names;
    for (int n = 1; n <= kRecentFonts; ++n) {
        const QString name = QString::fromStdString(ZRB_Preferences::StringValue(recentKey(n), std::string()));
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

void cboFontComboBox::InitFontList()
{
    const QSignalBlocker quiet(this);
    const QString shown = currentText();
    clear();
    const QStringList recent = GetMostRecentlyUsed();
    if (!recent.isEmpty()) {
        addItems(recent);
        insertSeparator(count());
    }
    QStringList installed = QFontDatabase::families();
    std::stable_sort(installed.begin(), installed.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QString previous;
    for (const QString& name : installed) {
        if (!sameName(name, previous))
            addItem(name);
        previous = name;
    }
    setCurrentIndex(-1);
    setEditText(shown);
}

int cboFontComboBox::FindListItem(const QString& name) const
{
    for (int i = 0; i < count(); ++i)
        if (!itemText(i).isEmpty() && sameName(itemText(i), name))
            return i;
    return -1;
}

void cboFontComboBox::SetTextAndSelect(const QString& text)
{
    const QSignalBlocker quiet(this);
    setCurrentIndex(FindListItem(text));
    setEditText(text);
}

void cboFontComboBox::ProcessChange()
{
    if (m_processing)
        return;
    const QScopedValueRollback guard(m_processing, true);
    QString t = currentText().trimmed();
    if (t.isEmpty()) {
        SetTextAndSelect(m_sFont);
        return;
    }
    // A font of the list goes by the list's spelling.
    const int row = FindListItem(t);
    if (row >= 0)
        t = itemText(row);
    // The same font in another spelling is no change: the box shows it again.
    if (sameName(t, m_sFont)) {
        SetTextAndSelect(m_sFont);
        return;
    }
    const QString old = m_sFont;
    m_sFont = t;
    if (row >= 0 || ShouldUseUnavailableFont()) {
        OnFontChanged();
    } else {
        m_sFont = old;
        SetTextAndSelect(old);
    }
}

bool cboFontComboBox::ShouldUseUnavailableFont()
{
    return ZRB::Alert(ZRB::Question,
                      QStringLiteral("The font you selected is not available on your system. Would you like to use "
                                     "it anyway?"),
                      QString(), QStringLiteral("No"), QString(), QStringLiteral("Yes"))
           == 3;
}

void cboFontComboBox::OnFontChanged()
{
    AddMostRecentlyUsed(m_sFont);
    if (FontChanged)
        FontChanged();
}

void cboFontComboBox::AddMostRecentlyUsed(const QString& name)
{
    const QStringList stored = GetMostRecentlyUsed();
    if (!stored.isEmpty() && stored.first() == name)
        return;
    QStringList names{name};
    for (const QString& entry : stored) {
        if (names.size() >= kRecentFonts)
            break;
        if (!sameName(entry, name))
            names << entry;
    }
    for (int i = 0; i < names.size(); ++i)
        ZRB_Preferences::setStringValue(recentKey(i + 1), names[i].toStdString());
    InitFontList();
    SetTextAndSelect(m_sFont);
}

bool cboFontComboBox::takeKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && EscapePressed) {
        // Claimed before a dialog's or a shortcut's Escape can take it.
        if (event->type() == QEvent::KeyPress) {
            SetTextAndSelect(m_sFont);
            EscapePressed();
        }
        event->accept();
        return true;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || currentText().trimmed() == m_sFont)
        return false;
    // The override only claims the key, so that no default button takes it.
    if (event->type() == QEvent::KeyPress)
        ProcessChange();
    event->accept();
    return true;
}

void cboFontComboBox::keyPressEvent(QKeyEvent* event)
{
    if (!takeKey(event))
        QComboBox::keyPressEvent(event);
}

bool cboFontComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride))
        if (takeKey(static_cast<QKeyEvent*>(event)))
            return true;
    return QComboBox::eventFilter(watched, event);
}

void cboFontComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Not while the list pops up: the choice itself arrives as activated.
    if (event->reason() != Qt::PopupFocusReason && currentText().trimmed() != m_sFont)
        ProcessChange();
}
