#pragma once
// The kinds of paragraph item as paragraphs and lines tell them apart. A
// custom object is a kind of picture and counts as a picture everywhere.

#include "textengine/items/FTMarker.h"
#include "textengine/items/FTObject.h"
#include "textengine/items/FTPicture.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/items/FTTab.h"

namespace FTItemKind {

inline bool isRun(const FTObject* item) { return item && item->styleRun(); }
inline bool isTab(const FTObject* item) { return item && item->itemKind() == FTObject::Kind::Tab; }
inline bool isPicture(const FTObject* item) { return item && item->itemKind() == FTObject::Kind::Picture; }
inline bool isMarker(const FTObject* item) { return item && item->itemKind() == FTObject::Kind::Marker; }

inline FTStyleRun* asRun(FTObject* item) { return item ? item->styleRun() : nullptr; }
inline const FTStyleRun* asRun(const FTObject* item) { return item ? item->styleRun() : nullptr; }

} // namespace FTItemKind
