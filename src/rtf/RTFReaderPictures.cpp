// Picture groups: {\pict <format and size words> <hex data>}. The data at the
// group's own level is gathered (hexadecimal text, or raw bytes after
// "\bin"); nested groups (picture properties, identifiers) are passed over.
// When the group closes, the data becomes a picture raised with AddPicture;
// or, when the subclass does not want it decoded, or it does not decode, or
// its header tells a size beyond the limits, the group's own text is raised
// with AddPictureGroup: a picture is dropped only when not even its size can
// be told. Metafiles, which the platform does not draw, are held at the
// size their group tells.
// Shapes ({\shp{\*\shpinst ...}{\shprslt ...}}, as LibreOffice writes a
// picture in the text and Word a floating one) hold their picture among their
// properties, as the value of "pib"; it is read as a picture group. A text
// box holds its text in "\shptxt", read as the document's text. The shape's
// result, the same drawn for readers that know no shapes, is then passed over.

#include "rtf/RTFReader.h"

#include "platform/text/NumberText.h"
#include "platform/draw/PictureBands.h"
#include "platform/draw/PictureLimits.h"
#include "rtf/RTFPictureData.h"

namespace {

enum class PictureFormat { Unnamed, Png, Jpeg, MacPict, Metafile };

} // namespace

bool RTFReader::ParsePicture()
{
    const int32_t startLevel = iGroupLevel;
    // Where the group's words and data start (after "\pict" and its blank).
    const int32_t groupStart = mLexer->offset();
    // Whether the picture belongs to the document is decided where it starts.
    const bool wanted = sink() == Sink::Document;
    PictureFormat format = PictureFormat::Unnamed;
    int32_t width = 0;
    int32_t height = 0;
    int32_t goalWidth = 0;
    int32_t goalHeight = 0;
    std::string hex;
    std::string binary;
    bool cutBinary = false;

    Token token;
    bool closed = false;
    while (!closed && mLexer->NextToken(token)) {
        switch (token.kind) {
        case Kind::GroupOpen:
            openGroup();
            skipGroup();
            break;
        case Kind::GroupClose:
            closeGroup();
            closed = iGroupLevel < startLevel;
            break;
        case Kind::ControlWord: {
            const std::string_view word = mLexer->view(token.name).substr(1);
            const std::string_view parameter = mLexer->view(token.value);
            if (word == "pngblip")
                format = PictureFormat::Png;
            else if (word == "jpegblip")
                format = PictureFormat::Jpeg;
            else if (word == "macpict")
                format = PictureFormat::MacPict;
            else if (word == "emfblip" || word == "wmetafile" || word == "pmmetafile")
                format = PictureFormat::Metafile;
            else if (word == "picw")
                width = NumberText::parseInt(parameter);
            else if (word == "pich")
                height = NumberText::parseInt(parameter);
            else if (word == "picwgoal")
                goalWidth = NumberText::parseInt(parameter);
            else if (word == "pichgoal")
                goalHeight = NumberText::parseInt(parameter);
            else if (word == "bin")
                binary.append(mLexer->view(token.value));
            break;
        }
        case Kind::Text:
            hex.append(mLexer->view(token.value));
            break;
        case Kind::Error:
            // A \bin count beyond the file: its data is not all there.
            cutBinary = cutBinary || mLexer->view(token.name) == "\\bin";
            break;
        default:
            break;
        }
    }
    // Data cut off by the end of the text gives no picture.
    if (!closed || !wanted)
        return false;

    std::string bytes = binary.empty() ? RTFPictureData::hexToBytes(hex) : std::move(binary);
    hex.clear();
    if (bytes.empty() && !cutBinary)
        return false;
    // Metafile headers begin with the byte 01; the platform draws no
    // metafiles. Such a picture is held at the size the group tells, as one
    // that cannot be read, so that it is neither lost nor dropped in silence.
    const bool metafile = !bytes.empty() && bytes[0] == '\x01';

    // A PICT file starts with a 512-byte header that RTF leaves out.
    if (format == PictureFormat::MacPict)
        bytes.insert(0, 512, '\0');
    const bool scaled = format != PictureFormat::Png && format != PictureFormat::Jpeg;
    // The data's own size, and the size the picture is kept at: a PNG or a
    // JPEG larger than the program keeps is reduced to the size kept.
    const std::optional<std::pair<int, int>> own = RTFPictureData::sizeOf(bytes);
    std::optional<std::pair<int, int>> size =
        scaled ? RTFPictureData::sizeScaled(bytes, width, height, goalWidth, goalHeight) : own;
    if (size && !scaled)
        size = PictureLimits::keptSize(size->first, size->second);
    if (WantsPictureBytes()) {
        if (!size || metafile)
            return false;
        noteContent();
        AddPictureBytes(std::move(bytes), !scaled, size->first, size->second);
        return true;
    }

    // A picture whose header tells its size is kept when it is not decoded
    // (not wanted so, damaged, or beyond the limits): its group as written.
    const auto hold = [&](int32_t w, int32_t h, bool readable) {
        bytes = std::string();
        const RTFLexer::StringRef rest{groupStart, mLexer->offset() - groupStart};
        std::string group = "{\\pict ";
        group += mLexer->view(rest);
        noteContent();
        AddPictureGroup(std::move(group), w, h, readable);
        return true;
    };
    // How the picture was read: from how large a picture, and whether damaged.
    const auto note = [&](bool damaged) {
        if (own)
            PictureRead(own->first, own->second, damaged);
    };
    // Whether the data decodes, read a band of rows at a time.
    const auto readable = [&] {
        bool damaged = false;
        const bool decodes = PictureBands::decodes(bytes, &damaged);
        if (decodes)
            note(damaged);
        return decodes;
    };
    if (metafile) {
        const std::optional<std::pair<int, int>> told = RTFPictureData::sizeTold(width, height, goalWidth, goalHeight);
        return told ? hold(told->first, told->second, false) : false;
    }
    if (!size) {
        const std::optional<std::pair<int, int>> told = Picture::sizeOfData(bytes);
        if (told && told->first > 0 && told->second > 0)
            return hold(told->first, told->second, false);
        // Data whose own header cannot be read (damaged, or cut by a \bin
        // count beyond the file) is kept at the size the group tells, as a
        // picture that cannot be read, rather than dropped in silence.
        const std::optional<std::pair<int, int>> fromGroup =
            RTFPictureData::sizeTold(width, height, goalWidth, goalHeight);
        return fromGroup ? hold(fromGroup->first, fromGroup->second, false) : false;
    }
    if (!WantsPicture(size->first, size->second))
        return hold(size->first, size->second, readable());

    std::optional<Picture> picture;
    bool damaged = false;
    switch (format) {
    case PictureFormat::Png:
    case PictureFormat::Jpeg:
        // Read a band of rows at a time, each row decoded once, and reduced
        // on the way when larger than kept: never held whole.
        picture = PictureBands::read(bytes, size->first, size->second, &damaged);
        break;
    case PictureFormat::MacPict:
    case PictureFormat::Unnamed:
    case PictureFormat::Metafile:
        picture = RTFPictureData::decodeScaled(bytes, width, height, goalWidth, goalHeight);
        break;
    }
    // A picture that the platform's decoding in one piece refuses (for
    // the memory it would take) may still read a band at a time.
    if (!picture)
        return hold(size->first, size->second, readable());
    noteContent();
    note(damaged);
    AddPicture(*picture);
    return true;
}

void RTFReader::ParseShapeInstructions()
{
    // The group of "\shpinst"; the shape's own group is the one around it.
    const int32_t startLevel = iGroupLevel;
    mShapeShownLevel = 0;
    std::string property;        // the name of the property being read
    int32_t nameLevel = -1;      // group level of its "\sn" group
    Token token;
    while (mLexer->NextToken(token)) {
        switch (token.kind) {
        case Kind::GroupOpen:
            openGroup();
            break;
        case Kind::GroupClose:
            closeGroup();
            if (iGroupLevel < nameLevel)
                nameLevel = -1;
            if (iGroupLevel < startLevel)
                return;
            break;
        case Kind::ControlWord: {
            const std::string_view word = mLexer->view(token.name).substr(1);
            if (word == "sp") {
                property.clear();
            } else if (word == "sn") {
                property.clear();
                nameLevel = iGroupLevel;
            } else if (word == "pict") {
                // A frame's picture; a fill, a line pattern or a text box's
                // picture is no picture of the text.
                if (property == "pib") {
                    if (ParsePicture())
                        mShapeShownLevel = startLevel - 1;
                } else {
                    skipGroup();
                }
                if (iGroupLevel < startLevel)
                    return;
            } else if (word == "shptxt") {
                // A text box: its text is the document's, where the shape
                // stands (LibreOffice writes no result for it, and Word's
                // result draws it as an object no reader takes).
                // A box inside boxes deeper than documents nest them is
                // passed over: each box read takes its reader's stack.
                if (mTextBoxDepth >= kMaxTextBoxDepth) {
                    skipGroup();
                } else {
                    const int32_t boxLevel = iGroupLevel;
                    ++mTextBoxDepth;
                    while (iGroupLevel >= boxLevel && mLexer->NextToken(token))
                        dispatch(token);
                    --mTextBoxDepth;
                    mShapeShownLevel = startLevel - 1;
                }
                if (iGroupLevel < startLevel)
                    return;
            }
            break;
        }
        case Kind::Text:
            if (iGroupLevel == nameLevel && property.size() < 64)
                property.append(mLexer->view(token.value));
            break;
        default:
            break;
        }
    }
}
