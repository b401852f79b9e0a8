#include "textengine/items/FTCustomTimer.h"

#include "textengine/items/FTCustom.h"

FTCustomTimer::FTCustomTimer(FTCustom* object) : obj(object) {}

void FTCustomTimer::Action()
{
    if (obj)
        obj->callIdle();
}
