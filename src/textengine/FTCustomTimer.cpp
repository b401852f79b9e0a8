/*
 * Forwards Action to callIdle of the given FTCustom, skipping null.
 */
#include "textengine/FTCustomTimer.h"

#include "textengine/FTCustom.h"

FTCustomTimer::FTCustomTimer(FTCustom* object) : obj(object) {}

void FTCustomTimer::Action()
{
    if (obj)
        obj->callIdle();
}
