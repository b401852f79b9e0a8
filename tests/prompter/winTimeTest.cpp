// The fit-to-time dialog: its fields from the remaining time, OK and its
// alert, Cancel, the total's arithmetic and the typing filter.

#include "app/ui/ZRB.h"
#include "app/ui/ZRB_ccOKCancel.h"
#include "prompter/windows/CNumbersOnly.h"
#include "prompter/engine/clsPrompter.h"
#include "prompter/windows/winTime.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>

// A prompter whose remaining time the test sets, recording the fitting.
class TimedPrompter : public clsPrompter {
public:
    int32_t TimeRemainingSec() const override { return remaining; }
    void FitSpeedToTimeRemaining(int32_t seconds) override { fitted.push_back(seconds); }
    int32_t remaining = 0;
    std::vector<int32_t> fitted;
};

class winTimeTest : public ::testing::Test {
protected:
    winTimeTest()
    {
        // Fixes the decimal separator to the point whatever the machine's locale, as the tests use
        // numbers such as 1.5.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Collects each alert as its kind and message in one string and answers 1 at once, so no
        // message box waits for a user. The handler captures this fixture, so the destructor must
        // remove it before the fixture goes.
        ZRB::setAlertHandler([this](int kind, const QString& message, const QString&) {
            alerts.push_back(QString::number(kind) + " " + message);
            return 1;
        });
    }
    ~winTimeTest() override
    {
        ZRB::setAlertHandler({});
        QLocale::setDefault(QLocale::system());
    }
    TimedPrompter prompter;
    QStringList alerts;
};

TEST_F(winTimeTest, TheFieldsShowTheRemainingTimeSplitIntoMinutesAndSeconds)
{
    struct Row {
        int32_t remaining;
        const char* label;
        const char* minutes;
        const char* seconds;
    };
    // 3725 seconds are 62 minutes and 5 seconds: the label splits off the hour, while the minutes
    // field holds the full 62. A negative time is shown without its sign.
    for (const Row& row : {Row{125, "02:05", "2", "5"}, Row{3725, "01:02:05", "62", "5"}, Row{0, "00:00", "0", "0"},
                           Row{-125, "02:05", "2", "5"}}) {
        prompter.remaining = row.remaining;
        winTime dialog;
        dialog.Display(&prompter, nullptr);
        EXPECT_EQ(dialog.stTimeRemaining()->text(), row.label) << row.remaining;
        EXPECT_EQ(dialog.efMinutes()->text(), row.minutes) << row.remaining;
        EXPECT_EQ(dialog.efSeconds()->text(), row.seconds) << row.remaining;
        EXPECT_EQ(dialog.efMinutes()->selectedText(), row.minutes) << "the minutes stand selected";
    }
}

TEST_F(winTimeTest, TheTotalCountsFractionsOfMinutesAndHoldsTo32Bits)
{
    struct Row {
        const char* minutes;
        const char* seconds;
        int32_t total;
    };
    const int32_t max = std::numeric_limits<int32_t>::max();
    const int32_t min = std::numeric_limits<int32_t>::min();
    // Minutes count 60-fold before the seconds are added: 1.5 gives 90, and -1 with 30 gives -30.
    // The fraction of 30.9 seconds is dropped, and empty or unreadable text counts as 0. 35791394
    // minutes are 2147483640 seconds; 8 more would pass the 32-bit maximum by one, so the total
    // stops at 2147483647.
    for (const Row& row : {Row{"1.5", "0", 90}, Row{"0", "30.9", 30}, Row{"0", "150", 150}, Row{"-1", "30", -30},
                           Row{"", "", 0}, Row{"abc", "7", 7}, Row{"2", "5", 125}, Row{"99999999", "0", max},
                           Row{"-99999999", "0", min}, Row{"35791394", "8", max}}) {
        EXPECT_EQ(winTime::TotalSeconds(row.minutes, row.seconds), row.total) << row.minutes << " " << row.seconds;
    }
}

TEST_F(winTimeTest, OKFitsTheSpeedOrAlertsAndCancelChangesNothing)
{
    prompter.remaining = 125;
    // Lives outside both blocks, because each dialog's callback counts into it and the second
    // block expects the sum.
    int restarts = 0;
    {
        winTime dialog;
        dialog.Display(&prompter, nullptr);
        dialog.restartPrompting = [&restarts] { ++restarts; };
        dialog.show();
        // Overwrites the 2 and 5 that Display filled in, so that the total is 0 and OK is refused.
        dialog.efMinutes()->setText("0");
        dialog.efSeconds()->setText("0");
        dialog.ZRB_ccOKCancel1()->OkButton()->click();
        EXPECT_EQ(alerts, QStringList{"1 Please enter a value for the time"});
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        EXPECT_EQ(dialog.efMinutes()->selectedText(), "0");
        EXPECT_TRUE(prompter.fitted.empty());

        dialog.efMinutes()->setText("1.5");
        dialog.efSeconds()->setText("10");
        dialog.ZRB_ccOKCancel1()->OkButton()->click();
        // 1.5 * 60 + 10 = 100. The single entry checked next also shows that the refused OK fitted
        // nothing.
        EXPECT_EQ(dialog.iTimeSec, 100);
        EXPECT_EQ(prompter.fitted, std::vector<int32_t>{100});
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(restarts, 1);
    }
    {
        winTime dialog;
        dialog.Display(&prompter, nullptr);
        dialog.restartPrompting = [&restarts] { ++restarts; };
        dialog.show();
        // Escape acts as Cancel: the callback still runs, taking the count to 2, but no fitting is
        // added.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(prompter.fitted.size(), 1u) << "Cancel leaves the speed";
        EXPECT_EQ(restarts, 2);
    }
}

TEST_F(winTimeTest, TheFilterLetsDigitsControlKeysMinusAndOneSeparatorThrough)
{
    struct Row {
        const char* typed;
        const char* result;
    };
    // Comma and point share the one separator allowed, so the point after 1,5 is dropped. A minus
    // passes even between digits.
    for (const Row& row : {Row{"1.5.", "1.5"}, Row{"1,5.", "1,5"}, Row{"12 ab-3", "12-3"}, Row{"9x", "9"}}) {
        CNumbersOnly field;
        QTest::keyClicks(&field, row.typed);
        EXPECT_EQ(field.text(), row.result) << row.typed;
    }
    CNumbersOnly field;
    QTest::keyClicks(&field, "1.5");
    // Backspace leaves "1.", the arrow moves the cursor before the point, and Delete removes it.
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClick(&field, Qt::Key_Left);
    QTest::keyClick(&field, Qt::Key_Delete);
    EXPECT_EQ(field.text(), "1") << "backspace, arrows and delete work";
    // A selection holding the only separator is not replaced by a typed one.
    field.setText("1.5");
    field.selectAll();
    QTest::keyClick(&field, '.');
    EXPECT_EQ(field.text(), "1.5");
    // Text set other than by typing is not filtered; the window's own handler comes first.
    field.setText("x.y");
    EXPECT_EQ(field.text(), "x.y");
    field.clear();
    // Returning true swallows the key: 1 goes on to the field, 7 does not.
    field.KeyDown = [](const QString& key) { return key == "7"; };
    QTest::keyClicks(&field, "17");
    EXPECT_EQ(field.text(), "1");
}
