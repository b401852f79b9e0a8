// RTF files written by real word processors and converters (tests/data/rtf,
// see the README there), loaded whole: the paragraphs' exact texts, so that
// nothing of the font tables, stylesheets, document information or field
// instructions shows as text, and the formatting the producer clearly wrote.

#include "common/FileBytes.h"
#include "FtcRtfReaderFixture.h"
#include "textengine/items/FTPicture.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Look { Bold, Italic, Linked };

// The text of all runs of a paragraph that have a look, in order.
struct LookCheck {
    int32_t paragraph;
    Look look;
    Text text;
};

struct RtfFile {
    const char* name;
    std::vector<std::string> texts;
    std::vector<LookCheck> looks;
    Text linkTarget;           // of every link run; the file has one link
    int32_t centred;           // the only centred paragraph, -1 for none
    int32_t pageBreak;         // the only paragraph after a page break, -1 for none
    int32_t titleSize;         // points of the first paragraph's text
};

const RtfFile kFiles[] = {
    {"pandoc-latin-cyrillic.rtf",
     {"Evening Broadcast", "Welcome to the evening show. Our guest is Zoë Müller from the café in Besançon.",
      "Read more on the station page.", "Привет, мир! Добро пожаловать в студию.", "Thank you — good night.", ""},
     {{0, Look::Bold, U"Evening Broadcast"},
      {1, Look::Italic, U"evening"},
      {1, Look::Bold, U"Zoë Müller"},
      {2, Look::Linked, U"the station page"}},
     U"https://example.org/evening?lang=fr&id=7", -1, -1, 18},
    {"abiword-cjk.rtf",
     {"朝のニュース", "Today we read bold and italic words in English.", "東京は晴れです。明日は雨が降るでしょう。",
      "中文：欢迎收看新闻。", "See the news page for more.", "", "", ""},
     {{0, Look::Bold, U"朝のニュース"},
      {1, Look::Bold, U"bold"},
      {1, Look::Italic, U"italic"},
      {4, Look::Linked, U"the news page"}},
     U"https://example.org/news/morning", 0, -1, 17},
    {"libreoffice-cyrillic.rtf",
     {"Вечерний выпуск", "Ведущий:\tАнна Петрова", "Сегодня в студии гость из Москвы.", "Подробности на сайте.",
      "Vielen Dank, à bientôt, señoras.", ""},
     {{0, Look::Bold, U"Вечерний выпуск"},
      {2, Look::Bold, U"студии"},
      {2, Look::Italic, U"Москвы"},
      {3, Look::Linked, U"сайте"}},
     U"https://example.org/vypusk?id=12", 0, 4, 18},
    {"libreoffice-cjk.rtf",
     {"晚间新闻", "今天的重要消息：天气晴朗。", "한국어 문장도 있습니다.", "More at the news site.", ""},
     {{0, Look::Bold, U"晚间新闻"},
      {1, Look::Bold, U"重要"},
      {1, Look::Italic, U"晴朗"},
      {3, Look::Linked, U"the news site"}},
     U"https://example.org/zh/news", 0, -1, 24},
};

} // namespace

class FTDocumentRTFFilesTest : public FtcRtfReaderFixture {
protected:
    Text textWith(int32_t paragraph, Look look, Text* target = nullptr) const
    {
        Text text;
        const auto p = doc->getParagraph(paragraph);
        for (int32_t i = 0; i < p->getItemCount(); ++i) {
            const auto* r = dynamic_cast<const FTStyleRun*>(p->getItem(i).get());
            if (!r)
                continue;
            const bool has = look == Look::Bold ? r->bold : look == Look::Italic ? r->italic : r->isHyperlink();
            if (!has)
                continue;
            text += r->getText(false);
            if (target && r->isHyperlink())
                *target = r->hyperLink();
        }
        return text;
    }
};

TEST_F(FTDocumentRTFFilesTest, ProducersOutputLoads)
{
    for (const RtfFile& file : kFiles) {
        SCOPED_TRACE(file.name);
        const std::string rtf = readFile(std::string(VELORIN_TEST_DATA_DIR) + "/rtf/" + file.name);
        ASSERT_FALSE(rtf.empty());
        doc->deleteAll();
        doc->setRTF(rtf);

        ASSERT_EQ(texts(), file.texts);
        for (const LookCheck& check : file.looks) {
            Text target;
            EXPECT_EQ(TextUtil::toUtf8(textWith(check.paragraph, check.look, &target)), TextUtil::toUtf8(check.text))
                << "paragraph " << check.paragraph << " look " << static_cast<int>(check.look);
            if (check.look == Look::Linked) {
                EXPECT_EQ(TextUtil::toUtf8(target), TextUtil::toUtf8(file.linkTarget));
            }
        }
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i) {
            EXPECT_EQ(doc->getParagraph(i)->getAlignment(), i == file.centred ? 2 : 1) << "paragraph " << i;
            EXPECT_EQ(doc->getParagraph(i)->getPageBreak(), i == file.pageBreak) << "paragraph " << i;
        }
        const auto title = doc->getParagraph(0);
        for (int32_t i = 0; i < title->getItemCount(); ++i) {
            const auto* r = dynamic_cast<const FTStyleRun*>(title->getItem(i).get());
            if (r && r->getLength() > 0) {
                EXPECT_EQ(r->fontSize(), file.titleSize);
            }
        }
    }
}

// The pictures of a producer's file come in with their pixels, where the
// producer wrote them, and a script saved from the document keeps them.
TEST_F(FTDocumentRTFFilesTest, ProducersPicturesLoadAndKeepThroughTheScriptFile)
{
    const struct {
        const char* name;
        std::vector<std::string> texts;   // a picture shows as U+FFFC
        int32_t width, height;
        Color color;
    } files[] = {
        {"libreoffice-picture.rtf", {"Station logo: \uFFFC and the news.", "Good evening.", ""}, 6, 4, Color(0x0080FF)},
    };
    const auto textsWithPictures = [](const FTDocument& d) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < d.getParagraphCount(); ++i) {
            std::string text;
            const auto p = d.getParagraph(i);
            for (int32_t j = 0; j < p->getItemCount(); ++j) {
                if (const auto* r = dynamic_cast<const FTStyleRun*>(p->getItem(j).get()))
                    text += TextUtil::toUtf8(r->getText(false));
                else if (dynamic_cast<const FTPicture*>(p->getItem(j).get()))
                    text += "\uFFFC";
            }
            out.push_back(text);
        }
        return out;
    };
    const auto picturesOf = [](const FTDocument& d) {
        std::vector<const FTPicture*> out;
        for (int32_t i = 0; i < d.getParagraphCount(); ++i)
            for (int32_t j = 0; j < d.getParagraph(i)->getItemCount(); ++j)
                if (const auto* picture = dynamic_cast<const FTPicture*>(d.getParagraph(i)->getItem(j).get()))
                    out.push_back(picture);
        return out;
    };
    std::unique_ptr<FormattedText> otherView;
    const std::shared_ptr<FTDocument> reopened = newViewWithDocument(otherView, true);
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        doc->deleteAll();
        doc->setRTF(readFile(std::string(VELORIN_TEST_DATA_DIR) + "/rtf/" + file.name));
        reopened->setXML(doc->getXML());
        for (const FTDocument* d : {doc.get(), reopened.get()}) {
            EXPECT_EQ(textsWithPictures(*d), file.texts);
            const auto pictures = picturesOf(*d);
            ASSERT_EQ(pictures.size(), 1u);
            const Picture* pixels = pictures[0]->getOriginalPicture();
            ASSERT_NE(pixels, nullptr);
            EXPECT_EQ(pixels->width(), file.width);
            EXPECT_EQ(pixels->height(), file.height);
            EXPECT_EQ(pixels->pixel(0, 0).rgb, file.color.rgb);
            EXPECT_EQ(pixels->pixel(file.width - 1, file.height - 1).rgb, file.color.rgb);
        }
    }
}

// A damaged file whose run asks for a font size near 2^31 pixels: it loads
// and lays out (measured by Qt alone past the largest size the engine
// shapes), as every other file.
TEST_F(FTDocumentRTFFilesTest, AFontSizeNearTheLargestNumberLaysOut)
{
    const std::string rtf = readFile(std::string(VELORIN_TEST_DATA_DIR) + "/rtf/rtf-font-size-shaper-scale-overflow.rtf");
    ASSERT_FALSE(rtf.empty());
    doc->deleteAll();
    doc->setRTF(rtf);
    int32_t largest = 0;
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
        for (int32_t j = 0; j < doc->getParagraph(i)->getItemCount(); ++j)
            if (const auto* r = dynamic_cast<const FTStyleRun*>(doc->getParagraph(i)->getItem(j).get()))
                if (r->getLength() > 0)
                    largest = std::max(largest, r->fontSize());
    EXPECT_GT(largest, 1 << 30);
    EXPECT_GE(doc->getNumberOfPages(), 1);
}
