// The reader's frame: the token loop, group scoping, control symbols, text
// and hex runs with their decoding, and the delivery of text.

#include "rtf/RTFReader.h"

#include "platform/text/NumberText.h"
#include "platform/system/WorkPulse.h"
#include "rtf/RTFCharacterStyle.h"
#include "rtf/RTFParagraphStyle.h"

#include <algorithm>

namespace {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

} // namespace

RTFReader::RTFReader(bool applyStyles)
    : bApplyStyles(applyStyles)
{
}

RTFReader::~RTFReader() = default;

void RTFReader::parse(std::string_view rtf)
{
    StartOfParsing();
    mLexer = std::make_unique<RTFLexer>(rtf);
    Token token;
    while (mLexer->NextToken(token)) {
        dispatch(token);
        WorkPulse::tick();
    }
    // A list item's marker in a text cut off inside it is kept.
    releaseListText(false);
    EndOfParsing(oDocumentAttributes);
}

void RTFReader::dispatch(const Token& token)
{
    const bool starred = mPendingStar;
    mPendingStar = false;
    if (starred && token.kind != Kind::ControlWord) {
        // "\*" not followed by a destination word: the group is ignorable.
        if (token.kind == Kind::GroupClose) {
            closeGroup();
        } else {
            mLexer->Rewind(token);
            skipGroup();
        }
        return;
    }

    switch (token.kind) {
    case Kind::ControlWord: ParseControlWord(token, starred); break;
    case Kind::ControlSymbol: ParseControlSymbol(token); break;
    case Kind::GroupOpen: openGroup(); break;
    case Kind::GroupClose: closeGroup(); break;
    case Kind::Text: ParseText(token); break;
    case Kind::HexValue: ParseHexRun(token); break;
    case Kind::EndOfData:
    case Kind::Error: break;
    }
}

// ---------------------------------------------------------------- groups

size_t RTFReader::stateBytes() const
{
    return sizeof(SavedState)
        + (oStyleAttributes.font.font.size() + oStyleAttributes.hyperlink.size()) * sizeof(char32_t)
        + oParagraphAttributes.tabStops.size() * sizeof(int32_t);
}

void RTFReader::openGroup()
{
    ++iGroupLevel;
    // Once one group goes unsaved, every group inside it does too, so that
    // the closing braces find the saved states in order.
    if (mUnsavedGroups > 0 || mSavedStates.size() >= static_cast<size_t>(kMaxSavedGroups)) {
        ++mUnsavedGroups;
        return;
    }
    const size_t bytes = stateBytes();
    if (mSavedBytes + bytes > kMaxSavedStateBytes) {
        ++mUnsavedGroups;
        return;
    }
    mSavedStates.push_back(SavedState{oStyleAttributes, oParagraphAttributes, bytes});
    mSavedBytes += bytes;
}

void RTFReader::closeGroup()
{
    if (mListTextLevel > 0 && mListTextLevel == iGroupLevel)
        releaseListText(!mListTextShown);
    if (iGroupLevel > 1)
        EndOfGroup();
    --iGroupLevel;
    if (mListTextLevel > iGroupLevel)
        mListTextLevel = 0;
    if (mShapeShownLevel > iGroupLevel)
        mShapeShownLevel = 0;
    if (mUnsavedGroups > 0) {
        --mUnsavedGroups;
    } else if (!mSavedStates.empty()) {
        // The live records stay the same objects; only their values go back.
        SavedState& saved = mSavedStates.back();
        oStyleAttributes = std::move(saved.style);
        oParagraphAttributes = std::move(saved.paragraph);
        mSavedBytes -= saved.bytes;
        mSavedStates.pop_back();
    }
    closeFields();
}

void RTFReader::skipGroup()
{
    int32_t depth = 0;
    Token token;
    while (mLexer->NextToken(token)) {
        if (token.kind == Kind::GroupOpen) {
            ++depth;
        } else if (token.kind == Kind::GroupClose) {
            if (depth == 0) {
                closeGroup();
                return;
            }
            --depth;
        }
    }
}

// ---------------------------------------------------------------- symbols

void RTFReader::ParseControlSymbol(const Token& token)
{
    const std::string_view name = mLexer->view(token.name);
    if (name.size() != 2)
        return;
    switch (name[1]) {
    case '*':
        mPendingStar = true;
        break;
    case '~':
        if (sink() == Sink::Document) {
            noteContent();
            NonbreakingSpace();
        } else
            EmitTextSegment(U" ");
        break;
    case '_':
        if (sink() == Sink::Document) {
            noteContent();
            NonbreakingHyphen();
        } else
            EmitTextSegment(U"-");
        break;
    case '-':
        if (sink() == Sink::Document)
            HyphenationPoint();
        break;
    case '\\':
    case '{':
    case '}':
        EmitEscapedCharacter(Text(1, static_cast<char32_t>(name[1])));
        break;
    case '\n':
    case '\r':
        // A backslash before a line break is a paragraph mark, whatever the
        // line ends of the file.
        emitParagraphBreak();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- text

namespace {

// Fonts of the symbol character set whose letters are pictures of their own,
// not the Symbol font's: their bytes are read as the ANSI code page.
bool isPictureFont(const Text& name)
{
    for (const char32_t* prefix : {U"Wingdings", U"Webdings", U"Zapf Dingbats", U"ZapfDingbats", U"Marlett"}) {
        const std::u32string_view p(prefix);
        if (name.size() >= p.size() && TextUtil::equalsIgnoreCase(std::u32string_view(name).substr(0, p.size()), p))
            return true;
    }
    return false;
}

} // namespace

int RTFReader::codePageOf(const RTFFont& font)
{
    // A symbol font reads as one whatever code page it names; otherwise the
    // font's own code page comes before the one its character set implies.
    if (font.characterSet == 2)
        return isPictureFont(font.font) ? RTFTextDecoder::kAnsi : RTFTextDecoder::kSymbol;
    if (font.codePage > 0 && mDecoder.supports(font.codePage))
        return font.codePage;
    if (font.characterSet >= 0) {
        const int codePage = RTFTextDecoder::codePageForCharset(font.characterSet);
        if (codePage != 0 && mDecoder.supports(codePage))
            return codePage;
    }
    return oEncoding;
}

int RTFReader::currentCodePage() { return codePageOf(oStyleAttributes.font); }

Text RTFReader::DecodeTextData(std::string_view bytes) { return mDecoder.decode(currentCodePage(), bytes); }

void RTFReader::ParseText(const Token& token) { EmitTextSegment(DecodeTextData(mLexer->view(token.value))); }

void RTFReader::ParseHexRun(const Token& first)
{
    // Consecutive escapes form one byte string, so that a character written
    // as two bytes of a double-byte code page decodes whole.
    std::string bytes;
    auto appendHex = [&](const Token& token) {
        const std::string_view digits = mLexer->view(token.value);
        if (digits.size() == 2)
            bytes.push_back(static_cast<char>(hexDigitValue(digits[0]) * 16 + hexDigitValue(digits[1])));
    };
    appendHex(first);
    const bool multiByte = RTFTextDecoder::isMultiByte(currentCodePage());
    Token token;
    while (mLexer->NextToken(token)) {
        if (token.kind == Kind::HexValue) {
            appendHex(token);
            continue;
        }
        if (token.kind == Kind::Text && multiByte) {
            // Writers of double-byte text put a trail byte that is ASCII as
            // a plain character after the escaped lead byte: decode together.
            bytes.append(mLexer->view(token.value));
            break;
        }
        mLexer->Rewind(token);
        break;
    }
    EmitDecodedText(DecodeTextData(bytes));
}

RTFReader::OpenField* RTFReader::instructionTarget()
{
    for (auto it = mFields.rbegin(); it != mFields.rend(); ++it) {
        if (it->inInstruction)
            return &*it;
    }
    return nullptr;
}

RTFReader::Sink RTFReader::sink()
{
    if (!mFields.empty() && instructionTarget())
        return Sink::Instruction;
    if (oStyleAttributes.hidden || oStyleAttributes.deleted)
        return Sink::None;
    return Sink::Document;
}

void RTFReader::EmitTextSegment(const Text& text)
{
    switch (sink()) {
    case Sink::Document:
        if (mListTextLevel > 0) {
            holdListText(text, false);
            break;
        }
        noteContent();
        TextSegment(text);
        break;
    case Sink::Instruction: instructionTarget()->instruction += text; break;
    case Sink::None: break;
    }
}

void RTFReader::EmitEscapedCharacter(const Text& text)
{
    switch (sink()) {
    case Sink::Document:
        if (mListTextLevel > 0) {
            holdListText(text, true);
            break;
        }
        noteContent();
        EscapedCharacter(text);
        break;
    case Sink::Instruction: instructionTarget()->instruction += text; break;
    case Sink::None: break;
    }
}

void RTFReader::EmitDecodedText(const Text& text)
{
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c != U'\r' && c != U'\n')
            continue;
        if (i > start)
            EmitTextSegment(text.substr(start, i - start));
        if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
            ++i;
        start = i + 1;
        if (sink() == Sink::Document)
            emitParagraphBreak();
        else
            EmitTextSegment(U" ");
    }
    if (start == 0)
        EmitTextSegment(text);
    else if (start < text.size())
        EmitTextSegment(text.substr(start));
}

void RTFReader::settleSectionBreak()
{
    if (!mSectionBreakPending)
        return;
    mSectionBreakPending = false;
    if (!mSectionBreakNone)
        mPageBreakPending = true;
}

void RTFReader::holdListText(const Text& text, bool escaped)
{
    if (mListText.size() >= kMaxHeldListText)
        releaseListText(false);
    mListText.push_back(HeldText{text, oStyleAttributes, escaped});
}

void RTFReader::releaseListText(bool dropBlank)
{
    if (mListText.empty())
        return;
    std::vector<HeldText> held = std::move(mListText);
    mListText.clear();
    const bool blank = std::all_of(held.begin(), held.end(), [](const HeldText& h) {
        return h.text.find_first_not_of(U" \t") == Text::npos;
    });
    if (dropBlank && blank)
        return;
    for (HeldText& h : held) {
        // Each piece in the format it was written in.
        std::swap(oStyleAttributes, h.style);
        noteContent();
        if (h.escaped)
            EscapedCharacter(h.text);
        else
            TextSegment(h.text);
        std::swap(oStyleAttributes, h.style);
    }
}

void RTFReader::noteContent()
{
    releaseListText(false);
    if (mListTextLevel > 0)
        mListTextShown = true;
    settleSectionBreak();
    if (mPageBreakPending) {
        mPageBreakPending = false;
        mParagraphPageBreak = true;
    }
    // Set again at every piece: a group that closed since, or a "\pard",
    // may have taken it from the record.
    if (mParagraphPageBreak)
        oParagraphAttributes.pageBreak = true;
    mParagraphHasContent = true;
}

void RTFReader::emitParagraphBreak()
{
    if (sink() != Sink::Document)
        return;
    releaseListText(false);
    settleSectionBreak();
    if (mPageBreakPending || mParagraphPageBreak)
        oParagraphAttributes.pageBreak = true;
    mPageBreakPending = false;
    mParagraphPageBreak = false;
    mParagraphHasContent = false;
    NewParagraph();
    oParagraphAttributes.pageBreak = false;
}

void RTFReader::pageBreakWord(bool section)
{
    if (sink() != Sink::Document)
        return;
    if (mParagraphHasContent)
        emitParagraphBreak();
    if (section)
        mSectionBreakPending = true;
    else
        mPageBreakPending = true;
}

std::string RTFReader::Skip(int32_t count)
{
    std::string rest;
    Token token;
    while (count > 0 && mLexer->NextToken(token)) {
        switch (token.kind) {
        case Kind::GroupOpen:
        case Kind::GroupClose:
            // The brace belongs to the token loop, which counts it.
            mLexer->Rewind(token);
            return rest;
        case Kind::Text: {
            const std::string_view text = mLexer->view(token.value);
            if (text.size() <= static_cast<size_t>(count)) {
                count -= static_cast<int32_t>(text.size());
            } else {
                rest.assign(text.substr(static_cast<size_t>(count)));
                count = 0;
            }
            break;
        }
        case Kind::EndOfData:
            return rest;
        default:
            --count; // a word, a symbol, an escape or an error is one unit
            break;
        }
    }
    return rest;
}

int32_t RTFReader::scriptValue(int32_t level, std::string_view parameter)
{
    while (!parameter.empty() && parameter.front() == ' ')
        parameter.remove_prefix(1);
    while (!parameter.empty() && parameter.back() == ' ')
        parameter.remove_suffix(1);
    if (parameter.empty())
        return level;
    return NumberText::parseReal(parameter) == 0 ? 0 : level;
}
