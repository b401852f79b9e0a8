#include "textengine/items/FTObject.h"

#include "platform/SystemInfo.h"
#include "rtf/RTFStyleAttributes.h"
#include "rtf/RTFWriter.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/view/FormattedText.h"

FTObject::FTObject(FormattedText* control, bool newId)
    : FTBase(control), id(newId ? FTUtilities::getNewID() : 0)
{
}

FTObject::~FTObject() = default;

std::shared_ptr<FTBase> FTObject::clone() { return shared_from_this(); }

std::shared_ptr<FTObject> FTObject::cloneItem() { return std::static_pointer_cast<FTObject>(clone()); }

void FTObject::setPosition(int32_t p)
{
    startPosition = p;
    endPosition = p + getLength() - 1;
}

int32_t FTObject::seekEndPosition(int32_t start, int32_t width) { return 0; }

double FTObject::getAscent(double scale) { return Event_Ascent(scale); }
double FTObject::getHeight(double scale) { return Event_Height(scale); }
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

bool FTObject::callConstructContextualMenu(MenuItem* base, int x, int y)
{
    return Event_ConstructContextualMenu(base, x, y);
}

bool FTObject::callContextualMenuAction(const MenuItem* hitItem) { return Event_ContextualMenuAction(hitItem); }

void FTObject::dump(std::vector<std::string>& lines) const
{
    lines.push_back("Start Position: " + std::to_string(startPosition));
    lines.push_back("End Position: " + std::to_string(endPosition));
}

void FTObject::copy(FTBase& base) const
{
    FTBase::copy(base);
    auto* target = dynamic_cast<FTObject*>(&base);
    if (!target)
        return;
    target->startPosition = startPosition;
    target->endPosition = endPosition;
    target->id = id;
    target->trimSide = trimSide;
    target->backgroundColor = backgroundColor;
    target->useBackgroundColorFlag = useBackgroundColorFlag;
    target->textColor = textColor;
    target->underline = underline;
    target->strikeThrough = strikeThrough;
    target->marked = marked;
    target->markColor = markColor;
    if (drawn || target->drawn) {
        const DrawnPlace& from = drawnPlace();
        DrawnPlace& to = target->drawnPlaceToWrite();
        to.selectX = from.selectX;
        to.selectY = from.selectY;
        to.selectWidth = from.selectWidth;
        to.selectHeight = from.selectHeight;
    }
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

// --- character attributes ---------------------------------------------------

void FTObject::changeColor(Color c) { textColor = c; }

void FTObject::changeBackgroundColor(Color c)
{
    backgroundColor = c;
    useBackgroundColorFlag = true;
}

void FTObject::changeBackgroundColor() { useBackgroundColorFlag = false; }

void FTObject::changeMark(Color c)
{
    marked = true;
    markColor = c;
}

void FTObject::changeMark() { marked = false; }

void FTObject::ChangeOpacity(double percent) { colorOpacity = percent; }

void FTObject::ChangeShadow(bool on, Color colour, double offset, double blur, double opacity, double angle)
{
    hasShadow = on;
    shadowColor = colour;
    shadowOffset = offset;
    shadowBlur = blur;
    shadowOpacity = opacity;
    shadowAngle = angle;
}

void FTObject::ChangeHyperLink(const Text& target, bool newWindow)
{
    HyperLink = target;
    inNewWindow = newWindow;
}

void FTObject::ChangeHyperLinkColor(Color normal, Color rollover, Color visited, Color disabled,
                                    bool underlineNormal, bool underlineRollover, bool underlineVisited,
                                    bool underlineDisabled)
{
    if (normal != hyperLinkColor || visited != hyperLinkColorVisited || rollover != hyperLinkColorRollover
        || disabled != hyperLinkColorDisabled) {
        useCustomHyperLinkColor = true;
        hyperLinkColor = normal;
        hyperLinkColorRollover = rollover;
        hyperLinkColorVisited = visited;
        hyperLinkColorDisabled = disabled;
    } else {
        // Giving the colours the item already has hands it back to the view's.
        useCustomHyperLinkColor = false;
    }
    noHyperlinkUlNormal = !underlineNormal;
    noHyperlinkUlRollover = !underlineRollover;
    noHyperlinkUlVisited = !underlineVisited;
    noHyperlinkUlDisabled = !underlineDisabled;
}

void FTObject::changeStyle(int32_t code, bool on)
{
    switch (code) {
    case 0:
        underline = false;
        strikeThrough = false;
        textColor = Color(0x000000);
        break;
    case 3:
        underline = on;
        break;
    case 4:
        strikeThrough = on;
        break;
    default:
        break;
    }
}

void FTObject::removeHyperlinks()
{
    HyperLink.clear();
    const FormattedText* view = getParentControl();
    if (view) {
        hyperLinkColor = view->defaultHyperLinkColor;
        hyperLinkColorRollover = view->defaultHyperLinkColorRollover;
        hyperLinkColorVisited = view->defaultHyperLinkColorVisited;
        hyperLinkColorDisabled = view->defaultHyperLinkColorDisabled;
    }
    useCustomHyperLinkColor = false;
    noHyperlinkUlNormal = false;
    noHyperlinkUlRollover = false;
    noHyperlinkUlVisited = false;
    noHyperlinkUlDisabled = false;
}

Color FTObject::getHyperLinkColor(int32_t state) const
{
    if (state < 0 || state > 3)
        return Color(0x000000);
    if (useCustomHyperLinkColor) {
        switch (state) {
        case 0:
            return hyperLinkColor;
        case 1:
            return hyperLinkColorRollover;
        case 2:
            return hyperLinkColorVisited;
        default:
            return hyperLinkColorDisabled;
        }
    }
    const FormattedText* view = getParentControl();
    if (!view)
        return Color(0x000000);
    switch (state) {
    case 0:
        return view->defaultHyperLinkColor;
    case 1:
        return view->defaultHyperLinkColorRollover;
    case 2:
        return view->defaultHyperLinkColorVisited;
    default:
        return view->defaultHyperLinkColorDisabled;
    }
}

void FTObject::getHyperLinkColorAndUnderline(Color& normal, Color& rollover, Color& visited, Color& disabled,
                                             bool& underlineNormal, bool& underlineRollover, bool& underlineVisited,
                                             bool& underlineDisabled) const
{
    normal = hyperLinkColor;
    rollover = hyperLinkColorRollover;
    visited = hyperLinkColorVisited;
    disabled = hyperLinkColorDisabled;
    underlineNormal = !noHyperlinkUlNormal;
    underlineRollover = !noHyperlinkUlRollover;
    underlineVisited = !noHyperlinkUlVisited;
    underlineDisabled = !noHyperlinkUlDisabled;
}

Color FTObject::getObjectColor() const
{
    const FormattedText* view = getParentControl();
    const Color base = (view && view->getFocusState()) ? SystemInfo::highlightColor() : Color(0xDADADA);
    if (!useBackgroundColor())
        return Color(base.rgb);
    // A darker shade over a coloured background; no component goes below 0.
    return Color::fromRGB(base.red() - 50, base.green() - 50, base.blue() - 50);
}

double FTObject::getObjectScale(bool printing, double printScale) const
{
    if (printing)
        return printScale;
    const FormattedText* view = getParentControl();
    return view ? view->getDisplayScale() : 1.0;
}

// --- exchange with RTF and named styles -----------------------------------------

void FTObject::copyStyleData(const RTFStyleAttributes& attributes)
{
    strikeThrough = attributes.strikeThrough;
    underline = attributes.underline;
    if (attributes.useForegroundColor)
        changeColor(attributes.textColor);
    if (attributes.useBackgroundColor)
        changeBackgroundColor(attributes.backgroundColor);
    reset();
}

void FTObject::updateWithStyle(const FTCharacterStyle* style)
{
    if (style && style->isBackgroundColorDefined())
        changeBackgroundColor(style->getBackgroundColor());
}

void FTObject::getRTF(RTFWriter& writer)
{
    if (useBackgroundColor())
        writer.setBackgroundColor(backgroundColor);
    if (strikeThrough)
        writer.setStrikeThrough();
    if (underline)
        writer.setUnderline();
    if (textColor.rgb != 0)
        writer.setForegroundColor(textColor);
}
