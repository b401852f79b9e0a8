// Widths kept across compositions for long text beyond Latin: they go when
// the fonts on offer change, since a font added may now draw characters that
// fell back to another font before.

#include "platform/text/KeptTextWidths.h"
#include "platform/text/TextMetrics.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

#include <thread>

TEST(KeptTextWidthsTest, KeptForLongTextBeyondLatinAndGoneWhenAFontIsAdded)
{
    const FontSpec font{QStringLiteral("Liberation Sans"), 24, false, false};
    const std::u32string han = U"\u4E2D\u6587\u5B57\u7B26\u6392\u7248\u6D4B\u8BD5\u5185\u5BB9\u4E2D\u6587";
    EXPECT_TRUE(KeptTextWidths::worthKeeping(han));
    EXPECT_FALSE(KeptTextWidths::worthKeeping(U"plain Latin words only")) << "Latin is measured as before";
    EXPECT_FALSE(KeptTextWidths::worthKeeping(U"\u4E2D\u6587")) << "too short to be worth it";

    KeptTextWidths::keep(font, han, 288.0);
    ASSERT_EQ(KeptTextWidths::find(font, han), 288.0);
    EXPECT_FALSE(KeptTextWidths::find(FontSpec{QStringLiteral("Liberation Sans"), 24, true, false}, han))
        << "another face has widths of its own";
    EXPECT_FALSE(KeptTextWidths::find(FontSpec{QStringLiteral("Liberation Sans"), 25, false, false}, han));

    const int id = QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"));
    ASSERT_GE(id, 0) << "Droid Sans Fallback (fonts-droid-fallback) is not installed";
    EXPECT_FALSE(KeptTextWidths::find(font, han)) << "a width from before the font came is stale";
    QFontDatabase::removeApplicationFont(id);
}

// The kept widths take no lock: another thread that reaches them stops the
// program, in every build.
TEST(KeptTextWidthsDeathTest, ReachedFromAnotherThreadStopsTheProgram)
{
    const FontSpec font{QStringLiteral("Liberation Sans"), 24, false, false};
    const std::u32string han = U"\u4E2D\u6587\u5B57\u7B26\u6392\u7248\u6D4B\u8BD5\u5185\u5BB9\u4E2D\u6587";
    (void)KeptTextWidths::find(font, han);
    EXPECT_DEATH(std::thread([&] { (void)KeptTextWidths::find(font, han); }).join(),
                 "kept text widths used outside the GUI thread");
}
