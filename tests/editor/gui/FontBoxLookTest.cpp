// The font and size boxes in a real window with the keyboard focus: typed
// keys reach the boxes the way the user's do, the size box lets only digits
// through, Return commits, and both show their text.

#include "app/gui/GuiSnap.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/ui/ZRB.h"
#include "editor/controls/cboFontComboBox.h"
#include "editor/controls/cboFontSizeComboBox.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Pixels in the rectangle darker than mid grey: text drawn there.
int darkPixels(const QImage& image, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(image.pixel(x, y)) < 100;
    return n;
}

TEST(FontBoxLook, TypingCommitsAndShows)
{
    ZRB_Preferences::Reset();
    ZRB_Preferences::TestSetup();
    int questions = 0;
    ZRB::setAlertHandler([&](int, const QString&, const QString&) { return ++questions, 1; });

    QWidget window;
    window.resize(360, 60);
    auto* font = new cboFontComboBox(&window);
    font->setObjectName(QStringLiteral("cboFont"));
    font->setGeometry(10, 15, 220, 26);
    auto* size = new cboFontSizeComboBox(&window);
    size->setObjectName(QStringLiteral("cboFontSize"));
    size->setGeometry(240, 15, 70, 26);
    int fontChanges = 0, sizeChanges = 0;
    font->FontChanged = [&] { ++fontChanges; };
    size->FontSizeChanged = [&] { ++sizeChanges; };
    font->setFont(QStringLiteral("DejaVu Sans"));
    size->setFontSize(12);

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    size->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return size->hasFocus(); }));
    size->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2x-4"));
    EXPECT_EQ(size->currentText(), QStringLiteral("24"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(size->FontSize(), 24);
    EXPECT_EQ(sizeChanges, 1);

    font->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return font->hasFocus(); }));
    font->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("liberation serif"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(fontChanges, 1);
    // Completion may extend the typed name; it is taken as shown.
    EXPECT_TRUE(font->Font().startsWith(QStringLiteral("liberation serif"), Qt::CaseInsensitive)) << font->Font().toStdString();
    EXPECT_EQ(QString::fromStdString(ZRB_Preferences::StringValue("FontMRU_1", "")), font->Font());

    // Leaving the size box with letters pasted in shows the stored size again.
    size->setEditText(QStringLiteral("big"));
    size->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return size->hasFocus(); }));
    font->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return font->hasFocus(); }));
    EXPECT_EQ(size->currentText(), QStringLiteral("24"));
    EXPECT_EQ(sizeChanges, 1);

    QTest::qWait(50);
    const QImage shot = snap(&window, QStringLiteral("font_boxes"));
    EXPECT_GT(darkPixels(shot, QRect(14, 20, 150, 16)), 30) << "the font name is not shown";
    EXPECT_GT(darkPixels(shot, QRect(244, 20, 30, 16)), 10) << "the size is not shown";

    ZRB::setAlertHandler({});
    ZRB_Preferences::Reset();
}

} // namespace
