#pragma once
// The application's own resources: files found by a relative path under the
// resource root (the compiled-in resources unless set otherwise), and PNG
// resources read as pictures with their transparency.

#include "platform/draw/Picture.h"

#include <QString>
#include <memory>
#include <optional>

namespace ZRB_Resources {

// The folder the look-ups start from; ":/resources" (compiled in) by default.
QString resourceRoot();
void setResourceRoot(const QString& folder);

// The existing file or folder at the "/"-separated path under the root, or
// nothing. Empty components are skipped; "." and ".." are refused, so a path
// never leaves the root.
std::optional<QString> GetResource(const QString& path);

// The PNG resource at the path as a picture, or nothing when it is missing or
// not a readable PNG.
std::shared_ptr<Picture> GetPNG(const QString& path);

} // namespace ZRB_Resources
