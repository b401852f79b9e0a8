// The text view's mouse in a real window: Qt's presses, moves and releases
// with an injected clock give single, double and triple clicks, drags and
// Shift presses; a picture is clicked into resize mode and resized by its
// corner; the pointer follows text, links, handles and margins; a right
// click opens the context menu; and on a display scale of 2 every point
// reaches the view doubled.

#include "PlacePoint.h"
#include "SelectionText.h"

#include "common/FixedMetrics.h"
#include "platform/draw/Picture.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTPicture.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/pages/FTPage.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTScrollbar.h"
#include "textengine/view/FormattedText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QImage saveMouseSnap(const QImage& image, const QString& name)
{
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

class MouseWindow : public ::testing::Test {
protected:
    MouseWindow()
    {
        window.resize(460, 400);
        view = new FormattedText(&window);
        view->setGeometry(10, 10, 420, 360);
        view->setDefaultFont(U"Liberation Sans");
        view->setDefaultFontSize(14);
        view->AllowPictures = true;
        view->tickClock = [this] { return now; };
        view->GetVerticalScrollbar = [this] {
            vbar = new FTScrollbar(Qt::Vertical);
            vbar->resize(15, 100);
            return vbar;
        };
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The pointer is managed only while the view has the keyboard focus.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setText(U"it's fine, ok\rsecond paragraph with a link\r");
        FTInsertionOffset s = doc()->newInsertionOffset(1, 24);
        FTInsertionOffset e = doc()->newInsertionOffset(1, 28);
        doc()->ChangeHyperLink(s, e, U"https://velorin.app/", false);
        view->updateFull();
    }

    std::shared_ptr<FTDocument> doc() const { return view->getDoc(); }

    // Widget pixels of the middle of the run of points that put the caret at
    // (paragraph, offset); the document's points are doubled on a display
    // scale of 2.
    QPoint pointAt(int32_t paragraph, int32_t offset)
    {
        const int k = view->IsHiDPT ? 2 : 1;
        for (int y = 0; y < view->height() * k; y += k)
            if (const auto run = placeRunOnRow(*doc(), y, view->width() * k, paragraph, offset, k))
                return QPoint((run->first + run->last) / 2 / k, y / k + 4);
        ADD_FAILURE() << "no point for (" << paragraph << ", " << offset << ")";
        return {};
    }

    void pressAt(QPoint p, int64_t at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        now = at;
        QTest::mousePress(view, Qt::LeftButton, modifiers, p);
    }
    void releaseAt(QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseRelease(view, Qt::LeftButton, modifiers, p);
    }
    void clickAt(QPoint p, int64_t at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        pressAt(p, at, modifiers);
        releaseAt(p, modifiers);
    }
    // A move with the left button held.
    void dragTo(QPoint p, int64_t at)
    {
        now = at;
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(view->mapToGlobal(p)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }
    void moveTo(QPoint p)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(view->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }

    std::string selection() const
    {
        return selectionText(doc());
    }

    std::optional<Qt::CursorShape> pointer() const
    {
        if (!view->testAttribute(Qt::WA_SetCursor))
            return std::nullopt;
        return view->cursor().shape();
    }

    QImage grab(const char* name)
    {
        view->update(true, true);
        QApplication::processEvents();
        return saveMouseSnap(view->grab().toImage(), QString::fromLatin1(name));
    }

    FixedMetricsScope metrics;
    QWidget window;
    FormattedText* view = nullptr;
    FTScrollbar* vbar = nullptr;
    int64_t now = 1000;
};

// Pixels of a colour close to the given one inside a rectangle.
int countNear(const QImage& img, QRect r, QRgb colour)
{
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x) {
            const QRgb p = img.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40
                && std::abs(qBlue(p) - qBlue(colour)) < 40)
                ++n;
        }
    return n;
}

TEST_F(MouseWindow, ClicksDragsAndShiftPressesSelect)
{
    const int64_t window = view->getTripleClickTime();
    const QPoint inWord = pointAt(0, 2);

    clickAt(inWord, 1000);
    EXPECT_EQ(selection(), "none");
    EXPECT_TRUE(view->hasFocus());
    clickAt(inWord, 1000 + window - 1);
    EXPECT_EQ(selection(), "0,0-0,4");
    const QImage word = grab("mouse-double-click");
    clickAt(inWord, 1000 + window);
    EXPECT_EQ(selection(), "0,0-0,14");
    grab("mouse-triple-click");
    // The selected word is drawn highlighted: its pixels differ from the
    // same place without a selection.
    clickAt(pointAt(1, 3), 9000);
    const QImage none = grab("mouse-no-selection");
    const QRect wordBox(inWord.x() - 12, inWord.y() - 6, 24, 10);
    int differing = 0;
    for (int y = wordBox.top(); y <= wordBox.bottom(); ++y)
        for (int x = wordBox.left(); x <= wordBox.right(); ++x)
            differing += word.pixel(x, y) != none.pixel(x, y);
    EXPECT_GT(differing, 50);

    // A drag by character, then one by word after a double click.
    pressAt(pointAt(0, 2), 20000);
    dragTo(pointAt(0, 9), 20001);
    dragTo(pointAt(1, 3), 20002);
    releaseAt(pointAt(1, 3));
    EXPECT_EQ(selection(), "0,2-1,3");
    const QPoint fine = pointAt(0, 7);
    clickAt(fine, 30000);
    pressAt(fine, 30001);
    dragTo(pointAt(0, 12), 30002);
    releaseAt(pointAt(0, 12));
    EXPECT_EQ(selection(), "0,5-0,13");

    // By paragraph after a triple click.
    clickAt(inWord, 40000);
    clickAt(inWord, 40001);
    pressAt(inWord, 40002);
    dragTo(pointAt(1, 4), 40003);
    releaseAt(pointAt(1, 4));
    EXPECT_EQ(selection(), "0,0-1,28");

    // Shift presses: from the caret, then inside the selection.
    clickAt(pointAt(0, 5), 50000);
    clickAt(pointAt(0, 9), 50200, Qt::ShiftModifier);
    EXPECT_EQ(selection(), "0,5-0,9");
    clickAt(pointAt(0, 7), 50400, Qt::ShiftModifier);
    EXPECT_EQ(selection(), "0,5-0,7");
    clickAt(pointAt(0, 2), 50600, Qt::ShiftModifier);
    EXPECT_EQ(selection(), "0,2-0,7");

    // A press inside the selection keeps it however long ago the selection
    // was made, and a click without a drag collapses it.
    for (const int64_t later : {100, 130, 300, 36000}) {
        const int64_t t = 60000 + 100000 * later;
        clickAt(pointAt(1, 3), t - 1000);
        pressAt(pointAt(0, 2), t);
        dragTo(pointAt(0, 9), t + 1);
        releaseAt(pointAt(0, 9));
        pressAt(pointAt(0, 5), t + later);
        EXPECT_EQ(selection(), "0,2-0,9") << later << " ticks later";
        releaseAt(pointAt(0, 5));
        EXPECT_EQ(selection(), "none");
    }
}

// A drag that starts inside the selection moves it, also 5 s (300 ticks)
// or a minute after the selection was made; a drag that starts outside it
// selects.
TEST_F(MouseWindow, APressInsideAnOldSelectionDragsIt)
{
    int drags = 0;
    view->dragExecutor = [&](QDrag&) {
        ++drags;
        return Qt::IgnoreAction;
    };
    const struct {
        int64_t later;
        int32_t pressOffset;
        bool drags;
        const char* after;
    } rows[] = {
        {300, 5, true, "0,2-0,9"},
        {3600, 5, true, "0,2-0,9"},
        {300, 11, false, "0,11-1,3"},
    };
    int64_t t = 100000;
    for (const auto& r : rows) {
        t += 100000;
        drags = 0;
        clickAt(pointAt(1, 3), t - 1000);
        pressAt(pointAt(0, 2), t);
        dragTo(pointAt(0, 9), t + 1);
        releaseAt(pointAt(0, 9));
        ASSERT_EQ(selection(), "0,2-0,9");
        pressAt(pointAt(0, r.pressOffset), t + r.later);
        dragTo(pointAt(1, 3), t + r.later + 20);
        EXPECT_EQ(drags, r.drags ? 1 : 0) << r.later << " ticks later, pressed at " << r.pressOffset;
        releaseAt(pointAt(1, 3));
        EXPECT_EQ(selection(), r.after) << r.later << " ticks later, pressed at " << r.pressOffset;
    }
    view->dragExecutor = nullptr;
}

TEST_F(MouseWindow, APictureIsResizedByItsCornerInOneStep)
{
    doc()->setInsertionPoint(2, 0, true);
    QImage red(160, 80, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    const Picture picture(red);
    view->insertPicture(&picture);
    view->getUndoManager()->clear();
    auto item = doc()->getPictureAtOffset(doc()->newInsertionOffset(2, 1));
    ASSERT_TRUE(item);
    std::shared_ptr<FTPage> page;
    int32_t px = 0;
    int32_t py = 0;
    ASSERT_TRUE(view->findPictureCoordinates(item, page, px, py));
    int32_t dx = 0;
    int32_t dy = 0;
    view->convertPageToDisplayCoordinates(page->getAbsolutePage(), px, py, dx, dy);
    const QPoint topLeft(dx, dy);

    const QImage before = grab("mouse-picture-before");
    EXPECT_GT(countNear(before, QRect(topLeft + QPoint(1, 1), QSize(150, 70)), qRgb(255, 0, 0)), 150 * 70 * 9 / 10);

    // Pointer over text, a link, the margin and the bar before resize mode.
    view->setFocus();
    clickAt(pointAt(0, 3), 1000);
    moveTo(pointAt(0, 3));
    EXPECT_EQ(pointer(), Qt::IBeamCursor);
    moveTo(pointAt(1, 26));
    EXPECT_EQ(pointer(), Qt::PointingHandCursor);
    moveTo(QPoint(4, 200));
    EXPECT_EQ(pointer(), Qt::IBeamCursor);
    moveTo(QPoint(view->width() - 6, 100));
    EXPECT_EQ(pointer(), std::nullopt);

    // Clicked into resize mode; the corner handle dragged by 80 x 40.
    clickAt(topLeft + QPoint(80, 40), 2000);
    ASSERT_TRUE(doc()->isInResizeMode());
    const QPoint corner = topLeft + QPoint(157, 77);
    moveTo(corner);
    EXPECT_EQ(pointer(), std::nullopt);
    pressAt(corner, 3000);
    EXPECT_EQ(pointer(), Qt::SizeFDiagCursor);
    dragTo(topLeft + QPoint(200, 100), 3010);
    dragTo(topLeft + QPoint(240, 120), 3020);
    EXPECT_EQ(pointer(), Qt::SizeFDiagCursor);
    releaseAt(topLeft + QPoint(240, 120));
    EXPECT_EQ(int(item->getWidth(1.0, 0.0)), 240);
    EXPECT_EQ(int(item->getHeight(1.0)), 120);
    EXPECT_EQ(view->getUndoManager()->getUndoName(), Text(U"Image Resize"));
    const QImage after = grab("mouse-picture-resized");
    EXPECT_GT(countNear(after, QRect(topLeft + QPoint(1, 1), QSize(230, 110)), qRgb(255, 0, 0)), 230 * 110 * 9 / 10);

    view->editUndoAction();
    item = doc()->getPictureAtOffset(doc()->newInsertionOffset(2, 1));
    ASSERT_TRUE(item);
    EXPECT_EQ(int(item->getWidth(1.0, 0.0)), 160);
    EXPECT_EQ(int(item->getHeight(1.0)), 80);
}

// A right press outside the selection puts the caret at the pointer before
// the menu is built (the owner's menu is about what was clicked); inside the
// selection the selection and the caret stay.
TEST_F(MouseWindow, TheContextMenuSeesTheCaretAtThePointer)
{
    view->setFocus();
    clickAt(pointAt(0, 3), 1000);
    std::vector<std::string> seen;
    const auto caret = [this] {
        const FTInsertionOffset c = doc()->getInsertionOffset();
        return std::to_string(c.paragraph) + "," + std::to_string(c.offset);
    };
    view->ConstructContextualMenu = [&](std::vector<Canvas::MenuItem>& base, int, int) {
        seen.push_back(caret());
        base.push_back({U"First", "first"});
        base.push_back({U"Second", "second"});
        return true;
    };
    std::vector<std::string> chosen;
    view->ContextualMenuAction = [&](const Canvas::MenuItem& item) {
        seen.push_back(caret());
        chosen.push_back(item.tag);
        return true;
    };

    // A right press, then the menu request the platform sends after it.
    const auto contextClick = [&](QPoint p, int64_t at) {
        now = at;
        QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, p);
        EXPECT_TRUE(view->inMouseDownEvent);
        QContextMenuEvent request(QContextMenuEvent::Mouse, p, view->mapToGlobal(p));
        QApplication::sendEvent(view, &request);
        QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, p);
    };

    // Dismissed: the press flag is cleared all the same.
    bool menuShown = false;
    QTimer::singleShot(200, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = true;
            saveMouseSnap(popup->grab().toImage(), QStringLiteral("mouse-context-menu"));
            popup->close();
        }
    });
    contextClick(pointAt(1, 8), 2000);
    EXPECT_TRUE(menuShown);
    EXPECT_FALSE(QApplication::activePopupWidget());
    EXPECT_FALSE(view->inMouseDownEvent);
    EXPECT_TRUE(chosen.empty());

    // Chosen: the owner sees the caret where the right press put it.
    QTimer::singleShot(200, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menu->setActiveAction(menu->actions().at(1));
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    contextClick(pointAt(1, 8), 3000);
    ASSERT_EQ(chosen.size(), size_t(1));
    EXPECT_EQ(chosen[0], "second");
    EXPECT_EQ(seen, (std::vector<std::string>{"1,8", "1,8", "1,8"}));
    EXPECT_FALSE(view->inMouseDownEvent);

    // Inside a selection: it stays, and so does the caret at its end.
    doc()->selectSegment(0, 1, 1, 9);
    doc()->setInsertionPoint(1, 9, true);
    seen.clear();
    QTimer::singleShot(200, [&] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    contextClick(pointAt(0, 3), 4000);
    EXPECT_EQ(seen, (std::vector<std::string>{"1,9"}));
    EXPECT_TRUE(doc()->isSelected());
}

TEST_F(MouseWindow, HighResolutionMousePointsAreDoubled)
{
    const bool doubled = qEnvironmentVariableIntValue("VELORIN_EXPECT_SCALE") == 2;
    ASSERT_EQ(view->IsHiDPT, doubled);
    std::vector<QPoint> seen;
    view->MouseDown = [&](int x, int y) {
        seen.emplace_back(x, y);
        return false;
    };
    view->MouseUp = [&](int x, int y) { seen.emplace_back(x, y); };
    const QPoint p = pointAt(0, 7);
    clickAt(p, 1000);
    clickAt(p, 1001);
    const int k = doubled ? 2 : 1;
    EXPECT_EQ(seen, (std::vector<QPoint>{p * k, p * k, p * k, p * k}));
    EXPECT_EQ(selection(), "0,5-0,9");
    grab(doubled ? "mouse-double-click-scale2" : "mouse-double-click-scale1");
}

} // namespace
