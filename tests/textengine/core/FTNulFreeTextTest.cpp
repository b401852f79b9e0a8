// A whole text for the readers: its NUL bytes dropped, a text without any
// used where it lies, and the event loop reached once a megabyte either way
// (a long script's open keeps painting from its first step). The handler
// of the ticks outlasts WorkPulse's period, so each tick reaches it: a
// loaded machine changes no count.

#include "platform/system/WorkPulse.h"
#include "textengine/core/FTNulFreeText.h"

#include <QThread>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

constexpr size_t kStep = FTNulFreeText::kStepBytes;

// A text of `size` bytes of XML-like characters with NULs at the places given.
std::string textWithNulsAt(size_t size, std::initializer_list<size_t> nuls)
{
    std::string text(size, 'x');
    for (size_t i = 0; i < size; ++i)
        text[i] = "<a b=\"c\">d</a>"[i % 14];
    for (const size_t at : nuls)
        text[at] = '\0';
    return text;
}

std::string withoutNulsSimply(std::string text)
{
    std::erase(text, '\0');
    return text;
}

TEST(FTNulFreeText, DropsEveryNulAndCopiesOnlyATextThatHoldsOne)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty", std::string()},
        {"short, none", "<root/>"},
        {"short, one inside", std::string("<ro\0ot/>", 8)},
        {"only NULs", std::string(5, '\0')},
        {"first and last byte", std::string("\0<root/>\0", 9)},
        {"long, none", textWithNulsAt(2 * kStep + 7, {})},
        // Around the step's seams: the last byte of a step, the first of the next.
        {"long, at the seams", textWithNulsAt(2 * kStep + 7, {kStep - 1, kStep, 2 * kStep})},
        {"long, two in a row in the last step", textWithNulsAt(2 * kStep + 7, {2 * kStep + 3, 2 * kStep + 4})},
        {"long, the very last byte", textWithNulsAt(kStep + 1, {kStep})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FTNulFreeText text(c.text);
        const std::string expected = withoutNulsSimply(c.text);
        EXPECT_EQ(text.view(), expected);
        if (expected.size() == c.text.size()) {
            EXPECT_EQ(text.view().data(), c.text.data()) << "a text without NULs is not copied";
        }
    }
}

// Each megabyte gone through, looked through or copied, ticks once: the
// handler is reached at least once a megabyte, also in the middle of it.
TEST(FTNulFreeText, TicksOnceAMegabyteWhetherItCopiesOrNot)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const size_t size = 3 * kStep + 1;
    const Case cases[] = {
        {"none", textWithNulsAt(size, {})},
        {"a NUL at the start", textWithNulsAt(size, {0})},
        {"a NUL in the third megabyte", textWithNulsAt(size, {2 * kStep + 5})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        {
            // Each call outlasts the period: the next tick reaches the handler again.
            WorkPulse::Scope scope([&] {
                ++calls;
                QThread::msleep(40);
            });
            QThread::msleep(40);
            const FTNulFreeText text(c.text);
            EXPECT_EQ(text.view().size(), withoutNulsSimply(c.text).size());
        }
        EXPECT_GE(calls, int(size / kStep));
        EXPECT_LE(calls, int(size / kStep) + 2) << "once a megabyte, not once a byte";
    }
    // Outside long work (no handler) the text comes out the same.
    EXPECT_EQ(FTNulFreeText(cases[1].text).view(), withoutNulsSimply(cases[1].text));
}

} // namespace
