// Controls keep their distances to the edges they are locked to.

#include "editor/window/ControlAnchors.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using L = ControlAnchors;

struct AnchorCase {
    int locks;
    QRect expected;  // after the parent grows from 400 x 300 to 500 x 350
};

} // namespace

TEST(ControlAnchors, EachLockKeepsItsEdgeAsTheParentGrowsAndShrinks)
{
    const QRect start(20, 30, 100, 40);
    const AnchorCase cases[] = {
        {L::Left | L::Top, QRect(20, 30, 100, 40)},
        {L::Left | L::Top | L::Right, QRect(20, 30, 200, 40)},
        {L::Top | L::Right, QRect(120, 30, 100, 40)},
        {L::Left | L::Top | L::Right | L::Bottom, QRect(20, 30, 200, 90)},
        {L::Top | L::Right | L::Bottom, QRect(120, 30, 100, 90)},
        {L::Left | L::Bottom, QRect(20, 80, 100, 40)},
        {0, QRect(20, 30, 100, 40)},
    };
    for (const AnchorCase& c : cases) {
        QWidget parent;
        parent.resize(400, 300);
        auto* child = new QWidget(&parent);
        ControlAnchors anchors;
        anchors.setDesignSize(&parent, QSize(400, 300));
        anchors.add(child, start, c.locks);
        parent.show();
        EXPECT_EQ(child->geometry(), start);
        parent.resize(500, 350);
        QApplication::sendPostedEvents();
        EXPECT_EQ(child->geometry(), c.expected) << "locks " << c.locks;
        parent.resize(400, 300);
        EXPECT_EQ(child->geometry(), start) << "locks " << c.locks;
    }
}

TEST(ControlAnchors, APlacedRectangleCountsFromTheParentsSizeAtThatMoment)
{
    QWidget parent;
    parent.resize(400, 300);
    auto* child = new QWidget(&parent);
    ControlAnchors anchors;
    anchors.setDesignSize(&parent, QSize(400, 300));
    anchors.add(child, QRect(10, 10, 380, 20), L::Left | L::Top | L::Right);
    // A hidden parent gets no resize event: its owner brings it up to date.
    parent.resize(600, 300);
    EXPECT_EQ(child->width(), 380);
    anchors.apply(&parent);
    parent.show();
    EXPECT_EQ(child->width(), 580);
    // Narrowed by code while the parent is wide, it keeps the narrowing.
    anchors.place(child, QRect(10, 10, 480, 20));
    parent.resize(500, 300);
    EXPECT_EQ(child->geometry(), QRect(10, 10, 380, 20));
    // A control squeezed past nothing never gets a negative width.
    parent.resize(0, 300);
    EXPECT_GE(child->width(), 0);
}
