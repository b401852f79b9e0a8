/*
 * Lays out the two buttons and leads mouse and keyboard into one path: a shortcut clicks its
 * button, the click runs pbLeft_Action or pbRight_Action, and that calls the callback the
 * embedding window has set, if there is one. The default and cancel flags have no fields of their
 * own. They live in the enabled state of the shortcuts, which the setters change and the getters
 * read back.
 */
#include "app/ui/ZRB_ccOKCancel.h"

#include <QPushButton>
#include <QShortcut>

ZRB_ccOKCancel::ZRB_ccOKCancel(QWidget* parent) : QWidget(parent)
{
    setFixedSize(172, 27);
    setFocusPolicy(Qt::NoFocus);

    m_left = new QPushButton(QStringLiteral("Cancel"), this);
    m_left->setObjectName(QStringLiteral("pbLeft"));
    m_left->setGeometry(0, 0, 80, 20);
    m_right = new QPushButton(QStringLiteral("OK"), this);
    m_right->setObjectName(QStringLiteral("pbRight"));
    m_right->setGeometry(92, 0, 80, 20);
    setTabOrder(m_left, m_right);
    // The keys go through the pair's own shortcuts, not through a dialog's
    // default-button handling, so that switching the flags off really frees them.
    m_left->setAutoDefault(false);
    m_right->setAutoDefault(false);
    m_right->setDefault(true);

    connect(m_left, &QPushButton::clicked, this, &ZRB_ccOKCancel::pbLeft_Action);
    connect(m_right, &QPushButton::clicked, this, &ZRB_ccOKCancel::pbRight_Action);

    m_return = new QShortcut(QKeySequence(Qt::Key_Return), this);
    m_enter = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    for (QShortcut* s : {m_return, m_enter, m_escape})
        s->setContext(Qt::WindowShortcut);
    // The shortcuts belong to the pair, so they can fire while a button alone is hidden or
    // disabled. click() ignores a disabled button by itself but not a hidden one.
    const auto clickOK = [this] {
        if (m_right->isVisible() && m_right->isEnabled())
            m_right->click();
    };
    connect(m_return, &QShortcut::activated, this, clickOK);
    connect(m_enter, &QShortcut::activated, this, clickOK);
    connect(m_escape, &QShortcut::activated, this, [this] {
        if (m_left->isVisible() && m_left->isEnabled())
            m_left->click();
    });
}

void ZRB_ccOKCancel::setDefaultFlag(bool on)
{
    m_right->setDefault(on);
    // Both keys are switched together, which lets defaultFlag ask m_return alone.
    m_return->setEnabled(on);
    m_enter->setEnabled(on);
}

bool ZRB_ccOKCancel::defaultFlag() const { return m_return->isEnabled(); }

void ZRB_ccOKCancel::setCancelFlag(bool on) { m_escape->setEnabled(on); }

bool ZRB_ccOKCancel::cancelFlag() const { return m_escape->isEnabled(); }

void ZRB_ccOKCancel::pbLeft_Action()
{
    if (CancelClicked)
        CancelClicked();
}

void ZRB_ccOKCancel::pbRight_Action()
{
    if (OKClicked)
        OKClicked();
}
