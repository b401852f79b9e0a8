// The boundaries, script runs and embedding levels of a text after an edit,
// found again only around the edit and taken from the text before it
// elsewhere, against those found over the whole edited text: in paragraphs of real words of every script of the
// bench texts (Thai through libthai's dictionary, Chinese and Japanese
// between their ideographic commas), under a run of edits of every kind,
// each taking the last one's boundaries as a paragraph takes them.

#include "bench/ScriptTexts.h"
#include "fuzz/ParagraphEditCheck.h"
#include "platform/text/BidiOrder.h"
#include "platform/text/TextBoundaries.h"
#include "platform/text/TextScripts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <random>

namespace boundaries_after_edit_test {

// Paragraphs of a script's text joined by spaces, to about 'size' characters.
Text paragraphOfAbout(const ScriptText& script, size_t size)
{
    Text text;
    for (const std::string& p : scriptTextParagraphs(script)) {
        if (!text.empty())
            text += U' ';
        text += TextUtil::fromUtf8(p);
        if (text.size() >= size)
            break;
    }
    return text;
}

// One edit of the kinds typing and editing make, somewhere in the text or
// at its ends: a character typed (a letter of the text, a space, a
// combining one), a few deleted, a word pasted, a character replaced.
Text edited(const Text& text, std::mt19937& random)
{
    const auto place = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n)(random); };
    size_t at = place(text.size());
    if (place(9) == 0)
        at = place(1) == 0 ? 0 : text.size();
    Text out = text;
    switch (place(4)) {
    case 0:
        out.insert(at, 1, text[place(text.size() - 1)]);
        break;
    case 1: {
        // A space, a bracket or a digit, or a character of the text.
        const std::u32string_view others = U"      ()[]77";
        out.insert(at, 1, place(1) == 0 ? others[place(others.size() - 1)] : text[place(text.size() - 1)]);
        break;
    }
    case 2:
        out.erase(std::min(at, out.size() - 1), 1 + place(5));
        break;
    case 3: {
        const size_t from = place(text.size() - 12);
        out.insert(at, text, from, 1 + place(10));
        break;
    }
    default:
        out[std::min(at, out.size() - 1)] = text[place(text.size() - 1)];
        break;
    }
    return out;
}

TEST(TextBoundariesAfterAnEdit, AreThoseOfTheWholeEditedTextInEveryScript)
{
    for (const ScriptText& script : scriptTexts()) {
        SCOPED_TRACE(script.name);
        std::mt19937 random(97);
        Text text = paragraphOfAbout(script, 3000);
        std::vector<int32_t> clusters = TextBoundaries::graphemeBoundaries(text);
        std::vector<int32_t> breaks = TextBoundaries::lineBreakOpportunities(text, clusters);
        std::vector<TextScripts::Run> scripts = TextScripts::runs(text);
        // The levels in a paragraph of the script's direction and in one of
        // the other, in the scripts that have right-to-left letters.
        const bool reorders = BidiOrder::hasRightToLeft(text);
        std::vector<uint8_t> levels[2] = {BidiOrder::paragraphLevels(text, false),
                                          BidiOrder::paragraphLevels(text, true)};
        int inStretch = 0;
        int levelsInStretch = 0;
        for (int edit = 0; edit < 120; ++edit) {
            const Text after = edited(text, random);
            const TextBoundaries::EditedStretch stretch = TextBoundaries::editedStretch(text, after);
            ASSERT_LE(0, stretch.first);
            ASSERT_LE(stretch.end, static_cast<int32_t>(after.size()));
            const std::u32string_view part = std::u32string_view(after).substr(
                static_cast<size_t>(stretch.first), static_cast<size_t>(stretch.end - stretch.first));
            const std::vector<int32_t> partClusters = TextBoundaries::graphemeBoundaries(part);
            clusters = TextBoundaries::boundariesAfterEdit(clusters, stretch, partClusters);
            breaks = TextBoundaries::boundariesAfterEdit(
                breaks, stretch, TextBoundaries::lineBreakOpportunities(part, partClusters));
            const std::vector<int32_t> wholeClusters = TextBoundaries::graphemeBoundaries(after);
            ASSERT_EQ(clusters, wholeClusters) << "edit " << edit << ", stretch " << stretch.first << ".."
                                               << stretch.end << " of " << after.size();
            ASSERT_EQ(breaks, TextBoundaries::lineBreakOpportunities(after, wholeClusters))
                << "edit " << edit << ", stretch " << stretch.first << ".." << stretch.end << " of " << after.size();
            scripts = TextScripts::runsAfterEdit(scripts, after, stretch.first, stretch.end, stretch.shift);
            ASSERT_EQ(scripts, TextScripts::runs(after)) << "edit " << edit;
            if (stretch.end - stretch.first < static_cast<int32_t>(after.size()) / 4)
                ++inStretch;
            for (const bool rightToLeft : {false, true}) {
                if (!reorders)
                    break;
                std::vector<uint8_t>& kept = levels[rightToLeft ? 1 : 0];
                std::vector<uint8_t> spliced;
                if (BidiOrder::paragraphLevelsAfterEdit(kept, text, after, rightToLeft, stretch.first, stretch.end,
                                                        stretch.shift, spliced)) {
                    kept = std::move(spliced);
                    ++levelsInStretch;
                } else {
                    kept = BidiOrder::paragraphLevels(after, rightToLeft);
                }
                ASSERT_EQ(kept, BidiOrder::paragraphLevels(after, rightToLeft))
                    << "edit " << edit << (rightToLeft ? ", right to left" : ", left to right");
            }
            text = after;
        }
        // Most edits are looked at within a few words: the stretches are
        // short in every script of the texts.
        EXPECT_GT(inStretch, 100);
        // An edit inside a bracket pair, or one that pairs brackets anew,
        // has the levels resolved whole; most of the 240 resolutions (both
        // directions) are made around the edit.
        if (reorders) {
            EXPECT_GT(levelsInStretch, 150) << levelsInStretch;
        }
    }
}

TEST(TextBoundariesAfterAnEdit, ATextWithoutAPlaceToRestartIsLookedThroughWhole)
{
    const Text before(200, U'\u4E00');
    Text after = before;
    after.insert(100, 1, U'\u4E8C');
    const TextBoundaries::EditedStretch stretch = TextBoundaries::editedStretch(before, after);
    EXPECT_TRUE(stretch.whole());
    EXPECT_EQ(stretch.shift, 1);
}

// A bracket pair around the stretch takes its direction from all it
// encloses: a letter of the other direction typed far inside it, or the
// only one deleted, turns both brackets, which lie outside the stretch.
TEST(TextBoundariesAfterAnEdit, ABracketPairAroundTheEditHasItsLevelsResolvedAgain)
{
    Text hebrew;
    Text latin;
    for (int i = 0; i < 40; ++i) {
        hebrew += U"\u05E9\u05DC\u05D5\u05DD ";
        latin += U"word ";
    }
    struct Case {
        const char* name;
        Text before;
        bool rightToLeft;
        char32_t typed;
    };
    const Case cases[] = {
        {"a Latin letter inside Hebrew in brackets, left to right", U"\u05D0 (" + hebrew + U") \u05D1", false, U'x'},
        {"a Hebrew letter inside Latin in brackets, right to left", U"a (" + latin + U") b", true, U'\u05D0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text after = c.before;
        after.insert(after.size() / 2, 1, c.typed);
        // Typed, and then taken out again.
        for (const auto& [from, to] : {std::pair{c.before, after}, std::pair{after, c.before}}) {
            const std::vector<uint8_t> whole = BidiOrder::paragraphLevels(to, c.rightToLeft);
            ASSERT_NE(whole[2], BidiOrder::paragraphLevels(from, c.rightToLeft)[2]) << "the brackets turn";
            const TextBoundaries::EditedStretch stretch = TextBoundaries::editedStretch(from, to);
            ASSERT_GT(stretch.first, 2);
            std::vector<uint8_t> levels;
            if (BidiOrder::paragraphLevelsAfterEdit(BidiOrder::paragraphLevels(from, c.rightToLeft), from, to,
                                                    c.rightToLeft, stretch.first, stretch.end, stretch.shift, levels)) {
                EXPECT_EQ(levels, whole);
            }
        }
    }
}

// The fuzz target's seeds of edits (fuzz/corpus-text: a paragraph before an
// edit and after it, or a text edited as the target edits it), replayed:
// levels of a right-to-left paragraph whose brackets FriBidi pairs across a
// mark typed inside "()" or after one, script runs and line breaks of a
// paragraph that begins with digits and punctuation before its first
// letter of Thai, Myanmar or Hebrew.
TEST(TextBoundariesAfterAnEdit, TheFuzzSeedsAreAnalysedAfterAnEditAsAfresh)
{
    const QDir seeds(QStringLiteral(VELORIN_TEXT_FUZZ_SEEDS));
    const QStringList names = seeds.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        QFile file(seeds.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(paragraph_edit_check::differenceAfterEditsOf(std::string_view(bytes.constData(), bytes.size())), "")
            << name.toStdString();
    }
}

} // namespace boundaries_after_edit_test
