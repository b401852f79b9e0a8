// The prompter container on a real script: restyling and the start
// position after showing and reloading, the settings it hands the engine,
// resizing, and what closing tells the script and stores.

#include "ContainerFixture.h"

#include "app/settings/mPreferences.h"
#include "platform/text/Text.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTPicture.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/pages/FTPage.h"

#include <QBuffer>
#include <QImage>
#include <cmath>
#include <map>

namespace {

// How one run looks in the prompter's copy, compared field by field with the expected table.
// inDefaultStyle tells whether the run would follow a change of the default font.
struct RunLook {
    int32_t size;
    uint32_t colour;
    bool bold;
    bool inDefaultStyle;
    std::string font;
};

// A 6 x 4 PNG as RTF picture data.
std::string pictureRtf()
{
    // Made in memory, so the test needs no image file. The size is kept tiny because the whole PNG
    // ends up as hex text inside the RTF.
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The goal sizes are in twips, 1440 to the inch. At 96 pixels to the inch a pixel is 15 twips,
    // so 6 by 4 pixels give 90 by 60.
    return "{\\pict\\pngblip\\picw6\\pich4\\picwgoal90\\pichgoal60 " + png.toHex().toStdString() + "}";
}

} // namespace

class ContainerRestyleTest : public ContainerFixture {
protected:
    void showSample()
    {
        // The paragraph order is relied on below: the marked run is looked for in paragraph 1 and
        // the picture in paragraph 2. The \fs numbers are half points, so 24 means 12 points.
        // Paragraph 1 also brings its own spacing before and after, which the restyling has to
        // replace.
        display("\\pard\\plain\\f0\\fs24 Plain \\plain\\f0\\fs20 Small \\plain\\f0\\fs48\\b Big\\par"
                "\\pard\\sb240\\sa480\\plain\\f0\\fs24\\cf1 Red \\plain\\f0\\fs24\\cf2 Black "
                "\\plain\\f0\\fs24\\highlight3 Marked \\plain\\f1\\fs24 Sans\\par"
                "\\pard\\plain\\f0\\fs24 Pic "
                + pictureRtf() + "\\par");
    }

    // Every run by its trimmed text; pictures counted apart.
    std::map<std::string, RunLook> looks(std::vector<std::pair<double, double>>* pictures = nullptr)
    {
        // Keyed by text, so the runs of a sample need different words; of two runs with the same
        // text the later one would replace the earlier.
        std::map<std::string, RunLook> result;
        auto doc = prompterDoc();
        // The default style is recognised by its empty name. If there is none the id stays 0, and
        // the test for 0 below keeps runs from being taken as default ones.
        const int32_t defaultStyle = [&] {
            for (const auto& s : doc->getCharacterStyles())
                if (s->getStyleName().empty())
                    return s->getId();
            return 0;
        }();
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i) {
            auto p = doc->getParagraph(i);
            for (int32_t k = 0; k < p->getItemCount(); ++k) {
                auto item = p->getItem(k);
                if (auto run = std::dynamic_pointer_cast<FTStyleRun>(item)) {
                    std::string text = TextUtil::toUtf8(run->getText(false));
                    // The runs carry the space before the next control word, so "Plain " is stored
                    // as "Plain". A run of nothing but spaces becomes empty and is left out.
                    while (!text.empty() && text.back() == ' ')
                        text.pop_back();
                    if (text.empty())
                        continue;
                    result[text] = {run->getFontSize(), run->textColor.rgb, run->bold,
                                    defaultStyle != 0 && run->getCharacterStyle() == defaultStyle,
                                    TextUtil::toUtf8(run->font())};
                } else if (auto picture = std::dynamic_pointer_cast<FTPicture>(item); picture && pictures) {
                    // Gathered only when the caller passes a list, so a test about text alone can
                    // ignore the pictures.
                    pictures->push_back({picture->getWidth(1.0, 0), picture->getHeight(1.0)});
                }
            }
        }
        return result;
    }
};

TEST_F(ContainerRestyleTest, ShowingAndReloadingScaleFromTheEditorSizesAndRecolourOnlyBlack)
{
    showSample();
    std::vector<std::pair<double, double>> pictures;
    const auto shown = looks(&pictures);
    // The sizes are the editor's points times 100 / 12, with 12 points as the default size: 12
    // gives 100, 10 gives 83.3 and so 83, and 24 gives 200. Text that was black takes the
    // prompter's colour and red stays red.
    const std::map<std::string, RunLook> expected = {
        // text      size colour    bold  style  font
        {"Plain", {100, 0xC0C0C0, false, true, "Times New Roman"}},
        {"Small", {83, 0xC0C0C0, false, false, "Times New Roman"}},
        {"Big", {200, 0xC0C0C0, true, false, "Times New Roman"}},
        {"Red", {100, 0xFF0000, false, true, "Times New Roman"}},
        {"Black", {100, 0xC0C0C0, false, true, "Times New Roman"}},
        {"Marked", {100, 0xC0C0C0, false, true, "Times New Roman"}},
        {"Sans", {100, 0xC0C0C0, false, false, "Liberation Sans"}},
        {"Pic", {100, 0xC0C0C0, false, true, "Times New Roman"}},
    };
    // An ASSERT inside a lambda leaves just the lambda, and the test goes on after it. The counts
    // are compared first, so an extra run fails too and not merely a missing one.
    auto check = [&](const std::map<std::string, RunLook>& actual, const char* when) {
        ASSERT_EQ(actual.size(), expected.size()) << when;
        for (const auto& [text, want] : expected) {
            ASSERT_TRUE(actual.count(text)) << text << " " << when;
            const RunLook& got = actual.at(text);
            EXPECT_EQ(got.size, want.size) << text << " " << when;
            EXPECT_EQ(got.colour, want.colour) << text << " " << when;
            EXPECT_EQ(got.bold, want.bold) << text << " " << when;
            EXPECT_EQ(got.inDefaultStyle, want.inDefaultStyle) << text << " " << when;
            EXPECT_EQ(got.font, want.font) << text << " " << when;
        }
    };
    check(shown, "after DisplayScript");
    ASSERT_EQ(pictures.size(), 1u);
    std::shared_ptr<FTPicture> editorPicture;
    for (int32_t k = 0; k < editor->doc->getParagraph(2)->getItemCount(); ++k)
        if (auto pic = std::dynamic_pointer_cast<FTPicture>(editor->doc->getParagraph(2)->getItem(k)))
            editorPicture = pic;
    ASSERT_TRUE(editorPicture);
    EXPECT_EQ(pictures[0], std::make_pair(editorPicture->getWidth(1.0, 0), editorPicture->getHeight(1.0)))
        << "the picture keeps its own size";
    // Kept apart because the list is emptied and filled again after the reloads, and the size must
    // still be the same then.
    const auto pictureSize = pictures[0];
    // The copy holds the editor's picture itself, its pixels shared, not a
    // picture made again from pixel text.
    std::shared_ptr<FTPicture> copiedPicture;
    // The outer loop ends once a picture is found. The sample holds a single one, so it does not
    // matter that the inner loop runs on.
    for (int32_t i = 0; i < prompterDoc()->getParagraphCount() && !copiedPicture; ++i)
        for (int32_t k = 0; k < prompterDoc()->getParagraph(i)->getItemCount(); ++k)
            if (auto pic = std::dynamic_pointer_cast<FTPicture>(prompterDoc()->getParagraph(i)->getItem(k)))
                copiedPicture = pic;
    ASSERT_TRUE(copiedPicture && copiedPicture->getOriginalPicture() && editorPicture->getOriginalPicture());
    // QImage copies share their pixels until one is written to, and constBits() does not detach
    // them. Equal addresses therefore prove the same pixel data, where equal contents would not.
    EXPECT_EQ(copiedPicture->getOriginalPicture()->image().constBits(),
              editorPicture->getOriginalPicture()->image().constBits());
    EXPECT_FALSE(copiedPicture->getNeedsUpdate());

    // The highlighted run keeps its background.
    auto doc = prompterDoc();
    // Begins as false, so the check fails as well when the marked run is not found at all.
    bool marked = false;
    for (int32_t k = 0; k < doc->getParagraph(1)->getItemCount(); ++k)
        if (auto run = std::dynamic_pointer_cast<FTStyleRun>(doc->getParagraph(1)->getItem(k)))
            if (TextUtil::toUtf8(run->getText(false)).rfind("Marked", 0) == 0)
                marked = run->useBackgroundColor() && run->getBackgroundColor().rgb == 0xFFFF00;
    EXPECT_TRUE(marked);
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i) {
        // The same spacing is expected for each paragraph, including the one whose RTF asked for
        // its own space before and after.
        EXPECT_DOUBLE_EQ(doc->getParagraph(i)->getAfterParagraphSpace(), 10.0 / 72.0) << i;
        EXPECT_DOUBLE_EQ(doc->getParagraph(i)->getBeforeParagraphSpace(), 0.0) << i;
    }

    // Reloads scale from the remembered sizes, not from the scaled ones.
    holder->Reload();
    // Were the scaled size taken as the new start, a run at 100 would grow to 100 * 100 / 12 = 833
    // at the next reload. Two in a row also show that the remembered sizes survive a reload.
    holder->Reload();
    pictures.clear();
    check(looks(&pictures), "after two reloads");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0], pictureSize);

    // Runs in the default style follow a new default font; the others keep theirs.
    ZRB_Preferences::setStringValue("StyleFont", "Liberation Mono");
    holder->Reload();
    // Plain belongs to the default style and takes the new font. Big and Sans differ from the
    // default style in size and weight or in font, so they keep what they had.
    const auto reloaded = looks();
    EXPECT_EQ(reloaded.at("Plain").font, "Liberation Mono");
    EXPECT_EQ(reloaded.at("Plain").size, 100);
    EXPECT_EQ(reloaded.at("Big").font, "Times New Roman");
    EXPECT_EQ(reloaded.at("Sans").font, "Liberation Sans");

    // A new text colour reaches the text that was black in the editor, as
    // at the first display; coloured text keeps its colour.
    ZRB_Preferences::setColorValue("StyleColor", Color(0x00FFFF));
    holder->Reload();
    const auto recoloured = looks();
    // Includes the runs that had already been turned to the first prompter colour. By now none of
    // them is black in the copy, so the decision has to come from what they were in the editor.
    for (const char* text : {"Plain", "Small", "Big", "Black", "Marked", "Sans", "Pic"})
        EXPECT_EQ(recoloured.at(text).colour, 0x00FFFFu) << text;
    EXPECT_EQ(recoloured.at("Red").colour, 0xFF0000u);
}

// The restyling keeps what each run was in the editor beside the copy, not
// in the runs' tags: no run of the copy and no piece of its lines carries a
// tag of its own (every piece and format carrier made from a run would copy
// it), after the first display and after a reload alike.
TEST_F(ContainerRestyleTest, TheCopysRunsAndLinePiecesCarryNoTag)
{
    showSample();
    // The reload stands at the end of the loop body: the first pass looks at the text as first
    // shown, the second at the text after one reload.
    for (const char* when : {"shown", "reloaded"}) {
        SCOPED_TRACE(when);
        auto doc = prompterDoc();
        int32_t pieces = 0;
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i) {
            auto p = doc->getParagraph(i);
            for (int32_t k = 0; k < p->getItemCount(); ++k)
                EXPECT_FALSE(p->getItem(k)->hasTag()) << i << "/" << k;
            for (int32_t l = 0; l < p->getLineCount(); ++l) {
                auto line = p->getLine(l);
                for (int32_t j = 0; j < line->getItemCount(); ++j, ++pieces)
                    EXPECT_FALSE(line->getItem(j)->hasTag()) << i << "/" << l << "/" << j;
            }
        }
        // The sample has eight runs of different text and a picture, so fewer than eight pieces
        // would mean that lines were missing and the tag checks had little to look at.
        EXPECT_GE(pieces, 8);
        holder->Reload();
    }
}

TEST_F(ContainerRestyleTest, AReloadKeepsTheTextAtTheCueTheRunningSpeedAndASaneTime)
{
    std::string words;
    // Sixty words make the third paragraph wrap over many lines, so that a new font size or margin
    // really moves words from line to line.
    for (int i = 0; i < 60; ++i)
        words += "word" + std::to_string(i) + " ";
    display("\\pard\\plain\\f0\\fs24 First story\\par\\pard\\plain\\f0\\fs24 Second story\\par"
            "\\pard\\plain\\f0\\fs24 " + words + "\\par\\pard\\plain\\f0\\fs24 Last story\\par");
    container().PrompterResized(618, 466);
    auto doc = prompterDoc();
    ASSERT_GT(doc->getParagraph(2)->getLineCount(), 8);
    // Paused a little above the bottom of the fifth line of the long paragraph,
    // running faster than the stored speed.
    const clsPrompterDoc::LinePlace fifth = doc->PlaceOfLine(2, 4);
    // Five above the bottom keeps the position inside the fifth line, clear of the border to the
    // sixth, where rounding could pick the other line.
    const double position = fifth.bottom - 5;
    engine().setPosition(position);
    engine().Speed = 1.3;
    engine().AdvancePrompter(0);
    // The line's offset counts from 1, so 1 is taken off to get the index of its first character.
    // That character is what has to stay at the cue through the changes below.
    const int32_t atCue = doc->getParagraph(2)->getLine(4)->getParagraphOffset() - 1;
    const int32_t seconds = engine().TimeRemainingSec();
    ASSERT_GT(seconds, 0);

    struct Change {
        const char* name;
        const char* key;
        double value;
    };
    // The changes add up, as each starts from the settings the one before left. The last three
    // bring back 100, 30 and 1, which allows the comparison with the first position after the
    // loop.
    const Change changes[] = {
        {"font scale 60 %", "PrompterFontSize", 60}, {"wider margins", "PrompterMargin", 90},
        {"double line spacing", "LineSpacing", 2},   {"font scale 140 %", "PrompterFontSize", 140},
        {"font scale back", "PrompterFontSize", 100}, {"margins back", "PrompterMargin", 30},
        {"line spacing back", "LineSpacing", 1},
    };
    // The line found at the position must hold the remembered character: its start may not lie
    // after it and its end must lie beyond it. A line starting at 180 with length 40 holds 180 to
    // 219, so it would hold 200 but not 220.
    auto sameTextAtTheCue = [&] {
        engine().AdvancePrompter(0);
        EXPECT_DOUBLE_EQ(engine().Speed, 1.3) << "the running speed stays";
        const clsPrompterDoc::LinePlace at = doc->LineAtPosition(engine().Position());
        ASSERT_EQ(at.paragraph, 2);
        auto line = doc->getParagraph(2)->getLine(at.line);
        EXPECT_LE(line->getParagraphOffset() - 1, atCue);
        EXPECT_GT(line->getParagraphOffset() - 1 + line->getLength(), atCue) << "the same text at the cue";
        EXPECT_GE(engine().TimeRemainingSec(), 0);
        EXPECT_LE(engine().Position(), engine().TextEnd());
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // The line spacing is read back as a double below, so it is stored as one; the other two
        // settings are stored as integers.
        if (std::string(c.key) == "LineSpacing")
            ZRB_Preferences::setDoubleValue(c.key, c.value);
        else
            ZRB_Preferences::setIntegerValue(c.key, static_cast<int32_t>(c.value));
        holder->Reload();
        sameTextAtTheCue();
        EXPECT_DOUBLE_EQ(doc->getParagraph(3)->getLineSpacing(), ZRB_Preferences::DoubleValue("LineSpacing", 1))
            << "the line spacing setting reaches the text shown, as it reaches the editors";
    }
    // A window made narrower and wider again wraps the text anew around it.
    for (int32_t width : {400, 618}) {
        // These widths reach the container directly, without a reload, so wrapping anew has to
        // keep the place by itself.
        SCOPED_TRACE(width);
        container().PrompterResized(width, 466);
        sameTextAtTheCue();
    }
    EXPECT_EQ(container().ftcPrompter()->width(), 618 - 80);
    // The settings and the width are those of the start again. A difference up to 1 is allowed, as
    // the place has been worked out anew after each change and may have been rounded on the way.
    EXPECT_NEAR(engine().Position(), position, 1.0) << "the same settings, the same place";
    EXPECT_EQ(engine().TimeRemainingSec(), seconds);
}

TEST_F(ContainerRestyleTest, AnEditorDefaultSizeOfZeroCountsAsTwelve)
{
    // The size is the divisor of the scaling, so 0 cannot be used as it is. With 12 in its place,
    // 12 points give 12 * 100 / 12 = 100 and 24 points give 200.
    ZRB_Preferences::setIntegerValue("StyleTextSize", 0);
    display("\\pard\\plain\\f0\\fs24 Plain \\plain\\f0\\fs48 Big\\par");
    const auto shown = looks();
    EXPECT_EQ(shown.at("Plain").size, 100);
    EXPECT_EQ(shown.at("Big").size, 200);
}

TEST_F(ContainerRestyleTest, PromptingStartsWithTheBottomOfTheCaretLineAtThePosition)
{
    display("\\pard\\plain\\f0\\fs24 One\\par\\pard\\plain\\f0\\fs24 Two\\par\\pard\\plain\\f0\\fs24 Three\\par");
    auto page = prompterDoc()->getPage(0);
    ASSERT_TRUE(page);
    auto first = page->getParagraph(0);
    const double firstLine = first->getParent()->getLine(0)->getHeight(1.0);
    // Scroll positions start at the top of the text, below the page's top margin.
    const double top = first->getYPosition();
    // The bottom of a line is where the band drawing ends it: its height in whole pixels.
    EXPECT_DOUBLE_EQ(engine().Position(), std::round(firstLine));

    // The caret at the start of the third paragraph: the bottom of its first line.
    editor->doc->setInsertionPoint(2, 0, true);
    // The start position is worked out when a script is displayed, so after moving the editor's
    // caret the script is shown again.
    holder->DisplayScript(script, editor->doc);
    auto third = prompterDoc()->getPage(0)->getParagraph(2);
    const double thirdLine = third->getParent()->getLine(0)->getHeight(1.0);
    // The paragraph's distance from the top of the text is cut to whole pixels and the line height
    // is rounded. With a distance of 41.6 and a height of 18.4 the position is 41 + 18 = 59, not
    // 60.
    EXPECT_DOUBLE_EQ(engine().Position(), std::floor(third->getYPosition() - top) + std::round(thirdLine));
    // Guards against both sides of the comparison above being small for the same reason: two lines
    // lie before the third paragraph, so its first line must end below them.
    EXPECT_GT(engine().Position(), 2 * firstLine);
}

TEST_F(ContainerRestyleTest, TheSettingsReachTheEngineAndTheTextWidthLeavesTheMargins)
{
    // Stored before display() because the values are handed to the engine when the script is
    // shown.
    ZRB_Preferences::setIntegerValue("PrompterMargin", 30);
    ZRB_Preferences::setDoubleValue("LastSpeed", 0.7);
    ZRB_Preferences::setBooleanValue("ShowTimer", false);
    ZRB_Preferences::setBooleanValue("HorizontalMirror", true);
    display("\\pard\\plain\\f0\\fs24 One\\par");
    EXPECT_EQ(engine().Margin, 30);
    EXPECT_DOUBLE_EQ(engine().Speed, 0.7);
    EXPECT_FALSE(engine().ShowTimeRemaining) << "the timer setting off hides both times";
    EXPECT_TRUE(engine().MirrorHorizontal);
    EXPECT_EQ(container().ftcPrompter()->width(), holder->width() - 80);

    // A resize: the text view leaves the margins, the cue goes to mid-height.
    container().PrompterResized(800, 601);
    // With the margin at 30 the text view is 80 narrower than the window, so 800 leaves 720. The
    // height is passed on whole.
    EXPECT_EQ(container().ftcPrompter()->width(), 720);
    EXPECT_EQ(container().ftcPrompter()->height(), 601);
    EXPECT_EQ(engine().Width, 800);
    EXPECT_EQ(engine().Height, 601);
    // Half of 601 in whole numbers is 300. The document's text start must follow the cue, or the
    // first line would not begin at it.
    EXPECT_EQ(engine().CuePosition(), 300);
    EXPECT_EQ(prompterDoc()->TextStartOffset, 300);
}

TEST_F(ContainerRestyleTest, ShowingAnotherScriptReleasesThePreviousOne)
{
    display("\\pard\\plain\\f0\\fs24 One\\par");
    auto other = std::make_shared<clsScript>();
    // The new script is given the holder before it is displayed, so for a moment two scripts name
    // the same prompter. Displaying must clear the old script's link and leave the new one's.
    other->setPrompter(holder.get());
    holder->DisplayScript(other, editor->doc);
    EXPECT_EQ(script->Prompter(), nullptr);
    EXPECT_EQ(container().Script(), other);
    EXPECT_EQ(engine().Script(), other);
    // Undoes the link set by hand above, so the local script does not end while still naming the
    // holder.
    other->setPrompter(nullptr);
}

using ContainerCloseTest = ContainerFixture;

TEST_F(ContainerCloseTest, ClosingStoresTheSpeedsMagnitudeAndTellsTheEditorWherePromptingStopped)
{
    display("\\pard\\plain\\f0\\fs24 One two three four five six seven eight nine ten eleven twelve "
            "thirteen fourteen fifteen sixteen seventeen eighteen nineteen twenty\\par"
            "\\pard\\plain\\f0\\fs24 Second paragraph with words\\par");
    // The scroll position on the second line of the first paragraph.
    auto slice = prompterDoc()->getPage(0)->getParagraph(0);
    auto paragraph = slice->getParent();
    // Without a second line in the paragraph the position chosen below would not lie where the
    // test needs it, so the test stops here.
    ASSERT_GT(paragraph->getLineCount(), 1);
    const double line0 = paragraph->getLine(0)->getHeight(1.0);
    // Two past the bottom of the first line lands just inside the second, whose start is the place
    // the editor should be told.
    engine().setPosition(line0 + 2); // scroll positions start at the text, below the top margin
    // Offsets in a paragraph count from 0, so the length of the first line is also the index at
    // which the second begins.
    const int32_t secondLineStart = paragraph->getLineLength(0, 0);
    // Negative as after reversing. The stored speed must lose the sign, or the next show would
    // begin by running backwards.
    engine().Speed = -0.7;
    holder->Close();
    EXPECT_DOUBLE_EQ(ZRB_Preferences::DoubleValue("LastSpeed", 0), 0.7);
    ASSERT_TRUE(container().PromptEndOffset().has_value());
    EXPECT_EQ(container().PromptEndOffset()->paragraph, 0);
    EXPECT_EQ(container().PromptEndOffset()->offset, secondLineStart);
    // The record reads paragraph, colon, offset, the same pair that PromptEndOffset() holds, so
    // the container's result and the editor's message are checked against each other.
    EXPECT_TRUE(editor->calls.contains(QStringLiteral("ScrollToOffset 0:%1").arg(secondLineStart)))
        << editor->calls.join(", ").toStdString();
    EXPECT_EQ(script->Prompter(), nullptr);
    EXPECT_EQ(container().Timer(), nullptr);
}

TEST_F(ContainerCloseTest, ClosingWithoutAScriptStoresTheSpeedAndTellsNobody)
{
    // Nothing was displayed in this test. The fixture's script names the holder as its prompter,
    // but the container itself has no script to release.
    engine().Speed = -0.3;
    holder->Close();
    // Read with a fallback of 0, so a speed that was never stored could not pass for 0.3.
    EXPECT_DOUBLE_EQ(ZRB_Preferences::DoubleValue("LastSpeed", 0), 0.3);
    EXPECT_TRUE(editor->calls.isEmpty());
    EXPECT_EQ(script->Prompter(), holder.get()) << "a script the container never showed is not touched";
}
