/*
 * Edits the twelve bindings straight in the store that mKeys keeps, with no pending state of its
 * own but the snapshot for undoing. A click on a key button or a choice in a pop-up ends in the
 * same steps: find the rows that hold the new value, store it, tell the user who lost it, and run
 * LoadKeys to show every row afresh. LoadKeys may itself select a pop-up's item and so re-enter
 * the change handler; m_loading tells those calls from a user's. LoadKeys has to run once before
 * GiveBackBindings has anything to restore.
 */
#include "preferences/ccPreferenceControls.h"

#include "app/input/mKeys.h"
#include "preferences/winKeyCode.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

// bbKey_Action reads the result from the dialog as soon as this returns, and the dialog is a local
// there. A replacement must therefore return only when the capture is over and must not keep the
// reference.
std::function<void(winKeyCode&)> ccPreferenceControls::showKeyCapture = [](winKeyCode& dialog) { dialog.exec(); };

namespace {

// The position in this table is the command number handed to mKeys, so the order must not change
// on its own.
const char* const kRowLabels[12] = {
    "Stop/Exit Prompt-Mode:", "Pause/Resume:", "Scroll Forward:", "Scroll Backward:",
    "Reverse Scroll:", "Previous Line:", "Next Line:", "Previous Cue-Point:",
    "Next Cue-Point", "Jump to Start:", "Jump to End:", "Show/Hide Cue-Point:",
};

} // namespace

ccPreferenceControls::ccPreferenceControls(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ccPreferenceControls"));
    resize(597, 419);

    auto* keysHeading = new QLabel(QStringLiteral("Keystroke Commands"), this);
    keysHeading->setGeometry(147, 6, 160, 20);  // centred over the key buttons
    keysHeading->setAlignment(Qt::AlignCenter);
    auto* mouseHeading = new QLabel(QStringLiteral("Mouse Commands"), this);
    mouseHeading->setGeometry(316, 6, 172, 20);
    mouseHeading->setAlignment(Qt::AlignCenter);

    for (int i = 0; i < 12; ++i) {
        // Rows stand 31 pixels apart: the last, row 11, begins at 39 + 341 = 380 and ends at 402,
        // inside the height of 419.
        const int y = 39 + 31 * i;
        auto* label = new QLabel(QString::fromLatin1(kRowLabels[i]), this);
        label->setGeometry(0, y, 164, 22);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

        auto* key = new QPushButton(QStringLiteral("Untitled"), this);
        key->setObjectName(QStringLiteral("bbKey%1").arg(i));
        key->setGeometry(176, y, 102, 22);
        key->setToolTip(QStringLiteral("Set keyboard shortcut"));
        key->setFocusPolicy(Qt::NoFocus);
        // A push button inside a QDialog is auto-default unless told otherwise, and Return could
        // then press it.
        key->setAutoDefault(false);
        connect(key, &QPushButton::clicked, this, [this, i] { bbKey_Action(i); });
        m_bbKey[size_t(i)] = key;

        auto* mouse = new QComboBox(this);
        mouse->setObjectName(QStringLiteral("pmMouse%1").arg(i));
        mouse->setGeometry(316, y + 1, 172, 20);
        // An item's position is the gesture's number: LoadKeys selects by it and pmMouse_Change
        // casts it back to mKeys::enMouse, so Right-Click is stored as 2. The items must keep the
        // order of that enumeration.
        mouse->addItems({QStringLiteral("None"), QStringLiteral("Left-Click"), QStringLiteral("Right-Click"),
                         QStringLiteral("Scroll-Wheel Down"), QStringLiteral("Scroll-Wheel Up")});
        mouse->setCurrentIndex(0);
        mouse->setToolTip(QStringLiteral("Set mouse shortcut"));
        // Attached after the first selection, so creating the editor stores nothing.
        connect(mouse, &QComboBox::currentIndexChanged, this, [this, i] { pmMouse_Change(i); });
        m_pmMouse[size_t(i)] = mouse;
    }

    m_pbKeyDefaults = new QPushButton(QStringLiteral("Defaults"), this);
    m_pbKeyDefaults->setObjectName(QStringLiteral("pbKeyDefaults"));
    m_pbKeyDefaults->setGeometry(508, 40, 80, 20);
    m_pbKeyDefaults->setToolTip(QStringLiteral("Restore default shortcuts"));
    m_pbKeyDefaults->setAutoDefault(false);
    connect(m_pbKeyDefaults, &QPushButton::clicked, this, [this] { pbKeyDefaults_Action(); });

    m_stTakenNote = new QLabel(this);
    m_stTakenNote->setObjectName(QStringLiteral("stTakenNote"));
    m_stTakenNote->setGeometry(500, 72, 96, 200);
    m_stTakenNote->setWordWrap(true);
    m_stTakenNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = m_stTakenNote->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_stTakenNote->setFont(small);
    m_stTakenNote->hide();
}

namespace {

// A row's command as the user reads it, without the label's colon.
QString commandName(int row)
{
    QString label = QString::fromLatin1(kRowLabels[row]);
    // Not every label ends in a colon, so the last character is looked at before it is cut.
    if (label.endsWith(u':'))
        label.chop(1);
    return label;
}

} // namespace

// One row gives: Left-Click was taken from "Pause/Resume", which now has no mouse command. Two
// rows are joined with "and" and take "have".
void ccPreferenceControls::noteTaken(const QList<int>& fromRows, const QString& what, const QString& kind)
{
    if (fromRows.isEmpty()) {
        m_stTakenNote->hide();
        return;
    }
    QStringList names;
    for (int row : fromRows)
        names << QStringLiteral("\"") + commandName(row) + QStringLiteral("\"");
    // The four texts go in with one arg call, which replaces all the markers in a single pass; a
    // percent sign and digit within a key's name is thus left as it is.
    m_stTakenNote->setText(QStringLiteral("%1 was taken from %2, which now %3 no %4.")
                               .arg(what, names.join(QStringLiteral(" and ")),
                                    fromRows.size() == 1 ? QStringLiteral("has") : QStringLiteral("have"), kind));
    m_stTakenNote->show();
}

void ccPreferenceControls::LoadKeys()
{
    // LoadKeys runs again after each change, so a snapshot taken every time would hold the changes
    // that it is there to undo.
    if (!m_loadedBindings)
        m_loadedBindings = mKeys::CurrentBindings();
    // A count rather than a flag, since a reselection below leads to a nested LoadKeys: the end of
    // the inner call must not mark the outer one as finished.
    ++m_loading;
    struct Done {
        int& loading;
        ~Done() { --loading; }
    } done{m_loading};
    // Each row is read from the store in its own turn, because a reselection on an earlier row
    // stores a gesture and may alter the rows after it.
    for (int i = 0; i < 12; ++i) {
        m_bbKey[size_t(i)]->setText(mKeys::GetKeyName(mKeys::GetKeyCode(i)));
        const int gesture = int(mKeys::GetMouseCode(i));
        QComboBox* mouse = m_pmMouse[size_t(i)];
        // A stored gesture outside the list would select nothing and so
        // never agree; it shows as None until the user picks one.
        if (gesture >= 0 && gesture < mouse->count() && mouse->currentIndex() != gesture)
            mouse->setCurrentIndex(gesture);  // runs pmMouse_Change, which loads again
    }
}

void ccPreferenceControls::GiveBackBindings()
{
    if (!m_loadedBindings)
        return;
    mKeys::RestoreBindings(*m_loadedBindings);
    // The note would speak of a change that has just been undone.
    m_stTakenNote->hide();
    // Shown without LoadKeys' reselection, which would store a gesture that
    // two rows had again on one row only.
    for (int i = 0; i < 12; ++i) {
        m_bbKey[size_t(i)]->setText(mKeys::GetKeyName(mKeys::GetKeyCode(i)));
        QComboBox* mouse = m_pmMouse[size_t(i)];
        // Holds back currentIndexChanged for this turn of the loop, so pmMouse_Change does not run
        // and nothing is stored.
        const QSignalBlocker quiet(mouse);
        const int gesture = int(mKeys::GetMouseCode(i));
        // A gesture outside the list moves the pop-up to None, where LoadKeys would leave it
        // alone: it may still be showing the choice being undone.
        mouse->setCurrentIndex(gesture >= 0 && gesture < mouse->count() ? gesture : 0);
    }
}

// The snapshot is left as it was, so GiveBackBindings can still return to the bindings from before
// the defaults.
void ccPreferenceControls::pbKeyDefaults_Action()
{
    mKeys::RestoreDefaults();
    m_stTakenNote->hide();
    LoadKeys();
}

void ccPreferenceControls::pmMouse_Change(int index)
{
    const int selected = m_pmMouse[size_t(index)]->currentIndex();
    // A combo box with nothing selected reports -1, which is no gesture to store.
    if (selected < 0)
        return;
    // The holders are looked up before the store is changed, as afterwards it may no longer show
    // who had the gesture. None is left out: many rows may have it at once, and choosing it takes
    // it from nobody.
    QList<int> holders;
    if (selected != mKeys::None)
        for (int j = 0; j < 12; ++j)
            if (j != index && int(mKeys::GetMouseCode(j)) == selected)
                holders << j;
    mKeys::SetMouseCode(index, mKeys::enMouse(selected));
    // A reselection by LoadKeys leaves the note alone, so the reload at the end of a user's change
    // does not wipe out what was just said.
    if (m_loading == 0)
        noteTaken(holders, m_pmMouse[size_t(index)]->itemText(selected), QStringLiteral("mouse command"));
    LoadKeys();
}

void ccPreferenceControls::bbKey_Action(int index)
{
    winKeyCode dialog(window());
    dialog.Display(mKeys::GetKeyCode(index));
    showKeyCapture(dialog);
    // A cancelled capture leaves the bindings and the note of the previous change as they were.
    if (dialog.bCancelled)
        return;
    // As for gestures, holders are found before storing; -1 stands for no key and has no holder to
    // name.
    QList<int> holders;
    if (dialog.iKeyCode != -1)
        for (int j = 0; j < 12; ++j)
            if (j != index && mKeys::GetKeyCode(j) == dialog.iKeyCode)
                holders << j;
    mKeys::SetKeyCode(index, dialog.iKeyCode);
    noteTaken(holders, mKeys::GetKeyName(dialog.iKeyCode), QStringLiteral("key"));
    LoadKeys();
}
