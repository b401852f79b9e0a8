#pragma once
// Small picture routines of the script editor's controls.

#include "platform/draw/Color.h"

#include <memory>

class Picture;

namespace mScriptEditorUtil {

// A width x height picture filled wholly with the colour: the plain swatch of
// a colour button. No border, no scaling for high-density screens. Null when
// no picture can be made (a size below 1).
std::shared_ptr<Picture> ColorIcon(Color color, int width, int height);

} // namespace mScriptEditorUtil
