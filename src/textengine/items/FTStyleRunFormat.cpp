// Style run: formatting (style codes, font and size, copies of the format)
// and the comparisons that decide whether two runs carry the same format.

#include "textengine/items/FTStyleRun.h"

#include "rtf/RTFStyleAttributes.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>

namespace {

// A raised or lowered run is drawn at the integer part of 0.66 x its size,
// and never at less than 1 (a size of 0 would read as the view's default).
int32_t reducedSize(double size) { return std::max(1, static_cast<int32_t>(size * 0.66)); }

std::string flagText(bool b) { return b ? "true" : "false"; }

} // namespace

// Codes without a case of their own get only what the base call does with them, but they still
// reach the reset at the end.
void FTStyleRun::changeStyle(int32_t code, bool on)
{
    FTObject::changeStyle(code, on);
    switch (code) {
    // Code 0 clears bold, italic and the script level whatever value on has.
    case 0:
        bold = false;
        italic = false;
        scriptLevel = 0;
        break;
    case 1:
        bold = on;
        break;
    case 2:
        italic = on;
        break;
    case 5:
    case 6:
        // The full size is noted only while the run is at level 0, so going straight from raised
        // to lowered doesn't reduce twice. A run of 20 is raised to 13 (13.2 cut), and lowering it
        // then gives 13 again, not 8. Turning a script off at level 0 also notes the current size
        // first, so the run keeps its size instead of taking an older one.
        if (scriptLevel == 0)
            originalFontSize = fontSize();
        if (on) {
            scriptLevel = code == 5 ? 1 : -1;
            mfontSize = reducedSize(originalFontSize);
        } else {
            scriptLevel = 0;
            mfontSize = static_cast<int32_t>(originalFontSize);
        }
        break;
    default:
        break;
    }
    reset();
}

void FTStyleRun::changeFont(const Text& name)
{
    setFont(name);
    reset();
}

void FTStyleRun::changeSize(int32_t size) { setFontSize(size); }

// The step starts from the size the run shows and stops at 1000; a run already above that comes
// down to 1000.
void FTStyleRun::makeFontBigger() { setFontSize(std::min(fontSize() + 1, 1000)); }

// The floor of 1 keeps the size from reaching 0, which would read as the view's default.
void FTStyleRun::makeFontSmaller() { setFontSize(std::max(fontSize() - 1, 1)); }

// Copies the shown size and the noted full size side by side. A raised run of 20 hands over 13, 20
// and level 1, so turning the script off on the target brings back 20. The marked flag and the
// background fields are not assigned here.
void FTStyleRun::copyStyleData(FTStyleRun& target) const
{
    target.bold = bold;
    target.setFont(font());
    target.setFontSize(fontSize());
    target.originalFontSize = originalFontSize;
    target.italic = italic;
    target.textColor = textColor;
    target.underline = underline;
    target.strikeThrough = strikeThrough;
    target.scriptLevel = scriptLevel;
    target.misspelled = misspelled;
    // The link and its look, the shadow and the opacity; the target keeps
    // its own new-window choice and mark colour.
    RareAttributes taken = rareAttributes();
    // Both values must be read before the target's set is replaced below, since the replacement
    // carries the source's values for them.
    taken.inNewWindow = target.inNewWindow();
    taken.markColor = target.markColor();
    target.putRareAttributes(std::move(taken));
    target.reset();
}

// Stores the size as shown, not the full size behind a script: a raised run of 20 is stored as 13
// with level 1. updateWithStyle takes size and level as the style gives them, so such a snapshot
// is not reduced a second time.
void FTStyleRun::copyStyleData(FTCharacterStyle& style) const
{
    style.setBold(bold);
    style.setFontName(font());
    style.setFontSize(fontSize());
    style.setItalic(italic);
    style.setTextColor(textColor);
    style.setUnderline(underline);
    style.setStrikeThrough(strikeThrough);
    style.setScriptLevel(scriptLevel);
}

void FTStyleRun::copyStyleData(const RTFStyleAttributes& attributes)
{
    bold = attributes.bold;
    // Only the id is set; the look comes from the attributes themselves, not from the style behind
    // that id.
    setCharacterStyleId(attributes.characterStyle);
    setFont(attributes.font.font);
    italic = attributes.italic;
    setFontSize(attributes.fontSize);
    originalFontSize = attributes.fontSize;
    scriptLevel = attributes.scriptLevel;
    setHyperLink(attributes.hyperlink);
    // The attributes carry the unreduced size, so the reduction happens here: 20 with a level of 1
    // keeps 20 as the full size and shows 13. With a size of 0, fontSize() gives the view's
    // default; if that is 12, the full size becomes 12 and the run shows 7. This relies on
    // setFontSize having run above.
    if (scriptLevel != 0) {
        // Without a size of its own the run is reduced from the size it shows.
        if (originalFontSize <= 0)
            originalFontSize = fontSize();
        setFontSize(reducedSize(originalFontSize));
    }
    FTObject::copyStyleData(attributes);
}

// Takes a snapshot of the run's present look into a new style object, replacing the snapshot held
// before.
void FTStyleRun::saveDefaultCharacterStyle()
{
    auto saved = std::make_shared<FTCharacterStyle>(getParentControl(), Text());
    copyStyleData(*saved);
    extrasToWrite().defaultCharacterStyle = std::move(saved);
}

// A nonzero id saves the present look and applies the document's style; 0 puts the saved look
// back. The id is set even when no style is found, and the look then stays as it is.
void FTStyleRun::changeCharacterStyle(int32_t id)
{
    std::shared_ptr<FTCharacterStyle> style;
    if (id != 0) {
        // The snapshot has to come before updateWithStyle, which overwrites the fields it reads.
        saveDefaultCharacterStyle();
        const FormattedText* view = getParentControl();
        const std::shared_ptr<FTDocument> document = view ? view->getDoc() : nullptr;
        if (document)
            style = document->getCharacterStyle(id);
    } else {
        // Moving the pointer out uses the snapshot up: a second change to 0 finds none and leaves
        // the look alone.
        if (extras)
            style = std::move(extras->defaultCharacterStyle);
    }
    setCharacterStyleId(id);
    // The local shared pointer keeps the style alive during this call, even after the extras have
    // given it up.
    updateWithStyle(style.get());
}

// Overwrites just the attributes the style defines, apart from the text colour. A null style
// returns before the base call and the reset, so nothing changes.
void FTStyleRun::updateWithStyle(const FTCharacterStyle* style)
{
    if (!style)
        return;
    FTObject::updateWithStyle(style);
    if (style->isBoldDefined())
        bold = style->getBold();
    if (style->isItalicDefined())
        italic = style->getItalic();
    if (style->isUnderlineDefined())
        underline = style->getUnderline();
    if (style->isStrikeThroughDefined())
        strikeThrough = style->getStrikeThrough();
    if (style->isScriptLevelDefined())
        scriptLevel = style->getScriptLevel();
    if (style->isFontNameDefined())
        setFont(style->getFontName());
    if (style->isFontSizeDefined())
        setFontSize(style->getFontSize());
    // An undefined text colour does not keep the run's own colour but sets black.
    textColor = style->isTextColorDefined() ? style->getTextColor() : Color(0x000000);
    bool markOn = false;
    // The call reports whether the style speaks of a mark at all and fills markOn with its value,
    // so a style can also switch a mark off.
    if (style->isMarkDefined(markOn)) {
        marked = markOn;
        setMarkColor(style->getMarkColor());
    }
    reset();
}

// The cast selects the overload above; without it the call would resolve to this same function and
// never end. A null pointer stays null and is handled there.
void FTStyleRun::updateWithStyle(const FTParagraphStyle* style) { updateWithStyle(static_cast<const FTCharacterStyle*>(style)); }

// Attributes the style leaves undefined are not compared, so a style that defines none of them
// matches whatever the run looks like.
bool FTStyleRun::isSameCharacterStyle(const FTCharacterStyle& style) const
{
    if (style.isBackgroundColorDefined() && getBackgroundColor() != style.getBackgroundColor())
        return false;
    if (style.isBoldDefined() && bold != style.getBold())
        return false;
    if (style.isFontNameDefined() && !TextUtil::equalsIgnoreCase(font(), style.getFontName()))
        return false;
    if (style.isFontSizeDefined() && fontSize() != style.getFontSize())
        return false;
    if (style.isItalicDefined() && italic != style.getItalic())
        return false;
    bool markOn = false;
    if (style.isMarkDefined(markOn) && markColor() != style.getMarkColor())
        return false;
    if (style.isScriptLevelDefined() && scriptLevel != style.getScriptLevel())
        return false;
    if (style.isStrikeThroughDefined() && strikeThrough != style.getStrikeThrough())
        return false;
    if (style.isTextColorDefined() && textColor != style.getTextColor())
        return false;
    if (style.isUnderlineDefined() && underline != style.getUnderline())
        return false;
    return true;
}

bool FTStyleRun::sameFontName(const FTStyleRun& other, bool ignoringCase) const
{
    // Each name is stored once: the same name is the same stored name.
    fontFamily();
    // The results are dropped: both calls come first so that mfont is settled on each run before
    // the pointers are compared and followed.
    other.fontFamily();
    if (mfont == other.mfont)
        return true;
    return ignoringCase && TextUtil::equalsIgnoreCase(mfont->name, other.mfont->name);
}

bool FTStyleRun::sameFormatAs(const FTStyleRun& other) const
{
    // The plain fields first: most runs asked about differ in one of them.
    if (bold != other.bold || italic != other.italic || scriptLevel != other.scriptLevel
        || textColor != other.textColor || misspelled != other.misspelled)
        return false;
    // A free value cannot be compared: a run that has one shares with none.
    if (hasTag() || other.hasTag())
        return false;
    if (getParentControl() != other.getParentControl())
        return false;
    // isSameStyle accepts font names that differ only in case, so the second test is needed to
    // tell "Arial" from "arial".
    if (!isSameStyle(other) || !sameFontName(other, false))
        return false;
    if (backgroundColor != other.backgroundColor)
        return false;
    // Stricter than isSameFormat: link addresses must match in case too, and the mark and link
    // colours count even while the run doesn't use them.
    if (!sharesDefaultRareAttributes(other)) {
        const RareAttributes& a = rareAttributes();
        const RareAttributes& b = other.rareAttributes();
        if (a.hyperLink != b.hyperLink)
            return false;
        if (a.markColor != b.markColor || a.hyperLinkColor != b.hyperLinkColor
            || a.hyperLinkColorRollover != b.hyperLinkColorRollover
            || a.hyperLinkColorVisited != b.hyperLinkColorVisited
            || a.hyperLinkColorDisabled != b.hyperLinkColorDisabled)
            return false;
    }
    // Runs that look alike can still differ here: full sizes of 20 and 21 both show 13 when
    // raised, but would return to different sizes.
    return originalFontSize == other.originalFontSize && getCharacterStyle() == other.getCharacterStyle()
           && getTrimSide() == other.getTrimSide() && measuredScale() == other.measuredScale()
           && measuredAscent() == other.measuredAscent() && measuredHeight() == other.measuredHeight()
           && saveRun == other.saveRun;
}

// Goes with sameFormatAs: whatever is mixed in must also be compared there, or runs of equal
// format could hash apart. Equal hashes prove nothing by themselves.
uint64_t FTStyleRun::formatHash() const
{
    uint64_t h = 1469598103934665603ULL;
    const auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ULL;
    };
    // Runs of one font name share its stored name.
    fontFamily();
    // The stored name's address is hashed, not its letters, so the hash has no meaning outside the
    // running process.
    mix(reinterpret_cast<uintptr_t>(mfont));
    mix(static_cast<uint64_t>(static_cast<uint32_t>(fontSize())));
    // Each flag has its own bit, with the script level above them. Adding 1 turns -1, 0 and 1 into
    // 0, 1 and 2, so a negative level cannot flood the flag bits; a raised run with only bold set
    // gives 1 + 128 = 129.
    mix(static_cast<uint64_t>(bold) | static_cast<uint64_t>(italic) << 1 | static_cast<uint64_t>(underline) << 2
        | static_cast<uint64_t>(strikeThrough) << 3 | static_cast<uint64_t>(marked) << 4
        | static_cast<uint64_t>(misspelled) << 5 | static_cast<uint64_t>(scriptLevel + 1) << 6);
    mix(textColor.rgb | static_cast<uint64_t>(textColor.alpha) << 24);
    mix(backgroundColor.rgb | static_cast<uint64_t>(useBackgroundColorFlag) << 24);
    // Only the link's length goes in, so different links of equal length are left for sameFormatAs
    // to tell apart.
    mix(hyperLink().size());
    return h;
}

bool FTStyleRun::isSameStyle(const FTStyleRun& other) const
{
    return misspelled == other.misspelled && isSameFormat(other);
}

bool FTStyleRun::isSameFormat(const FTStyleRun& other) const
{
    // Items reading one default set have the same rare attributes.
    const bool sameRare = sharesDefaultRareAttributes(other);
    if (marked != other.marked)
        return false;
    // The mark colour counts only when the runs are marked; unmarked runs may differ in it.
    if (marked && !sameRare && rareAttributes().markColor != other.rareAttributes().markColor)
        return false;
    if (bold != other.bold || !sameFontName(other, true) || italic != other.italic
        || fontSize() != other.fontSize() || textColor != other.textColor || underline != other.underline
        || scriptLevel != other.scriptLevel || strikeThrough != other.strikeThrough)
        return false;
    // A highlight must neither spread to nor vanish from a neighbour.
    if (getBackgroundColor() != other.getBackgroundColor() || useBackgroundColor() != other.useBackgroundColor())
        return false;
    if (sameRare)
        return true;
    const RareAttributes& a = rareAttributes();
    const RareAttributes& b = other.rareAttributes();
    if (!TextUtil::equalsIgnoreCase(a.hyperLink, b.hyperLink) || a.inNewWindow != b.inNewWindow)
        return false;
    // The look of a link: its own colours while it has them, and its underlines.
    if (a.useCustomHyperLinkColor != b.useCustomHyperLinkColor)
        return false;
    // Testing one side is enough, because the check above has already made the two flags equal.
    if (a.useCustomHyperLinkColor
        && (a.hyperLinkColor != b.hyperLinkColor || a.hyperLinkColorRollover != b.hyperLinkColorRollover
            || a.hyperLinkColorVisited != b.hyperLinkColorVisited
            || a.hyperLinkColorDisabled != b.hyperLinkColorDisabled))
        return false;
    if (a.noHyperlinkUlNormal != b.noHyperlinkUlNormal || a.noHyperlinkUlRollover != b.noHyperlinkUlRollover
        || a.noHyperlinkUlVisited != b.noHyperlinkUlVisited || a.noHyperlinkUlDisabled != b.noHyperlinkUlDisabled)
        return false;
    // The shadow values count even when neither run has a shadow.
    return a.hasShadow == b.hasShadow && a.shadowBlur == b.shadowBlur && a.shadowColor == b.shadowColor
           && a.shadowOffset == b.shadowOffset && a.shadowOpacity == b.shadowOpacity
           && a.shadowAngle == b.shadowAngle && a.colorOpacity == b.colorOpacity;
}

// An object that is not a style run gives a null cast and so false. The texts are compared without
// regard to case.
bool FTStyleRun::isSame(const FTObject& other) const
{
    const auto* run = dynamic_cast<const FTStyleRun*>(&other);
    return run && isSameStyle(*run) && TextUtil::equalsIgnoreCase(text.str(), run->text.str());
}

// Lists both values of each attribute whether or not they differ, as in "bold: true false". Shadow
// and mark are not listed, so runs that isSameFormat tells apart can show equal pairs throughout.
std::string FTStyleRun::findDifference(const FTStyleRun& other) const
{
    auto line = [](const std::string& label, const std::string& a, const std::string& b) {
        return label + a + " " + b;
    };
    const std::vector<std::string> lines = {
        line("bold: ", flagText(bold), flagText(other.bold)),
        line("font: ", TextUtil::toUtf8(font()), TextUtil::toUtf8(other.font())),
        line("italic: ", flagText(italic), flagText(other.italic)),
        line("fontSize: ", std::to_string(fontSize()), std::to_string(other.fontSize())),
        line("textColor: ", "&c" + textColor.toHex(), "&c" + other.textColor.toHex()),
        line("underline: ", flagText(underline), flagText(other.underline)),
        line("scriptLevel: ", std::to_string(scriptLevel), std::to_string(other.scriptLevel)),
        line("misspelled: ", flagText(misspelled), flagText(other.misspelled)),
        line("strikeThrough: ", flagText(strikeThrough), flagText(other.strikeThrough)),
        line("backgroundColor: ", "&c" + getBackgroundColor().toHex(), "&c" + other.getBackgroundColor().toHex()),
        line("hyperlink: ", TextUtil::toUtf8(hyperLink()), TextUtil::toUtf8(other.hyperLink())),
        line("hyperlinkcolor: ", "&c" + hyperLinkColor().toHex(), "&c" + other.hyperLinkColor().toHex()),
    };
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += "\n";
        out += lines[i];
    }
    return out;
}
