// Custom embedded objects: construction and painting through the subclass's
// hooks, saving, the repainted look reaching the save, mouse coordinates and
// reports, double clicks, keys, focus and idle time.

#include "EngineFixture.h"
#include "platform/system/ErrorReport.h"
#include "platform/draw/Graphics.h"
#include "textengine/items/FTCustom.h"
#include "textengine/paragraph/FTParagraph.h"
#include "rtf/RTFWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include "platform/system/DragData.h"
#include <QThread>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Paints itself in one colour and records every hook it receives.
class Swatch : public FTCustom {
public:
    using FTCustom::FTCustom;

    // Only Paint reads this, so a new colour reaches the stored picture no earlier than the next
    // repaint, be it through drawing, updateContents or resetSize.
    Color colour{0x2080F0};
    std::vector<std::string> log;
    // Returned by GotFocus. The focus test shows a positive value becoming the idle period, while
    // 0 and -5 leave it at 0.
    int32_t focusPeriod = 0;
    // Answers for successive Idle calls, taken by call index; once they run out, Idle returns 0,
    // which keeps the current period.
    std::vector<int32_t> idleAnswers;
    int idleCalls = 0;
    bool handleKeys = false;
    bool handleDrags = false;
    bool saveOwnElement = false;
    bool saveOwnRTF = false;
    bool sawDefaultsInOpenXML = false;
    // Hand-set clock returned by currentTicks, so the double-click tests depend on exact numbers
    // and not on how fast they run.
    int32_t ticks = 0;
    int32_t clickTicks = 30;
    std::pair<int32_t, int32_t> lastPoint{0, 0};
    double lastScale = 0;
    bool lastPrinting = false;
    int paintWidth = 0;

protected:
    // The override touches log, so it needs a finished Swatch. A virtual call from the FTCustom
    // constructor would not get here, and the objects are therefore made through FTCustom::create.
    void Open() override { log.push_back("Open"); }
    void OpenXML(pugi::xml_node element) override
    {
        log.push_back(std::string("OpenXML ") + element.attribute("kind").value());
    }
    // Leaves a one-pixel border unpainted. Tests use it to tell the white that was there before
    // the hook from the hook's own colour: on a 3 x 3 picture only pixel (1, 1) is filled.
    void Paint(Graphics& g, bool printing, double scale) override
    {
        log.push_back("Paint");
        lastPrinting = printing;
        lastScale = scale;
        paintWidth = g.width();
        g.setForeColor(colour);
        g.fillRect(1, 1, g.width() - 2, g.height() - 2);
    }
    void MouseDown(int32_t x, int32_t y) override { record("MouseDown", x, y); }
    void MouseUp(int32_t x, int32_t y) override { record("MouseUp", x, y); }
    void MouseMove(int32_t x, int32_t y) override { record("MouseMove", x, y); }
    void MouseEnter() override { log.push_back("MouseEnter"); }
    void MouseExit() override { log.push_back("MouseExit"); }
    bool MouseDrag(int32_t x, int32_t y) override
    {
        record("MouseDrag", x, y);
        return handleDrags;
    }
    // The answer depends on the direction, so a test can see both results passed back: a dy of 3
    // gives true, -3 gives false.
    bool MouseWheel(int32_t x, int32_t y, int32_t dx, int32_t dy) override
    {
        record("MouseWheel", x, y);
        return dx + dy > 0;
    }
    bool KeyDown(const Text& key) override
    {
        log.push_back("KeyDown " + TextUtil::toUtf8(key));
        return handleKeys;
    }
    int32_t GotFocus() override
    {
        log.push_back("GotFocus");
        return focusPeriod;
    }
    void LostFocus() override { log.push_back("LostFocus"); }
    // Counts every call, even after the prepared answers are used up. The size is cast to int to
    // keep the comparison signed.
    int32_t Idle() override
    {
        const int32_t answer = idleCalls < int(idleAnswers.size()) ? idleAnswers[size_t(idleCalls)] : 0;
        ++idleCalls;
        return answer;
    }
    // Logs the width of the surface it is given and deliberately paints nothing, so the copy's
    // pixels after a resize show what was there before the hook.
    void Resize(Graphics& g) override { log.push_back("Resize " + std::to_string(g.width())); }
    void Resized(Graphics& g) override { log.push_back("Resized " + std::to_string(g.width())); }
    void DropObject(const DragData* item, int32_t action) override
    {
        log.push_back("Drop " + TextUtil::toUtf8(item->text()) + " " + std::to_string(action));
    }
    // Returning false leaves the output to the picture's own RTF; returning true means that the
    // text written here is the whole output.
    bool SaveRTF(RTFWriter& writer) override
    {
        if (!saveOwnRTF)
            return false;
        writer.setText(U"[swatch]");
        return true;
    }
    // The element is created at the top level of the document, and getXML then moves it below the
    // paragraph. An empty node means there is no own form, and the object is saved as a plain
    // picture.
    pugi::xml_node SaveXML(pugi::xml_document& xml) override
    {
        if (!saveOwnElement)
            return {};
        pugi::xml_node element = xml.append_child("Swatch");
        element.append_attribute("kind").set_value("swatch");
        return element;
    }
    int32_t currentTicks() const override { return ticks; }
    int32_t doubleClickTicks() const override { return clickTicks; }

private:
    // Keeps the point twice: as text in the log, where order matters, and as numbers in lastPoint,
    // which stays readable after the log is cleared.
    void record(const char* name, int32_t x, int32_t y)
    {
        log.push_back(std::string(name) + " " + std::to_string(x) + "," + std::to_string(y));
        lastPoint = {x, y};
    }
};

// Answers no hook at all.
class Bare : public FTCustom {
public:
    using FTCustom::FTCustom;
};

// Sees whether the element's attributes were read before its OpenXML.
class Reader : public FTCustom {
public:
    using FTCustom::FTCustom;
    std::vector<std::string> log;

protected:
    void OpenXML(pugi::xml_node element) override { log.push_back("OpenXML"); }
    void Open() override { log.push_back("Open"); }
    void Paint(Graphics&, bool, double) override { log.push_back("Paint"); }
};

// Its own element already carries attributes of the names that every
// picture writes.
class SameNames : public FTCustom {
public:
    using FTCustom::FTCustom;

protected:
    // Gives both attributes text that a picture would not write for them, so a value left over
    // from here would show up in the saved element.
    pugi::xml_node SaveXML(pugi::xml_document& xml) override
    {
        pugi::xml_node element = xml.append_child("Gauge");
        element.append_attribute("w").set_value("wide");
        element.append_attribute("cuto").set_value("opaque");
        return element;
    }
};

} // namespace

class FTCustomTest : public EngineFixture {
protected:
    std::shared_ptr<Swatch> make(int w = 60, int h = 40) { return FTCustom::create<Swatch>(view.get(), w, h, true); }

    // Draws the object as its line would: x 40, baseline 300, page 0.
    void drawAt(FTCustom& object, int x = 40, int baseline = 300)
    {
        // The canvas is thrown away. What remains is the drawing place the object remembers,
        // against which later mouse points are converted. The drawing also calls Paint, so callers
        // empty the log afterwards.
        Picture canvas(400, 400);
        Graphics& g = canvas.graphics();
        object.drawForeground(g, 0, x, baseline, 0, 400, 0, 0, false, 1.0);
        g.flush();
    }
    // Copies the log and then empties it, so each expectation sees only the hooks called since the
    // previous take.
    static std::vector<std::string> take(Swatch& s)
    {
        auto log = s.log;
        s.log.clear();
        return log;
    }
};

TEST_F(FTCustomTest, ConstructionOpensAndPaintsTheOriginalWhiteThenByPaint)
{
    // The requested 1 x 2 is raised to 3 x 3, the smallest size at which the one-pixel border
    // still leaves a pixel to paint: 3 - 2 = 1.
    auto swatch = FTCustom::create<Swatch>(view.get(), 1, 2, true);
    EXPECT_EQ(swatch->log, (std::vector<std::string>{"Open", "Paint"}));
    EXPECT_FALSE(swatch->lastPrinting);
    EXPECT_DOUBLE_EQ(swatch->lastScale, 1.0);
    const Picture* original = swatch->getOriginalPicture();
    ASSERT_EQ(original->width(), 3);
    ASSERT_EQ(original->height(), 3);
    EXPECT_EQ(original->pixel(0, 0), Colors::White);
    EXPECT_EQ(original->pixel(1, 1), swatch->colour);

    // With no Paint override the picture keeps the white it was given, even in the middle.
    auto bare = FTCustom::create<Bare>(view.get(), 10, 10, true);
    EXPECT_EQ(bare->getOriginalPicture()->pixel(5, 5), Colors::White);
}

TEST_F(FTCustomTest, OnScreenPaintGoesIntoTheDrawnCopy)
{
    auto swatch = make();
    // Changed after construction, so this colour can only come from a paint made during
    // drawForeground.
    swatch->colour = Color(0x00C000);
    take(*swatch);
    Picture canvas(200, 200);
    Graphics& g = canvas.graphics();
    swatch->drawForeground(g, 0, 10, 100, 0, 200, 0, 0, false, 1.0);
    g.flush();
    EXPECT_EQ(take(*swatch), std::vector<std::string>{"Paint"});
    EXPECT_FALSE(swatch->lastPrinting);
    EXPECT_EQ(swatch->getPicture()->pixel(30, 20), Color(0x00C000));
    // The top edge is 100 - 40 = 60 and the left edge 10, so canvas point (40, 80) is local point
    // (30, 20), the pixel checked in the object's own copy.
    EXPECT_EQ(canvas.pixel(40, 80), Color(0x00C000));
}

TEST_F(FTCustomTest, PrintedPaintGetsAFreshPictureOfThePrintedSize)
{
    auto swatch = make(60, 40);
    take(*swatch);
    Picture page(400, 400);
    page.fill(Colors::White);
    Graphics& g = page.graphics();
    // At scale 2 the 60 x 40 object covers 120 x 80 and stands on baseline 200, so it takes rows
    // 120 to 199. Point (60, 150) lies inside it, and (60, 205) is below it and stays white.
    swatch->drawForeground(g, 0, 10, 200, 0, 400, 0, 0, true, 2.0);
    g.flush();
    EXPECT_EQ(take(*swatch), std::vector<std::string>{"Paint"});
    EXPECT_TRUE(swatch->lastPrinting);
    EXPECT_DOUBLE_EQ(swatch->lastScale, 2.0);
    EXPECT_EQ(swatch->paintWidth, 120);
    EXPECT_EQ(page.pixel(60, 150), swatch->colour);
    EXPECT_EQ(page.pixel(60, 205), Colors::White);
}

TEST_F(FTCustomTest, RepaintedLookReachesTheSavedForm)
{
    auto swatch = make(4, 4);
    swatch->updateData(true);
    const std::string before = swatch->getPictureHexData();
    const std::string rtfBefore = swatch->getPictureRTFData();

    swatch->colour = Color(0xFF0000);
    // Repaints the original picture and marks the saved data as out of date. The reads that follow
    // must give the new look although both forms were already read once before.
    swatch->updateContents();
    EXPECT_TRUE(swatch->getNeedsUpdate());
    const std::string afterUpdate = swatch->getPictureHexData();
    EXPECT_NE(afterUpdate, before);
    EXPECT_NE(swatch->getPictureRTFData(), rtfBefore);
    EXPECT_EQ(swatch->getOriginalPicture()->pixel(1, 1), Color(0xFF0000));

    swatch->colour = Color(0x00FF00);
    // Resetting the size is a second way to a repaint, so the new colour must arrive without a
    // call to updateContents.
    swatch->resetSize();
    EXPECT_NE(swatch->getPictureHexData(), afterUpdate);
    EXPECT_EQ(swatch->getOriginalPicture()->pixel(2, 2), Color(0x00FF00));
}

TEST_F(FTCustomTest, WithoutSaveXMLItIsSavedAsAPlainPictureOfItsLastLook)
{
    // In a 5 x 4 picture the fill covers columns 1 to 3 and rows 1 to 2, so (2, 2) shows the
    // colour and (0, 0) the white border after the round trip.
    auto swatch = make(5, 4);
    swatch->colour = Color(0x123456);
    swatch->updateContents();
    pugi::xml_document xml;
    pugi::xml_node paragraph = xml.append_child("FTParagraph");
    swatch->getXML(xml, paragraph);
    const pugi::xml_node element = paragraph.first_child();
    ASSERT_STREQ(element.name(), "FTPicture");

    // Read back as an ordinary FTPicture, so no Paint hook can supply the look: the colours must
    // come from the saved pixels.
    auto back = std::make_shared<FTPicture>(view.get(), element, true);
    EXPECT_EQ(back->getOriginalPicture()->pixel(2, 2), Color(0x123456));
    EXPECT_EQ(back->getOriginalPicture()->pixel(0, 0), Colors::White);
}

TEST_F(FTCustomTest, OwnElementCarriesSizesAndCommonAttributesButNoPixels)
{
    auto swatch = make(30, 20);
    swatch->saveOwnElement = true;
    swatch->underline = true;
    // Makes the shown size differ from the original 30 x 20, so that the saved sw and sh cannot be
    // confused with w and h.
    swatch->setPictureSize(45, 30);
    pugi::xml_document xml;
    pugi::xml_node paragraph = xml.append_child("FTParagraph");
    swatch->getXML(xml, paragraph);

    const pugi::xml_node element = paragraph.first_child();
    ASSERT_STREQ(element.name(), "Swatch");
    EXPECT_FALSE(element.next_sibling());
    // The node must have been moved and not copied: nothing of it may stay at the top level of the
    // document.
    EXPECT_FALSE(xml.child("Swatch"));
    EXPECT_FALSE(element.attribute("d"));
    std::vector<std::string> names;
    for (auto a : element.attributes())
        names.emplace_back(a.name());
    ASSERT_GE(names.size(), 5u);
    // The subclass's own attribute keeps the first place, the four sizes follow, and the common
    // attributes such as u come after them.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
              (std::vector<std::string>{"kind", "w", "h", "sw", "sh"}));
    EXPECT_STREQ(element.attribute("sw").value(), "45");
    EXPECT_STREQ(element.attribute("u").value(), "true");

    // Read back by the application's subclass: OpenXML, Open, then the paint.
    auto back = FTCustom::create<Swatch>(view.get(), element, true);
    // The subclass reads its element before Open runs, and Paint comes last. Since no pixels were
    // saved, that paint is the only source of the picture's look.
    EXPECT_EQ(back->log, (std::vector<std::string>{"OpenXML swatch", "Open", "Paint"}));
    EXPECT_TRUE(back->underline);
    EXPECT_DOUBLE_EQ(back->getWidth(1.0, 0), 45.0);
    EXPECT_EQ(back->getOriginalPicture()->pixel(5, 5), back->colour);
}

TEST_F(FTCustomTest, OwnElementWithTheSameNamesGetsEachNameOnceWithThePicturesValue)
{
    auto gauge = FTCustom::create<SameNames>(view.get(), 30, 20, true);
    gauge->setColorOpacity(0.5);
    pugi::xml_document xml;
    gauge->getXML(xml, xml.append_child("FTParagraph"));
    const pugi::xml_node element = xml.first_child().first_child();
    std::vector<std::string> names;
    for (auto a : element.attributes())
        names.emplace_back(a.name());
    // Names already present keep their places and get the picture's values, so "wide" becomes 30
    // and "opaque" becomes 0.5. Missing names are appended, and no name appears twice.
    EXPECT_EQ(names, (std::vector<std::string>{"w", "cuto", "h", "sw", "sh"}));
    EXPECT_STREQ(element.attribute("w").value(), "30");
    EXPECT_STREQ(element.attribute("cuto").value(), "0.5");
}

TEST_F(FTCustomTest, MouseDownAndUpReachTheObjectInLocalCoordinates)
{
    auto swatch = make(60, 50);
    drawAt(*swatch, 40, 300);
    take(*swatch);
    swatch->ticks = 5000;
    // The object is 50 high on baseline 300, so its top-left is (40, 250) and the point becomes
    // (5, 10). The release at (100, 301) becomes (60, 51), which is below the object but is still
    // reported.
    swatch->callMouseDown(45, 260);
    swatch->callMouseUp(100, 301);
    EXPECT_EQ(take(*swatch), (std::vector<std::string>{"MouseDown 5,10", "MouseUp 60,51"}));
    EXPECT_TRUE(swatch->callMouseWheel(45, 260, 0, 3));
    EXPECT_EQ(swatch->lastPoint, (std::pair<int32_t, int32_t>{5, 10}));
    EXPECT_FALSE(swatch->callMouseWheel(45, 260, 0, -3));
}

TEST_F(FTCustomTest, MovementReportsEnterMoveAndExitWithInclusiveBounds)
{
    auto swatch = make(60, 40);
    drawAt(*swatch, 40, 300); // top-left at (40, 260)
    take(*swatch);

    // MouseMove is raised for points outside as well. Only a change between outside and inside
    // adds MouseEnter or MouseExit, and that hook comes before the move.
    swatch->callMouseMovement(39, 260); // local (-1, 0): outside
    EXPECT_EQ(take(*swatch), std::vector<std::string>{"MouseMove -1,0"});
    swatch->callMouseMovement(40, 260); // (0, 0): inside
    EXPECT_EQ(take(*swatch), (std::vector<std::string>{"MouseEnter", "MouseMove 0,0"}));
    EXPECT_TRUE(swatch->isMouseInsideControl());
    // Both far bounds count as inside: 60 and 40 are accepted although the last pixel column and
    // row are 59 and 39.
    swatch->callMouseMovement(100, 300); // (60, 40): still inside
    EXPECT_EQ(take(*swatch), std::vector<std::string>{"MouseMove 60,40"});
    swatch->callMouseMovement(101, 270); // (61, 10): outside
    EXPECT_EQ(take(*swatch), (std::vector<std::string>{"MouseExit", "MouseMove 61,10"}));
    EXPECT_FALSE(swatch->isMouseInsideControl());
}

TEST_F(FTCustomTest, MovementOverAnotherPageRaisesNothingInPageView)
{
    auto swatch = make(60, 40);
    drawAt(*swatch, 40, 300);
    // Puts the mouse inside first, so the inside flag is set and a wrongly raised MouseExit would
    // be noticed in the step that follows.
    swatch->callMouseMovement(50, 270);
    take(*swatch);
    ASSERT_TRUE(view->isPageViewMode());
    // A page is 792 pixels high with a gap of 10: y 900 lies on page 1.
    swatch->callMouseMovement(50, 900);
    EXPECT_TRUE(take(*swatch).empty());
    EXPECT_TRUE(swatch->isMouseInsideControl());
}

TEST_F(FTCustomTest, MovementOutsidePageViewFollowsTheScroll)
{
    view->Mode = 1;
    // If only one of the two places were taken through the scroll, the local y would be off by 100
    // instead of being 270 - 260 = 10.
    view->yDisplayPosition = -100;
    auto swatch = make(60, 40);
    drawAt(*swatch, 40, 300);
    take(*swatch);
    // Both the point and the last drawing place are taken through the scroll.
    swatch->callMouseMovement(45, 270);
    EXPECT_EQ(take(*swatch), (std::vector<std::string>{"MouseEnter", "MouseMove 5,10"}));
}

TEST_F(FTCustomTest, DragRaisesMovementFirstAndIsLeftToTheViewUnlessHandled)
{
    auto swatch = make(60, 40);
    drawAt(*swatch, 40, 300);
    take(*swatch);
    EXPECT_FALSE(swatch->callMouseDrag(50, 270));
    EXPECT_EQ(take(*swatch), (std::vector<std::string>{"MouseEnter", "MouseMove 10,10", "MouseDrag 10,10"}));
    // The hook's answer is handed back to the caller: true means the object has used the drag
    // itself.
    swatch->handleDrags = true;
    EXPECT_TRUE(swatch->callMouseDrag(50, 270));
}

TEST_F(FTCustomTest, DoubleClicksCountFromTheFirstClick)
{
    auto swatch = make();
    int doubleClicks = 0;
    FTObject* clicked = nullptr;
    // The handler captures the local counters by reference, so it may only be called while this
    // test is running.
    view->objectDoubleClick = [&](FTObject& item) {
        clicked = &item;
        ++doubleClicks;
    };
    // The first click ever: tick 1000 is far from 0.
    swatch->ticks = 1000;
    swatch->callMouseDown(0, 0);
    EXPECT_EQ(doubleClicks, 0);
    // 1020 - 1000 = 20 is below the limit of 30, so this is a double click.
    swatch->ticks = 1020;
    swatch->callMouseDown(0, 0);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(clicked, swatch.get());
    // The distance is still taken from the first click at 1000, not from the one at 1020: 25 is
    // below 30, and a third quick click counts again.
    swatch->ticks = 1025;
    swatch->callMouseDown(0, 0);
    EXPECT_EQ(doubleClicks, 2);
    // 1030 - 1000 = 30 is not below 30, so the click starts a new series. The next one at 1040 is
    // 10 after it and counts as a double click.
    swatch->ticks = 1030; // exactly the double-click time: a new first click
    swatch->callMouseDown(0, 0);
    EXPECT_EQ(doubleClicks, 2);
    swatch->ticks = 1040;
    swatch->callMouseDown(0, 0);
    EXPECT_EQ(doubleClicks, 3);

    // A first click while the tick count is still below the double-click time.
    auto early = make();
    // The time of the last click starts at 0, so 10 - 0 = 10 is within the limit and even the
    // object's first click is reported as a double click.
    early->ticks = 10;
    early->callMouseDown(0, 0);
    EXPECT_EQ(doubleClicks, 4);
    EXPECT_EQ(clicked, early.get());
}

TEST_F(FTCustomTest, KeysResizingAndDropsGoToTheHooks)
{
    auto swatch = make(60, 40);
    take(*swatch);
    EXPECT_FALSE(swatch->callKeyDown(U"a"));
    swatch->handleKeys = true;
    EXPECT_TRUE(swatch->callKeyDown(U"é"));
    EXPECT_EQ(take(*swatch), (std::vector<std::string>{"KeyDown a", "KeyDown é"}));

    DragData data;
    data.setText(U"note");
    swatch->callDropObject(&data, 2);
    EXPECT_EQ(take(*swatch), std::vector<std::string>{"Drop note 2"});

    // Dragging the right handle to x 90 sets the new width, and it has to come before callResize,
    // whose hook is then given a surface 90 wide.
    swatch->resizePictureMouseDrag(FTPicture::HandleRight, 0, 0, 90, 20, false);
    swatch->callResize();
    swatch->callResized();
    EXPECT_EQ(take(*swatch), (std::vector<std::string>{"Resize 90", "Resized 90"}));
    // The resize leaves the new copy to the object: nothing is drawn into it.
    EXPECT_EQ(swatch->getPicture()->pixel(45, 20), Colors::White);
    // The object now goes to RTF at its new size.
    EXPECT_NE(swatch->getPictureRTFData().find("\\picw90 "), std::string::npos);

    // Pins the defaults of the base class: keys, drags and wheel turns are left unhandled, and
    // there is no own XML element.
    auto bare = FTCustom::create<Bare>(view.get(), 10, 10, true);
    EXPECT_FALSE(bare->callKeyDown(U"a"));
    EXPECT_FALSE(bare->callMouseDrag(1, 1));
    EXPECT_FALSE(bare->callMouseWheel(1, 1, 1, 1));
    pugi::xml_document xml;
    EXPECT_FALSE(bare->callSaveXML(xml));
}

TEST_F(FTCustomTest, FocusStartsAndStopsTheIdleTimer)
{
    auto swatch = make();
    swatch->focusPeriod = 0;
    swatch->callGotFocus();
    EXPECT_EQ(swatch->getIdlePeriod(), 0);
    swatch->focusPeriod = -5;
    swatch->callGotFocus();
    EXPECT_EQ(swatch->getIdlePeriod(), 0);

    swatch->focusPeriod = 100;
    swatch->callGotFocus();
    EXPECT_EQ(swatch->getIdlePeriod(), 100);
    // The first answer, 250, replaces the running period of 100; the second, 0, leaves 250 in
    // place and does not stop the timer.
    swatch->idleAnswers = {250, 0};
    swatch->callIdle();
    EXPECT_EQ(swatch->getIdlePeriod(), 250);
    swatch->callIdle();
    EXPECT_EQ(swatch->getIdlePeriod(), 250);

    take(*swatch);
    swatch->callLostFocus();
    EXPECT_EQ(swatch->getIdlePeriod(), 0);
    EXPECT_EQ(take(*swatch), std::vector<std::string>{"LostFocus"});
    // Without a timer losing the focus only clears the inside flag.
    swatch->callLostFocus();
    EXPECT_EQ(take(*swatch), std::vector<std::string>{"LostFocus"});

    // Resize mode hands the focus to the object.
    swatch->setResizeMode(true);
    EXPECT_EQ(take(*swatch), std::vector<std::string>{"GotFocus"});
    EXPECT_EQ(swatch->getIdlePeriod(), 100);
    swatch->setResizeMode(false);
    EXPECT_EQ(swatch->getIdlePeriod(), 0);
}

// A subclass that takes the focus away from within its own idle tick.
class Quitter : public FTCustom {
public:
    using FTCustom::FTCustom;
    int ticks = 0;

protected:
    int32_t GotFocus() override { return 5; }
    // Stops the timer while its own tick is still on the stack. The 0 returned afterwards must not
    // bring the timer back.
    int32_t Idle() override
    {
        if (++ticks == 3)
            callLostFocus();
        return 0;
    }
};

TEST_F(FTCustomTest, IdleTimerTicksOnTheEventLoopAndMayBeStoppedFromItsOwnTick)
{
    auto quitter = FTCustom::create<Quitter>(view.get(), 10, 10, true);
    quitter->callGotFocus();
    QElapsedTimer clock;
    clock.start();
    // Qt timers fire only while events are processed, so the loop pumps them itself. The
    // three-second limit turns a timer that never ticks into a failed check instead of a hang.
    while (quitter->ticks < 3 && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(quitter->ticks, 3);
    EXPECT_EQ(quitter->getIdlePeriod(), 0);
    // No further ticks arrive once the focus is gone.
    const qint64 until = clock.elapsed() + 100;
    // Keeps pumping for another 100 ms, since a timer still alive would only show itself while
    // events are processed.
    while (clock.elapsed() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(quitter->ticks, 3);
}

// A subclass whose second idle tick fails.
class Stumbler : public FTCustom {
public:
    using FTCustom::FTCustom;
    int ticks = 0;

protected:
    int32_t GotFocus() override { return 5; }
    int32_t Idle() override
    {
        // The count goes up before the throw, so the failure happens once, on tick 2, and later
        // ticks run normally.
        if (++ticks == 2)
            throw std::runtime_error("idle work failed");
        return 0;
    }
};

TEST_F(FTCustomTest, AFailingIdleTickIsReportedAndTheTicksGoOn)
{
    std::vector<std::string> reports;
    // Declared after reports, so the handler is destroyed before the vector that it refers to.
    ScopedFailureHandler hook(
        [&](const std::string& message, const char* where) { reports.push_back(std::string(where) + ": " + message); });
    auto stumbler = FTCustom::create<Stumbler>(view.get(), 10, 10, true);
    stumbler->callGotFocus();
    QElapsedTimer clock;
    clock.start();
    // Waits for tick 4, two beyond the failing one, to show that the exception neither left the
    // event loop nor stopped the timer.
    while (stumbler->ticks < 4 && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    stumbler->callLostFocus();
    // One pass of the event loop may deliver more than one tick, so the count can go past 4.
    EXPECT_GE(stumbler->ticks, 4);
    EXPECT_EQ(reports, std::vector<std::string>{"a custom object's idle time: idle work failed"});
}

TEST_F(FTCustomTest, CloneIsAPlainPictureOfTheLastLook)
{
    auto swatch = make(8, 8);
    auto copy = std::dynamic_pointer_cast<FTPicture>(swatch->clone());
    ASSERT_NE(copy, nullptr);
    // The copy has lost the subclass, so its look has to come from pixels taken over from the
    // original object.
    EXPECT_EQ(std::dynamic_pointer_cast<FTCustom>(copy), nullptr);
    EXPECT_EQ(copy->getOriginalPicture()->pixel(4, 4), swatch->colour);
}

TEST_F(FTCustomTest, RtfIsTheObjectsOwnWhenSaveRTFAnswers)
{
    auto swatch = make(6, 6);
    RTFWriter standard;
    standard.newParagraph();
    swatch->getRTF(standard);
    EXPECT_NE(standard.getRTF().find("\\pict \\pngblip \\picw6 \\pich6 "), std::string::npos);

    // Once SaveRTF answers true, its text replaces the picture, so no \pict group may be written
    // beside it.
    swatch->saveOwnRTF = true;
    RTFWriter own;
    own.newParagraph();
    swatch->getRTF(own);
    const std::string text = own.getRTF();
    EXPECT_EQ(text.find("\\pict"), std::string::npos);
    EXPECT_NE(text.find("[swatch]"), std::string::npos);
}
