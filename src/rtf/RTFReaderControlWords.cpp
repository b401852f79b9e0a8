// The control words of the document body: character and paragraph
// formatting, special characters, Unicode runs, paragraph breaks, tab stops,
// page settings, and the hand-over of every destination to its reader. A word
// that is not listed here has no effect.

#include "rtf/RTFReader.h"

#include "platform/text/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "rtf/RTFUtilities.h"

using RTFUtilities::hasDigits;

namespace {

// Each value is one effect, handled by one case of the switch in ParseControlWord. Several
// spellings can share a value, as "\par" and "\line" share Par. A word with a new effect needs a
// value here, an entry in words() and a case in that switch; another spelling of a known effect
// needs only the entry.
enum class Word {
    // document character set and default font
    Ansi, Mac, Pc, Pca, AnsiCodePage, DefaultFont,
    // destinations
    FontTable, ColorTable, StyleSheet, Picture, Field, FieldInstruction, FieldResult,
    ShapePicture, ShapeInstructions, ShapeResult, SkippedDestination,
    // character formatting
    Plain, Font, FontSize, Bold, Italic, Underline, UnderlineNone, Strike,
    Super, Sub, NoSuperSub, CharacterStyle, ForeColor, BackColor, UnicodeSkip, Hidden, Deleted,
    DoubleByte, SingleByte, RightToLeft, LeftToRight, AssociatedBold, AssociatedItalic,
    AssociatedFontSize,
    // special characters
    ListText, Tab, SingleQuote, DoubleQuote, Bullet, EnDash, EmDash, EmSpace, EnSpace, QuarterEmSpace,
    Unicode, Cell, Row,
    // paragraphs
    Par, ParagraphDefaults, AlignLeft, AlignCenter, AlignRight, LeftIndent, RightIndent,
    FirstIndent, SpaceBefore, SpaceAfter, LineSpacing, ParagraphBackColor, TabStop,
    PageBreakBefore, PageBreak, SectionBreak, SectionDefaults, SectionBreakNone, SectionBreakPage,
    // page settings
    PaperWidth, PaperHeight, MarginLeft, MarginRight, MarginTop, MarginBottom,
};

// Maps a control word's name to its effect. The keys carry no backslash, because ParseControlWord
// strips it before the lookup, and they match by exact case.
const std::unordered_map<std::string_view, Word>& words()
{
    // Built at the first call and shared by all readers afterwards. The keys are views of string
    // literals, which live as long as the program; a key made from a temporary string would
    // dangle.
    static const std::unordered_map<std::string_view, Word> table = {
        {"ansi", Word::Ansi}, {"mac", Word::Mac}, {"pc", Word::Pc}, {"pca", Word::Pca},
        {"ansicpg", Word::AnsiCodePage}, {"deff", Word::DefaultFont},

        {"fonttbl", Word::FontTable}, {"colortbl", Word::ColorTable},
        {"stylesheet", Word::StyleSheet}, {"pict", Word::Picture}, {"field", Word::Field},
        {"fldinst", Word::FieldInstruction}, {"fldrslt", Word::FieldResult},
        {"shppict", Word::ShapePicture},
        {"shpinst", Word::ShapeInstructions}, {"shprslt", Word::ShapeResult},
        // Destinations that hold no body text: document information, page
        // furniture, notes and comments, index entries, the alternative
        // (metafile) form of a picture, list-numbering templates, tables of
        // revisions and lists, and mathematics.
        {"info", Word::SkippedDestination},
        {"header", Word::SkippedDestination}, {"headerl", Word::SkippedDestination},
        {"headerr", Word::SkippedDestination}, {"headerf", Word::SkippedDestination},
        {"footer", Word::SkippedDestination}, {"footerl", Word::SkippedDestination},
        {"footerr", Word::SkippedDestination}, {"footerf", Word::SkippedDestination},
        {"footnote", Word::SkippedDestination}, {"annotation", Word::SkippedDestination},
        {"atnid", Word::SkippedDestination}, {"atnauthor", Word::SkippedDestination},
        {"atndate", Word::SkippedDestination}, {"atnref", Word::SkippedDestination},
        {"atntime", Word::SkippedDestination}, {"atnicn", Word::SkippedDestination},
        {"ftnsep", Word::SkippedDestination}, {"ftnsepc", Word::SkippedDestination},
        {"ftncn", Word::SkippedDestination}, {"aftnsep", Word::SkippedDestination},
        {"aftnsepc", Word::SkippedDestination}, {"aftncn", Word::SkippedDestination},
        {"xe", Word::SkippedDestination}, {"tc", Word::SkippedDestination},
        {"txe", Word::SkippedDestination}, {"rxe", Word::SkippedDestination},
        {"nonshppict", Word::SkippedDestination},
        // The text of nested tables once more, for readers that know none.
        {"nonesttables", Word::SkippedDestination},
        {"pn", Word::SkippedDestination}, {"pntxta", Word::SkippedDestination},
        {"pntxtb", Word::SkippedDestination},
        {"listtable", Word::SkippedDestination}, {"listoverridetable", Word::SkippedDestination},
        {"revtbl", Word::SkippedDestination}, {"rsidtbl", Word::SkippedDestination},
        {"mmath", Word::SkippedDestination}, {"mbrk", Word::SkippedDestination},
        {"msmall", Word::SkippedDestination}, {"mdisp", Word::SkippedDestination},
        {"ml", Word::SkippedDestination}, {"mr", Word::SkippedDestination},
        {"mdef", Word::SkippedDestination}, {"mwrap", Word::SkippedDestination},
        {"mint", Word::SkippedDestination}, {"mnary", Word::SkippedDestination},

        {"plain", Word::Plain}, {"f", Word::Font}, {"fs", Word::FontSize},
        {"b", Word::Bold}, {"i", Word::Italic},
        {"ul", Word::Underline}, {"uld", Word::Underline}, {"uldb", Word::Underline},
        {"uldash", Word::Underline}, {"ulth", Word::Underline}, {"ulw", Word::Underline},
        {"ulwave", Word::Underline}, {"ulnone", Word::UnderlineNone},
        {"strike", Word::Strike}, {"striked", Word::Strike},
        {"super", Word::Super}, {"sub", Word::Sub}, {"nosupersub", Word::NoSuperSub},
        {"cs", Word::CharacterStyle}, {"cf", Word::ForeColor},
        {"cb", Word::BackColor}, {"highlight", Word::BackColor},
        // A character shading's fill, LibreOffice's word for a text background.
        {"chcbpat", Word::BackColor},
        {"uc", Word::UnicodeSkip}, {"v", Word::Hidden}, {"deleted", Word::Deleted},
        {"dbch", Word::DoubleByte}, {"loch", Word::SingleByte}, {"hich", Word::SingleByte},
        {"rtlch", Word::RightToLeft}, {"ltrch", Word::LeftToRight},
        {"ab", Word::AssociatedBold}, {"ai", Word::AssociatedItalic}, {"afs", Word::AssociatedFontSize},

        {"tab", Word::Tab}, {"lquote", Word::SingleQuote}, {"rquote", Word::SingleQuote},
        {"ldblquote", Word::DoubleQuote}, {"rdblquote", Word::DoubleQuote},
        {"listtext", Word::ListText}, {"bullet", Word::Bullet}, {"endash", Word::EnDash}, {"emdash", Word::EmDash},
        {"emspace", Word::EmSpace}, {"enspace", Word::EnSpace}, {"qmspace", Word::QuarterEmSpace},
        {"u", Word::Unicode}, {"cell", Word::Cell}, {"nestcell", Word::Cell}, {"row", Word::Row},

        {"par", Word::Par}, {"line", Word::Par}, {"pard", Word::ParagraphDefaults},
        {"ql", Word::AlignLeft}, {"qc", Word::AlignCenter}, {"qr", Word::AlignRight},
        {"li", Word::LeftIndent}, {"ri", Word::RightIndent}, {"fi", Word::FirstIndent},
        {"sb", Word::SpaceBefore}, {"sa", Word::SpaceAfter}, {"sl", Word::LineSpacing},
        {"cbpat", Word::ParagraphBackColor}, {"tx", Word::TabStop},
        {"pagebb", Word::PageBreakBefore}, {"page", Word::PageBreak}, {"sect", Word::SectionBreak},
        {"sectd", Word::SectionDefaults}, {"sbknone", Word::SectionBreakNone},
        {"sbkpage", Word::SectionBreakPage}, {"sbkcol", Word::SectionBreakPage},
        {"sbkeven", Word::SectionBreakPage}, {"sbkodd", Word::SectionBreakPage},

        {"paperw", Word::PaperWidth}, {"paperh", Word::PaperHeight},
        {"margl", Word::MarginLeft}, {"margr", Word::MarginRight},
        {"margt", Word::MarginTop}, {"margb", Word::MarginBottom},
    };
    return table;
}

// Appends a UTF-16 code unit of a "\u" word, pairing surrogates; a surrogate
// without its partner becomes U+FFFD.
class UnicodeRun {
public:
    // Takes one unit, already shifted out of the negative range by the caller. A high surrogate is
    // held back until the next unit shows whether its partner follows; everything else is appended
    // at once.
    void add(int64_t unit)
    {
        // A high surrogate that follows another one proves the earlier one unpaired, so that one
        // goes out as U+FFFD before the new one takes its place.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            flushHigh();
            mHigh = static_cast<char32_t>(unit);
            return;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            // Zero stands for "none held", which is unambiguous because a high surrogate is at
            // least 0xD800.
            if (mHigh) {
                // For example, 55356 (0xD83C) and 57260 (0xDFAC) give 0x10000 + (0x3C << 10) +
                // 0x3AC = U+1F3AC.
                mText.push_back(0x10000 + ((mHigh - 0xD800) << 10) + (static_cast<char32_t>(unit) - 0xDC00));
                mHigh = 0;
            } else {
                mText.push_back(0xFFFD);
            }
            return;
        }
        // An ordinary unit ends the wait for a partner. The flush comes before the append so that
        // the replacement character keeps its place in the text, and before the zero test so that
        // a NUL also breaks a pair.
        flushHigh();
        if (unit == 0)
            return; // a NUL character carries nothing
        // A parameter isn't limited to 16 bits: -70000 is still -4464 after the caller adds 65536
        // and becomes U+FFFD, while a value from 0x10000 to 0x10FFFF is taken as the code point
        // itself.
        if (unit < 0 || unit > 0x10FFFF)
            mText.push_back(0xFFFD);
        else
            mText.push_back(static_cast<char32_t>(unit));
    }
    // Ends the run: a high surrogate still waiting becomes U+FFFD. The text is moved out, so this
    // is called once, after the last add.
    Text finish()
    {
        flushHigh();
        return std::move(mText);
    }

private:
    // Writes U+FFFD for a high surrogate whose partner didn't come; does nothing when none is
    // held.
    void flushHigh()
    {
        if (mHigh) {
            mText.push_back(0xFFFD);
            mHigh = 0;
        }
    }
    Text mText;
    char32_t mHigh = 0;
};

} // namespace

// Halves are rounded away from zero: 25 half-points are 12.5 and give 13, 24 give 12. Results
// outside the range of int32_t are caught before the cast, which would be undefined for them.
int32_t RTFReader::halfPointsToPoints(std::string_view parameter)
{
    const double points = std::round(NumberText::parseReal(parameter) / 2.0);
    // Written as a negated comparison so that a NaN, for which every ordering comparison is false,
    // also ends here as 0 along with values too low.
    if (!(points >= std::numeric_limits<int32_t>::min()))
        return 0;
    if (points > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(points);
}

// Fills in the "\deff" font only where the current style has neither a font name nor a character
// set, so a font chosen by "\f" stays. It is called after "\deff", after the font table and after
// "\plain", because the number may be read before the table that explains it: the first call then
// finds no entry and the second one does the work.
void RTFReader::applyDefaultFont()
{
    const RTFFont& font = oStyleAttributes.font;
    if (mDefaultFont < 0 || !font.font.empty() || font.hasCharSet())
        return;
    // For a number the table lacks, LookUpFont would give an empty font, so the style is left as
    // it is.
    if (dictFonts.count(mDefaultFont))
        oStyleAttributes.font = LookUpFont(mDefaultFont);
}

// Looks the word up, settles the starred case first, then applies the effect. Formatting words
// change the live state records, which closeGroup puts back at the brace; destination words hand
// over to a method that may read on from the lexer, so the token loop resumes behind whatever that
// method consumed.
void RTFReader::ParseControlWord(const Token& token, bool starred)
{
    // Token names include the leading backslash, which the table's keys leave out.
    const std::string_view name = mLexer->view(token.name).substr(1);
    const std::string_view parameter = mLexer->view(token.value);
    const auto found = words().find(name);

    if (starred) {
        // An ignorable destination is read only when it is one we know. Some
        // writers mark a field's result ignorable too; inside a field it is
        // the field's visible text.
        const bool known = found != words().end()
            && (found->second == Word::FieldInstruction || found->second == Word::ShapePicture
                || found->second == Word::ShapeInstructions
                || (found->second == Word::FieldResult && !mFields.empty()));
        // Also covers listed destinations that aren't accepted with a star, such as a starred
        // "\fonttbl". skipGroup consumes the closing brace and runs closeGroup, so nothing more of
        // this group may be handled here.
        if (!known) {
            skipGroup();
            return;
        }
    }
    // Without a star, only the word itself is passed over: the rest of its group is still read,
    // and text in it reaches the document.
    if (found == words().end())
        return;

    auto n32 = [&] { return NumberText::parseInt(parameter); };
    RTFStyleAttributes& style = oStyleAttributes;
    RTFParagraphAttributes& paragraph = oParagraphAttributes;

    switch (found->second) {
    case Word::Ansi: oEncoding = RTFTextDecoder::kAnsi; break;
    case Word::Mac: oEncoding = RTFTextDecoder::kMac; break;
    case Word::Pc: oEncoding = RTFTextDecoder::kPc; break;
    case Word::Pca: oEncoding = RTFTextDecoder::kPca; break;
    // An unsupported code page leaves the encoding set before it, for instance by "\ansi". The
    // value serves only text whose font gives no usable code page of its own (see codePageOf).
    case Word::AnsiCodePage:
        if (mDecoder.supports(n32()))
            oEncoding = n32();
        break;
    case Word::DefaultFont:
        mDefaultFont = n32();
        applyDefaultFont();
        break;

    // The table may have brought the entry that an earlier "\deff" names, so the default font is
    // tried again.
    case Word::FontTable:
        ParseFontTable();
        applyDefaultFont();
        break;
    case Word::ColorTable: ParseColorTable(); break;
    case Word::StyleSheet: ParseStyleSheet(); break;
    case Word::Picture: ParsePicture(); break;
    case Word::Field: beginField(); break;
    case Word::FieldInstruction: beginFieldInstruction(); break;
    case Word::FieldResult: beginFieldResult(); break;
    case Word::ShapePicture: break; // its picture is read as any other
    case Word::ShapeInstructions: ParseShapeInstructions(); break;
    // The result group lies one level inside the "\shp" group: with the shape at level 3 its
    // result is at level 4, and 4 - 1 matches. When the shape gave neither picture nor text, the
    // level is 0 and the result group is read as body content.
    case Word::ShapeResult:
        // The shape drawn another way (often as a metafile, with paragraph
        // marks around it) for readers that know no shapes: once the
        // shape's own picture or text is read, this is the same again.
        if (mShapeShownLevel > 0 && mShapeShownLevel == iGroupLevel - 1)
            skipGroup();
        break;
    case Word::SkippedDestination: skipGroup(); break;

    // The default font returns only if the reset leaves a font without name and character set.
    case Word::Plain:
        style.reset();
        applyDefaultFont();
        break;
    case Word::Font: style.font = LookUpFont(n32()); break;
    case Word::FontSize: style.fontSize = halfPointsToPoints(parameter); break;
    case Word::Bold: style.bold = toggle(parameter); break;
    case Word::Italic: style.italic = toggle(parameter); break;
    case Word::DoubleByte: style.doubleByte = true; break;
    case Word::SingleByte: style.doubleByte = false; break;
    case Word::RightToLeft: style.rightToLeft = true; break;
    case Word::LeftToRight: style.rightToLeft = false; break;
    // The associated words count only while the style is not right-to-left, so the order matters:
    // the same "\ab" is recorded after "\ltrch" and ignored after "\rtlch". The two cases below
    // follow the same rule.
    case Word::AssociatedBold:
        if (!style.rightToLeft)
            style.associatedBold = toggle(parameter) ? 1 : 0;
        break;
    case Word::AssociatedItalic:
        if (!style.rightToLeft)
            style.associatedItalic = toggle(parameter) ? 1 : 0;
        break;
    case Word::AssociatedFontSize:
        if (!style.rightToLeft)
            style.associatedFontSize = halfPointsToPoints(parameter);
        break;
    case Word::Underline: style.underline = toggle(parameter); break;
    case Word::UnderlineNone: style.underline = false; break;
    case Word::Strike: style.strikeThrough = toggle(parameter); break;
    // Superscript and subscript share one field, so the later word wins. "\super" gives 1, "\sub"
    // gives -1, and a parameter that reads as 0, as in "\super0", returns to the base line.
    case Word::Super: style.scriptLevel = scriptValue(1, parameter); break;
    case Word::Sub: style.scriptLevel = scriptValue(-1, parameter); break;
    case Word::NoSuperSub: style.scriptLevel = 0; break;
    case Word::CharacterStyle: style.characterStyle = n32(); break;
    // A number without a colour, such as the automatic one, clears the flag and stores black, so
    // the colour of an earlier word doesn't linger. The two background cases do the same with
    // white.
    case Word::ForeColor: {
        const std::optional<Color> color = LookUpColor(n32());
        style.textColor = color.value_or(Colors::Black);
        style.useForegroundColor = color.has_value();
        break;
    }
    case Word::BackColor: {
        const std::optional<Color> color = LookUpColor(n32());
        style.backgroundColor = color.value_or(Colors::White);
        style.useBackgroundColor = color.has_value();
        break;
    }
    // A negative count is taken as 0. The count is part of the character state, so a closing brace
    // restores the one in force outside the group.
    case Word::UnicodeSkip: style.unicodeSkipCount = std::max(0, n32()); break;
    case Word::Hidden: style.hidden = toggle(parameter); break;
    case Word::Deleted: style.deleted = toggle(parameter); break;

    // Only the outermost marker sets the level: closeGroup compares it with the level of the group
    // being closed to decide when to release the held text, and a nested "\listtext" would move
    // that point.
    case Word::ListText:
        if (mListTextLevel == 0) {
            mListTextLevel = iGroupLevel;
            mListTextShown = false;
        }
        break;
    // Characters written as words take the same route as plain text, so they also land in a field
    // instruction, are dropped while hidden, or are held with a list marker. A marker that holds
    // nothing but this tab is discarded when its group closes.
    case Word::Tab: EmitTextSegment(U"\t"); break;
    // Opening and closing quotes both become the straight character.
    case Word::SingleQuote: EmitTextSegment(U"'"); break;
    case Word::DoubleQuote: EmitTextSegment(U"\""); break;
    case Word::Bullet: EmitTextSegment(U"\u2022"); break;
    case Word::EnDash: EmitTextSegment(U"\u2013"); break;
    case Word::EmDash: EmitTextSegment(U"\u2014"); break;
    case Word::EmSpace: EmitTextSegment(U"\u2003"); break;
    case Word::EnSpace: EmitTextSegment(U"\u2002"); break;
    case Word::QuarterEmSpace: EmitTextSegment(U"\u2005"); break;
    // Without a number there is no character to add, and what follows is read as ordinary text
    // rather than as a fallback.
    case Word::Unicode:
        if (hasDigits(parameter))
            ParseUnicodeRun(token);
        break;
    // Table rows become lines of text: every cell ends with a tab, the last one included, and
    // "\row" ends the paragraph.
    case Word::Cell: EmitTextSegment(U"\t"); break;
    case Word::Row: emitParagraphBreak(); break;

    case Word::Par: emitParagraphBreak(); break;
    // The reset may clear a page break already given to this paragraph; mParagraphPageBreak
    // remembers it, and noteContent or emitParagraphBreak sets it again.
    case Word::ParagraphDefaults: paragraph.reset(); break;
    case Word::AlignLeft: paragraph.alignment = RTFUtilities::RTFAlignment::Left; break;
    case Word::AlignCenter: paragraph.alignment = RTFUtilities::RTFAlignment::Center; break;
    case Word::AlignRight: paragraph.alignment = RTFUtilities::RTFAlignment::Right; break;
    case Word::LeftIndent: paragraph.leftMargin = n32(); break;
    case Word::RightIndent: paragraph.rightMargin = n32(); break;
    case Word::FirstIndent: paragraph.firstIndent = n32(); break;
    case Word::SpaceBefore: paragraph.beforeSpace = n32(); break;
    case Word::SpaceAfter: paragraph.afterspace = n32(); break;
    // Only the amount is kept, not the sign: -240 gives 240. Converting to double first keeps the
    // lowest int valid, whose absolute value doesn't fit an int.
    case Word::LineSpacing: paragraph.lineSpacing = std::abs(static_cast<double>(n32())); break;
    case Word::ParagraphBackColor: {
        const std::optional<Color> color = LookUpColor(n32());
        paragraph.backgroundColor = color.value_or(Colors::White);
        paragraph.useBackgroundColor = color.has_value();
        break;
    }
    // Positions stay in the order read, repeats included. Each one adds to stateBytes, and so to
    // what every group opened afterwards costs to save.
    case Word::TabStop: paragraph.tabStops.push_back(n32()); break;
    case Word::PageBreakBefore: paragraph.pageBreak = toggle(parameter); break;
    case Word::PageBreak: pageBreakWord(false); break;
    case Word::SectionBreak: pageBreakWord(true); break;
    // A section's kind of break is given with its own formatting, which
    // follows the "\sect" that ends the section before it.
    case Word::SectionDefaults: mSectionBreakNone = false; break;
    // In "\sect\sectd\sbknone text" the "\sect" only marks a break as pending, "\sectd" clears the
    // flag and this word sets it; the text then settles the break through noteContent, and no page
    // starts. The flag stays in force for later sections until "\sectd" or another kind of break
    // clears it.
    case Word::SectionBreakNone: mSectionBreakNone = true; break;
    case Word::SectionBreakPage: mSectionBreakNone = false; break;

    // Page settings belong to the whole document: they are not saved with a group, and the last
    // value read is the one EndOfParsing receives.
    case Word::PaperWidth: oDocumentAttributes.pageWidth = n32(); break;
    case Word::PaperHeight: oDocumentAttributes.pageHeight = n32(); break;
    case Word::MarginLeft: oDocumentAttributes.leftMargin = n32(); break;
    case Word::MarginRight: oDocumentAttributes.rightMargin = n32(); break;
    case Word::MarginTop: oDocumentAttributes.topMargin = n32(); break;
    case Word::MarginBottom: oDocumentAttributes.bottomMargin = n32(); break;
    }
}

void RTFReader::ParseUnicodeRun(const Token& first)
{
    // Consecutive "\u" words give one piece of text, so that a surrogate
    // pair arrives as one character.
    UnicodeRun run;
    std::string rest;
    Token token = first;
    for (;;) {
        int64_t unit = NumberText::parseInt(mLexer->view(token.value));
        // Writers give units above 32767 as negative 16-bit numbers: -10179 stands for 55357
        // (0xD83D), a high surrogate.
        if (unit < 0)
            unit += 65536;
        run.add(unit);
        const int32_t fallback = oStyleAttributes.unicodeSkipCount;
        if (fallback >= 1) {
            // With a count of 1, "?abc" after the word leaves "abc". That is real text standing
            // before any further unit, so the run must end here to keep the order.
            rest = Skip(fallback);
            if (!rest.empty())
                break;
        }
        if (!mLexer->NextToken(token))
            break;
        // A fallback count set between the halves of a pair (some word
        // processors write "\\u55356\\uc1 \\u57260\\'3f") takes effect and
        // the run goes on.
        bool more = true;
        // These words are consumed here and never reach ParseControlWord, so the count is stored
        // just as it would be there. In the example, with a count of 0 before it, 55356 skips
        // nothing, the count becomes 1, 57260 completes U+1F3AC, and the escape after it is passed
        // over as its fallback.
        while (token.kind == Kind::ControlWord && mLexer->view(token.name) == "\\uc"
               && hasDigits(mLexer->view(token.value))) {
            oStyleAttributes.unicodeSkipCount = std::max(0, NumberText::parseInt(mLexer->view(token.value)));
            if (!(more = mLexer->NextToken(token)))
                break;
        }
        if (!more)
            break;
        if (token.kind != Kind::ControlWord || mLexer->view(token.name) != "\\u"
            || !hasDigits(mLexer->view(token.value))) {
            // The token loop must still see this token: a brace left out would upset the group
            // levels, and a word would lose its effect.
            mLexer->Rewind(token);
            break;
        }
    }
    Text text = run.finish();
    // One test serves the whole run, since the font can't change within it: a font word or a brace
    // either ends the run or, in the case of a word, is passed over as fallback.
    if (currentCodePage() == RTFTextDecoder::kSymbol) {
        // The Symbol font's characters as Word writes them: its byte at
        // U+F000 plus the byte.
        for (char32_t& c : text) {
            if (c >= 0xF020 && c <= 0xF0FF) {
                // U+F0B7, for example, is looked up as byte 0xB7. A result of 0 means the byte has
                // no counterpart, and the character stays as it is.
                if (const char32_t mapped = RTFTextDecoder::symbolCharacter(static_cast<unsigned char>(c - 0xF000)))
                    c = mapped;
            }
        }
    }
    // Must come after the Symbol mapping: characters mapped there have left this range and are
    // kept, and only those still in it turn into bullets. In the opposite order every symbol in a
    // marker would become a bullet.
    if (mListTextLevel > 0) {
        // A list item's bullet written as a symbol font's character (U+F000
        // plus its byte) in a font that is not a symbol font, or in one this
        // text has no glyphs of, as LibreOffice writes them: the text shows
        // a bullet there.
        for (char32_t& c : text) {
            if (c >= 0xF020 && c <= 0xF0FF)
                c = U'\u2022';
        }
    }
    // A run of only NUL units is empty; passing it on would raise an empty text event and mark the
    // paragraph as having content. EmitDecodedText is used because a unit of 10 or 13 is a
    // paragraph mark, not a character.
    if (!text.empty())
        EmitDecodedText(text);
    // The text after the fallback is ordinary text in the encoding in force.
    if (!rest.empty())
        EmitTextSegment(DecodeTextData(rest));
}
