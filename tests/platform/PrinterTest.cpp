// A print job against the screen: what Qt reads of the fonts to write a PDF
// file changes nothing of how the screen's text is measured and drawn.

#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "platform/draw/Printer.h"
#include "platform/text/TextMetrics.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// An emoji line (a skin tone, a ZWJ sequence, a family, two flags, a tag
// sequence, a heart on fire), whose emoji come from a colour bitmap font:
// after a print to a PDF file, the screen draws it pixel for pixel as
// before, and Qt measures it as before.
TEST(PrinterTest, APrintToAPdfFileLeavesTheScreensEmojiAsTheyWere)
{
    const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"));
    ASSERT_GE(id, 0) << "Noto Color Emoji (fonts-noto-color-emoji, which ./test installs) is not installed";
    const std::u32string line =
        U"go \U0001F44D\U0001F3FD dev \U0001F469\U0001F3FF\u200D\U0001F4BB family "
        U"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 flags \U0001F1EF\U0001F1F5 \U0001F1FA\U0001F1E6 "
        U"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F fire \u2764\uFE0F\u200D\U0001F525 end";
    const auto onScreen = [&line] {
        Picture picture(900, 60);
        Graphics& g = picture.graphics();
        g.setForeColor(Color(0xFFFFFF));
        g.fillRect(0, 0, 900, 60);
        g.setForeColor(Color(0x000000));
        g.setTextFont(QStringLiteral("Liberation Serif"));
        g.setTextSize(24);
        g.drawString(line, 5, 40);
        g.flush();
        return picture.image();
    };
    const FontSpec font{QStringLiteral("Liberation Serif"), 24};
    QtTextMetrics before;
    const double width = before.width(font, line);
    const QImage drawn = onScreen();
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("emoji.pdf"));
        Printer job(path.toStdString(), 1200);
        Graphics& g = job.graphics();
        g.setTextFont(QStringLiteral("Liberation Serif"));
        g.setTextSize(24.0 * 1200 / 72);
        g.drawString(line, 600, 1200);
        job.finish();
        ASSERT_GT(QFileInfo(path).size(), 1000);
    }
    const QImage again = onScreen();
    EXPECT_TRUE(again == drawn) << "the emoji are drawn otherwise after the print";
    QtTextMetrics after;
    EXPECT_EQ(after.width(font, line), width);
    // One of them is wider than a letter: the emoji font drew them.
    EXPECT_GT(width, before.width(font, U"go x dev x family x flags x x x fire x end") + 6 * 12);
    QFontDatabase::removeApplicationFont(id);
}
