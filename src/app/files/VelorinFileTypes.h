#pragma once
// The program's own script file. Null until initialize has run.

#include "app/files/FileType.h"

namespace VelorinFileTypes {

void initialize();

// "Velorin 5 Script", ".vl5s", type "VL5S", creator "mVlr".
const FileType* Velorin5Script();

} // namespace VelorinFileTypes
