#pragma once
// The editor window's named pictures and its two picture routines.
//
// A named picture is looked up in the resources as "name@2x.png" when the
// scale is above 1 and "name.png" otherwise (a scale of -1 always gives the
// ".png" file), and taken at its size in points. A picture missing from the
// resources is a packaging fault: it is reported as a warning and stands as
// a visible placeholder (a red cross in a frame) so that the window still
// opens and shows where the picture belongs.

#include "platform/draw/Color.h"
#include "platform/draw/Picture.h"

#include <QString>
#include <memory>

class HIDPIPicture;

namespace mEditorIcons {

// The colour a template pixel holds where MakeColorIcon puts its colour.
constexpr uint32_t kTemplateKey = 0x1A1919;

// The named picture at the scale; a placeholder of the given size (points)
// when the resources lack it.
std::shared_ptr<Picture> NamedPicture(const QString& name, double scale, int width = 24, int height = 24);
// The same taken at a size in points (the tab pictures).
std::shared_ptr<Picture> NamedPictureSized(const QString& name, double scale, float width, float height);
// The high-resolution picture itself, or nothing (with the warning) when missing.
std::shared_ptr<HIDPIPicture> NamedHIDPIPicture(const QString& name, double scale);

// The placeholder of a missing picture.
std::shared_ptr<Picture> MissingPicture(int width, int height);

// A copy of the picture with its transparency; nothing for no picture or
// one that cannot be made.
std::shared_ptr<Picture> CopyPicture(const Picture* source);

// A copy of the template whose pixels of exactly RGB(26, 25, 25) take the
// colour (their transparency kept); every other pixel is left as it is.
// Nothing for no template.
std::shared_ptr<Picture> MakeColorIcon(const Picture* templatePicture, Color colour);

} // namespace mEditorIcons
