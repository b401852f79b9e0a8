/*
 * Supplies the behaviour that paragraph items share. Measuring calls are forwarded to the Event_
 * methods, which a kind such as FTTab overrides, while the text getters answer one-character
 * placeholders. The owning paragraph sets the positions, and copy() carries them over with the
 * look, so a clone can stand in for its source.
 */
#include "textengine/FTObject.h"

#include "textengine/FTUtilities.h"

FTObject::FTObject(FormattedText* control, bool newId)
    : FTBase(control), id(newId ? FTUtilities::getNewID() : 0)
{
}

FTObject::~FTObject() = default;

// Hands back this very object, not a copy. A kind that needs a separate copy overrides this, as
// FTTab does; through cloneItem(), changing the result of this default changes the original.
std::shared_ptr<FTBase> FTObject::clone() { return shared_from_this(); }

std::shared_ptr<FTObject> FTObject::cloneItem() { return std::static_pointer_cast<FTObject>(clone()); }

void FTObject::setPosition(int32_t p)
{
    startPosition = p;
    // The end is inclusive: start 4 with length 3 ends at 6. An item of length 0 ends one before
    // its start, so the item after it gets the same start.
    endPosition = p + getLength() - 1;
}

int32_t FTObject::seekEndPosition(int32_t start, int32_t width) { return 0; }

double FTObject::getAscent(double scale) { return Event_Ascent(scale); }
double FTObject::getHeight(double scale) { return Event_Height(scale); }
// Derived from the other two, so that ascent and descent add up to the height whatever a kind
// returns for them.
double FTObject::getDescent(double scale) { return getHeight(scale) - getAscent(scale); }
double FTObject::getWidth(double scale, double x) { return Event_Width(scale, x); }
double FTObject::getWidth(int32_t start, int32_t end, double scale, double x)
{
    return Event_PartialWidth(start, end, scale, x);
}
void FTObject::callScaleChanged() { Event_ScaleChanged(); }

Text FTObject::getText(bool flag) const { return flag ? Text(1, U'\0') : Text(U" "); }
Text FTObject::getText(int32_t start, int32_t end) const { return U" "; }
Text FTObject::getCharacter(int32_t i) const { return U"@"; }

void FTObject::clearLines()
{
    underline = false;
    strikeThrough = false;
    marked = false;
}

void FTObject::setTrimSide(int32_t v)
{
    trimSide = v;
    reset();
}

bool FTObject::callConstructContextualMenu(QMenu* base, int x, int y)
{
    return Event_ConstructContextualMenu(base, x, y);
}

bool FTObject::callContextualMenuAction(QAction* hitItem) { return Event_ContextualMenuAction(hitItem); }

void FTObject::dump(std::vector<std::string>& lines) const
{
    lines.push_back("Start Position: " + std::to_string(startPosition));
    lines.push_back("End Position: " + std::to_string(endPosition));
}

void FTObject::copy(FTBase& base) const
{
    FTBase::copy(base);
    // The tag has been copied by now, so a target that is not an FTObject receives the tag alone.
    auto* target = dynamic_cast<FTObject*>(&base);
    if (!target)
        return;
    target->startPosition = startPosition;
    target->endPosition = endPosition;
    // The id is taken over too, replacing the one the target was made with. A clone can therefore
    // be constructed with newId false without spending a new id.
    target->id = id;
    target->trimSide = trimSide;
    target->backgroundColor = backgroundColor;
    target->useBackgroundColorFlag = useBackgroundColorFlag;
    target->textColor = textColor;
    target->underline = underline;
    target->strikeThrough = strikeThrough;
    target->marked = marked;
    target->markColor = markColor;
    target->selectX = selectX;
    target->selectY = selectY;
    target->selectWidth = selectWidth;
    target->selectHeight = selectHeight;
    target->HyperLink = HyperLink;
    target->inNewWindow = inNewWindow;
    target->hyperLinkColor = hyperLinkColor;
    target->hyperLinkColorRollover = hyperLinkColorRollover;
    target->hyperLinkColorVisited = hyperLinkColorVisited;
    target->hyperLinkColorDisabled = hyperLinkColorDisabled;
    target->useCustomHyperLinkColor = useCustomHyperLinkColor;
    target->noHyperlinkUlNormal = noHyperlinkUlNormal;
    target->noHyperlinkUlRollover = noHyperlinkUlRollover;
    target->noHyperlinkUlVisited = noHyperlinkUlVisited;
    target->noHyperlinkUlDisabled = noHyperlinkUlDisabled;
    target->colorOpacity = colorOpacity;
    target->hasShadow = hasShadow;
    target->shadowColor = shadowColor;
    target->shadowOffset = shadowOffset;
    target->shadowBlur = shadowBlur;
    target->shadowOpacity = shadowOpacity;
    target->shadowAngle = shadowAngle;
}
