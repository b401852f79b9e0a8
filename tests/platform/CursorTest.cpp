/*
 * Checks that Cursor::show puts a shape on a widget and that Cursor::shown reports it, with the
 * arrow and no shape both reading as std::nullopt.
 */
#include "platform/draw/Cursor.h"

#include <QWidget>
#include <gtest/gtest.h>

TEST(Cursor, ShowsAShapeAndBringsTheDefaultBack)
{
    QWidget widget;
    EXPECT_EQ(Cursor::shown(&widget), std::nullopt);
    Cursor::show(&widget, Qt::SizeFDiagCursor);
    EXPECT_EQ(Cursor::shown(&widget), Qt::SizeFDiagCursor);
    EXPECT_EQ(widget.cursor().shape(), Qt::SizeFDiagCursor);
    // The arrow is the default, set or not.
    Cursor::show(&widget, Qt::ArrowCursor);
    EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(Cursor::shown(&widget), std::nullopt);
    // An arrow set straight through Qt reads as nullopt too, so shown() must not report just any
    // cursor that was set.
    widget.setCursor(Qt::ArrowCursor);
    EXPECT_EQ(Cursor::shown(&widget), std::nullopt);
    Cursor::show(&widget, Qt::IBeamCursor);
    Cursor::show(&widget, std::nullopt);
    EXPECT_EQ(Cursor::shown(&widget), std::nullopt);
    // No widget: nothing happens.
    Cursor::show(nullptr, Qt::IBeamCursor);
    EXPECT_EQ(Cursor::shown(nullptr), std::nullopt);
}
