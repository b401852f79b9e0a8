#pragma once
// The idle timer of a custom object: while the object has the focus it
// raises the object's Idle hook at the period the object gives.

#include "platform/system/Timer.h"

class FTCustom;

class FTCustomTimer : public Timer {
public:
    // The object owns its timer; the timer only points back at it.
    explicit FTCustomTimer(FTCustom* object);

protected:
    void Action() override;

private:
    FTCustom* obj = nullptr;
};
