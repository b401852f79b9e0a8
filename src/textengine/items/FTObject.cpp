/*
 * Gives paragraph items their common state and default behaviour: position, character attributes,
 * measuring through the Event_ hooks, and exchange with RTF and named styles. Text and background
 * colour, underline, strike-through and the mark's switch are plain members. Links, shadow,
 * opacity and the mark's colour sit in a separate block, which an item can do without when its
 * values equal one of the shared default sets; the number of that set then stands for them.
 * Setters change them through editRareAttributes, and putRareAttributes decides which form is
 * kept.
 */
#include "textengine/items/FTObject.h"

#include "platform/draw/Color.h"
#include "rtf/RTFStyleAttributes.h"
#include "rtf/RTFWriter.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/view/FormattedText.h"

#include <array>
#include <bit>

FTObject::FTObject(FormattedText* control, bool newId)
    : FTBase(control), id(newId ? FTUtilities::getNewID() : 0)
{
}

FTObject::~FTObject() = default;

// Hands back the item itself, not a copy; a subclass whose clones must be separate items has to
// override this. The item must already be owned by a shared_ptr, or shared_from_this throws.
std::shared_ptr<FTBase> FTObject::clone() { return shared_from_this(); }

std::shared_ptr<FTObject> FTObject::cloneItem() { return std::static_pointer_cast<FTObject>(clone()); }

void FTObject::setPosition(int32_t p)
{
    startPosition = p;
    // The end is inclusive: start 5 and length 3 give 7, while a zero-length item at 5 ends at 4,
    // before its start. A change of length needs a new call.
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
    // The target takes over the id as well, so afterwards both items answer to the same one.
    target->id = id;
    target->trimSide = trimSide;
    target->backgroundColor = backgroundColor;
    target->useBackgroundColorFlag = useBackgroundColorFlag;
    target->textColor = textColor;
    target->underline = underline;
    target->strikeThrough = strikeThrough;
    target->marked = marked;
    // A place on either side is enough: if the target alone has one, its old selection rectangle
    // must still be overwritten. Nothing else of the drawn place is carried over.
    if (drawn || target->drawn) {
        const DrawnPlace& from = drawnPlace();
        DrawnPlace& to = target->drawnPlaceToWrite();
        to.selectX = from.selectX;
        to.selectY = from.selectY;
        to.selectWidth = from.selectWidth;
        to.selectHeight = from.selectHeight;
    }
    target->copyRareAttributesFrom(*this);
}

// --- the attributes few items use ---------------------------------------------

bool FTObject::RareAttributes::sameAs(const RareAttributes& o) const
{
    // Doubles are compared by their bits, so a NaN equals the same NaN and 0.0 differs from -0.0.
    // Equality lets putRareAttributes throw a block away, so a field added to the struct must be
    // compared here too, or its value could be lost.
    const auto same = [](double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); };
    return hyperLink == o.hyperLink && same(colorOpacity, o.colorOpacity) && same(shadowAngle, o.shadowAngle)
           && same(shadowBlur, o.shadowBlur) && same(shadowOffset, o.shadowOffset)
           && same(shadowOpacity, o.shadowOpacity) && hyperLinkColor == o.hyperLinkColor
           && hyperLinkColorDisabled == o.hyperLinkColorDisabled
           && hyperLinkColorRollover == o.hyperLinkColorRollover
           && hyperLinkColorVisited == o.hyperLinkColorVisited && markColor == o.markColor
           && shadowColor == o.shadowColor && hasShadow == o.hasShadow && inNewWindow == o.inNewWindow
           && useCustomHyperLinkColor == o.useCustomHyperLinkColor && noHyperlinkUlNormal == o.noHyperlinkUlNormal
           && noHyperlinkUlRollover == o.noHyperlinkUlRollover && noHyperlinkUlVisited == o.noHyperlinkUlVisited
           && noHyperlinkUlDisabled == o.noHyperlinkUlDisabled;
}

const FTObject::RareAttributes& FTObject::defaultRareAttributes(uint8_t set)
{
    // Built once, on the first call. The remainder by 3 picks the link colours, and numbers from 3
    // up add a white mark colour: number 4 would leave remainder 1 and have white link colours and
    // a white mark. Items store these numbers in rareDefaults, so the order of the sets matters.
    static const std::array<RareAttributes, DefaultSets> sets = [] {
        std::array<RareAttributes, DefaultSets> made{};
        for (size_t i = 0; i < made.size(); ++i) {
            switch (i % 3) {
            case 1:
                made[i].hyperLinkColor = Color(0xFFFFFF);
                made[i].hyperLinkColorRollover = Color(0xFFFFFF);
                made[i].hyperLinkColorVisited = Color(0xFFFFFF);
                made[i].hyperLinkColorDisabled = Color(0xFFFFFF);
                break;
            case 2:
                made[i].hyperLinkColorDisabled = Color(0xCCCCCC);
                break;
            default:
                break;
            }
            if (i >= 3)
                made[i].markColor = Color(0xFFFFFF);
        }
        return made;
    }();
    return sets[set < DefaultSets ? set : 0];
}

// Keeps the values in the smallest form: a matching default set is noted by number and the item's
// own block is freed; without a match the block is filled, reusing one that exists, and
// rareDefaults keeps its former number.
void FTObject::putRareAttributes(RareAttributes&& value)
{
    // The item's present set first: it is the likeliest.
    if (value.sameAs(defaultRareAttributes(rareDefaults))) {
        rare.reset();
        return;
    }
    for (uint8_t set = 0; set < DefaultSets; ++set) {
        if (value.sameAs(defaultRareAttributes(set))) {
            rare.reset();
            rareDefaults = set;
            return;
        }
    }
    if (rare)
        *rare = std::move(value);
    else
        rare = std::make_unique<RareAttributes>(std::move(value));
}

void FTObject::copyRareAttributesFrom(const FTObject& source)
{
    if (&source == this)
        return;
    // The number is copied even when a block follows, so the target tries the same set first in
    // putRareAttributes. The block is copied by value: later edits of one item do not reach the
    // other.
    rareDefaults = source.rareDefaults;
    if (!source.rare)
        rare.reset();
    else if (rare)
        *rare = *source.rare;
    else
        rare = std::make_unique<RareAttributes>(*source.rare);
}

void FTObject::setHyperLink(const Text& target)
{
    // Like the setters below, this passes the change as a function instead of writing through
    // rare, which is null while a default set stands for the values.
    editRareAttributes([&](RareAttributes& a) { a.hyperLink = target; });
}
void FTObject::setInNewWindow(bool on)
{
    editRareAttributes([&](RareAttributes& a) { a.inNewWindow = on; });
}
void FTObject::setHyperLinkColor(Color c)
{
    editRareAttributes([&](RareAttributes& a) { a.hyperLinkColor = c; });
}
void FTObject::setHyperLinkColorRollover(Color c)
{
    editRareAttributes([&](RareAttributes& a) { a.hyperLinkColorRollover = c; });
}
void FTObject::setHyperLinkColorVisited(Color c)
{
    editRareAttributes([&](RareAttributes& a) { a.hyperLinkColorVisited = c; });
}
void FTObject::setHyperLinkColorDisabled(Color c)
{
    editRareAttributes([&](RareAttributes& a) { a.hyperLinkColorDisabled = c; });
}
void FTObject::setUseCustomHyperLinkColor(bool on)
{
    editRareAttributes([&](RareAttributes& a) { a.useCustomHyperLinkColor = on; });
}
void FTObject::setNoHyperlinkUlNormal(bool on)
{
    editRareAttributes([&](RareAttributes& a) { a.noHyperlinkUlNormal = on; });
}
void FTObject::setNoHyperlinkUlRollover(bool on)
{
    editRareAttributes([&](RareAttributes& a) { a.noHyperlinkUlRollover = on; });
}
void FTObject::setNoHyperlinkUlVisited(bool on)
{
    editRareAttributes([&](RareAttributes& a) { a.noHyperlinkUlVisited = on; });
}
void FTObject::setNoHyperlinkUlDisabled(bool on)
{
    editRareAttributes([&](RareAttributes& a) { a.noHyperlinkUlDisabled = on; });
}
void FTObject::setHasShadow(bool on)
{
    editRareAttributes([&](RareAttributes& a) { a.hasShadow = on; });
}
void FTObject::setShadowColor(Color c)
{
    editRareAttributes([&](RareAttributes& a) { a.shadowColor = c; });
}
void FTObject::setShadowAngle(double v)
{
    editRareAttributes([&](RareAttributes& a) { a.shadowAngle = v; });
}
void FTObject::setShadowBlur(double v)
{
    editRareAttributes([&](RareAttributes& a) { a.shadowBlur = v; });
}
void FTObject::setShadowOffset(double v)
{
    editRareAttributes([&](RareAttributes& a) { a.shadowOffset = v; });
}
void FTObject::setShadowOpacity(double v)
{
    editRareAttributes([&](RareAttributes& a) { a.shadowOpacity = v; });
}
void FTObject::setColorOpacity(double percent)
{
    editRareAttributes([&](RareAttributes& a) { a.colorOpacity = percent; });
}
void FTObject::setMarkColor(Color c)
{
    editRareAttributes([&](RareAttributes& a) { a.markColor = c; });
}

// --- character attributes ---------------------------------------------------

void FTObject::changeColor(Color c) { textColor = c; }

void FTObject::changeBackgroundColor(Color c)
{
    backgroundColor = c;
    // The flag, not a special colour, tells a background from none, so white is a real background.
    // Taking the background away leaves the stored colour as it was.
    useBackgroundColorFlag = true;
}

void FTObject::changeBackgroundColor() { useBackgroundColorFlag = false; }

void FTObject::changeMark(Color c)
{
    // The switch is a plain member, the colour a rare attribute; changeMark without a colour
    // clears the switch alone.
    marked = true;
    setMarkColor(c);
}

void FTObject::changeMark() { marked = false; }

void FTObject::ChangeOpacity(double percent) { setColorOpacity(percent); }

void FTObject::ChangeShadow(bool on, Color colour, double offset, double blur, double opacity, double angle)
{
    editRareAttributes([&](RareAttributes& a) {
        a.hasShadow = on;
        a.shadowColor = colour;
        a.shadowOffset = offset;
        a.shadowBlur = blur;
        a.shadowOpacity = opacity;
        a.shadowAngle = angle;
    });
}

void FTObject::ChangeHyperLink(const Text& target, bool newWindow)
{
    editRareAttributes([&](RareAttributes& a) {
        a.hyperLink = target;
        a.inNewWindow = newWindow;
    });
}

void FTObject::ChangeHyperLinkColor(Color normal, Color rollover, Color visited, Color disabled,
                                    bool underlineNormal, bool underlineRollover, bool underlineVisited,
                                    bool underlineDisabled)
{
    editRareAttributes([&](RareAttributes& a) {
        // One differing colour is enough to store all four and switch to custom ones. The
        // comparison is with the stored colours, whether or not they are in use, so giving the
        // same new set twice turns custom colours on and then off.
        if (normal != a.hyperLinkColor || visited != a.hyperLinkColorVisited || rollover != a.hyperLinkColorRollover
            || disabled != a.hyperLinkColorDisabled) {
            a.useCustomHyperLinkColor = true;
            a.hyperLinkColor = normal;
            a.hyperLinkColorRollover = rollover;
            a.hyperLinkColorVisited = visited;
            a.hyperLinkColorDisabled = disabled;
        } else {
            // Giving the colours the item already has hands it back to the view's.
            a.useCustomHyperLinkColor = false;
        }
        // Stored inverted, so that false, the value after removeHyperlinks, means underlined.
        // These are set whichever branch ran.
        a.noHyperlinkUlNormal = !underlineNormal;
        a.noHyperlinkUlRollover = !underlineRollover;
        a.noHyperlinkUlVisited = !underlineVisited;
        a.noHyperlinkUlDisabled = !underlineDisabled;
    });
}

void FTObject::changeStyle(int32_t code, bool on)
{
    // Code 0 ignores the switch, clears what codes 3 and 4 set and makes the text black;
    // background and mark stay. Other codes change nothing here.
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
    const FormattedText* view = getParentControl();
    editRareAttributes([&](RareAttributes& a) {
        a.hyperLink.clear();
        // Although custom colours are switched off below, the stored ones are set to the view's:
        // ChangeHyperLinkColor compares with them, so a later call with the view's own colours
        // leaves the item on those. Without a view the stored colours stay.
        if (view) {
            a.hyperLinkColor = view->defaultHyperLinkColor;
            a.hyperLinkColorRollover = view->defaultHyperLinkColorRollover;
            a.hyperLinkColorVisited = view->defaultHyperLinkColorVisited;
            a.hyperLinkColorDisabled = view->defaultHyperLinkColorDisabled;
        }
        a.useCustomHyperLinkColor = false;
        a.noHyperlinkUlNormal = false;
        a.noHyperlinkUlRollover = false;
        a.noHyperlinkUlVisited = false;
        a.noHyperlinkUlDisabled = false;
    });
}

Color FTObject::getHyperLinkColor(int32_t state) const
{
    // States run from 0 to 3: normal, rollover, visited, disabled. Others get black.
    if (state < 0 || state > 3)
        return Color(0x000000);
    const RareAttributes& a = rareAttributes();
    if (a.useCustomHyperLinkColor) {
        switch (state) {
        case 0:
            return a.hyperLinkColor;
        case 1:
            return a.hyperLinkColorRollover;
        case 2:
            return a.hyperLinkColorVisited;
        default:
            return a.hyperLinkColorDisabled;
        }
    }
    // The view's defaults are read at each call, so a change there shows in items without custom
    // colours.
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
    const RareAttributes& a = rareAttributes();
    // These are the stored colours even when custom ones are off, unlike getHyperLinkColor, which
    // would then answer with the view's.
    normal = a.hyperLinkColor;
    rollover = a.hyperLinkColorRollover;
    visited = a.hyperLinkColorVisited;
    disabled = a.hyperLinkColorDisabled;
    underlineNormal = !a.noHyperlinkUlNormal;
    underlineRollover = !a.noHyperlinkUlRollover;
    underlineVisited = !a.noHyperlinkUlVisited;
    underlineDisabled = !a.noHyperlinkUlDisabled;
}

Color FTObject::getObjectColor() const
{
    const FormattedText* view = getParentControl();
    // The grey serves a view without the focus, or no view. Over a coloured background 50 comes
    // off each component: the grey's 218 becomes 168, giving 0xA8A8A8.
    const Color base = (view && view->getFocusState()) ? Color::systemHighlight() : Color(0xDADADA);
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
    // These two are taken over even when off, so RTF can remove them; a colour is taken when the
    // attributes say it is in use, and otherwise the item keeps its own.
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
    // The background is the one attribute taken from the style here; an undefined one, or no
    // style, leaves the item as it is.
    if (style && style->isBackgroundColorDefined())
        changeBackgroundColor(style->getBackgroundColor());
}

void FTObject::getRTF(RTFWriter& writer)
{
    // Attributes that are off are not written. The background goes by its flag, so a black one is
    // written, whereas a text colour of 0, black, sets nothing.
    if (useBackgroundColor())
        writer.setBackgroundColor(backgroundColor);
    if (strikeThrough)
        writer.setStrikeThrough();
    if (underline)
        writer.setUnderline();
    if (textColor.rgb != 0)
        writer.setForegroundColor(textColor);
}
