#pragma once
// Every test source sees this first (tests/CMakeLists.txt includes it on the
// compiler's command line). Qt's QVERIFY, QCOMPARE, QFAIL and QTRY_ macros
// report a failure to Qt's own test log and return: in a GoogleTest program
// nothing reads that log, so a condition that never held passed in silence.
// Here each one fails the GoogleTest case instead (and returns, as Qt's do);
// the QTRY_ ones wait the same way, polling with the event loop running.
// tests/platform/QTestInGoogleTestTest.cpp checks that they fail.
#include <QTest>
#include <gtest/gtest.h>

// The bound of a wait that names none: generous, for a loaded machine.
#define VELORIN_TRY_DEFAULT_TIMEOUT 10000

#undef QVERIFY
#define QVERIFY(statement) ASSERT_TRUE(static_cast<bool>(statement)) << "QVERIFY(" #statement ")"
#undef QVERIFY2
#define QVERIFY2(statement, description) \
    ASSERT_TRUE(static_cast<bool>(statement)) << "QVERIFY2(" #statement "): " << (description)
#undef QCOMPARE
#define QCOMPARE(actual, expected) ASSERT_EQ(actual, expected) << "QCOMPARE(" #actual ", " #expected ")"
#undef QFAIL
#define QFAIL(message) FAIL() << (message)

#undef QTRY_VERIFY_WITH_TIMEOUT
#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout) \
    ASSERT_TRUE(QTest::qWaitFor([&]() { return bool(expr); }, timeout)) << "waited for: " #expr
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, VELORIN_TRY_DEFAULT_TIMEOUT)
#undef QTRY_VERIFY2_WITH_TIMEOUT
#define QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, timeout)                          \
    ASSERT_TRUE(QTest::qWaitFor([&]() { return bool(expr); }, timeout)) << "waited for: " #expr \
                                                                        << ": " << (messageExpression)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, VELORIN_TRY_DEFAULT_TIMEOUT)
#undef QTRY_COMPARE_WITH_TIMEOUT
#define QTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                          \
    do {                                                                              \
        (void)QTest::qWaitFor([&]() { return (actual) == (expected); }, timeout);     \
        ASSERT_EQ(actual, expected) << "waited for: " #actual " == " #expected;       \
    } while (false)
#undef QTRY_COMPARE
#define QTRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, VELORIN_TRY_DEFAULT_TIMEOUT)
