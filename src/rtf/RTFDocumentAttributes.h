#pragma once
// Page size and page margins of an RTF document, in twips. A document without
// page words keeps the letter-size defaults.

#include <cstdint>

class RTFDocumentAttributes {
public:
    int32_t bottomMargin = 1440; // "\margb"
    int32_t leftMargin = 1440;   // "\margl"
    int32_t pageHeight = 15840;  // "\paperh"
    int32_t pageWidth = 12240;   // "\paperw"
    int32_t rightMargin = 1440;  // "\margr"
    int32_t topMargin = 1440;    // "\margt"
};
