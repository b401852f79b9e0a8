/*
 * Reports an exception and checks the message box it raises: a script captures the box's buttons,
 * icon area and picture while it is open, then presses OK, and the checks on those captures follow
 * once Report returns.
 */
#include "ModalScript.h"
#include "SupportSnap.h"
#include "platform/system/Errors.h"
#include "support/ZRB_clsBugReporter.h"

#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

TEST(ErrorMessageOnScreen, OffersTheMailBesideOk)
{
    QImage shot;
    QStringList buttons;
    QRect iconArea;
    ModalScript script({[&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        for (QAbstractButton* b : box->buttons())
            if (b->isVisible())
                buttons << b->text();
        if (auto* icon = box->findChild<QLabel*>("qt_msgboxex_icon_label"))
            iconArea = icon->geometry();
        shot = snapSupport(box, "ErrorMessage");
        ModalScript::press(box, "OK");
    }});
    ZRB_clsBugReporter reporter;
    reporter.Report(NilObjectException("x"), "Save", "Disk full");
    // An ASSERT that fails in the script leaves only the lambda, so a null picture here is what
    // stops the test.
    ASSERT_FALSE(shot.isNull());
    // Sorted because the order of message box buttons varies by platform.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Email Report...", "OK"}));
    ASSERT_FALSE(iconArea.isEmpty());
    // The caution icon is drawn: its area holds more than one colour.
    const QImage icon = shot.copy(iconArea);
    bool drawn = false;
    for (int y = 0; y < icon.height() && !drawn; ++y)
        for (int x = 0; x < icon.width() && !drawn; ++x)
            drawn = icon.pixel(x, y) != icon.pixel(0, 0);
    EXPECT_TRUE(drawn);
}
