#pragma once
// The surfaces pages are drawn on before they go to a view's display, and the
// pictures of views that are not on screen.
//
// A page is drawn whole onto its surface and copied to the display within one
// drawing; nothing of it is read afterwards. So the documents that draw at
// one size share one surface: hundreds of open scripts hold one surface (or
// a few, one per size in use), not one each. A hidden view (a tab not shown,
// a window not yet shown, a prompter's layout copy) likewise draws into a
// picture shared by the hidden views of its size; it takes a picture of its
// own when it is painted.
//
// A surface is marked while a page is drawn on it; a drawing reached
// meanwhile (from the event loop of long work) that asks for the same size
// gets a surface of its own, so that two drawings never mix.

#include <cstdint>
#include <memory>

class Picture;

namespace FTPageSurfaces {

// What a shared surface is for: pages and hidden views' pictures never share
// one, since a page is copied onto the view's picture.
enum class Kind { Page, HiddenView };

// The shared surface of that kind and size: the one held by others, or a new
// one (fully transparent) when nobody holds one. It lives as long as someone
// holds it.
std::shared_ptr<Picture> shared(int32_t width, int32_t height, Kind kind = Kind::Page);

// Whether the picture is one of the shared ones.
bool isShared(const Picture& picture);

// How many shared surfaces are alive.
int32_t count();

// Marks the surface as drawn on for the lifetime of the object.
class InUse {
public:
    explicit InUse(const Picture& picture);
    ~InUse();
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;

private:
    const Picture* m_picture;
};

// Whether a drawing is under way on the surface.
bool inUse(const Picture& picture);

} // namespace FTPageSurfaces
