/*
 * Builds markers without an id; a clone gets type 0, whatever its source.
 */
#include "textengine/items/FTMarker.h"

FTMarker::FTMarker(FormattedText* control, int32_t t) : FTObject(control, false), type(t) {}

std::shared_ptr<FTBase> FTMarker::clone() { return std::make_shared<FTMarker>(getParentControl(), 0); }
