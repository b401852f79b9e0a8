// Line breaks measured with real fonts (Liberation Sans, DejaVu Sans), written out as
// they are: each line's first position and length. Any change in how runs are
// measured (caches, shaping, search for the end of a line) must leave every
// break where it is. Text in fallback fonts, which differ between machines,
// is checked against Qt's measure instead (FTParagraphFallbackLinesTest).

#include "ParagraphFixture.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/paragraph/FTLine.h"

#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

// An entry's position is part of the test data: words() picks by index modulo the count, 28 here,
// so adding, removing or reordering entries changes the generated text and with it the expected
// breaks. Narrow words ("iii", "l") stand beside wide ones ("mmmmm"), along with pairs that fonts
// commonly kern ("AV", "To") and "fi", which some faces join.
const char* const kWords[] = {"The",   "prompter", "scrolls",  "while", "talent", "reads",   "every",
                              "line,", "smoothly", "WAVE",     "camera", "cue",   "pause.",  "Breathe",
                              "and",   "continue", "slowly;",  "iii",   "mmmmm",  "Avoid",   "fi",
                              "To",    "war",      "yesterday", "AV",   "l",      "Wolf",    "quality"};

// n words of a fixed pseudo-random mix, separated by single spaces, with a
// double or triple space now and then.
Text words(int n, unsigned seed)
{
    Text t;
    for (int i = 0; i < n; ++i) {
        // The seed steps once per word, and that one value decides both the gap before the word
        // and the word itself. Unsigned overflow wraps by definition, so with a 32-bit unsigned
        // the same n and seed give the same text on every machine. Seed 1 steps to 1103527590.
        seed = seed * 1103515245u + 12345u;
        if (i > 0) {
            // Of the eleven values, 0 gives three spaces, 1 gives two and the other nine give one.
            // The first word gets no gap, so the text never starts with a space.
            const unsigned gap = (seed >> 8) % 11;
            t += gap == 0 ? U"   " : gap == 1 ? U"  " : U" ";
        }
        // The upper half of the seed selects the word: 1103527590 >> 16 is 16838, and 16838 % 28
        // is 10, so words(n, 1) begins with "camera".
        t += TextUtil::fromUtf8(kWords[(seed >> 16) % (sizeof kWords / sizeof kWords[0])]);
    }
    return t;
}

} // namespace

// Each case builds a paragraph in the fixture's document, breaks() composes it and writes its
// lines as a string, and the test compares that string with a recorded one.
class FTParagraphLineBreaksTest : public ParagraphFixture {
protected:
    FTParagraphLineBreaksTest()
    {
        FTUtilities::initialize();
        // The recorded breaks hold only for this width, so changing it means recording all of them
        // again.
        doc->setPageWidth(5.5);  // a text area of 3.5 inches, 252 points
        doc->addDefaultTabStops(1, 0.5);
    }

    std::shared_ptr<FTStyleRun> sized(const Text& text, int size, bool isBold = false)
    {
        auto r = run(text);
        r->setFontSize(size);
        r->bold = isBold;
        return r;
    }

    // "first+length" of every line, separated by spaces.
    static std::string breaks(FTParagraph& p)
    {
        // The hint and the dirty mark are set before composeLines(), and the lines are read only
        // after it, so the string describes this composition.
        p.setComposeLinesHint(-1);
        p.makeDirty();
        p.composeLines();
        std::string s;
        for (int32_t i = 0; i < p.getLineCount(); ++i) {
            const std::shared_ptr<FTLine> line = p.getLine(i);
            if (i > 0)
                s += ' ';
            // Offsets count from 1 and lines adjoin: in "1+49 50+48 98+43" each first position is
            // the previous one plus the previous length. A gap or overlap would mean characters
            // lost or placed twice.
            s += std::to_string(line->getParagraphOffset()) + "+" + std::to_string(line->getLength());
        }
        return s;
    }
};

TEST_F(FTParagraphLineBreaksTest, BreaksStayWhereTheyWere)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<FTParagraph>()> make;
        const char* expected;
    };
    // Takes 1 for left, 2 for centre and 3 for right, and hands the same paragraph back so that a
    // case stays a single expression.
    const auto aligned = [](std::shared_ptr<FTParagraph> p, int32_t alignment) {
        p->setAlignment(alignment);
        return p;
    };
    // The paragraphs are built only when make is called. In the case of the 90 letters m, "short "
    // is 1+6, three lines take 25 letters each, and the last holds the remaining 15 with the 16
    // characters of the tail, hence 82+31.
    const std::vector<Case> cases = {
        {"one run, left", [&] { return aligned(paragraphOf({run(words(120, 1))}), 1); }, "1+49 50+48 98+43 141+48 189+45 234+52 286+38 324+45 369+41 410+45 455+42 497+45 542+43 585+49 634+51 685+42 727+38"},
        {"one run, centre", [&] { return aligned(paragraphOf({run(words(120, 1))}), 2); }, "1+49 50+48 98+43 141+48 189+45 234+52 286+38 324+45 369+41 410+45 455+42 497+45 542+43 585+49 634+51 685+42 727+38"},
        {"one run, right", [&] { return aligned(paragraphOf({run(words(120, 1))}), 3); }, "1+48 49+48 97+41 138+50 188+45 233+47 280+38 318+44 362+39 401+45 446+40 486+45 531+46 577+43 620+49 669+42 711+45 756+9"},
        {"one run, 31 points", [&] { return aligned(paragraphOf({sized(words(90, 2), 31)}), 1); }, "1+18 19+17 36+15 51+17 68+16 84+16 100+18 118+14 132+15 147+19 166+18 184+19 203+15 218+17 235+15 250+18 268+14 282+18 300+16 316+15 331+18 349+17 366+12 378+11 389+18 407+9 416+20 436+21 457+12 469+18 487+19 506+16 522+15"},
        {"one run, 7 points, right", [&] { return aligned(paragraphOf({sized(words(300, 3), 7)}), 3); }, "1+77 78+76 154+81 235+77 312+83 395+82 477+69 546+73 619+74 693+74 767+87 854+81 935+76 1011+80 1091+85 1176+69 1245+74 1319+79 1398+83 1481+66 1547+82 1629+84 1713+82 1795+79 1874+46"},
        {"a word wider than the line",
         [&] { return paragraphOf({run(U"short " + Text(90, U'm') + U" tail words here")}); }, "1+6 7+25 32+25 57+25 82+31"},
        {"many runs, left",
         [&] {
             // Sizes and weights change in the middle of lines here, so one line's width is the
             // sum of pieces measured in different fonts.
             return aligned(paragraphOf({run(words(9, 4)), sized(words(7, 5), 18, true), run(words(13, 6)),
                                         sized(words(5, 7), 9), sized(words(11, 8), 24), run(words(20, 9))}),
                            1);
         },
         "1+47 48+31 79+29 108+41 149+42 191+48 239+23 262+24 286+34 320+48 368+49 417+4"},
        {"many runs, right",
         [&] {
             // Same runs as the left case, so the text must end at the same position although the
             // breaks differ: 417+4 there and 416+5 here both end at 420.
             return aligned(paragraphOf({run(words(9, 4)), sized(words(7, 5), 18, true), run(words(13, 6)),
                                         sized(words(5, 7), 9), sized(words(11, 8), 24), run(words(20, 9))}),
                            3);
         },
         "1+46 47+31 78+20 98+35 133+49 182+40 222+29 251+19 270+19 289+36 325+45 370+46 416+5"},
        {"many runs, centre",
         [&] {
             return aligned(paragraphOf({run(words(9, 4)), sized(words(7, 5), 18, true), run(words(13, 6)),
                                         sized(words(5, 7), 9), sized(words(11, 8), 24), run(words(20, 9))}),
                            2);
         },
         "1+47 48+31 79+29 108+41 149+42 191+48 239+23 262+24 286+34 320+48 368+49 417+4"},
        {"tabs, left",
         [&] {
             // The two tabs in a row have no text between them, so the second starts where the
             // first one ends.
             return aligned(paragraphOf({run(words(6, 10)), tab(), run(words(9, 11)), tab(), tab(), run(words(14, 12)),
                                         tab(), run(words(3, 13)), tab(), run(words(25, 14))}),
                            1);
         },
         "1+38 39+41 80+40 120+48 168+42 210+42 252+39 291+45 336+3"},
        {"tabs, centre",
         [&] {
             return aligned(paragraphOf({run(words(6, 10)), tab(), run(words(9, 11)), tab(), tab(), run(words(14, 12)),
                                         tab(), run(words(3, 13)), tab(), run(words(25, 14))}),
                            2);
         },
         "1+38 39+41 80+40 120+48 168+42 210+42 252+39 291+45 336+3"},
        {"tabs, right",
         [&] {
             return aligned(paragraphOf({run(words(6, 10)), tab(), run(words(9, 11)), tab(), tab(), run(words(14, 12)),
                                         tab(), run(words(3, 13)), tab(), run(words(25, 14))}),
                            3);
         },
         "1+35 36+42 78+41 119+47 166+32 198+41 239+34 273+38 311+28"},
        {"pictures",
         [&] {
             // The picture 300 wide exceeds the 252 points of the text area and gets a line to
             // itself, 154+1.
             return paragraphOf({run(words(12, 15)), picture(40, 20), run(words(10, 16)), picture(300, 30),
                                 run(words(8, 17)), picture(60, 60), picture(80, 10), run(words(15, 18))});
         },
         "1+45 46+39 85+39 124+30 154+1 155+46 201+16 217+46 263+43 306+7"},
        {"pictures, right",
         [&] {
             return aligned(paragraphOf({run(words(12, 15)), picture(40, 20), run(words(10, 16)), picture(300, 30),
                                         run(words(8, 17)), picture(60, 60), picture(80, 10), run(words(15, 18))}),
                            3);
         },
         "1+43 44+40 84+39 123+31 154+1 155+45 200+16 216+45 261+42 303+10"},
        {"first indent",
         [&] {
             // The indent narrows only the first line: it holds 32 characters, while the later
             // full lines hold 38 to 49.
             auto p = paragraphOf({run(words(80, 19))});
             p->setFirstIndent(0.75);
             return p;
         },
         "1+32 33+38 71+43 114+42 156+46 202+41 243+49 292+39 331+46 377+43 420+41 461+46 507+12"},
        {"hanging indent and margins",
         [&] {
             // The negative first indent is smaller than the left margin, so their sum stays
             // positive: 0.5 - 0.4 = 0.1.
             auto p = paragraphOf({run(words(80, 20))});
             p->setLeftMargin(0.5);
             p->setRightMargin(0.25);
             p->setFirstIndent(-0.4);
             return p;
         },
         "1+39 40+38 78+38 116+36 152+36 188+38 226+35 261+35 296+32 328+28 356+39 395+34 429+33 462+35 497+10"},
        {"ligature words in a face that forms them",
         [&] {
             // The words with ffi, ffl and fi sit inside one run with ordinary text on both sides,
             // so they are shaped and measured as part of a longer stretch.
             auto r = run(words(60, 22) + U" office affirm baffle offline fiftyfold " + words(20, 23));
             r->setFont(U"DejaVu Sans");
             r->setFontSize(15);
             return paragraphOf({r});
         },
         "1+33 34+24 58+27 85+29 114+33 147+32 179+32 211+35 246+31 277+31 308+25 333+30 363+28 391+36 427+37 464+27 491+32 523+15"},
        {"quotes, dashes and accents",
         [&] {
             return paragraphOf({run(U"\u201CNa\u00EFve caf\u00E9\u201D \u2014 r\u00E9sum\u00E9, d\u00E9j\u00E0 vu\u2026 "
                                     + words(50, 24) + U" \u2018quoted\u2019 \u00BD \u20AC")});
         },
         "1+36 37+38 75+45 120+46 166+37 203+41 244+44 288+50 338+3"},
        {"spacing",
         [&] {
             // Only the breaks are compared, so the heights that this spacing affects do not show
             // in the result.
             auto p = paragraphOf({run(words(70, 21))});
             p->setLineSpacing(1.5);
             p->setBeforeSpace(0.2);
             p->setAfterSpace(0.3);
             p->setAlignment(2);
             return p;
         },
         "1+45 46+45 91+47 138+41 179+44 223+44 267+47 314+47 361+35"},
    };
    // Setting the variable to any value, even an empty one, prints each result in the form of a
    // table entry's name and breaks.
    const bool print = std::getenv("VELORIN_PRINT_BREAKS") != nullptr;
    for (const Case& c : cases) {
        auto p = c.make();
        const std::string got = breaks(*p);
        if (print)
            std::cout << "{\"" << c.name << "\", \"" << got << "\"},\n";
        // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, so one run
        // reports every case that moved.
        EXPECT_EQ(got, c.expected) << c.name;
    }
}
