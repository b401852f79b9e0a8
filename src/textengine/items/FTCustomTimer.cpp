#include "textengine/items/FTCustomTimer.h"

#include "platform/system/ErrorReport.h"
#include "textengine/items/FTCustom.h"

#include <exception>

FTCustomTimer::FTCustomTimer(FTCustom* object) : obj(object) {}

void FTCustomTimer::Action()
{
    if (!obj)
        return;
    // A tick runs on the event loop, where a failure must not escape: it is
    // reported and the object keeps its idle time.
    try {
        obj->callIdle();
    } catch (...) {
        reportFailure(std::current_exception(), "a custom object's idle time");
    }
}
