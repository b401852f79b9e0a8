#pragma once
// A style run whose measuring throws while 'fail' is set: a paragraph holding
// it cannot be composed.

#include "textengine/items/FTStyleRun.h"

#include <stdexcept>

class FailingRun : public FTStyleRun {
public:
    using FTStyleRun::FTStyleRun;
    bool fail = false;

protected:
    double Event_PartialWidth(int32_t start, int32_t end, double scale, double x) override
    {
        if (fail)
            throw std::runtime_error("measuring failed");
        return FTStyleRun::Event_PartialWidth(start, end, scale, x);
    }
};
