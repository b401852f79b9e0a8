// A paragraph's run shaped again around an edit alone, the rest kept from
// its shaping before the edit, against the same text shaped whole, in every
// family of every font file installed on the machine: right-to-left
// paragraphs with digits and Latin words inside (levels changing around an
// edit), Indic letters with a virama typed after them, a paragraph beginning
// with digits before its first letter, and the edits of the fuzz target's
// seeds. Every caret place of the edited shaping is as far along as in the
// text shaped whole, and the two cut the text into the same clusters. The
// font files are added to the program's font set, so these tests run in a
// program of their own.

#include "ParagraphFixture.h"
#include "platform/text/TextMetrics.h"
#include "textengine/items/FTRunShaping.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace edited_shaping_fonts {

// An edit: the characters [at, at + removed) replaced by 'inserted'.
struct Edit {
    int32_t at = 0;
    int32_t removed = 0;
    Text inserted;
};

struct Sample {
    std::string name;
    Text text;
    std::vector<Edit> edits;
    // Whether every edit is far enough from the text's ends and from
    // changes of level that the shaping around it alone is kept.
    bool keepsParts = false;
};

Text repeated(const Text& words, int times)
{
    Text text;
    for (int i = 0; i < times; ++i)
        text += words;
    return text;
}

std::vector<Sample> samples()
{
    std::vector<Sample> out;
    // Arabic with Latin words and digits of both kinds: each key in the
    // middle, a digit typed, a Latin letter, a space, a deletion.
    const Text arabic = repeated(U"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 \u0641\u064A "
                                 U"\u0627\u0644\u0628\u0631\u0646\u0627\u0645\u062C BBC 2026 \u0644\u0644\u0623\u062E\u0628\u0627\u0631 "
                                 U"\u0661\u0662 \u0633\u0627\u0639\u0629. ",
                                 12);
    const auto middle = static_cast<int32_t>(arabic.size() / 2);
    out.push_back({"Arabic with Latin words and digits", arabic,
                   {{middle, 0, U"\u0628"}, {middle + 1, 0, U"7"}, {middle + 2, 0, U"x"}, {middle + 3, 0, U" "},
                    {middle + 1, 2, U""}, {middle, 0, U"\u0661"}},
                   true});
    const Text hebrew = repeated(U"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD 2026 ABC \u05D8\u05E7\u05E1\u05D8 (12) ", 16);
    const auto hebrewMiddle = static_cast<int32_t>(hebrew.size() / 2);
    out.push_back({"Hebrew with digits, Latin and brackets", hebrew,
                   {{hebrewMiddle, 0, U"\u05D0"}, {hebrewMiddle, 0, U"5"}, {hebrewMiddle + 3, 1, U""},
                    {hebrewMiddle, 0, U"q"}},
                   true});
    // Indic letters with a virama typed after them, at the end and inside.
    const Text indic = repeated(U"\u09B2\u09CD\u09AF \u0995\u09B0\u09BE \u09B9\u09DF \u0915\u094D\u0937 \u0939\u093F\u0928\u094D\u0926\u0940 ", 8);
    out.push_back({"Bengali and Devanagari with viramas", indic,
                   {{static_cast<int32_t>(indic.size()), 0, U"\u094D"},
                    {static_cast<int32_t>(indic.size()) + 1, 0, U"\u094D"},
                    {static_cast<int32_t>(indic.size() / 2), 0, U"\u09CD"},
                    {static_cast<int32_t>(indic.size() / 2), 0, U"\u0995"}},
                   false});
    // A paragraph beginning with digits before its first letter.
    out.push_back({"digits before Hebrew and Thai",
                   U"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 \u05E9\u05DC\u05D5\u05DD "
                   U"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22 word more",
                   {{2, 0, U"7"}, {0, 0, U"\u0E01"}, {0, 1, U""}},
                   false});
    // The fuzz target's seeds of edits: a paragraph before and after.
    const QDir seeds(QStringLiteral(VELORIN_TEXT_FUZZ_SEEDS));
    for (const QString& name : seeds.entryList({QStringLiteral("edit-*.txt")}, QDir::Files)) {
        QFile file(seeds.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        if (lines.size() < 2)
            continue;
        const Text before = TextUtil::fromUtf8(lines[0].toStdString());
        const Text after = TextUtil::fromUtf8(lines[1].toStdString());
        const TextUtil::CommonEnds ends = TextUtil::commonEnds(before, after);
        out.push_back({name.toStdString(), before,
                       {{static_cast<int32_t>(ends.start), static_cast<int32_t>(before.size() - ends.start - ends.end),
                         after.substr(ends.start, after.size() - ends.start - ends.end)}},
                       false});
    }
    return out;
}

// Every font file installed for the whole machine, in batches of files of
// whole families (Qt asks fontconfig about all fonts added at each face it
// sets up, so thousands at once would take minutes).
std::vector<std::vector<QString>> installedFontBatches()
{
    std::set<QString> files;
    QDirIterator it(QStringLiteral("/usr/share/fonts"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QFileInfo(it.next()).canonicalFilePath();
        if (path.endsWith(QLatin1String(".ttf")) || path.endsWith(QLatin1String(".otf"))
            || path.endsWith(QLatin1String(".ttc")))
            files.insert(path);
    }
    std::vector<std::vector<QString>> batches;
    for (const QString& path : files) {
        if (batches.empty() || batches.back().size() >= 48)
            batches.emplace_back();
        batches.back().push_back(path);
    }
    return batches;
}

class EditedShapingFontsTest : public ParagraphFixture {
protected:
    // Where the run of the edited paragraph and that of a paragraph of the
    // same text first differ ("" where they do not).
    static std::string difference(FTStyleRun& edited, FTStyleRun& whole)
    {
        const FTStyleRun::Shaped a = edited.shapedAt(1.0);
        const FTStyleRun::Shaped b = whole.shapedAt(1.0);
        const int32_t n = whole.getLength();
        if (edited.getLength() != n)
            return "lengths differ";
        for (int32_t k = 0; k <= n; ++k) {
            const double x = a.text->prefix(a.first + k) - a.text->prefix(a.first);
            const double y = b.text->prefix(b.first + k) - b.text->prefix(b.first);
            if (std::abs(x - y) > 1e-9)
                return "at " + std::to_string(k) + ": " + std::to_string(x) + " px, whole " + std::to_string(y);
            if (a.text->isClusterBoundary(a.first + k) != b.text->isClusterBoundary(b.first + k))
                return "cluster boundary at " + std::to_string(k);
        }
        return {};
    }
};

TEST_F(EditedShapingFontsTest, AnEditedRunIsShapedAsItsTextWholeInEveryInstalledFamily)
{
    TextMetrics::useFixedMetrics(false);
    const std::vector<Sample> all = samples();
    int failures = 0;
    bool partsKept = false;
    std::set<QString> tried;
    for (const std::vector<QString>& batch : installedFontBatches()) {
        QFontDatabase::removeAllApplicationFonts();
        QStringList families;
        for (const QString& path : batch)
            families += QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(path));
        // The tests' own families besides, the first batch's turn.
        if (tried.empty())
            families += QFontDatabase::families();
        for (const QString& family : families) {
            if (!tried.insert(family).second)
                continue;
            for (const Sample& sample : all) {
                auto p = composedInColumn(sample.text, family, 24, 1200);
                Text now = sample.text;
                for (const Edit& edit : sample.edits) {
                    if (edit.removed > 0)
                        p->deleteSegment(edit.at + 1, edit.at + edit.removed);
                    if (!edit.inserted.empty())
                        p->insertString(edit.at, edit.inserted);
                    p->makeDirty();
                    p->composeLines();
                    now.replace(static_cast<size_t>(edit.at), static_cast<size_t>(edit.removed), edit.inserted);
                    ASSERT_EQ(p->getText(false), now) << sample.name;
                    auto whole = composedInColumn(now, family, 24, 1200);
                    FTStyleRun& run = *p->getItem(0)->styleRun();
                    const std::string found = difference(run, *whole->getItem(0)->styleRun());
                    if (!found.empty() && ++failures <= 20)
                        ADD_FAILURE() << family.toStdString() << ", " << sample.name << ", edit at " << edit.at
                                      << ": " << found;
                    if (sample.keepsParts && family == QLatin1String("DejaVu Sans"))
                        partsKept = partsKept || run.shapedAt(1.0).text->partCount() > 1;
                    doc->removeParagraph(doc->getParagraphCount() - 1);
                }
                doc->removeParagraph(doc->getParagraphCount() - 1);
            }
        }
    }
    if (failures > 20)
        ADD_FAILURE() << failures - 20 << " more edits shaped otherwise than their text whole";
    // Keys in right-to-left paragraphs with digits and Latin words inside
    // are shaped around themselves, not with the whole paragraph.
    EXPECT_TRUE(partsKept);
}

// A paragraph of one script and level far longer than Qt's longest item,
// which Qt cuts every 4,096 characters: a key before those cuts moves the
// characters after it across them, and the shaping kept after the key is
// shaped again where Qt's cuts now fall.
TEST_F(EditedShapingFontsTest, AKeyBeforeTheCutsOfALongItemIsShapedAsTheTextWhole)
{
    TextMetrics::useFixedMetrics(false);
    struct Case {
        const char* name;
        Text text;
        QString family;
        Text typed;
    };
    // Arabic, its letters joining across Qt's cuts; Latin of the first 256
    // characters alone, kerned and with ligatures.
    const Case cases[] = {
        {"Arabic",
         repeated(U"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 \u0641\u064A "
                  U"\u0627\u0644\u0628\u0631\u0646\u0627\u0645\u062C ",
                  600),
         QStringLiteral("DejaVu Sans"), U"\u0628\u0643"},
        {"Latin", repeated(U"AVATAR To office, Wolf affirms the Tyr war. ", 300), QStringLiteral("Liberation Sans"),
         U"fi"},
    };
    for (const Case& c : cases) {
        ASSERT_GT(c.text.size(), 3u * 4096u) << c.name;
        auto p = composedInColumn(c.text, c.family, 24, 1200);
        Text now = c.text;
        const Edit edits[] = {{5000, 0, c.typed.substr(0, 1)}, {5001, 0, c.typed.substr(1, 1)}, {100, 3, U""},
                              {9000, 0, U" "}};
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(c.name) + ", edit at " + std::to_string(edit.at));
            if (edit.removed > 0)
                p->deleteSegment(edit.at + 1, edit.at + edit.removed);
            if (!edit.inserted.empty())
                p->insertString(edit.at, edit.inserted);
            p->makeDirty();
            p->composeLines();
            now.replace(static_cast<size_t>(edit.at), static_cast<size_t>(edit.removed), edit.inserted);
            ASSERT_EQ(p->getText(false), now);
            auto whole = composedInColumn(now, c.family, 24, 1200);
            FTStyleRun& run = *p->getItem(0)->styleRun();
            EXPECT_EQ(difference(run, *whole->getItem(0)->styleRun()), "");
            EXPECT_GT(run.shapedAt(1.0).text->partCount(), 1u) << "the key is shaped around itself";
            doc->removeParagraph(doc->getParagraphCount() - 1);
        }
        doc->removeParagraph(doc->getParagraphCount() - 1);
    }
}

} // namespace edited_shaping_fonts
