/*
 * Ties engine objects to their view and document through shared, counted bindings, and keeps their
 * rare tags in a side table. Making or moving an object asks bindingFor() for a matching binding,
 * which comes from a small cache per thread or is newly made. Each holder gives its binding back
 * through release(), and the last one deletes it.
 */
#include "textengine/core/FTBase.h"

#include "platform/system/Base64.h"
#include "platform/system/Errors.h"
#include "platform/system/GuiThread.h"
#include "textengine/view/FormattedText.h"

#include <QPointer>

#include <array>
#include <atomic>
#include <stdexcept>
#include <unordered_map>

// A binding never changes once made: an object that moves to another view
// or document takes another binding. Bindings are counted by the objects
// (and the cache below) that hold them.
struct FTBase::Binding {
    QPointer<FormattedText> view;
    std::weak_ptr<FTDocument> doc;
    // Starts at 1 for the object that asked for the binding; the cache adds its own count.
    std::atomic<uint32_t> holders{1};

    bool binds(FormattedText* control, const std::weak_ptr<FTDocument>& document) const
    {
        // Comparing owners both ways tests for the same control block without locking, so it also
        // works for expired documents. QPointer turns null when the view is destroyed, so a new
        // view at the same address does not match an old binding.
        return view.data() == control && !doc.owner_before(document) && !document.owner_before(doc);
    }
};

// The bindings made last on this thread: objects are made in runs for one
// document, so the few last bindings serve nearly every new object.
struct FTBase::BindingCache {
    std::array<Binding*, 4> entries{};
    size_t next = 0;
    ~BindingCache()
    {
        // Gives up only the cache's holds when the thread ends; bindings still used by objects
        // live on.
        for (Binding*& kept : entries) {
            release(kept);
            kept = nullptr;
        }
    }
};

namespace {

// The tags of the objects that have one (see FTBase::bindingBits). Made once
// and never let go: objects may still be destroyed at exit.
std::unordered_map<const FTBase*, std::any>& tagTable()
{
    GuiThread::check("the engine objects' tag table");
    static auto* table = new std::unordered_map<const FTBase*, std::any>();
    return *table;
}

} // namespace

FTBase::Binding* FTBase::bindingFor(FormattedText* control, const std::weak_ptr<FTDocument>& document)
{
    static_assert(alignof(Binding) > HasTag, "a binding's address leaves the tag bit free");
    thread_local BindingCache cache;
    for (Binding* kept : cache.entries) {
        if (kept && kept->binds(control, document)) {
            // Relaxed is enough, as the cache's own hold keeps the count above zero here.
            kept->holders.fetch_add(1, std::memory_order_relaxed);
            return kept;
        }
    }
    auto* made = new Binding{control, document};
    made->holders.fetch_add(1, std::memory_order_relaxed);  // the cache's
    Binding*& slot = cache.entries[cache.next];
    // Slots are reused in turn: the fifth binding made takes the place of the first. Releasing the
    // slot leaves an evicted binding alive for the objects that hold it.
    cache.next = (cache.next + 1) % cache.entries.size();
    release(slot);
    slot = made;
    return made;
}

void FTBase::release(Binding* held)
{
    // The acquire and release order makes the other holders' earlier work visible to the one that
    // deletes.
    if (held && held->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete held;
}

FTBase::FTBase(FormattedText* control)
{
    if (!control)
        throw std::invalid_argument("an engine object needs its text view");
    setBinding(bindingFor(control, control->getDoc()));
}

FTBase::FTBase(FormattedText* control, const std::shared_ptr<FTDocument>& document)
{
    if (!control)
        throw std::invalid_argument("an engine object needs its text view");
    setBinding(bindingFor(control, document));
}

FTBase::~FTBase()
{
    // The table is keyed by address, so an entry left behind would pass to a later object at the
    // same address.
    if (hasTag())
        tagTable().erase(this);
    release(binding());
}

void FTBase::bind(FormattedText* control, const std::weak_ptr<FTDocument>& document)
{
    Binding* const bound = binding();
    if (bound && bound->binds(control, document))
        return;
    // The new binding is obtained before the old one is released, so if allocating it throws, the
    // object keeps the old one. setBinding() preserves the tag bit.
    Binding* made = bindingFor(control, document);
    release(bound);
    setBinding(made);
}

std::shared_ptr<FTBase> FTBase::clone() { return nullptr; }

// An untagged source clears the target's tag, since setTag() treats an empty value as removal.
void FTBase::copy(FTBase& target) const { target.setTag(tag()); }

void FTBase::setParent(FormattedText* control)
{
    if (!control)
        throw std::invalid_argument("an engine object needs its text view");
    bind(control, control->getDoc());
}

std::shared_ptr<FTDocument> FTBase::getDoc() const
{
    const Binding* bound = binding();
    return bound ? bound->doc.lock() : nullptr;
}

std::weak_ptr<FTDocument> FTBase::docReference() const
{
    const Binding* bound = binding();
    return bound ? bound->doc : std::weak_ptr<FTDocument>();
}

void FTBase::setDoc(const std::weak_ptr<FTDocument>& document) { bind(getParentControl(), document); }

FormattedText* FTBase::getParentControl() const
{
    const Binding* bound = binding();
    return bound ? bound->view.data() : nullptr;
}

// Unlike setParent(), this accepts null, leaving the object with a document but no view.
void FTBase::setParentControl(FormattedText* control) { bind(control, docReference()); }

FormattedText& FTBase::requireParentControl() const
{
    FormattedText* view = getParentControl();
    if (!view)
        throw NilObjectException("the object has no text view");
    return *view;
}

// The reference to a set tag lasts until the tag is removed or the object destroyed; tagging other
// objects does not move it.
const std::any& FTBase::tag() const
{
    static const std::any none;
    return hasTag() ? tagTable().at(this) : none;
}

void FTBase::setTag(std::any value)
{
    if (!value.has_value()) {
        if (hasTag())
            tagTable().erase(this);
        bindingBits &= ~HasTag;
        return;
    }
    // Stored before the bit is set, so a failed insertion cannot leave a bit without an entry,
    // which would make tag() throw.
    tagTable()[this] = std::move(value);
    bindingBits |= HasTag;
}

void FTBase::getXMLTagData(pugi::xml_node element) const
{
    FormattedText* view = getParentControl();
    if (!view)
        throw std::logic_error("the object has no text view to encode its tag");
    const std::string text = view->callXmlEncodeTag(*this);
    if (text.empty())
        return;
    // Removing an earlier "tg" first keeps repeated calls from adding a second one.
    element.remove_attribute("tg");
    element.append_attribute("tg").set_value(Base64::encode(text).c_str());
}
