/*
 * Captures one key for a command and leaves the outcome in iKeyCode and bCancelled, which the
 * caller reads once the dialog is closed. Display comes first and sets the starting key; each key
 * press then replaces it, until OK, None or Cancel closes the dialog.
 */
#include "preferences/winKeyCode.h"

#include "app/input/mKeys.h"
#include "app/ui/ZRB_ccOKCancel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// With these hints the title bar has a title but no close button, so the dialog's own buttons are
// the way out.
winKeyCode::winKeyCode(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("winKeyCode"));
    setWindowTitle(QStringLiteral("Untitled"));
    setFixedSize(349, 131);
    setModal(true);

    m_label = new QLabel(QStringLiteral("Press the key for this action"), this);
    m_label->setObjectName(QStringLiteral("KeyAccept_Label"));
    m_label->setGeometry(0, 14, 349, 22);
    QFont bold = m_label->font();
    bold.setBold(true);
    m_label->setFont(bold);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_label->setWordWrap(true);

    // The invisible focus holder: it takes the focus from code and clicks
    // only, so Tab passes it by and keeps moving the focus.
    m_canvas = new QWidget(this);
    m_canvas->setObjectName(QStringLiteral("Canvas1"));
    m_canvas->setGeometry(12, 6, 36, 39);
    m_canvas->setFocusPolicy(Qt::ClickFocus);

    m_pbNone = new QPushButton(QStringLiteral("None"), this);
    m_pbNone->setObjectName(QStringLiteral("pbNone"));
    m_pbNone->setGeometry(20, 91, 80, 20);
    m_pbNone->setToolTip(QStringLiteral("Remove shortcut for this action"));
    // If None were auto-default, Return could press it while it has the focus and remove the
    // binding instead of being captured.
    m_pbNone->setAutoDefault(false);
    m_pbNone->setDefault(false);
    connect(m_pbNone, &QPushButton::clicked, this, [this] { pbNone_Action(); });

    m_okCancel = new ZRB_ccOKCancel(this);
    m_okCancel->setObjectName(QStringLiteral("ZRB_ccOKCancel1"));
    m_okCancel->setGeometry(164, 91, 172, 27);
    // Return and Escape are keys to capture: neither button takes them.
    m_okCancel->setDefaultFlag(false);
    m_okCancel->setCancelFlag(false);
    m_okCancel->OkButton()->setAutoDefault(false);
    m_okCancel->CancelButton()->setAutoDefault(false);
    m_okCancel->OKClicked = [this] { OkAction(); };
    m_okCancel->CancelClicked = [this] { CancelAction(); };

    m_stKey = new QLabel(QStringLiteral("<key>"), this);
    m_stKey->setObjectName(QStringLiteral("stKey"));
    m_stKey->setGeometry(20, 48, 309, 20);
    m_stKey->setAlignment(Qt::AlignCenter);
    // Names and the placeholder may contain characters such as "<", which must not be read as
    // markup.
    m_stKey->setTextFormat(Qt::PlainText);
}

// Sets the result as well as the text, so OK without a key press gives the present binding back.
void winKeyCode::Display(int32_t keyCode)
{
    m_stKey->setText(mKeys::GetKeyName(keyCode));
    iKeyCode = keyCode;
}

void winKeyCode::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A focused button would take Space as a click. The canvas handles no keys, so they pass on to
    // its parent, this dialog.
    m_canvas->setFocus(Qt::OtherFocusReason);
}

void winKeyCode::keyPressEvent(QKeyEvent* event)
{
    // A press that yields no key code changes nothing: the key captured before stays.
    const std::optional<int32_t> code = mKeys::KeyCode(*event);
    if (!code) {
        event->ignore();
        return;
    }
    // QDialog's own handler is not called, so Escape does not close the dialog here but is offered
    // for capture like other keys.
    iKeyCode = *code;
    m_stKey->setText(mKeys::GetKeyName(iKeyCode));
    event->accept();
}

void winKeyCode::pbNone_Action()
{
    // The value for no key; bbKey_Action stores it like any other code, and no OK is needed.
    iKeyCode = -1;
    done(QDialog::Accepted);
}

void winKeyCode::OkAction()
{
    done(QDialog::Accepted);
}

void winKeyCode::CancelAction()
{
    // iKeyCode may already hold a newly pressed key, so callers must look at this flag first.
    // Nothing here clears it again: each capture takes a new dialog, as in bbKey_Action.
    bCancelled = true;
    done(QDialog::Rejected);
}
