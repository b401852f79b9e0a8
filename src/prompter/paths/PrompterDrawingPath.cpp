#include "prompter/paths/PrompterDrawingPath.h"

#include "prompter/engine/ccScriptPrompter.h"

PrompterDrawingPath::~PrompterDrawingPath()
{
    // The container outlives its path (a child of the show window): it
    // calls nothing of the path's from here on.
    m_container.prepareFrame = nullptr;
    m_container.framePeriod = nullptr;
}
