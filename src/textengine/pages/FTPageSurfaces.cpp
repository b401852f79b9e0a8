// Shared page surfaces: one per size held by weak reference, and the
// surfaces being drawn on.

#include "textengine/pages/FTPageSurfaces.h"

#include "platform/system/GuiThread.h"
#include "platform/draw/Picture.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Key = std::tuple<FTPageSurfaces::Kind, int32_t, int32_t>;

// Keeps two tables that last as long as the program: weak references to pictures by kind and size,
// and the addresses of the pictures being drawn on. Both are reached through accessors that check
// for the GUI thread first, so they need no lock. Neither table keeps a picture alive.
std::map<Key, std::weak_ptr<Picture>>& surfaces()
{
    GuiThread::check("the shared page surfaces");
    static std::map<Key, std::weak_ptr<Picture>> all;
    return all;
}

std::vector<const Picture*>& drawnOn()
{
    GuiThread::check("the page surfaces being drawn on");
    static std::vector<const Picture*> all;
    return all;
}

} // namespace

namespace FTPageSurfaces {

std::shared_ptr<Picture> shared(int32_t width, int32_t height, Kind kind)
{
    auto& all = surfaces();
    // Sizes nobody holds any more go, so the table stays as small as the
    // sizes in use.
    for (auto i = all.begin(); i != all.end();)
        i = i->second.expired() ? all.erase(i) : std::next(i);
    // Adds an empty entry for a new key; if making the picture throws, the next call removes it as
    // expired.
    std::weak_ptr<Picture>& slot = all[{kind, width, height}];
    if (std::shared_ptr<Picture> held = slot.lock())
        return held;
    auto made = std::make_shared<Picture>(width, height);
    slot = made;
    return made;
}

bool isShared(const Picture& picture)
{
    for (const Kind kind : {Kind::Page, Kind::HiddenView}) {
        const auto i = surfaces().find({kind, picture.width(), picture.height()});
        // Compares addresses, so a picture of the same size that someone made for himself does not
        // count.
        if (i != surfaces().end() && i->second.lock().get() == &picture)
            return true;
    }
    return false;
}

int32_t count()
{
    return static_cast<int32_t>(
        std::count_if(surfaces().begin(), surfaces().end(), [](const auto& s) { return !s.second.expired(); }));
}

InUse::InUse(const Picture& picture) : m_picture(&picture) { drawnOn().push_back(m_picture); }

InUse::~InUse()
{
    auto& all = drawnOn();
    // A picture may be marked more than once; each object takes away one mark, the latest.
    const auto i = std::find(all.rbegin(), all.rend(), m_picture);
    // Turns the reverse position into a forward one on the same element.
    if (i != all.rend())
        all.erase(std::next(i).base());
}

bool inUse(const Picture& picture)
{
    const auto& all = drawnOn();
    return std::find(all.begin(), all.end(), &picture) != all.end();
}

} // namespace FTPageSurfaces
