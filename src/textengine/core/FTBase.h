#pragma once
// Root of the text engine's own objects: binds an object to the text view
// that owns it and to that view's document, and carries the tag, a free value
// of the view's user that the engine only copies and hands to the view when
// the document's XML form is written or read.

#include <any>
#include <cstdint>
#include <memory>
#include <pugixml.hpp>

class FormattedText;
class FTDocument;

class FTBase : public std::enable_shared_from_this<FTBase> {
public:
    // Binds to the view and to the document the view holds at this moment.
    explicit FTBase(FormattedText* control);
    // Binds to the view and to the given document; the view is not asked.
    FTBase(FormattedText* control, const std::shared_ptr<FTDocument>& document);
    virtual ~FTBase();

    FTBase(const FTBase&) = delete;
    FTBase& operator=(const FTBase&) = delete;

    // A consistency-check hook; nothing to check at this level.
    virtual void audit() {}
    // A copy of the object; objects that cannot be copied answer null.
    virtual std::shared_ptr<FTBase> clone();
    // Copies this object's tag into the target; nothing else changes there.
    virtual void copy(FTBase& target) const;
    // Rebinds the object to a view and the document it holds now.
    virtual void setParent(FormattedText* control);

    // Writes the tag's text, as the view's XmlEncodeTag handler gives it, as
    // the Base64 attribute "tg"; writes nothing for an empty text.
    void getXMLTagData(pugi::xml_node element) const;

    // The document the object belongs to (a back reference: never owns),
    // null when it has gone or the object has none.
    std::shared_ptr<FTDocument> getDoc() const;
    // The reference as held, for binding another object to the same document.
    std::weak_ptr<FTDocument> docReference() const;
    // Binds to the document; the view stays.
    void setDoc(const std::weak_ptr<FTDocument>& document);
    // The text view that owns the document (a back reference): null once
    // the view is gone.
    FormattedText* getParentControl() const;
    // The text view; a nil-object failure when the object has none.
    FormattedText& requireParentControl() const;
    // Binds to the view; the document stays.
    void setParentControl(FormattedText* control);
    // Binds to the view and the document.
    void bind(FormattedText* control, const std::weak_ptr<FTDocument>& document);

    // A free value of the view's user; empty unless set.
    const std::any& tag() const;
    bool hasTag() const { return (bindingBits & HasTag) != 0; }
    // An empty value removes the tag.
    void setTag(std::any value);

    // A shared pointer to this object as the given engine class.
    template <class T> std::shared_ptr<T> sharedAs() { return std::dynamic_pointer_cast<T>(shared_from_this()); }
    template <class T> std::shared_ptr<const T> sharedAs() const
    {
        return std::dynamic_pointer_cast<const T>(shared_from_this());
    }

private:
    // The view and the document, which the many objects of one document
    // share: one record holds both, so an object carries one pointer.
    struct Binding;
    struct BindingCache;
    static Binding* bindingFor(FormattedText* control, const std::weak_ptr<FTDocument>& document);
    static void release(Binding* binding);

    Binding* binding() const { return reinterpret_cast<Binding*>(bindingBits & ~HasTag); }
    void setBinding(Binding* made) { bindingBits = reinterpret_cast<uintptr_t>(made) | (bindingBits & HasTag); }

    // The binding's address, and in its lowest bit (free, as a binding is
    // aligned) whether the object has a tag. The tags live apart, in a table
    // keyed by the object, as hardly any object has one: the object carries
    // no room for it. The engine's objects are made, changed and destroyed
    // on the GUI thread only, so the table takes no lock.
    static constexpr uintptr_t HasTag = 1;
    uintptr_t bindingBits = 0;
};
