#pragma once
// The small value records of the engine's utility module, kept inside
// paragraphs, pages, the document and the view and copied whole.
// A declared record has every number 0 and every flag false.

#include "platform/draw/Color.h"

#include <cstdint>

namespace FTUtilities {

// The layout attributes of one paragraph. Lengths in inches.
struct ParagraphAttributes {
    // Widest members first: every paragraph refers to one of these records.
    double lineSpacing = 0;     // factor on each line's height, 1 = single
    double afterSpace = 0;
    double beforeSpace = 0;
    double firstIndent = 0;
    double leftMargin = 0;
    double rightMargin = 0;
    Color backgroundColor{0};   // &cFFFFFF means none
    int32_t alignment = 0;      // 1 left, 2 centre, 3 right
    int32_t paragraphStyle = 0; // id of the paragraph style followed
    bool pageBreak = false;     // in page view the paragraph starts a new page

    bool operator==(const ParagraphAttributes&) const = default;
};

// The document's page margins, inches.
struct DisplayMargins {
    double topMargin = 0;
    double bottomMargin = 0;
    double leftMargin = 0;
    double rightMargin = 0;

    bool operator==(const DisplayMargins&) const = default;
};

// The document's page size, inches.
struct DocumentMargins {
    double pageWidth = 0;
    double pageHeight = 0;

    bool operator==(const DocumentMargins&) const = default;
};

// Offsets added to the margins when printing, inches.
struct PrintMarginOffset {
    double leftOffset = 0;
    double rightOffset = 0;
    double topOffset = 0;
    double bottomOffset = 0;

    bool operator==(const PrintMarginOffset&) const = default;
};

// One cached value with the scale it was computed at (key 0 = nothing cached).
struct DoubleCache {
    float key = 0;
    double value = 0;

    bool operator==(const DoubleCache&) const = default;
};

// The saved automatic-enable settings of the six standard Edit menu items.
struct AutoEnableData {
    bool undo = false;
    bool redo = false;
    bool cut = false;
    bool copy = false;
    bool paste = false;
    bool clear = false;

    bool operator==(const AutoEnableData&) const = default;
};

} // namespace FTUtilities
