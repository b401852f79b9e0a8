// A move of the selection by a real mouse drag in a shown window: the X
// server's pointer double-clicks a word, presses on it, drags it past the
// end of another line and lets go, through Qt's own drag with the pointer
// grabbed. The moved word is selected whole, and Undo and Redo give back
// exactly the texts before and after the move, again and again.

#include "TestPointer.h"
#include "PlacePoint.h"
#include "common/FixedMetrics.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FormattedText.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

QImage saveMoveSnap(const QImage& image, const QString& name)
{
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

// Steps of a gesture, one every few milliseconds from a timer: they go on
// inside the event loop that Qt's drag runs until the drop.
class PointerSteps {
public:
    explicit PointerSteps(std::vector<std::function<void()>> steps) : steps(std::move(steps))
    {
        timer.setInterval(30);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (next < this->steps.size())
                this->steps[next++]();
            else
                timer.stop();
        });
        timer.start();
    }
    bool done() const { return next == steps.size() && !timer.isActive(); }

private:
    std::vector<std::function<void()>> steps;
    size_t next = 0;
    QTimer timer;
};

class MoveWindow : public ::testing::Test {
protected:
    MoveWindow()
    {
        window.resize(460, 200);
        view = new FormattedText(&window);
        view->setGeometry(10, 10, 420, 160);
        view->setDefaultFont(U"Liberation Sans");
        view->setDefaultFontSize(14);
        view->tickClock = [this] { return now; };
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    std::shared_ptr<FTDocument> doc() const { return view->getDoc(); }
    std::string plain() const { return TextUtil::toUtf8(doc()->getText()); }
    std::string selected() const
    {
        if (!doc()->selectEnd.isSet())
            return {};
        FTInsertionOffset s = FTInsertionOffset::unset(doc());
        FTInsertionOffset e = FTInsertionOffset::unset(doc());
        doc()->getSelectionRange(s, e);
        return TextUtil::toUtf8(doc()->getText(s, e));
    }

    // Widget pixels of the middle of the run of points that give the place.
    QPoint pointAt(int32_t paragraph, int32_t offset) const
    {
        return placePoint(*doc(), view->width(), view->height(), paragraph, offset, 5);
    }

    // The screen's device pixels of a point of the view.
    QPoint onScreen(QPoint p) const { return view->mapToGlobal(p) * view->devicePixelRatio(); }

    std::function<void()> moveStep(QPoint p)
    {
        return [this, p] {
            const QPoint s = onScreen(p);
            pointer.moveTo(s.x(), s.y());
        };
    }
    std::function<void()> pressStep()
    {
        return [this] { pointer.pressLeft(); };
    }
    std::function<void()> releaseStep()
    {
        return [this] { pointer.releaseLeft(); };
    }

    QImage shot(const char* name)
    {
        view->update(true, true);
        QApplication::processEvents();
        return saveMoveSnap(view->grab().toImage(), QString::fromLatin1(name));
    }

    FixedMetricsScope metrics;
    QWidget window;
    FormattedText* view = nullptr;
    TestPointer pointer;
    int64_t now = 1000;
};

TEST_F(MoveWindow, WordDraggedPastALineEndMovesWholeAndUndoesExactly)
{
    ASSERT_TRUE(pointer.usable()) << "the X server offers no XTEST";
    const std::string before = "alpha beta.\rgamma delta.";
    view->setText(U"alpha beta.\rgamma delta.");
    view->updateFull();
    // The drop point lies right of the first line's end, where the place
    // under the pointer is the one after the paragraph's mark.
    const QPoint firstLine = pointAt(0, 11);
    const QPoint drop(view->width() - 60, firstLine.y());
    const auto under = doc()->findInsertionOffset(drop.x(), drop.y());
    ASSERT_TRUE(under.has_value());
    EXPECT_EQ(under->paragraph, 0);
    EXPECT_EQ(under->offset, 12);

    // A double click selects the word.
    const QPoint inWord = pointAt(1, 8);
    {
        PointerSteps steps({moveStep(inWord), pressStep(), releaseStep(), pressStep(), releaseStep()});
        QTRY_VERIFY(steps.done());
    }
    QTRY_COMPARE(selected(), std::string("delta"));

    // Much later, a press on the selection drags it up and lets go there.
    now = 5000;
    const QPoint from = pointAt(1, 9);
    std::vector<std::function<void()>> gesture{moveStep(from), pressStep()};
    for (int i = 1; i <= 8; ++i)
        gesture.push_back(moveStep(from + (drop - from) * i / 8));
    gesture.push_back(moveStep(drop));
    gesture.push_back(releaseStep());
    PointerSteps steps(std::move(gesture));
    QTRY_VERIFY(steps.done());
    const std::string moved = "alpha beta.delta\rgamma .";
    QTRY_COMPARE(plain(), moved);
    EXPECT_TRUE(view->inDragAndDrop);
    EXPECT_EQ(selected(), "delta");
    EXPECT_EQ(view->getUndoManager()->getUndoCount(), 1);

    // The moved word is drawn selected from its first letter on: the
    // letter's cell differs from the same cell with nothing selected.
    const QImage drawn = shot("move-word-past-line-end");
    const QRect letter(QPoint(pointAt(0, 11).x() + 1, firstLine.y() - 4),
                       QPoint(pointAt(0, 12).x() - 1, firstLine.y() + 10));
    doc()->deselectAll();
    const QImage plainShot = shot("move-word-past-line-end-unselected");
    int differing = 0;
    for (int y = letter.top(); y <= letter.bottom(); ++y)
        for (int x = letter.left(); x <= letter.right(); ++x)
            differing += drawn.pixel(x, y) != plainShot.pixel(x, y);
    EXPECT_GT(differing, letter.width() * letter.height() / 2) << "the moved word's first letter is not drawn selected";

    for (int round = 1; round <= 2; ++round) {
        view->editUndoAction();
        EXPECT_EQ(plain(), before) << "undo " << round;
        EXPECT_EQ(selected(), "delta") << "undo " << round;
        view->editRedoAction();
        EXPECT_EQ(plain(), moved) << "redo " << round;
        EXPECT_EQ(selected(), "delta") << "redo " << round;
    }
}

} // namespace
