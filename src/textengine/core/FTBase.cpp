#include "textengine/core/FTBase.h"

#include "platform/Base64.h"
#include "platform/Errors.h"
#include "textengine/view/FormattedText.h"

#include <QPointer>

#include <array>
#include <atomic>
#include <stdexcept>

// A binding never changes once made: an object that moves to another view
// or document takes another binding. Bindings are counted by the objects
// (and the cache below) that hold them.
struct FTBase::Binding {
    QPointer<FormattedText> view;
    std::weak_ptr<FTDocument> doc;
    std::atomic<uint32_t> holders{1};

    bool binds(FormattedText* control, const std::weak_ptr<FTDocument>& document) const
    {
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
        for (Binding*& kept : entries) {
            release(kept);
            kept = nullptr;
        }
    }
};

FTBase::Binding* FTBase::bindingFor(FormattedText* control, const std::weak_ptr<FTDocument>& document)
{
    thread_local BindingCache cache;
    for (Binding* kept : cache.entries) {
        if (kept && kept->binds(control, document)) {
            kept->holders.fetch_add(1, std::memory_order_relaxed);
            return kept;
        }
    }
    auto* made = new Binding{control, document};
    made->holders.fetch_add(1, std::memory_order_relaxed);  // the cache's
    Binding*& slot = cache.entries[cache.next];
    cache.next = (cache.next + 1) % cache.entries.size();
    release(slot);
    slot = made;
    return made;
}

void FTBase::release(Binding* binding)
{
    if (binding && binding->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete binding;
}

FTBase::FTBase(FormattedText* control)
{
    if (!control)
        throw std::invalid_argument("an engine object needs its text view");
    binding = bindingFor(control, control->getDoc());
}

FTBase::FTBase(FormattedText* control, const std::shared_ptr<FTDocument>& document)
{
    if (!control)
        throw std::invalid_argument("an engine object needs its text view");
    binding = bindingFor(control, document);
}

FTBase::~FTBase() { release(binding); }

void FTBase::bind(FormattedText* control, const std::weak_ptr<FTDocument>& document)
{
    if (binding && binding->binds(control, document))
        return;
    Binding* made = bindingFor(control, document);
    release(binding);
    binding = made;
}

std::shared_ptr<FTBase> FTBase::clone() { return nullptr; }

void FTBase::copy(FTBase& target) const { target.setTag(tag()); }

void FTBase::setParent(FormattedText* control)
{
    if (!control)
        throw std::invalid_argument("an engine object needs its text view");
    bind(control, control->getDoc());
}

std::shared_ptr<FTDocument> FTBase::getDoc() const { return binding ? binding->doc.lock() : nullptr; }

std::weak_ptr<FTDocument> FTBase::docReference() const { return binding ? binding->doc : std::weak_ptr<FTDocument>(); }

void FTBase::setDoc(const std::weak_ptr<FTDocument>& document) { bind(getParentControl(), document); }

FormattedText* FTBase::getParentControl() const { return binding ? binding->view.data() : nullptr; }

void FTBase::setParentControl(FormattedText* control)
{
    bind(control, binding ? binding->doc : std::weak_ptr<FTDocument>());
}

FormattedText& FTBase::requireParentControl() const
{
    FormattedText* view = getParentControl();
    if (!view)
        throw NilObjectException("the object has no text view");
    return *view;
}

const std::any& FTBase::tag() const
{
    static const std::any none;
    return userTag ? *userTag : none;
}

void FTBase::setTag(std::any value)
{
    if (!value.has_value())
        userTag.reset();
    else if (userTag)
        *userTag = std::move(value);
    else
        userTag = std::make_unique<std::any>(std::move(value));
}

void FTBase::getXMLTagData(pugi::xml_node element) const
{
    FormattedText* view = getParentControl();
    if (!view)
        throw std::logic_error("the object has no text view to encode its tag");
    const std::string text = view->callXmlEncodeTag(*this);
    if (text.empty())
        return;
    element.remove_attribute("tg");
    element.append_attribute("tg").set_value(Base64::encode(text).c_str());
}
