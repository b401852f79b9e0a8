#include "GuiSnap.h"
#include "app/ui/ZRB_ccOKCancel.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A dialog like the ones that embed the pair: a text field and the pair, and
// a record of the keys that reach the dialog's own key handling.
class Dialog : public QDialog {
public:
    Dialog()
    {
        resize(300, 120);
        field = new QLineEdit(this);
        field->setGeometry(20, 20, 200, 24);
        pair = new ZRB_ccOKCancel(this);
        pair->move(108, 80);
        pair->OKClicked = [this] { ++ok; };
        pair->CancelClicked = [this] { ++cancel; };
    }
    QLineEdit* field;
    ZRB_ccOKCancel* pair;
    int ok = 0;
    int cancel = 0;
    QList<int> ownKeys;

protected:
    void keyPressEvent(QKeyEvent* e) override { ownKeys << e->key(); }
};

} // namespace

TEST(ZRB_ccOKCancel, LayoutAndPixels)
{
    Dialog d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.pair->size(), QSize(172, 27));
    EXPECT_EQ(d.pair->CancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(d.pair->OkButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(d.pair->CancelButton()->geometry(), QRect(0, 0, 80, 20));
    EXPECT_EQ(d.pair->OkButton()->geometry(), QRect(92, 0, 80, 20));
    EXPECT_TRUE(d.pair->OkButton()->isDefault());

    const QImage img = snap(&d, QStringLiteral("okcancel-dialog"));
    const QPoint at = d.pair->pos();
    const QRgb background = img.pixel(at + QPoint(86, 10)); // the gap between the buttons
    EXPECT_EQ(background, img.pixel(at + QPoint(86, 24)));  // below the buttons
    // Both buttons are drawn: their areas are not plain background.
    for (QPushButton* b : {d.pair->CancelButton(), d.pair->OkButton()}) {
        const QRect r = b->geometry().translated(at);
        int differing = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                differing += img.pixel(x, y) != background;
        EXPECT_GT(differing, r.width()) << b->text().toStdString();
    }
}

TEST(ZRB_ccOKCancel, ReturnAndEscapeThroughThePair)
{
    Dialog d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.activateWindow(); // no window manager under Xvfb hands out the focus
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.field->setFocus();

    QTest::keyClick(d.field, Qt::Key_Return);
    QTest::keyClick(d.field, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(d.field, Qt::Key_Escape);
    EXPECT_EQ(d.ok, 2);
    EXPECT_EQ(d.cancel, 1);
    EXPECT_TRUE(d.isVisible()) << "the pair never closes its window";
    EXPECT_TRUE(d.ownKeys.isEmpty());

    QTest::mouseClick(d.pair->OkButton(), Qt::LeftButton);
    QTest::mouseClick(d.pair->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(d.ok, 3);
    EXPECT_EQ(d.cancel, 2);

    // Switched off, the keys reach the dialog's own key handling instead.
    d.pair->setDefaultFlag(false);
    d.pair->setCancelFlag(false);
    EXPECT_FALSE(d.pair->OkButton()->isDefault());
    QTest::keyClick(d.field, Qt::Key_Return);
    QTest::keyClick(d.field, Qt::Key_Escape);
    EXPECT_EQ(d.ok, 3);
    EXPECT_EQ(d.cancel, 2);
    EXPECT_EQ(d.ownKeys, (QList<int>{Qt::Key_Return, Qt::Key_Escape}));

    // A window that handles neither event: the clicks have no effect.
    ZRB_ccOKCancel bare;
    bare.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bare));
    QTest::mouseClick(bare.OkButton(), Qt::LeftButton);
    QTest::mouseClick(bare.CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(bare.isVisible());
}
