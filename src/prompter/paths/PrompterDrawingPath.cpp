#include "prompter/paths/PrompterDrawingPath.h"

PrompterDrawingPath::~PrompterDrawingPath() = default;
