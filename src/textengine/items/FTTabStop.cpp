/*
 * A tab stop whose position and type are fixed at construction, and whose copies are built anew
 * from its four constructor values.
 */
#include "textengine/items/FTTabStop.h"

FTTabStop::FTTabStop(FormattedText* control, int32_t type, double position, bool def)
    : FTBase(control), isDefault(def), tabStop(position), tabType(type)
{
}

std::shared_ptr<FTBase> FTTabStop::clone() { return cloneStop(); }

std::shared_ptr<FTTabStop> FTTabStop::cloneStop() const
{
    return std::make_shared<FTTabStop>(getParentControl(), tabType, tabStop, isDefault);
}
