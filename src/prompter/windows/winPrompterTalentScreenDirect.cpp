#include "prompter/windows/winPrompterTalentScreenDirect.h"

#include "app/input/mKeys.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/screens/mPrompterScreens.h"
#include "prompter/direct/clsPrompterCanvas.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>

winPrompterTalentScreenDirect::winPrompterTalentScreenDirect(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("winPrompterTalentScreenDirect"));
    // A plain black box over a screen, without title bar or menu bar.
    mPrompter::MakeScreenWindow(this, QSize(416, 396));

    m_cvPrompter = new clsPrompterCanvas(this);
    m_cvPrompter->setGeometry(20, 20, 100, 100);
    m_cvPrompter->mouseDown = [this](int x, int y) { return cvPrompter_MouseDown(x, y); };
    m_cvPrompter->mouseWheel = [this](int deltaY) {
        if (ccPrompter)
            ccPrompter->HolderMouseWheel(deltaY);
    };

    m_efKeyPress = mPrompter::MakeKeyField(this, this, QRect(0, -45, 80, 22));
    m_efKeyPress->setFocus();
}

winPrompterTalentScreenDirect::~winPrompterTalentScreenDirect() = default;

void winPrompterTalentScreenDirect::PositionControls()
{
    m_cvPrompter->setGeometry(0, 0, iPrompterWidth, iPrompterHeight);
}

bool winPrompterTalentScreenDirect::cvPrompter_MouseDown(int x, int y)
{
    if (!ccPrompter)
        return false;
    // A press on the talent screen never reaches the control strip.
    if (x < 0 || x > width() || y < m_cvPrompter->y() || y > height())
        return false;
    const int left = m_cvPrompter->x();
    const int top = m_cvPrompter->y();
    if (ccPrompter->oPrompter().InCueAdjustmentRegion(x - left, y - top)) {
        ccPrompter->ChangeCuePosition(y - top);
        return false;
    }
    ccPrompter->HandleMouse(m_cvPrompter->isContextualClick() ? mKeys::RightClick : mKeys::LeftClick);
    return false;
}

void winPrompterTalentScreenDirect::HandleKey(QKeyEvent* event)
{
    if (ccPrompter)
        ccPrompter->HandleKeyEvent(event);
    else
        event->accept();
}

void winPrompterTalentScreenDirect::keyPressEvent(QKeyEvent* event) { HandleKey(event); }

void winPrompterTalentScreenDirect::closeEvent(QCloseEvent* event)
{
    if (ccPrompter && ccPrompter->EndShowOnWindowManagerClose(this, event))
        return;
    QWidget::closeEvent(event);
}

bool winPrompterTalentScreenDirect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_efKeyPress && event->type() == QEvent::KeyPress) {
        HandleKey(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
