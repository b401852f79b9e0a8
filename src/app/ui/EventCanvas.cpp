#include "app/ui/EventCanvas.h"
