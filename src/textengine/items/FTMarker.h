#pragma once
// A zero-length item that only holds a place in a paragraph, such as the
// two ends of a block of text being moved. It takes no id, measures 0,
// paints nothing and is never saved.

#include "textengine/items/FTObject.h"

class FTMarker : public FTObject {
public:
    Kind itemKind() const override { return Kind::Marker; }
    // 1 marks the start of a moved block, 2 its end.
    FTMarker(FormattedText* control, int32_t type);

    // A new marker on the same view; nothing else is carried over.
    std::shared_ptr<FTBase> clone() override;
    int32_t getLength() const override { return 0; }
    int32_t getType() const { return type; }

private:
    int32_t type = 0;
};
