// The standby picture chooser: the stored form of a chosen picture, the
// preview's size and place, an empty store, and a file that is no picture.

#include "preferences/ccStandbyImage.h"

#include "app/gui/GuiSnap.h"
#include "common/NoFiles.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/ui/EventCanvas.h"
#include "app/ui/ZRB.h"
#include "platform/draw/Picture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the standby picture chooser through its own widgets and compares what it shows with what
// lands in the preferences store. A test loads a chooser, clicks its select button with the file
// dialog replaced by a fixed path, saves, then reads the store or opens a second chooser on it.
// The dialog replacement, the alert handler and the store are shared by the whole process, so the
// fixture resets the store before each test and all three after it. A chooser has to be loaded
// before its fields are checked.
class StandbyChooser : public ::testing::Test {
protected:
    StandbyChooser() { ZRB_Preferences::Reset(); }
    ~StandbyChooser() override
    {
        ccStandbyImage::chooseFile = nullptr;
        ZRB::setAlertHandler(nullptr);
        ZRB_Preferences::Reset();
    }

    QString writePicture(const QString& name, QSize size, QColor colour, const char* format)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand
        // in a function that returns a QString.
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    void choose(ccStandbyImage& chooser, const QString& path)
    {
        // The path is captured by value because the replacement stays installed after this call
        // returns. An empty path plays the part of a cancelled dialog.
        ccStandbyImage::chooseFile = [path](QWidget*) { return path; };
        QTest::mouseClick(chooser.pbStandbySelect(), Qt::LeftButton);
    }

    QTemporaryDir dir;
};

TEST_F(StandbyChooser, AnEmptyStoreSavesAllThreeKeys)
{
    ccStandbyImage chooser;
    chooser.load();
    EXPECT_FALSE(chooser.chkStandby()->isChecked());
    EXPECT_EQ(chooser.lblStandbyName()->text(), "");
    EXPECT_EQ(chooser.picture(), nullptr);
    chooser.Save();
    // The fallbacks here differ from the expected values, so a key that Save left out would fail
    // the test instead of passing through its default.
    EXPECT_EQ(ZRB_Preferences::BooleanValue("CustomStandbyImageUse", true), false);
    EXPECT_EQ(ZRB_Preferences::StringValue("CustomStandbyImageName", "absent"), "");
    EXPECT_EQ(ZRB_Preferences::StringValue("CustomStandbyImageData", "absent"), "");
}

TEST_F(StandbyChooser, AChosenJpegIsStoredAsPngInLinesOf76)
{
    const QString path = writePicture("stage.jpg", QSize(640, 360), QColor(200, 30, 30), "JPEG");
    {
        // This chooser is gone before the store is read, so everything checked below must have
        // come through Save.
        ccStandbyImage chooser;
        chooser.load();
        chooser.chkStandby()->setChecked(true);
        choose(chooser, path);
        EXPECT_EQ(chooser.lblStandbyName()->text(), "stage.jpg");
        chooser.Save();
    }
    EXPECT_TRUE(ZRB_Preferences::BooleanValue("CustomStandbyImageUse", false));
    EXPECT_EQ(ZRB_Preferences::StringValue("CustomStandbyImageName", ""), "stage.jpg");
    const QByteArray data = QByteArray::fromStdString(ZRB_Preferences::StringValue("CustomStandbyImageData", ""));
    const QList<QByteArray> lines = data.split('\n');
    // At least three lines are needed for the loop to mean something: it then checks two or more
    // full ones.
    ASSERT_GT(lines.size(), 2);
    // Stops before the last line, which holds the remainder and may be shorter than 76 characters.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 76) << i;
    EXPECT_LE(lines.back().size(), 76);
    // The line breaks are taken out of a copy, and what is left must decode as one unbroken base64
    // text.
    const QByteArray png = QByteArray::fromBase64(QByteArray(data).replace('\n', ""));
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    const QImage decoded = QImage::fromData(png, "PNG");
    EXPECT_EQ(decoded.size(), QSize(640, 360));

    // A chooser opened later shows the same picture, and saves it again.
    ccStandbyImage again;
    again.load();
    ASSERT_NE(again.picture(), nullptr);
    EXPECT_EQ(QSize(again.picture()->width(), again.picture()->height()), QSize(640, 360));
    EXPECT_TRUE(again.chkStandby()->isChecked());
    EXPECT_EQ(again.lblStandbyName()->text(), "stage.jpg");

    // A standby window shows it while Use is on, and its own picture otherwise.
    const auto shown = ccStandbyImage::CustomStandbyPicture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(QSize(shown->width(), shown->height()), QSize(640, 360));
    // Unticking the box alone is not what is tested: the choice is saved first, and then no custom
    // picture is handed out.
    again.chkStandby()->setChecked(false);
    again.Save();
    EXPECT_EQ(ccStandbyImage::CustomStandbyPicture(), nullptr);
}

TEST_F(StandbyChooser, PreviewSizeAndPlace)
{
    struct Case {
        QSize picture;
        QRect preview;
    };
    // The canvas is 597 x 293. A wide picture takes the full width and a square or tall one the
    // full height, fractions dropped, and the other side is centred. For 800 x 600 the height is
    // 597 * 600 / 800 = 447, so the top is (293 - 447) / 2 = -77 and the picture runs over above
    // and below. For 600 x 800 the width is 293 * 600 / 800 = 219 and the left is (597 - 219) / 2
    // = 189.
    const Case cases[] = {
        {{800, 600}, {0, -77, 597, 447}},  {{1920, 1080}, {0, -21, 597, 335}}, {{2000, 500}, {0, 72, 597, 149}},
        {{600, 800}, {189, 0, 219, 293}}, {{500, 500}, {152, 0, 293, 293}},
    };
    for (const Case& c : cases) {
        QImage image(c.picture, QImage::Format_RGB32);
        image.fill(Qt::blue);
        // Puts the encoded picture straight into the store, so load meets it as it would a saved
        // one, with no file or click involved.
        ZRB_Preferences::setStringValue("CustomStandbyImageData", ccStandbyImage::EncodePicture(Picture(image)));
        ccStandbyImage chooser;
        chooser.load();
        EXPECT_EQ(chooser.PreviewRect(), c.preview) << c.picture.width() << "x" << c.picture.height();
    }
}

TEST_F(StandbyChooser, AFileThatIsNoPictureKeepsThePictureAndSaysSo)
{
    const QString good = writePicture("good.png", QSize(500, 500), QColor(20, 180, 40), "PNG");
    const QString bad = dir.filePath("notes.png");
    {
        // The block closes the file, which flushes the text to disk before the chooser opens it.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
    }
    QStringList alerts;
    QStringList explanations;
    ZRB::setAlertHandler([&](int, const QString& message, const QString& explanation) {
        alerts << message;
        explanations << explanation;
        return 1;
    });
    QWidget tab;
    tab.resize(640, 380);
    // The tab owns the chooser and deletes it; it must not be deleted here as well.
    auto* chooser = new ccStandbyImage(&tab);
    chooser->load();
    choose(*chooser, good);
    choose(*chooser, bad);
    // One alert for two choices: the good picture raised none, and the bad one raised exactly one.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains("notes.png"));
    // What is no file at all is not read (a FIFO would hold the window in
    // its read for ever, /dev/zero would never end it): it is named.
    for (const nofiles::NoFile& c : nofiles::all()) {
        SCOPED_TRACE(c.what);
        // The pointer difference is the entry's index, which gives every kind a path of its own.
        // It relies on both calls of all() giving the same storage.
        const QString path = dir.filePath(QStringLiteral("standby-%1.png").arg(&c - nofiles::all().data()));
        ASSERT_TRUE(c.make(path));
        alerts.clear();
        explanations.clear();
        choose(*chooser, path);
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_TRUE(alerts[0].contains(QFileInfo(path).fileName()));
        EXPECT_EQ(explanations.value(0), QStringLiteral("It is %1, not a regular file.").arg(QLatin1String(c.kind)));
        EXPECT_TRUE(c.still(path));
        EXPECT_EQ(chooser->lblStandbyName()->text(), "good.png");
    }
    ASSERT_NE(chooser->picture(), nullptr);
    EXPECT_EQ(chooser->lblStandbyName()->text(), "good.png");
    // A cancelled dialog changes nothing either.
    choose(*chooser, QString());
    EXPECT_EQ(chooser->lblStandbyName()->text(), "good.png");

    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    const QImage shot = snap(&tab, "ccStandbyImage");
    // The square preview stands in the middle of the 597 x 293 canvas at (8, 29).
    EXPECT_EQ(QColor(shot.pixel(8 + 298, 29 + 146)), QColor(20, 180, 40));
    // Canvas x 100 lies left of the preview, which starts at (597 - 293) / 2 = 152, so the
    // picture's colour must not be there.
    EXPECT_NE(QColor(shot.pixel(8 + 100, 29 + 146)), QColor(20, 180, 40));
}

} // namespace
