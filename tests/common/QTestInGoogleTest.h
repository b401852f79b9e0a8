#pragma once
// Every test source sees this first (tests/CMakeLists.txt includes it on the
// compiler's command line). Qt's QTRY_ macros report a failure to Qt's own
// test log and return: in a GoogleTest program nothing reads that log, so a
// condition that never came true passed in silence. Here they wait the same
// way, polling with the event loop running, and fail the GoogleTest case.
#include <QTest>
#include <gtest/gtest.h>

// The bound of a wait that names none: generous, for a loaded machine.
#define VELORIN_TRY_DEFAULT_TIMEOUT 10000

#undef QTRY_VERIFY_WITH_TIMEOUT
#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout) \
    ASSERT_TRUE(QTest::qWaitFor([&]() { return bool(expr); }, timeout)) << "waited for: " #expr
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, VELORIN_TRY_DEFAULT_TIMEOUT)
#undef QTRY_COMPARE_WITH_TIMEOUT
#define QTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                \
    do {                                                                    \
        QTest::qWaitFor([&]() { return (actual) == (expected); }, timeout); \
        ASSERT_EQ(actual, expected) << "waited for: " #actual " == " #expected; \
    } while (false)
#undef QTRY_COMPARE
#define QTRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, VELORIN_TRY_DEFAULT_TIMEOUT)
