/*
 * Shows the key and mouse mapping editor in a dialog with an Ok and a Cancel button. The
 * constructor builds the fixed layout, and Load then has the editor read the keys. Edits take
 * effect in the editor itself, so the two ways out differ in what follows: Ok announces the
 * settings through mPreferences, while reject has the editor put the bindings back.
 */
#include "preferences/winPreferencesControlSettings.h"

#include "app/settings/mPreferences.h"
#include "preferences/ccPreferenceControls.h"

#include <QPushButton>
#include <QResizeEvent>

winPreferencesControlSettings::winPreferencesControlSettings(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("winPreferencesControlSettings"));
    setWindowTitle(QStringLiteral("Control Settings"));
    setMinimumSize(64, 64);
    resize(637, 487);

    m_controls = new ccPreferenceControls(this);
    m_controls->setObjectName(QStringLiteral("ccPreferenceControls1"));
    m_controls->setGeometry(20, 23, 597, 419);

    m_btnOK = new QPushButton(QStringLiteral("Ok"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    m_btnOK->setGeometry(537, 454, 80, 20);
    connect(m_btnOK, &QPushButton::clicked, this, [this] { btnOK_Action(); });
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Without this, Cancel would become the default button on taking the focus, and Enter would no
    // longer mean Ok.
    m_btnCancel->setAutoDefault(false);
    m_btnCancel->setGeometry(445, 454, 80, 20);
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    setTabOrder(m_btnOK, m_btnCancel);
    setTabOrder(m_btnCancel, m_controls);
}

void winPreferencesControlSettings::Load()
{
    m_controls->LoadKeys();
}

void winPreferencesControlSettings::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // "Ok" keeps its distance to the lower right corner: 20 right, 13 below;
    // "Cancel" stands 12 to its left.
    m_btnOK->move(width() - 20 - m_btnOK->width(), height() - 13 - m_btnOK->height());
    // Needs the Ok button in its new place already, as both coordinates derive from it. At 637 x
    // 487, Ok lands at x 537, y 454 and Cancel at 537 - 12 - 80 = 445.
    m_btnCancel->move(m_btnOK->x() - 12 - m_btnCancel->width(), m_btnOK->y());
}

void winPreferencesControlSettings::reject()
{
    m_controls->GiveBackBindings();
    QDialog::reject();
}

void winPreferencesControlSettings::btnOK_Action()
{
    mPreferences::Update();
    // Closes without passing through reject, so the edited bindings stay.
    accept();
}
