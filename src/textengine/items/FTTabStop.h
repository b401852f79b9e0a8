#pragma once
// One tab stop: a position in inches from the start of the line's text, a
// type (stored and written back, never interpreted) and whether it is one of
// the document's evenly spaced default stops.

#include "textengine/core/FTBase.h"

#include <cstdint>
#include <memory>

class FTTabStop : public FTBase {
public:
    FTTabStop(FormattedText* control, int32_t type, double position, bool isDefault);

    // An equal but separate stop; the tag is not copied.
    std::shared_ptr<FTBase> clone() override;
    std::shared_ptr<FTTabStop> cloneStop() const;

    double getTabStop() const { return tabStop; }
    int32_t getTabType() const { return tabType; }

    // One of the document's default stops ("default" in the model).
    bool isDefault = false;

private:
    double tabStop = 0.0;
    int32_t tabType = 0;
};
