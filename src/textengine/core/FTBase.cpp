#include "textengine/core/FTBase.h"

#include "platform/Base64.h"
#include "platform/Errors.h"
#include "textengine/view/FormattedText.h"

#include <stdexcept>

FTBase::FTBase(FormattedText* control)
{
    if (!control)
        throw std::invalid_argument("an engine object needs its text view");
    parentControl = control;
    doc = control->getDoc();
}

FTBase::FTBase(FormattedText* control, const std::shared_ptr<FTDocument>& document)
{
    if (!control)
        throw std::invalid_argument("an engine object needs its text view");
    parentControl = control;
    doc = document;
}

FTBase::~FTBase() = default;

std::shared_ptr<FTBase> FTBase::clone() { return nullptr; }

void FTBase::copy(FTBase& target) const { target.tag = tag; }

void FTBase::setParent(FormattedText* control)
{
    if (!control)
        throw std::invalid_argument("an engine object needs its text view");
    parentControl = control;
    doc = control->getDoc();
}

FormattedText* FTBase::getParentControl() const { return parentControl.data(); }

FormattedText& FTBase::requireParentControl() const
{
    FormattedText* view = parentControl.data();
    if (!view)
        throw NilObjectException("the object has no text view");
    return *view;
}

void FTBase::getXMLTagData(pugi::xml_node element) const
{
    FormattedText* view = parentControl.data();
    if (!view)
        throw std::logic_error("the object has no text view to encode its tag");
    const std::string text = view->callXmlEncodeTag(*this);
    if (text.empty())
        return;
    element.remove_attribute("tg");
    element.append_attribute("tg").set_value(Base64::encode(text).c_str());
}
