#pragma once
// The check of one word: where it starts, how long it was and whether it was
// found misspelled.

#include "platform/text/Text.h"

#include <cstdint>

struct SpellCheckResult {
    bool foundError = false;
    int32_t originalWordLength = 0;
    int32_t startIndex = 0;
    Text word;
};
