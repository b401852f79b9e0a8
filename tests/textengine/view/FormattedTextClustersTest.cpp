// Characters the user sees as one (grapheme clusters): the caret, Shift+arrow
// selections, clicks, Delete and Backspace and typing take them whole, as
// Qt's own boundary finder defines them, for combining sequences, a
// Devanagari conjunct, Hangul jamo, emoji with a modifier, a ZWJ sequence and
// flags; a caret stored inside one is read without fault; a double-click in
// Chinese selects the word Qt's word finder gives.

#include "common/ScriptFonts.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTScrollbar.h"
#include "textengine/view/FormattedText.h"

#include <QString>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct ClusterCase {
    const char* name;
    Text text;
    // The font the row is shown in: one that has the script's glyphs where
    // the machine's font set holds one.
    const char* family;
};

// Each string between Latin letters, so that steps into and out of the
// clusters are seen.
const std::vector<ClusterCase>& clusterCases()
{
    static const std::vector<ClusterCase> cases = {
        {"combining", U"ae\u0301\u0303o\u0323\u0302b", "DejaVu Sans"},
        {"devanagari", U"a\u0915\u094D\u0937\u093F\u0928b", "Noto Sans Devanagari"},
        {"hangul_jamo", U"a\u1100\u1161\u11A8\u1102\u1165b", "Droid Sans Fallback"},
        {"emoji_modifier", U"a\U0001F44D\U0001F3FDb", "DejaVu Sans"},
        {"zwj_sequence", U"a\U0001F468\u200D\U0001F469\u200D\U0001F467b", "DejaVu Sans"},
        {"flags", U"a\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7\U0001F1EEb", "DejaVu Sans"},
    };
    return cases;
}

QString toQ(const Text& text) { return TextUtil::toQString(text); }

// The code-point offset of each UTF-16 index of the text (and its end).
std::vector<int32_t> pointsOfUtf16(const Text& text)
{
    std::vector<int32_t> at;
    for (size_t i = 0; i < text.size(); ++i) {
        at.push_back(static_cast<int32_t>(i));
        if (text[i] > 0xFFFF)
            at.push_back(static_cast<int32_t>(i));
    }
    at.push_back(static_cast<int32_t>(text.size()));
    return at;
}

// Qt's boundaries of that kind, in code points, 0 and the end included.
std::vector<int32_t> qtBoundaries(QTextBoundaryFinder::BoundaryType type, const Text& text)
{
    const QString q = toQ(text);
    const std::vector<int32_t> points = pointsOfUtf16(text);
    QTextBoundaryFinder finder(type, q);
    std::vector<int32_t> out;
    for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary())
        out.push_back(points[static_cast<size_t>(at)]);
    return out;
}

// Where Qt puts the caret of each UTF-16 cursor position, in pixels from the
// text's start, at that font.
double qtCursorX(const Text& text, const QFont& font, int32_t codePoint)
{
    const QString q = toQ(text);
    QTextLayout layout(q, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    int utf16 = 0;
    for (int32_t i = 0; i < codePoint; ++i)
        utf16 += text[static_cast<size_t>(i)] > 0xFFFF ? 2 : 1;
    return line.cursorToX(utf16);
}

class ClusterView : public FormattedText {
public:
    using FormattedText::clickCount;
};

class FormattedTextClustersTest : public ::testing::Test {
protected:
    void openWith(const Text& text, const char* family = "Liberation Sans", int size = 24)
    {
        ASSERT_TRUE(fonts.complete()) << "fonts-noto-core or fonts-droid-fallback is not installed";
        view->resize(600, 200);
        view->setDefaultFont(TextUtil::fromQString(QString::fromLatin1(family)));
        view->setDefaultFontSize(size);
        view->GetVerticalScrollbar = [this] {
            vbar = new FTScrollbar(Qt::Vertical);
            vbar->resize(15, 100);
            return vbar;
        };
        view->GetHorizontalScrollbar = [this] {
            hbar = new FTScrollbar(Qt::Horizontal);
            hbar->resize(100, 15);
            return hbar;
        };
        view->tickClock = [this] { return now; };
        view->openControl();
        ASSERT_TRUE(view->isInitialized());
        view->setText(text);
        view->update(true, true);
        undo = view->getUndoManager();
        ASSERT_NE(undo, nullptr);
    }
    std::shared_ptr<FTDocument> doc() const { return view->getDoc(); }
    bool command(const std::string& selector, bool shift = false)
    {
        view->keyContext = {shift, false, false, 0};
        const bool handled = view->TIC_DoCommand(selector);
        view->keyContext = {};
        return handled;
    }
    int32_t caret() const { return doc()->getInsertionOffset().offset; }
    // The caret where it stands and after each of that many presses of
    // Right (of Left), in the order of the text.
    std::vector<int32_t> stopsRight(size_t presses)
    {
        std::vector<int32_t> stops{caret()};
        for (size_t i = 0; i < presses; ++i) {
            command("moveRight:");
            stops.push_back(caret());
        }
        return stops;
    }
    std::vector<int32_t> stopsLeft(size_t presses)
    {
        std::vector<int32_t> stops{caret()};
        for (size_t i = 0; i < presses; ++i) {
            command("moveLeft:");
            stops.insert(stops.begin(), caret());
        }
        return stops;
    }
    void placeCaret(int32_t offset)
    {
        FTInsertionOffset at(doc(), 0, offset, offset == 0);
        doc()->setInsertionPoint(&at, true);
        doc()->setAnchor();
    }
    // "s-e" for the selection in the first paragraph, "none" without one.
    std::string selection() const
    {
        if (!doc()->isSelected())
            return "none";
        FTInsertionOffset s = FTInsertionOffset::unset(doc());
        FTInsertionOffset e = FTInsertionOffset::unset(doc());
        doc()->getSelectionRange(s, e);
        return std::to_string(s.offset) + "-" + std::to_string(e.offset);
    }
    Text text() const { return doc()->getParagraph(0)->getText(true); }

    ScriptFontsScope fonts;
    int64_t now = 1000;
    std::unique_ptr<ClusterView> view = std::make_unique<ClusterView>();
    FTScrollbar* hbar = nullptr;
    FTScrollbar* vbar = nullptr;
    FTCUndoManager* undo = nullptr;
};

TEST_F(FormattedTextClustersTest, ArrowsAndShiftArrowsStepByQtsClusters)
{
    for (const ClusterCase& row : clusterCases()) {
        SCOPED_TRACE(row.name);
        openWith(row.text, row.family);
        const std::vector<int32_t> clusters = qtBoundaries(QTextBoundaryFinder::Grapheme, row.text);
        ASSERT_LT(clusters.size(), row.text.size() + 1) << "the row holds a cluster of several code points";

        placeCaret(0);
        EXPECT_EQ(stopsRight(clusters.size() - 1), clusters);
        EXPECT_EQ(stopsLeft(clusters.size() - 1), clusters);

        // Shift+Right grows the selection a cluster at a time, Shift+Left
        // takes it back the same way down to the bare caret.
        placeCaret(0);
        for (size_t i = 1; i < clusters.size(); ++i) {
            command("moveRightAndModifySelection:", true);
            EXPECT_EQ(selection(), "0-" + std::to_string(clusters[i]));
        }
        for (size_t i = clusters.size() - 1; i-- > 0;) {
            command("moveLeftAndModifySelection:", true);
            EXPECT_EQ(selection(), i == 0 ? "none" : "0-" + std::to_string(clusters[i]));
        }
        EXPECT_EQ(caret(), 0);
        // And from the end leftwards.
        const int32_t end = clusters.back();
        placeCaret(end);
        for (size_t i = clusters.size() - 1; i-- > 0;) {
            command("moveLeftAndModifySelection:", true);
            EXPECT_EQ(selection(), std::to_string(clusters[i]) + "-" + std::to_string(end));
        }
        for (size_t i = 1; i < clusters.size(); ++i) {
            command("moveRightAndModifySelection:", true);
            EXPECT_EQ(selection(),
                      clusters[i] == end ? "none" : std::to_string(clusters[i]) + "-" + std::to_string(end));
        }
        view = std::make_unique<ClusterView>();
    }
}

TEST_F(FormattedTextClustersTest, DeleteTakesAClusterBackspaceItsLastCharacterTypingLandsBetween)
{
    for (const ClusterCase& row : clusterCases()) {
        SCOPED_TRACE(row.name);
        openWith(row.text, row.family);
        const std::vector<int32_t> clusters = qtBoundaries(QTextBoundaryFinder::Grapheme, row.text);
        const std::string startXml = doc()->getXML();
        for (size_t i = 0; i + 1 < clusters.size(); ++i) {
            const size_t a = static_cast<size_t>(clusters[i]);
            const size_t b = static_cast<size_t>(clusters[i + 1]);
            const Text cluster = row.text.substr(a, b - a);

            placeCaret(clusters[i]);
            command("deleteForward:");
            EXPECT_EQ(text(), row.text.substr(0, a) + row.text.substr(b)) << "Delete at " << a;
            EXPECT_EQ(caret(), clusters[i]);
            undo->undo();
            EXPECT_EQ(doc()->getXML(), startXml) << "one Undo brings the cluster back";

            // Backspace takes the last code point of a cluster of letters and
            // marks, an emoji whole.
            placeCaret(clusters[i + 1]);
            command("deleteBackward:");
            const bool emoji = cluster.front() >= 0x1F000;
            const size_t kept = emoji ? a : b - 1;
            EXPECT_EQ(text(), row.text.substr(0, kept) + row.text.substr(b)) << "Backspace at " << b;
            EXPECT_EQ(caret(), static_cast<int32_t>(kept));
            undo->undo();
            EXPECT_EQ(doc()->getXML(), startXml);
        }
        // Typing at each stop of the caret puts the letter between clusters.
        placeCaret(0);
        for (size_t i = 1; i < clusters.size(); ++i) {
            command("moveRight:");
            view->TIC_InsertText(U"Z", std::nullopt);
            const size_t at = static_cast<size_t>(clusters[i]);
            EXPECT_EQ(text(), row.text.substr(0, at) + U"Z" + row.text.substr(at));
            undo->undo();
            placeCaret(clusters[i]);
        }
        view = std::make_unique<ClusterView>();
    }
}

TEST_F(FormattedTextClustersTest, ClicksAcrossEachClusterGiveItsEndsAtQtsMiddle)
{
    for (const ClusterCase& row : clusterCases()) {
        SCOPED_TRACE(row.name);
        openWith(row.text, row.family);
        const std::vector<int32_t> clusters = qtBoundaries(QTextBoundaryFinder::Grapheme, row.text);
        QFont font(QString::fromLatin1(row.family));
        font.setPixelSize(24);

        // Every point of a row through the line: the offsets clicks give,
        // and the x at which each one starts.
        const int y = 12;
        std::vector<int32_t> seen;
        std::vector<int> startsAt;
        for (int x = 0; x < view->width() - 20; ++x) {
            const auto at = doc()->findInsertionOffset(x, y);
            ASSERT_TRUE(at);
            const int32_t offset = std::min(at->offset, clusters.back());
            if (seen.empty() || seen.back() != offset) {
                seen.push_back(offset);
                startsAt.push_back(x);
            }
        }
        EXPECT_EQ(seen, clusters) << "every click lands between clusters, and each gap is reached";
        if (seen != clusters)
            continue;
        // A drag from the line's start through every point selects up to a
        // cluster's end, never into one.
        std::vector<std::string> dragged;
        now += 10000;
        view->callMouseDown(startsAt[0], y);
        for (int x = startsAt[0]; x <= startsAt.back(); ++x) {
            now += 20;
            view->callMouseDrag(x, y);
            const std::string s = selection();
            if (dragged.empty() || dragged.back() != s)
                dragged.push_back(s);
        }
        view->callMouseUp(startsAt.back(), y);
        std::vector<std::string> expectedDrags{"none"};
        for (size_t i = 1; i < clusters.size(); ++i)
            expectedDrags.push_back("0-" + std::to_string(clusters[i]));
        EXPECT_EQ(dragged, expectedDrags);
        // The click passes from a cluster's start to its end at its middle
        // as Qt lays the text out (the first cluster, one Latin letter, gives
        // where the text starts).
        const double origin = startsAt[1]
                              - (qtCursorX(row.text, font, clusters[0]) + qtCursorX(row.text, font, clusters[1])) / 2;
        for (size_t i = 1; i + 1 < clusters.size(); ++i) {
            const double middle = origin + (qtCursorX(row.text, font, clusters[i])
                                            + qtCursorX(row.text, font, clusters[i + 1])) / 2;
            EXPECT_NEAR(startsAt[i + 1], middle, 2.0) << "cluster " << i;
        }
        view = std::make_unique<ClusterView>();
    }
}

TEST_F(FormattedTextClustersTest, CaretStoredInsideAClusterStepsOutOfIt)
{
    // A caret place from an older file, an RTF or a paste may fall inside a
    // cluster: the keys step from there to the clusters' ends.
    const Text row = U"ae\u0301\u0303b";
    openWith(row);
    placeCaret(3);
    command("moveRight:");
    EXPECT_EQ(caret(), 4);
    placeCaret(3);
    command("moveLeft:");
    EXPECT_EQ(caret(), 1);
    placeCaret(2);
    command("moveRightAndModifySelection:", true);
    EXPECT_EQ(selection(), "2-4");
    placeCaret(2);
    command("deleteForward:");
    EXPECT_EQ(text(), Text(U"ae\u0303b").substr(0, 2) + U"b");
    placeCaret(2);
    view->TIC_InsertText(U"x", std::nullopt);
    EXPECT_EQ(text(), U"aexb");
}

TEST_F(FormattedTextClustersTest, DoubleClickSelectsTheWordQtsWordFinderGives)
{
    // Chinese has no spaces between its words: a double-click selects one
    // of them, not the run up to the next space.
    const Text row = U"CJK: \u6211\u4EEC\u4ECA\u5929\u53BB\u5317\u4EAC\u3002 word end";
    openWith(row, "Droid Sans Fallback");
    const std::vector<int32_t> words = qtBoundaries(QTextBoundaryFinder::Word, row);
    std::set<std::string> chosen;
    for (int32_t c = 6; c < 13; ++c) {
        placeCaret(c);
        view->selectWordFromInsertionPoint();
        // Qt's word holding the character behind the caret.
        auto after = std::upper_bound(words.begin(), words.end(), c);
        ASSERT_NE(after, words.end());
        const std::string expected = std::to_string(*(after - 1)) + "-" + std::to_string(*after);
        EXPECT_EQ(selection(), expected) << "at " << c;
        chosen.insert(selection());
        doc()->deselectAll();
    }
    EXPECT_GT(chosen.size(), 1u) << "the Chinese run holds several words";

    // A drag after the double-click grows the selection by those words.
    const int y = 12;
    std::vector<int> xOf(row.size() + 1, -1);
    for (int x = 0; x < view->width() - 20; ++x)
        if (const auto at = doc()->findInsertionOffset(x, y); at && at->offset <= static_cast<int32_t>(row.size())
                                                             && xOf[static_cast<size_t>(at->offset)] < 0)
            xOf[static_cast<size_t>(at->offset)] = x;
    // Just right of the middle of character k (1-based), where a click
    // gives the offset behind it.
    const auto middleOf = [&](int32_t k) { return xOf[static_cast<size_t>(k)] + 1; };
    const auto wordAround = [&](int32_t k) {
        const auto after = std::upper_bound(words.begin(), words.end(), k - 1);
        return std::make_pair(*(after - 1), *after);
    };
    const int32_t clicked = 8;
    for (int32_t to : {10, 12, 6}) {
        SCOPED_TRACE(to);
        now += 10000;
        view->callMouseDown(middleOf(clicked), y);
        view->callMouseUp(middleOf(clicked), y);
        now += 10;
        view->callMouseDown(middleOf(clicked), y);
        ASSERT_EQ(view->clickCount, 2);
        const auto [clickedFrom0, clickedTo0] = wordAround(clicked);
        EXPECT_EQ(selection(), std::to_string(clickedFrom0) + "-" + std::to_string(clickedTo0)) << "the double-click";
        now += 10;
        view->callMouseDrag(middleOf(to), y);
        const auto [clickedFrom, clickedTo] = wordAround(clicked);
        const auto [toFrom, toTo] = wordAround(to);
        EXPECT_EQ(selection(), std::to_string(std::min(clickedFrom, toFrom)) + "-"
                                   + std::to_string(std::max(clickedTo, toTo)));
        view->callMouseUp(middleOf(to), y);
    }
    // Latin words stay as they were.
    placeCaret(16);
    view->selectWordFromInsertionPoint();
    EXPECT_EQ(selection(), "14-18");
}

} // namespace

namespace {

// Combining marks and joiners that follow no letter: punctuation, a space, a
// no-break space, a joiner, or nothing at all. Each cluster begins with that
// character and takes in all the marks after it.
const std::vector<ClusterCase>& marksAfterNoLetter()
{
    static const std::vector<ClusterCase> cases = {
        {"virama_after_full_stop", U"aaaa.\u094D\u094D\u094D\u094D", "Noto Sans Devanagari"},
        {"thai_marks_after_nbsp", U"aaaa\u00A0\u0E34\u0E34\u0E34\u0E34", "DejaVu Sans"},
        {"fatha_after_dots", U"..\u064E\u064E\u064E", "DejaVu Sans"},
        {"zwj_after_dots", U"..\u200D\u200D\u200D", "DejaVu Sans"},
        {"acute_after_space", U"ab \u0301\u0301cd", "DejaVu Sans"},
        {"marks_after_comma_in_words", U"one,\u0301\u0302 two \u00A0\u0E48\u0E48 three", "DejaVu Sans"},
        {"marks_after_zwj", U"x \u200D\u0301\u0301y", "DejaVu Sans"},
        {"marks_at_the_start", U"\u0301\u0301ab", "DejaVu Sans"},
        {"hindi_sentence_with_marks_after_stops",
         U"\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E\u0964\u094D\u094D "
         U"\u092F\u0939 \u090F\u0915 \u0935\u093E\u0915\u094D\u092F \u0939\u0948.\u093E\u093E",
         "Noto Sans Devanagari"},
    };
    return cases;
}

TEST_F(FormattedTextClustersTest, MarksAfterPunctuationOrSpaceAreSteppedAsOneClusterBothWays)
{
    const auto word = [this](const std::string& selector) {
        view->keyContext = {false, true, false, 0};
        view->TIC_DoCommand(selector);
        view->keyContext = {};
    };
    const auto inClusters = [](const std::vector<int32_t>& clusters, int32_t at) {
        return std::binary_search(clusters.begin(), clusters.end(), at);
    };
    for (const ClusterCase& row : marksAfterNoLetter()) {
        SCOPED_TRACE(row.name);
        openWith(row.text, row.family);
        const std::vector<int32_t> clusters = qtBoundaries(QTextBoundaryFinder::Grapheme, row.text);
        const int32_t end = clusters.back();

        // Right from the start and Left from the end stop at the same places.
        placeCaret(0);
        EXPECT_EQ(stopsRight(clusters.size() - 1), clusters);
        placeCaret(end);
        EXPECT_EQ(stopsLeft(clusters.size() - 1), clusters);

        // Shift+Left from the end selects back cluster by cluster.
        placeCaret(end);
        for (size_t i = clusters.size() - 1; i-- > 0;) {
            command("moveLeftAndModifySelection:", true);
            EXPECT_EQ(selection(), std::to_string(clusters[i]) + "-" + std::to_string(end));
        }

        // The word keys from every stop land on stops.
        for (const int32_t from : clusters) {
            for (const char* selector : {"moveWordLeft:", "moveWordRight:"}) {
                placeCaret(from);
                word(selector);
                EXPECT_TRUE(inClusters(clusters, caret())) << selector << " from " << from << " gave " << caret();
            }
        }

        // End, Left and a typed letter: the letter stands before the last
        // cluster, whole.
        placeCaret(0);
        command("moveToEndOfLine:");
        ASSERT_EQ(caret(), end);
        command("moveLeft:");
        view->TIC_InsertText(U"X", std::nullopt);
        const size_t last = static_cast<size_t>(clusters[clusters.size() - 2]);
        EXPECT_EQ(text(), row.text.substr(0, last) + U"X" + row.text.substr(last));
        undo->undo();

        // Delete at a stop takes the cluster after it; Backspace and the
        // word deletes leave the caret on a stop of what remains.
        for (size_t i = 0; i + 1 < clusters.size(); ++i) {
            const size_t a = static_cast<size_t>(clusters[i]);
            placeCaret(clusters[i]);
            command("deleteForward:");
            EXPECT_EQ(text(), row.text.substr(0, a) + row.text.substr(static_cast<size_t>(clusters[i + 1])));
            undo->undo();
        }
        for (const int32_t from : clusters) {
            for (const char* selector : {"deleteBackward:", "deleteWordBackward:", "deleteWordForward:"}) {
                placeCaret(from);
                if (std::string(selector) == "deleteBackward:")
                    command(selector);
                else
                    word(selector);
                const Text now = text();
                const std::vector<int32_t> remaining = qtBoundaries(QTextBoundaryFinder::Grapheme, now);
                EXPECT_TRUE(inClusters(remaining, caret())) << selector << " from " << from;
                // What went is whole clusters of the text.
                const size_t gone = row.text.size() - now.size();
                if (std::string(selector) != "deleteBackward:" && gone > 0) {
                    EXPECT_TRUE(inClusters(clusters, caret())) << selector << " from " << from;
                    EXPECT_TRUE(inClusters(clusters, caret() + static_cast<int32_t>(gone))) << selector << " from " << from;
                }
                if (gone > 0)
                    undo->undo();
                ASSERT_EQ(text(), row.text);
            }
        }

        // A double-click's word begins and ends on stops.
        for (const int32_t from : clusters) {
            placeCaret(from);
            view->selectWordFromInsertionPoint();
            if (doc()->isSelected()) {
                FTInsertionOffset s = FTInsertionOffset::unset(doc());
                FTInsertionOffset e = FTInsertionOffset::unset(doc());
                doc()->getSelectionRange(s, e);
                EXPECT_TRUE(inClusters(clusters, s.offset)) << "word at " << from << ": " << selection();
                EXPECT_TRUE(inClusters(clusters, std::min(e.offset, end))) << "word at " << from << ": " << selection();
                doc()->deselectAll();
            }
        }

        // Clicks along the line land only on stops.
        for (int x = 0; x < view->width() - 20; ++x) {
            const auto at = doc()->findInsertionOffset(x, 12);
            ASSERT_TRUE(at);
            const int32_t offset = std::min(at->offset, end);
            EXPECT_TRUE(inClusters(clusters, offset)) << "click at " << x << " gave " << offset;
        }
        view = std::make_unique<ClusterView>();
    }
}

} // namespace
