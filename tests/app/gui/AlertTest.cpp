/*
 * Opens real alert boxes, answers them from a timer while the call is still blocking, and checks
 * the returned number, the captions, the modality and the icon. Both tests go through answer(),
 * which queues a poll, calls the alert, and lets the poll record the box in a Seen before the
 * given action closes it. The checks then run on that record after the alert has returned.
 */
#include "GuiSnap.h"
#include "app/ui/ZRB.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Holds copies taken while the box is open, so the checks don't depend on the box afterwards. Use
// a fresh one for each alert, since the captions are appended.
struct Seen {
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool modal = false;
    QImage picture;
    QRect iconArea;
};

// Answers the alert the way a person would: waits for the dialog to show,
// looks at it, then acts on it.
int answer(const std::function<int()>& ask, const std::function<void(QMessageBox*)>& act, Seen& seen,
           const QString& snapName)
{
    // The poll captures itself and the arguments by reference. That works because this frame lives
    // until ask() returns, so ask() must show a modal box and block until it is answered.
    std::function<void()> poll = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The first poll may run before the box is on screen, so it tries again every 20 ms until
        // the box is modal, visible and exposed.
        if (!box || !box->isVisible() || !QTest::qWaitForWindowExposed(box)) {
            QTimer::singleShot(20, poll);
            return;
        }
        for (QAbstractButton* b : box->buttons())
            if (b->isVisible())
                seen.buttons << b->text();
        seen.icon = box->icon();
        seen.modal = box->windowModality() == Qt::ApplicationModal;
        // Qt's own object name for the icon label is the only handle on it here. With the label
        // absent or hidden the area stays empty, which drawn() takes as nothing drawn.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
            seen.iconArea = label->isVisible() ? label->geometry() : QRect();
        // The picture has to be taken before act(), which closes the box.
        seen.picture = snap(box, snapName);
        act(box);
    };
    // Queued before ask(), because nothing after that call runs until the alert is closed.
    QTimer::singleShot(0, poll);
    return ask();
}

// Compares the full caption, so an "&" marking a mnemonic would count as part of it. Gives null
// when no button matches.
QAbstractButton* button(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text)
            return b;
    return nullptr;
}

// True when the area holds more than one colour: something is drawn there.
bool drawn(const QImage& image, const QRect& area)
{
    if (area.isEmpty())
        return false;
    // The top left pixel is the reference, so a uniformly filled area counts as empty whatever its
    // colour. The area must lie within the image.
    const QRgb first = image.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace

TEST(Alert, ResultsFollowThePressedButton)
{
    // The result follows the argument's position, not its wording: action gives 1, cancel 2,
    // alternate 3. In "reporter-submit" the action is captioned "Cancel" and the cancel button
    // "Submit", so pressing "Submit" gives 2. An empty action shows as "OK", and Escape counts as
    // cancel.
    const struct {
        const char* name;
        QString action, cancel, alternate;
        const char* press; // the caption to click, or "<Escape>"
        QStringList buttons;
        int result;
    } cases[] = {
        {"message-only", "", "", "", "OK", {"OK"}, 1},
        {"reporter-cancel", "Cancel", "Submit", "", "Cancel", {"Cancel", "Submit"}, 1},
        {"reporter-submit", "Cancel", "Submit", "", "Submit", {"Cancel", "Submit"}, 2},
        {"three-alternate", "Save", "Cancel", "Don't Save", "Don't Save", {"Save", "Cancel", "Don't Save"}, 3},
        {"three-escape", "Save", "Cancel", "Don't Save", "<Escape>", {"Save", "Cancel", "Don't Save"}, 2},
    };
    for (const auto& c : cases) {
        Seen seen;
        const int result = answer(
            [&] { return ZRB::Alert(ZRB::Caution, QStringLiteral("Message"), QStringLiteral("More"), c.action,
                                    c.cancel, c.alternate); },
            [&](QMessageBox* box) {
                // A missing caption closes the box with done(-1), so the case can fail in the
                // checks below instead of blocking forever.
                if (QString::fromUtf8(c.press) == QStringLiteral("<Escape>"))
                    QTest::keyClick(box, Qt::Key_Escape);
                else if (QAbstractButton* b = button(box, QString::fromUtf8(c.press)))
                    b->click();
                else
                    box->done(-1);
            },
            seen, QStringLiteral("alert-") + QString::fromUtf8(c.name));
        EXPECT_EQ(result, c.result) << c.name;
        // Sorted on both sides, so only the set of captions is compared and not the order of the
        // buttons.
        QStringList got = seen.buttons, want = c.buttons;
        got.sort();
        want.sort();
        EXPECT_EQ(got, want) << c.name;
        EXPECT_TRUE(seen.modal) << c.name;
    }
}

TEST(Alert, KindGivesTheIcon)
{
    // Kinds 3 and 7 cover numbers without an icon, one between valid kinds and one above them.
    const struct {
        int kind;
        QMessageBox::Icon icon;
    } cases[] = {{0, QMessageBox::Critical}, {1, QMessageBox::Information}, {2, QMessageBox::Warning},
                 {3, QMessageBox::NoIcon},   {4, QMessageBox::Question},    {7, QMessageBox::NoIcon}};
    for (const auto& c : cases) {
        Seen seen;
        const int result = answer([&] { return ZRB::Alert(c.kind, QStringLiteral("Kind")); },
                                  [](QMessageBox* box) { button(box, QStringLiteral("OK"))->click(); }, seen,
                                  QStringLiteral("alert-kind-%1").arg(c.kind));
        EXPECT_EQ(result, 1);
        EXPECT_EQ(seen.icon, c.icon) << c.kind;
        // The icon is really drawn for the kinds that have one, and nothing is
        // drawn in its place for the others.
        EXPECT_EQ(drawn(seen.picture, seen.iconArea), c.icon != QMessageBox::NoIcon) << c.kind;
    }
}
