// Two text views in a real window: input-method composition on the shown,
// focused view, the completion list beside the caret, and drag and drop
// between the views with Qt's own drag events, delivered inside the drag as
// Qt's nested loop delivers them.

#include "common/FixedMetrics.h"
#include "platform/system/DragData.h"
#include "platform/draw/Picture.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTPicture.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTAutoCompleteWindow.h"
#include "textengine/view/FTClipboardFlavours.h"
#include "textengine/view/FormattedText.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Saves the picture as a PNG under the test output directory and hands the same picture back, so a
// test can store a view's drawing and measure its pixels from one call.
QImage saveInputSnap(const QImage& image, const QString& name)
{
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    // QImage::save makes no directories, so the folder has to exist before the save. mkpath also
    // succeeds when it is already there.
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

// Dark enough to count as drawn text: black has grey 0 and white 255, so a pale edge pixel of a
// smoothed letter, say grey 150, is left out.
bool isInk(QRgb c) { return qGray(c) < 100; }

// Typed text through the view's typing path, as the key path gives it.
class TypingView : public FormattedText {
public:
    using FormattedText::FormattedText;
    void Event_InsertText(const Text& text, std::optional<TextRange> range) override
    {
        commitIncompleteText(text, range);
    }
};

// Two equal views side by side in one shown window, built afresh for each test. The helpers take a
// view's index, except imEvent, which speaks to view 0.
class InputDragWindow : public ::testing::Test {
protected:
    InputDragWindow()
    {
        window.resize(820, 300);
        for (int i = 0; i < 2; ++i) {
            // The window is the parent and deletes the views, so the array holds plain pointers.
            views[i] = new TypingView(&window);
            // View 0 covers x 10 to 389 and view 1 x 410 to 789, both from y 10. The drag test's
            // pixel scan of the whole window counts on these places.
            views[i]->setGeometry(10 + i * 400, 10, 380, 260);
            views[i]->setDefaultFont(U"Liberation Sans");
            views[i]->setDefaultFontSize(16);
            views[i]->Mode = 1;
            views[i]->AllowPictures = true;
        }
        window.show();
        // A constructor cannot use the ASSERT macros, which return from the function, so a window
        // that never shows is recorded as a failure and the test body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        views[0]->setFocus();
        // Lets the queued activation and focus events arrive before the test body starts.
        QApplication::processEvents();
    }

    std::string plain(int i) { return TextUtil::toUtf8(views[i]->getDoc()->getText()); }
    void set(int i, const Text& text)
    {
        views[i]->setText(text);
        views[i]->updateFull();
    }
    // A widget point whose drop position is the place.
    QPoint pointOf(int i, int32_t paragraph, int32_t offset)
    {
        // Tries points row by row and gives the first hit, so the result is the leftmost matching
        // column of the topmost matching row tried. Rows go in steps of two to halve the lookups.
        // The coordinates are those of the drawing, which differ from Qt's logical pixels on a
        // scaled display.
        auto doc = views[i]->getDoc();
        for (int y = 0; y < views[i]->height(); y += 2)
            for (int x = 0; x < views[i]->width(); ++x)
                if (const auto found = doc->findInsertionOffset(x, y))
                    if (found->paragraph == paragraph && found->offset == offset)
                        return {x, y};
        // The test is marked failed but goes on, with the point 0,0.
        ADD_FAILURE() << "no point for " << paragraph << "," << offset;
        return {};
    }
    // Qt's events of a drag over the target that ends in a drop at the point.
    static Qt::DropAction deliver(QWidget* target, QPoint at, const QMimeData* mime)
    {
        // Copy and move are both offered and no modifier is held, so the choice between them is
        // left to the view. The returned action tells which one the drop event ended with.
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A refused enter ends the delivery here: the target gets no move, leave or drop event.
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDragMoveEvent move(at, actions, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), actions, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.dropAction();
    }
    // Starts a drag from view i whose drop Qt delivers to the target.
    void dragTo(int from, QWidget* target, QPoint at, bool picture = false)
    {
        // Stands in for Qt's blocking drag loop. The target and point are captured by value
        // because the function stays installed in the view after dragTo returns; the next dragTo
        // replaces it.
        views[from]->dragExecutor = [target, at](QDrag& drag) { return deliver(target, at, drag.mimeData()); };
        if (picture)
            views[from]->handlePictureDrag(0, 0);
        else
            views[from]->handleContentDrag(0, 0, false);
    }
    void imEvent(const QString& preedit, const QString& commit = {})
    {
        // The preedit is the text still being composed; a commit string is the finished text. An
        // empty preedit with a commit string therefore ends the composition.
        QInputMethodEvent event(preedit, {});
        if (!commit.isEmpty())
            event.setCommitString(commit);
        QApplication::sendEvent(views[0], &event);
        QApplication::processEvents();
    }

    // Declared before the window, so it is set up before the views exist and outlives them.
    FixedMetricsScope metrics;
    QWidget window;
    TypingView* views[2] = {nullptr, nullptr};
};

// Each preedit replaces the one before it: k, ka, kan leaves "Prompt kan", not "Prompt kkakan".
// The commit then replaces "kan", and the whole composition must count as one undo step.
TEST_F(InputDragWindow, CompositionOnTheShownViewCommitsOneTypingStep)
{
    set(0, U"Prompt ");
    views[0]->getDoc()->setInsertionPoint(0, 7, false);
    // Taken after the text is set and before the first preedit, so the undo at the end must remove
    // the composition and nothing else.
    const std::string start = views[0]->getDoc()->getXML();
    imEvent(QStringLiteral("k"));
    imEvent(QStringLiteral("ka"));
    imEvent(QStringLiteral("kan"));
    EXPECT_EQ(plain(0), "Prompt kan");
    imEvent(QString(), QStringLiteral("漢字"));
    EXPECT_EQ(plain(0), "Prompt 漢字");
    EXPECT_FALSE(views[0]->Event_IncompleteTextRange().has_value());
    EXPECT_EQ(views[0]->getUndoManager()->getUndoCount(), 1);

    // The input method's rectangle stands at the drawn caret, beside the
    // last letter, and covers the line's ink.
    views[0]->updateFull();
    const QImage shot = saveInputSnap(views[0]->grab().toImage(), QStringLiteral("view_input_method"));
    const QRect rect = views[0]->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    ASSERT_TRUE(rect.isValid());
    // The start values lie outside the picture, so that any ink replaces them. A lastInk still at
    // -1 means nothing was drawn, and the check after the loop stops the test before the positions
    // are compared.
    int lastInk = -1, inkTop = shot.height(), inkBottom = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < shot.width() - 20; ++x)
            if (isInk(shot.pixel(x, y))) {
                lastInk = std::max(lastInk, x);
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
    ASSERT_GE(lastInk, 0);
    EXPECT_NEAR(rect.left(), lastInk, 6);
    EXPECT_LE(rect.top(), inkTop + 2);
    // QRect::bottom is the last row inside the rectangle, so it compares directly with the last
    // inked row.
    EXPECT_GE(rect.bottom(), inkBottom - 2);

    views[0]->getUndoManager()->undo();
    EXPECT_EQ(views[0]->getDoc()->getXML(), start);
}

TEST_F(InputDragWindow, CompletionListOpensBesideTheCaretAndChoosesWithKeys)
{
    views[0]->AutoComplete = true;
    std::vector<Text> words{U"teleprompter", U"television", U"tempo"};
    // "tel" begins the first two words but not "tempo", so the list offers teleprompter in row 0
    // and television in row 1.
    views[0]->setAutoCompleteOptions(words);
    set(0, U"the tel");
    views[0]->getDoc()->setInsertionPoint(0, 7, false);
    views[0]->handleAutoCompleteKey();
    FTAutoCompleteWindow* popup = views[0]->getAutoCompleteWindow();
    ASSERT_NE(popup, nullptr);
    // The next caret drawing shows it.
    views[0]->updateFull();
    QApplication::processEvents();
    ASSERT_TRUE(popup->isVisible());
    // The list's position is in screen coordinates, while autoCompleteX and autoCompleteY are
    // relative to the view, hence the mapping.
    EXPECT_EQ(popup->pos(), views[0]->mapToGlobal(QPoint(views[0]->autoCompleteX, views[0]->autoCompleteY)));
    EXPECT_EQ(views[0]->autoCompleteX, views[0]->TIC_xCaret + 10);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(popup));
    const QImage shot = saveInputSnap(popup->grab().toImage(), QStringLiteral("view_completion_list"));
    // Row 0 is selected: its background differs from row 1's.
    const int row = popup->lbOption()->sizeHintForRow(0);
    // Both samples lie 8 pixels from the right edge, away from the words, and at the same height
    // within their rows: with rows of 18 pixels, y 11 and y 29.
    EXPECT_NE(shot.pixel(shot.width() - 8, row / 2 + 2), shot.pixel(shot.width() - 8, row + row / 2 + 2));
    EXPECT_EQ(popup->width(), FTAutoCompleteWindow::MinimumWidth);

    // Down goes from teleprompter to television, and Return puts the chosen word in place of the
    // typed "tel" and closes the list.
    QTest::keyClick(popup->lbOption(), Qt::Key_Down);
    QTest::keyClick(popup->lbOption(), Qt::Key_Return);
    EXPECT_EQ(plain(0), "the television");
    EXPECT_EQ(views[0]->getAutoCompleteWindow(), nullptr);
}

TEST_F(InputDragWindow, DragMovesInsideAViewAndCopiesIntoTheOther)
{
    set(0, U"alpha beta\rgamma delta");
    set(1, U"[]");
    auto doc = views[0]->getDoc();
    // Move down across paragraphs: "beta" after "gamma ".
    doc->selectSegment(0, 6, 0, 10);
    // The point is worked out before the drag starts, so offset 6 counts in the text as it stands
    // with "beta" still in its old place.
    dragTo(0, views[0], pointOf(0, 1, 6));
    EXPECT_EQ(plain(0), "alpha \rgamma betadelta");
    EXPECT_TRUE(views[0]->inDragAndDrop);
    // Taking the word out and putting it in make one step, so a single undo restores both
    // paragraphs.
    EXPECT_EQ(views[0]->getUndoManager()->getUndoCount(), 1);
    EXPECT_EQ(views[0]->getUndoManager()->getUndoName(), U"Move");
    views[0]->getUndoManager()->undo();
    EXPECT_EQ(plain(0), "alpha beta\rgamma delta");
    views[0]->getUndoManager()->redo();
    EXPECT_EQ(plain(0), "alpha \rgamma betadelta");
    // And up again.
    doc->selectSegment(1, 6, 1, 10);
    dragTo(0, views[0], pointOf(0, 0, 0));
    EXPECT_EQ(plain(0), "betaalpha \rgamma delta");

    // Onto the selection itself: nothing changes.
    const std::string before = doc->getXML();
    const int steps = views[0]->getUndoManager()->getUndoCount();
    // The moved word is still selected after the last drop, at 0:0 to 0:4, so offset 2 lies inside
    // it. The next drag, into the other view, carries that same selection.
    dragTo(0, views[0], pointOf(0, 0, 2));
    EXPECT_EQ(doc->getXML(), before);
    EXPECT_EQ(views[0]->getUndoManager()->getUndoCount(), steps);

    // Into the other view: a copy there, the source unchanged.
    dragTo(0, views[1], pointOf(1, 0, 1));
    EXPECT_EQ(plain(1), "[beta]");
    EXPECT_EQ(views[1]->getUndoManager()->getUndoName(), U"Drop");
    EXPECT_EQ(doc->getXML(), before);

    // Data naming the first view that comes from elsewhere never moves.
    QMimeData forged;
    forged.setData(QString::fromUtf8(FTClipboardFlavours::Xml.data()),
                   QByteArray::fromStdString(doc->getXML(doc->newInsertionOffset(0, 0),
                                                         doc->newInsertionOffset(0, 4))));
    forged.setData(QString::fromUtf8(FTClipboardFlavours::SourceView.data()),
                   QByteArray::fromStdString(views[0]->getDragHandle()));
    // The data is delivered directly and not through dragTo, so no drag of the view stands behind
    // it. The first four characters, "beta", must appear before "gamma" and also stay where they
    // were.
    EXPECT_EQ(deliver(views[0], pointOf(0, 1, 0), &forged), Qt::CopyAction);
    EXPECT_EQ(plain(0), "betaalpha \rbetagamma delta");

    views[0]->updateFull();
    views[1]->updateFull();
    const QImage shot = saveInputSnap(window.grab().toImage(), QStringLiteral("view_drag_and_drop"));
    // The copy stands in the second view's first line, beside its "[".
    int ink = 0;
    // View 1 begins at window x 410, y 10, so this strip covers the start of its first line.
    for (int x = 410; x < 500; ++x)
        for (int y = 12; y < 40; ++y)
            ink += isInk(shot.pixel(x, y)) ? 1 : 0;
    EXPECT_GT(ink, 40);
}

TEST_F(InputDragWindow, PictureDragMovesThePictureInResizeMode)
{
    set(0, U"abcdef");
    auto doc = views[0]->getDoc();
    // In the drawing below, this colour is told from black text and white paper by a red value
    // above 180 with green below 90.
    Picture image(30, 20);
    image.fill(Color(0xCC3322));
    doc->setInsertionPoint(0, 1, false);
    views[0]->insertObject(std::make_shared<FTPicture>(views[0], image, true, false));
    views[0]->updateFull();
    // Forgets the insertion, so the step named at the end can only come from the drag.
    views[0]->getUndoManager()->clear();
    // The picture takes one character, between offsets 1 and 2. This lookup finds it from the
    // offset behind it, while setResizePictureAtOffset below takes the offset in front of it.
    const std::shared_ptr<FTPicture> picture = doc->getPictureAtOffset(doc->newInsertionOffset(0, 2));
    ASSERT_NE(picture, nullptr);
    doc->setResizePictureAtOffset(doc->newInsertionOffset(0, 1));
    ASSERT_EQ(doc->getResizePicture(), picture);

    // Offset 6 lies between "e" and "f" while the picture still stands after "a". Once it is taken
    // out, that place becomes offset 5, so the picture ends up between offsets 5 and 6 and reads
    // as a space in "abcde f".
    dragTo(0, views[0], pointOf(0, 0, 6), true);
    EXPECT_EQ(TextUtil::toUtf8(doc->getParagraph(0)->getText(false)), "abcde f");
    // Resize mode must follow the picture. It is looked up at its new place, so the check holds
    // whether or not the move made a new object.
    EXPECT_EQ(doc->getResizePicture(), doc->getPictureAtOffset(doc->newInsertionOffset(0, 6)));
    EXPECT_EQ(views[0]->getUndoManager()->getUndoName(), U"Move");

    views[0]->updateFull();
    const QImage shot = saveInputSnap(views[0]->grab().toImage(), QStringLiteral("view_picture_moved"));
    // The red picture stands right of the letters now.
    int red = 0, firstRed = shot.width();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 300; ++x)
            if (qRed(shot.pixel(x, y)) > 180 && qGreen(shot.pixel(x, y)) < 90) {
                ++red;
                firstRed = std::min(firstRed, x);
            }
    EXPECT_GT(red, 200);
    EXPECT_GT(firstRed, 40);
}

TEST_F(InputDragWindow, OwnerRefusingTheDragKeepsTheDropOutAndTheViewDrawing)
{
    set(1, U"keep");
    int exits = 0;
    bool refuse = true;
    // True means the owner refuses the drag. The variable is captured by reference, so changing it
    // later changes the answer without a new handler.
    views[1]->DragEnter = [&](const DragData&, int) { return refuse; };
    views[1]->DragExit = [&](const DragData&, int) { ++exits; };
    QMimeData mime;
    mime.setText(QStringLiteral("x"));
    EXPECT_EQ(deliver(views[1], pointOf(1, 0, 2), &mime), Qt::IgnoreAction);
    EXPECT_EQ(plain(1), "keep");
    // Qt sends no leave after a refused enter: the view is not left held back.
    EXPECT_FALSE(views[1]->inhibitUpdates);

    // An accepted drag that leaves again lets the view draw too.
    refuse = false;
    // Sent by hand because deliver would go on to a drop, and this drag has to leave instead.
    QDragEnterEvent enter(pointOf(1, 0, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(views[1], &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(views[1]->inhibitUpdates);
    QDragLeaveEvent leave;
    QApplication::sendEvent(views[1], &leave);
    // The count runs from the start of the test, so the refused drag must not have reported an
    // exit either.
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(views[1]->inhibitUpdates);
    EXPECT_EQ(plain(1), "keep");
}

TEST_F(InputDragWindow, HighResolutionDropPointAndInputRectangle)
{
    // An unset or non-numeric variable reads as 0, so an ordinary run skips this test.
    if (qEnvironmentVariableIntValue("VELORIN_EXPECT_SCALE") != 2)
        GTEST_SKIP() << "runs on a display scale of 2 (QT_SCALE_FACTOR=2)";
    ASSERT_TRUE(views[1]->IsHiDPT);
    set(1, U"one two three");
    // Qt's point is in logical pixels; the drop lands where the doubled
    // point lies in the drawing.
    const QPoint drawn = pointOf(1, 0, 4);
    QMimeData mime;
    mime.setText(QStringLiteral("X"));
    // Halving rounds up because pointOf gives the first matching column: a drawn x of 37 becomes
    // 19, which doubles to 38, whereas 18 would double to 36 and fall in front of the match.
    deliver(views[1], QPoint((drawn.x() + 1) / 2, (drawn.y() + 1) / 2), &mime);
    EXPECT_EQ(plain(1), "one Xtwo three");
    // The input method's rectangle comes back in logical pixels.
    views[1]->updateFull();
    const QRect rect = views[1]->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The caret's place in the drawing is halved in whole numbers and the rectangle starts one
    // logical pixel further right: a sum of 75 gives 37 + 1 = 38.
    EXPECT_EQ(rect.left(), (views[1]->xDisplayAlignmentOffset + views[1]->TIC_xCaret) / 2 + 1);
    EXPECT_LT(rect.right(), views[1]->width());
    saveInputSnap(views[1]->grab().toImage(), QStringLiteral("view_drop_scale2"));
}

} // namespace
