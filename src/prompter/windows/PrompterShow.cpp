#include "prompter/windows/PrompterShow.h"

#include "prompter/engine/ccScriptPrompter.h"

#include <QKeyEvent>

PrompterShow::PrompterShow(const QString& name, QWidget* parent) : WindowMenuWindow(parent)
{
    setObjectName(name);
}

PrompterShow::~PrompterShow()
{
    // The timer must not tick into a half-destroyed window.
    if (m_ccPrompter)
        m_ccPrompter->StopAnimation();
}

void PrompterShow::MakeContainer(QWidget* holder, PathMaker makePath)
{
    m_ccPrompter = new ccScriptPrompter(holder);
    m_path = makePath(*m_ccPrompter);
    menuHandlers().bind(QStringLiteral("FileClose"), [this] {
        close();
        return true;
    });
}

void PrompterShow::AdvancePrompter(double elapsedMs) { m_ccPrompter->oPrompter().AdvancePrompter(elapsedMs); }

void PrompterShow::ChangeSpeed(double value) { m_ccPrompter->setCurrentSpeed(value); }

void PrompterShow::Close() { close(); }

void PrompterShow::Render() { m_path->Render(); }

void PrompterShow::ResetDisplay() { m_path->ResetDisplay(); }

void PrompterShow::keyPressEvent(QKeyEvent* event)
{
    // A key that reaches the window itself steers the prompter as the key
    // field's do.
    m_ccPrompter->HandleKeyEvent(event);
}
