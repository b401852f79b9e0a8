// Fields: {\field{\*\fldinst INSTRUCTION}{\fldrslt RESULT}}. The instruction's
// text is collected instead of delivered; the result is read as ordinary
// content, so every fragment of it keeps its own formatting. A HYPERLINK
// instruction makes its target the current link for the result group; the
// group's end takes the link away again.

#include "rtf/RTFReader.h"

namespace {

bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == 0xA0; }

// Reads one argument of a field instruction at 'pos': a quoted text (with
// "\\" and "\"" escapes inside) or a run of non-blank characters. A quote
// closes the text only where a blank, a switch or the end follows: one inside
// a word is the text's own (LibreOffice writes a link's quotes unescaped).
Text readArgument(const Text& text, size_t& pos)
{
    Text argument;
    if (pos < text.size() && text[pos] == U'"') {
        ++pos;
        while (pos < text.size()) {
            if (text[pos] == U'"') {
                const bool closes = pos + 1 == text.size() || isBlank(text[pos + 1]) || text[pos + 1] == U'\\';
                if (closes)
                    break;
            } else if (text[pos] == U'\\' && pos + 1 < text.size()
                       && (text[pos + 1] == U'\\' || text[pos + 1] == U'"')) {
                ++pos;
            }
            argument.push_back(text[pos]);
            ++pos;
        }
        if (pos < text.size())
            ++pos; // the closing quote
    } else {
        while (pos < text.size() && !isBlank(text[pos]))
            argument.push_back(text[pos++]);
    }
    return argument;
}

} // namespace

Text RTFReader::hyperlinkTarget(const Text& instruction)
{
    static const Text keyword = U"HYPERLINK";
    size_t pos = 0;
    while (pos < instruction.size() && isBlank(instruction[pos]))
        ++pos;
    if (instruction.size() - pos < keyword.size()
        || !TextUtil::equalsIgnoreCase(std::u32string_view(instruction).substr(pos, keyword.size()), keyword))
        return {};
    pos += keyword.size();
    if (pos < instruction.size() && !isBlank(instruction[pos]) && instruction[pos] != U'"')
        return {}; // a longer word such as HYPERLINKS

    Text target;
    Text anchor;
    bool haveTarget = false;
    while (pos < instruction.size()) {
        if (isBlank(instruction[pos])) {
            ++pos;
            continue;
        }
        if (instruction[pos] == U'\\' && pos + 1 < instruction.size()) {
            // A switch: \l takes the anchor; \o (tooltip) and \t (frame)
            // take an argument that is no part of the target.
            const char32_t which = TextUtil::toLower(instruction[pos + 1]);
            pos += 2;
            if (which == U'l' || which == U'o' || which == U't') {
                while (pos < instruction.size() && isBlank(instruction[pos]))
                    ++pos;
                Text argument = readArgument(instruction, pos);
                if (which == U'l')
                    anchor = std::move(argument);
            }
            continue;
        }
        Text argument = readArgument(instruction, pos);
        if (!haveTarget) {
            target = std::move(argument);
            haveTarget = true;
        }
    }
    target = TextUtil::trim(target);
    anchor = TextUtil::trim(anchor);
    if (!anchor.empty())
        target += U"#" + anchor;
    return target;
}

void RTFReader::beginField()
{
    if (mFields.size() >= static_cast<size_t>(kMaxOpenFields)) {
        // Too deep: the field's whole group goes, so that no open field
        // gathers the instructions of those inside it. A word repeated in
        // the group of the last open field starts nothing new.
        if (iGroupLevel > mFields.back().level)
            skipGroup();
        return;
    }
    OpenField field;
    field.level = iGroupLevel;
    mFields.push_back(std::move(field));
}

void RTFReader::beginFieldInstruction()
{
    // An instruction group outside any field holds nothing for the document.
    if (mFields.empty() || mFields.back().inInstruction) {
        skipGroup();
        return;
    }
    OpenField& field = mFields.back();
    field.inInstruction = true;
    field.instructionLevel = iGroupLevel;
}

void RTFReader::beginFieldResult()
{
    if (mFields.empty())
        return;
    OpenField& field = mFields.back();
    if (field.inInstruction) {
        // A result that follows its instruction without a group of its own.
        if (field.instructionLevel != iGroupLevel)
            return;
        field.inInstruction = false;
    }
    const Text target = hyperlinkTarget(field.instruction);
    if (!target.empty()) {
        if (!field.setsLink)
            field.linkBefore = oStyleAttributes.hyperlink;
        field.setsLink = true;
        field.link = target;
        oStyleAttributes.hyperlink = target;
    }
}

void RTFReader::closeFields()
{
    while (!mFields.empty() && mFields.back().level > iGroupLevel) {
        // The link ends with its field, also where the groups were too deep
        // for their state to be kept.
        const OpenField& field = mFields.back();
        if (field.setsLink && oStyleAttributes.hyperlink == field.link)
            oStyleAttributes.hyperlink = field.linkBefore;
        mFields.pop_back();
    }
    for (OpenField& field : mFields) {
        if (field.inInstruction && field.instructionLevel > iGroupLevel)
            field.inInstruction = false;
    }
}
