// Qt's test macros inside GoogleTest (tests/common/QTestInGoogleTest.h): a
// condition that never holds fails the case, and one that holds does not.
// Each macro runs in a function of its own, as in a test, since each returns
// from the function it is in.

#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

void verifyNever() { QVERIFY(1 + 1 == 3); }
void verify2Never() { QVERIFY2(1 + 1 == 3, "arithmetic"); }
void compareUnequal() { QCOMPARE(QStringLiteral("cue"), QStringLiteral("queue")); }
void failOutright() { QFAIL("failed on purpose"); }
void tryVerifyNever() { QTRY_VERIFY_WITH_TIMEOUT(false, 50); }
void tryVerify2Never() { QTRY_VERIFY2_WITH_TIMEOUT(false, "never true", 50); }
void tryCompareUnequal() { QTRY_COMPARE_WITH_TIMEOUT(1, 2, 50); }

// The statement after a failed macro never runs: the macro returned.
bool reachedAfterFailure = false;
void verifyThenGoOn()
{
    QVERIFY(false);
    reachedAfterFailure = true;
}

TEST(QTestInGoogleTest, AConditionThatNeverHoldsFailsTheCase)
{
    EXPECT_FATAL_FAILURE(verifyNever(), "QVERIFY(1 + 1 == 3)");
    EXPECT_FATAL_FAILURE(verify2Never(), "arithmetic");
    EXPECT_FATAL_FAILURE(compareUnequal(), "QCOMPARE");
    EXPECT_FATAL_FAILURE(failOutright(), "failed on purpose");
    EXPECT_FATAL_FAILURE(tryVerifyNever(), "waited for: false");
    EXPECT_FATAL_FAILURE(tryVerify2Never(), "never true");
    EXPECT_FATAL_FAILURE(tryCompareUnequal(), "waited for: 1 == 2");
    EXPECT_FATAL_FAILURE(verifyThenGoOn(), "QVERIFY(false)");
    EXPECT_FALSE(reachedAfterFailure);
}

TEST(QTestInGoogleTest, AConditionThatHoldsPassesAndTheWaitsRunTheEventLoop)
{
    QVERIFY(2 + 2 == 4);
    QVERIFY2(true, "holds");
    QCOMPARE(QStringLiteral("cue"), QStringLiteral("cue"));
    // Comes true only once the event loop has run a timer.
    bool fired = false;
    QTimer::singleShot(20, [&fired] { fired = true; });
    QTRY_VERIFY2(fired, "the timer fired");
    int count = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&count] { ++count; });
    timer.start(5);
    QTRY_COMPARE(count >= 3, true);
}

} // namespace
