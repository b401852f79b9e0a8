// The picture item's model: its three rasters, fitting into the margin box,
// measuring, scale changes and the refresh of its cached encodings.

#include "textengine/items/FTPicture.h"

#include "platform/draw/Graphics.h"
#include "textengine/document/FTDocument.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/items/FTPictureSupport.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <cmath>
#include <new>

using FTPictureSupport::drawScaled;
using FTPictureSupport::toInt;

FTPicture::FTPicture(FormattedText* control, const Picture& picture, bool newId, bool inhibit)
    : FTObject(control, newId)
{
    inhibitUpdates = inhibit;
    // Inside a constructor the virtual call runs FTPicture's own setPicture, never a subclass's
    // override.
    setPicture(picture);
    inhibitUpdates = false;
}

FTPicture::FTPicture(FormattedText* control, std::shared_ptr<const Held> data, bool newId)
    : FTObject(control, newId)
{
    hold(std::move(data), std::nullopt);
}

FTPicture::~FTPicture() = default;

std::shared_ptr<FTBase> FTPicture::clone()
{
    std::shared_ptr<FTPicture> copyItem;
    if (originalPicture) {
        copyItem = std::make_shared<FTPicture>(getParentControl(), *originalPicture, true, true);
    } else {
        // A held picture, or one without pixels, has no original to pass on. The empty picture
        // leaves the copy without rasters; the held data is set below, after construction, because
        // setPicture drops it.
        copyItem = std::make_shared<FTPicture>(getParentControl(), Picture(), true, true);
    }
    if (held) {
        copyItem->held = held;  // the data never changes: the copies share it
        copyItem->currentWidth = currentWidth;
        copyItem->currentHeight = currentHeight;
        copyItem->slope = slope;
    }
    copyItem->hexPictureCache = hexPictureCache;
    copyItem->rtfPictData = rtfPictData;
    // These can only be set after construction: fitting the display copy there resets both factors
    // to 1.
    copyItem->scaledWidthFactor = scaledWidthFactor;
    copyItem->scaledHeightFactor = scaledHeightFactor;
    // The copy measures at the factors above, so it also draws at that size:
    // it shares the resized copy and the shape a free resize gave it.
    if (scaledPicture) {
        copyItem->scaledPicture = std::make_shared<Picture>(*scaledPicture);
        copyItem->slope = slope;
    }
    copy(*copyItem);
    return copyItem;
}

// --- measuring ------------------------------------------------------------------

double FTPicture::Event_Width(double scale, double) { return scale * currentWidth * scaledWidthFactor; }

double FTPicture::Event_PartialWidth(int32_t, int32_t, double scale, double)
{
    // The range is ignored: the item is one character position, so a part of it measures as the
    // whole.
    return scale * currentWidth * scaledWidthFactor;
}

// The descent is added unscaled, once here and twice in the height. With height 100, factor 1.5,
// scale 2 and descent 4 the ascent is 304 and the height 308, which leaves 4 below the baseline.
double FTPicture::Event_Ascent(double scale) { return scale * currentHeight * scaledHeightFactor + descent; }

double FTPicture::Event_Height(double scale)
{
    return scale * currentHeight * scaledHeightFactor + 2 * descent;
}

int32_t FTPicture::getPictureHeight() const { return toInt(currentHeight * scaledHeightFactor * displayScale()); }

void FTPicture::getCurrentSize(int32_t& width, int32_t& height)
{
    width = toInt(getWidth(1.0, 0.0));
    height = toInt(getHeight(1.0));
}

double FTPicture::displayScale() const
{
    const FormattedText* view = getParentControl();
    if (!view)
        return 1.0;
    const double s = view->getDisplayScale();
    // Sizes are divided by this value in takeOriginal and hold, so a zero, negative or non-finite
    // scale is replaced by 1.
    return (std::isfinite(s) && s > 0) ? s : 1.0;
}

void FTPicture::marginBox(int32_t& maxWidth, int32_t& maxHeight) const
{
    // Without a document the box stays 0 x 0, which checkDimensions takes as no limit.
    maxWidth = 0;
    maxHeight = 0;
    const auto document = getDoc();
    if (!document)
        return;
    const double s = displayScale();
    maxWidth = toInt(FTUtilities::getScaledLength(document->getMarginWidth(), s, 72));
    maxHeight = toInt(FTUtilities::getScaledLength(document->getMarginHeight(), s, 72));
}

// --- pictures and size ------------------------------------------------------------

void FTPicture::blankSize(int32_t& width, int32_t& height)
{
    // The sides are clamped first and multiplied as 64-bit values, so the product below cannot
    // overflow.
    int64_t w = std::clamp<int64_t>(width, 3, MaxSide);
    int64_t h = std::clamp<int64_t>(height, 3, MaxSide);
    if (w * h > MaxPixels) {
        // The root spreads the cut over both sides: at four times MaxPixels the factor is 0.5, and
        // each side is halved.
        const double f = std::sqrt(double(MaxPixels) / double(w * h));
        w = std::max<int64_t>(3, int64_t(double(w) * f));
        h = std::max<int64_t>(3, int64_t(double(h) * f));
    }
    width = int32_t(w);
    height = int32_t(h);
}

std::shared_ptr<Picture> FTPicture::makeBlankPicture(int32_t width, int32_t height)
{
    int32_t w = width;
    int32_t h = height;
    blankSize(w, h);
    auto picture = std::make_shared<Picture>(w, h);
    if (picture->isNull())
        throw std::bad_alloc();
    picture->fill(Colors::White);
    return picture;
}

// --- the load budget --------------------------------------------------------------

namespace {
// Pixels left to the running load; negative while no load runs.
int64_t loadPixelsLeft = -1;
} // namespace

FTPicture::LoadBudget::LoadBudget(int64_t pixels)
{
    // A load inside another (an RTF text inside a script) shares its budget.
    if (loadPixelsLeft < 0) {
        // A negative count means that no load runs, so a negative budget is raised to 0; otherwise
        // it would lift the limit instead of leaving nothing to spend.
        loadPixelsLeft = std::max<int64_t>(0, pixels);
        owner = true;
    }
}

FTPicture::LoadBudget::~LoadBudget()
{
    // Only the outermost guard ends the load. An inner one leaves the count as it is, so what it
    // spent stays spent for the outer load.
    if (owner)
        loadPixelsLeft = -1;
}

bool FTPicture::takeLoadPixels(int64_t pixels)
{
    if (loadPixelsLeft < 0)
        return true;
    // A refusal leaves the count alone, so a smaller picture may still fit later: with 100 left,
    // 60 is granted, 50 is then refused and 40 still fits. A negative request would add to the
    // budget and is refused.
    if (pixels < 0 || pixels > loadPixelsLeft)
        return false;
    loadPixelsLeft -= pixels;
    return true;
}

std::shared_ptr<Picture> FTPicture::createNewPicture(int32_t width, int32_t height, int32_t)
{
    // The depth is not used. The result may differ in size from the request, as blankSize raises
    // small sides and cuts large ones, so callers read the size back from the picture.
    return makeBlankPicture(width, height);
}

void FTPicture::setPicture(const Picture& picture)
{
    held.reset();
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) {
        originalPicture.reset();
        adjustDisplay(nullptr);
        markForUpdate();
        currentWidth = 0;
        currentHeight = 0;
        return;
    }
    // The original is flattened onto white: the pixel text keeps no alpha, so
    // what is shown is exactly what a save keeps. An opaque picture is that
    // already: it is taken as it is, its pixels shared, not copied.
    if (picture.isOpaque()) {
        takeOriginal(std::make_shared<Picture>(picture));
        return;
    }
    auto original = std::make_shared<Picture>(picture.width(), picture.height());
    if (original->isNull())
        throw std::bad_alloc();
    original->fill(Colors::White);
    original->graphics().drawPicture(picture, 0, 0);
    original->graphics().flush();
    takeOriginal(std::move(original));
}

void FTPicture::takeOriginal(std::shared_ptr<Picture> original)
{
    held.reset();
    originalPicture = std::move(original);
    // The original must be set before this call, because checkDimensions may ask originalSize for
    // it. It must also have pixels: for an empty picture adjustDisplay drops the display copy that
    // the next line draws into.
    adjustDisplay(originalPicture.get());
    // Drawn whatever adjustDisplay returned: a display copy kept for its matching size still shows
    // the previous picture.
    drawScaled(*display, *originalPicture);
    markForUpdate();
    const double s = displayScale();
    // The laid-out size comes from the fitted copy, not from the original. A picture 1000 wide at
    // scale 2 asks for 2000 pixels; a box of 1200 cuts it to 1200, and currentWidth becomes 600.
    currentWidth = toInt(display->width() / s);
    currentHeight = toInt(display->height() / s);
}

bool FTPicture::adjustDisplay(const Picture* picture)
{
    if (!picture || picture->width() < 1 || picture->height() < 1) {
        display.reset();
        resetScaled();
        slope = 1.0;
        return false;
    }
    const double s = displayScale();
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
    marginBox(maxWidth, maxHeight);
    int32_t width = toInt(picture->width() * s);
    int32_t height = toInt(picture->height() * s);
    // Set before checkDimensions, which works out the cut sides from this member.
    slope = double(picture->height()) / double(picture->width());
    checkDimensions(width, height, maxWidth, maxHeight, true);
    if (!display || display->width() != width || display->height() != height) {
        display = createNewPicture(width, height, 32);
        // The factors are ratios to the display copy's size, so a resized copy made against the
        // old one no longer applies. The new display copy is blank, and true tells the caller to
        // draw it.
        resetScaled();
        return true;
    }
    return false;
}

void FTPicture::checkDimensions(int32_t& width, int32_t& height, int32_t maxWidth, int32_t maxHeight,
                                bool keepProportions)
{
    if (maxWidth <= 0 || maxHeight <= 0)
        return;
    if (!keepProportions) {
        // The inner max keeps the upper bound from falling below 3, as std::clamp needs a lower
        // bound that does not exceed the upper.
        width = std::clamp(width, 3, std::max(3, maxWidth));
        height = std::clamp(height, 3, std::max(3, maxHeight));
        return;
    }
    if (width < 3 || height < 3) {
        // originalSize leaves its arguments alone when there is neither an original nor held data,
        // so they start at usable values.
        int64_t ow = 1;
        int64_t oh = 1;
        originalSize(ow, oh);
        if (height < width) {
            width = 3;
            height = int32_t(oh * 3 / std::max<int64_t>(1, ow));
        } else {
            height = 3;
            width = int32_t(ow * 3 / std::max<int64_t>(1, oh));
        }
        return;
    }
    if (slope <= 0 || !std::isfinite(slope))
        return;
    // A picture too large for the box is cut on whichever sides exceed it:
    // first to the width, then, when it is still too tall, to the height.
    bool cutToWidth = false;
    if (width >= maxWidth) {
        width = maxWidth;
        // In a box of 600 x 400, a 1000 x 1000 picture first becomes 600 x 600, then is still too
        // tall and ends as 400 x 400.
        height = toInt(std::round(slope * maxWidth));
        cutToWidth = true;
    }
    // After a cut to the width, a height equal to the box already fits. A 3003 x 2000 picture in a
    // 600 x 400 box becomes 600 x 400; working the width out again from the height would round it
    // to 601, outside the box.
    if (cutToWidth ? height > maxHeight : height >= maxHeight) {
        height = maxHeight;
        width = toInt(std::round(maxHeight / slope));
    }
}

void FTPicture::calculateScaleFactor()
{
    if (scaledPicture && display && display->width() > 0 && display->height() > 0) {
        // A resized copy 300 pixels wide over a display copy of 200 gives 1.5. Without a resized
        // copy both factors are 1.
        scaledWidthFactor = double(scaledPicture->width()) / double(display->width());
        scaledHeightFactor = double(scaledPicture->height()) / double(display->height());
    } else {
        scaledWidthFactor = 1.0;
        scaledHeightFactor = 1.0;
    }
}

void FTPicture::resetScaled()
{
    // The copy and its factors go together: factors left behind would make the item measure at a
    // size it no longer draws.
    scaledPicture.reset();
    calculateScaleFactor();
}

void FTPicture::setPictureSize(double width, double height)
{
    // A held picture has no rasters, so this returns and it keeps its size.
    if (!display || !originalPicture)
        return;
    const double s = displayScale();
    if (double(display->width()) == s * width && double(display->height()) == s * height) {
        resetScaled();
        // This also returns the slope to the original's proportions. The display copy is redrawn
        // only if a new blank one was made.
        if (adjustDisplay(originalPicture.get()))
            drawScaled(*display, *originalPicture);
        return;
    }
    // The margin box is not applied here, so a user may make the picture larger than the text
    // area.
    scaledPicture = createNewPicture(toInt(s * width), toInt(s * height), 32);
    // The factors are taken from the copy actually made, so a size that was raised or cut still
    // measures as it is drawn.
    calculateScaleFactor();
    drawScaled(*scaledPicture, *display);
    if (width > 0 && height > 0)
        slope = height / width;
}

void FTPicture::resetSize()
{
    // For an original larger than the margin box this makes a resized copy: 1000 pixels against a
    // display copy of 600, at scale 1, gives a factor of about 1.67.
    if (originalPicture)
        setPictureSize(originalPicture->width(), originalPicture->height());
}

void FTPicture::scalePicture(double factor)
{
    if (!display)
        return;
    // Drawn into a separate raster, because setPicture may replace the display copy that is the
    // source here.
    auto picture = createNewPicture(toInt(factor * display->width()), toInt(factor * display->height()), 32);
    drawScaled(*picture, *display);
    setPicture(*picture);
}

void FTPicture::originalSize(int64_t& width, int64_t& height) const
{
    if (originalPicture) {
        width = originalPicture->width();
        height = originalPicture->height();
    } else if (held) {
        width = held->width;
        height = held->height;
    }
}

void FTPicture::hold(std::shared_ptr<const Held> data, std::optional<std::pair<double, double>> shown)
{
    // The sizes below are those that the decoded picture's copies get
    // (takeOriginal, then setPictureSize): only the rasters are not made.
    originalPicture.reset();
    display.reset();
    scaledPicture.reset();
    scaledWidthFactor = 1.0;
    scaledHeightFactor = 1.0;
    // Set before checkDimensions runs, as originalSize reads the held size once the original is
    // gone.
    held = std::move(data);
    markForUpdate();
    if (!held || held->width < 1 || held->height < 1) {
        held.reset();
        currentWidth = 0;
        currentHeight = 0;
        slope = 1.0;
        return;
    }
    const double s = displayScale();
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
    marginBox(maxWidth, maxHeight);
    int32_t width = toInt(held->width * s);
    int32_t height = toInt(held->height * s);
    slope = double(held->height) / double(held->width);
    checkDimensions(width, height, maxWidth, maxHeight, true);
    // Applies the limits that createNewPicture would have put on a real display copy.
    blankSize(width, height);
    currentWidth = toInt(width / s);
    currentHeight = toInt(height / s);
    if (!shown)
        return;
    const double w = shown->first;
    const double h = shown->second;
    if (double(width) == s * w && double(height) == s * h)
        return;
    int32_t resizedWidth = toInt(s * w);
    int32_t resizedHeight = toInt(s * h);
    blankSize(resizedWidth, resizedHeight);
    // An 800 x 600 picture that fits at scale 1 and is shown at 400 x 300 gets factors of 0.5, so
    // it is laid out 400 wide.
    scaledWidthFactor = double(resizedWidth) / double(width);
    scaledHeightFactor = double(resizedHeight) / double(height);
    if (w > 0 && h > 0)
        slope = h / w;
}

void FTPicture::getDrawnSize(int32_t& width, int32_t& height) const
{
    if (const Picture* drawn = getPicture()) {
        width = drawn->width();
        height = drawn->height();
        return;
    }
    width = 0;
    height = 0;
    if (!held)
        return;
    const double s = displayScale();
    width = toInt(s * currentWidth * scaledWidthFactor);
    height = toInt(s * currentHeight * scaledHeightFactor);
    // The products can fall below 3 after truncation; the minimum is applied again, as it would be
    // to a real raster.
    blankSize(width, height);
}

void FTPicture::Event_ScaleChanged()
{
    if (!display || !originalPicture)
        return;
    const double s = displayScale();
    // currentWidth and currentHeight are sizes at scale 1, so the new scale alone gives the
    // pixels, without another fit to the margin box: 600 at scale 1.5 makes 900.
    display = createNewPicture(toInt(s * currentWidth), toInt(s * currentHeight), 32);
    drawScaled(*display, *originalPicture);
    if (scaledPicture) {
        // The factors are used but not recalculated. Taking them from whole pixel sizes at each
        // change would let the user's size drift.
        scaledPicture = createNewPicture(toInt(s * currentWidth * scaledWidthFactor),
                                         toInt(s * currentHeight * scaledHeightFactor), 32);
        // Drawn from the original, so repeated scale changes do not add up their losses.
        drawScaled(*scaledPicture, *originalPicture);
    }
    ScaleChanged(getPicture()->graphics());
}

// --- data refresh -----------------------------------------------------------------

void FTPicture::markForUpdate()
{
    if (inhibitUpdates)
        return;
    hexPictureCache.clear();
    rtfPictData.clear();
    needsUpdate = true;
    if (auto document = getDoc())
        document->restartUpdateData();
}

void FTPicture::updateData(bool force)
{
    // A held picture's data is its saved form already; the other form is
    // made only when asked for, and not kept.
    if (held) {
        needsUpdate = false;
        return;
    }
    if (!force && !needsUpdate)
        return;
    // The RTF form of a large picture (a PNG of it: seconds of work for a
    // photograph) is made only when asked for, never by the background pass,
    // which runs on the GUI thread.
    if (force || !originalPicture || int64_t(originalPicture->width()) * originalPicture->height() <= HeldBandPixels)
        getPictureRTFData();
    // The returned text is dropped; the call is made for the cache it fills.
    getPictureHexData();
    // Cleared even when the RTF form of a large picture was passed over, so false does not mean
    // that both encodings are there.
    needsUpdate = false;
}

// --- style ----------------------------------------------------------------------------

void FTPicture::changeStyle(int32_t code)
{
    switch (code) {
    case 0:
        underline = false;
        strikeThrough = false;
        textColor = Color(0x000000);
        break;
    case 3:
        underline = !underline;
        break;
    case 4:
        strikeThrough = !strikeThrough;
        break;
    default:
        break;
    }
}

// --- resizing calls -----------------------------------------------------------------

void FTPicture::callResize()
{
    if (scaledPicture && display)
        drawScaled(*scaledPicture, *display);
}

void FTPicture::callResized()
{
    // A virtual call: a subclass's own redrawing runs here, before the encodings are marked stale.
    callResize();
    markForUpdate();
}
