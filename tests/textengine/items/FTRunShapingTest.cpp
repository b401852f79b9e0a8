// A run's shaping after edits: the characters around each edit shaped
// again, the rest kept, must measure as the edited text shaped whole.

#include "platform/text/ShapedText.h"
#include "platform/text/TextMetrics.h"
#include "textengine/items/FTRunShaping.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u32string repeated(const std::u32string& words, int times)
{
    std::u32string text;
    for (int i = 0; i < times; ++i)
        text += words;
    return text;
}

} // namespace

// Typing, deleting and replacing in the middle, at the start and at the
// end of long texts of Latin (kerned pairs, ligatures) and of Arabic (its
// letters joining) in the tests' fonts: every part of the edited shaping is
// as wide as the part of the edited text shaped whole, caret places and
// sums of advances alike, edit after edit; an edit far from the ends keeps
// the shaping around it.
TEST(FTRunShapingTest, EditsShapedAroundThemselvesMeasureAsTheTextShapedWhole)
{
    TextMetrics::useFixedMetrics(false);
    struct Case {
        const char* name;
        FontSpec font;
        std::u32string text;
        uint8_t level;
    };
    const Case cases[] = {
        {"latin", FontSpec{QStringLiteral("Liberation Sans"), 16},
         repeated(U"AVATAR To office, Wolf affirms the Tyr war. ", 20), 0},
        {"arabic", FontSpec{QStringLiteral("DejaVu Sans"), 16},
         repeated(U"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 \u0641\u064A \u0627\u0644\u0628\u0631\u0646\u0627\u0645\u062C. ", 30), 1},
    };
    struct Edit {
        double at;  // where, as a share of the text
        int removed;
        std::u32string inserted;
    };
    const Edit edits[] = {{0.5, 0, U"x"}, {0.5, 1, U""}, {0.3, 3, U"ffi"}, {0.0, 0, U"A"}, {1.0, 0, U"."},
                          {0.7, 0, U" \u0644\u0627 "}};
    for (const Case& c : cases) {
        std::u32string text = c.text;
        const std::vector<uint8_t> noLevels;
        const auto context = [&](const std::u32string& of) {
            (void)of;
            return ShapedText::Context{noLevels, c.level, {}, {}};
        };
        auto shaping = std::make_shared<const FTRunShaping>(ShapedText::shape(c.font, text, context(text)));
        bool keptParts = false;
        for (const Edit& e : edits) {
            SCOPED_TRACE(std::string(c.name) + " after an edit at " + std::to_string(e.at));
            const auto at = static_cast<size_t>(e.at * static_cast<double>(text.size() - e.removed));
            std::u32string edited = text;
            edited.replace(at, static_cast<size_t>(e.removed), e.inserted);
            const auto next = shaping->edited(
                text, static_cast<int32_t>(at), static_cast<int32_t>(text.size() - at - e.removed),
                static_cast<int32_t>(e.inserted.size()), [&](int32_t first, int32_t end) {
                    const std::u32string part = edited.substr(static_cast<size_t>(first), static_cast<size_t>(end - first));
                    return ShapedText::shape(c.font, part, context(part));
                });
            ASSERT_NE(next, nullptr);
            keptParts = keptParts || next->partCount() > 1;
            const auto whole = ShapedText::shape(c.font, edited, context(edited));
            const auto n = static_cast<int32_t>(edited.size());
            ASSERT_EQ(next->size(), n);
            for (int32_t first = 0; first < n; first += 29)
                for (int32_t end = first + 1; end <= n; end += 41) {
                    ASSERT_EQ(next->width(first, end), whole->width(first, end)) << first << ".." << end;
                }
            for (int32_t k = 0; k <= n; ++k) {
                ASSERT_EQ(next->isClusterBoundary(k), whole->isClusterBoundary(k)) << k;
                ASSERT_NEAR(next->prefix(k), whole->prefix(k), 1e-9) << k;
            }
            text = edited;
            shaping = next;
        }
        EXPECT_TRUE(keptParts) << c.name;
    }
}
