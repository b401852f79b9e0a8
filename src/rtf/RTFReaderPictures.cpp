// Picture groups: {\pict <format and size words> <hex data>}. The data at the
// group's own level is gathered (hexadecimal text, or raw bytes after
// "\bin"); nested groups (picture properties, identifiers) are passed over.
// When the group closes, the data becomes a picture raised with AddPicture;
// or, when the subclass does not want it decoded, the group's own text is
// raised with AddPictureGroup.

#include "rtf/RTFReader.h"

#include "platform/NumberText.h"
#include "rtf/RTFPictureData.h"

namespace {

enum class PictureFormat { Unnamed, Png, Jpeg, MacPict, Metafile };

} // namespace

void RTFReader::ParsePicture()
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
        default:
            break;
        }
    }
    // Data cut off by the end of the text gives no picture.
    if (!closed || !wanted)
        return;

    std::string bytes = binary.empty() ? RTFPictureData::hexToBytes(hex) : std::move(binary);
    hex.clear();
    // Metafile headers begin with the byte 01; the platform draws no metafiles.
    if (bytes.empty() || bytes[0] == '\x01')
        return;

    // A PICT file starts with a 512-byte header that RTF leaves out.
    if (format == PictureFormat::MacPict)
        bytes.insert(0, 512, '\0');
    const bool scaled = format != PictureFormat::Png && format != PictureFormat::Jpeg;
    const std::optional<std::pair<int, int>> size =
        scaled ? RTFPictureData::sizeScaled(bytes, width, height, goalWidth, goalHeight) : RTFPictureData::sizeOf(bytes);
    if (size && !WantsPicture(size->first, size->second)) {
        bytes = std::string();
        const RTFLexer::StringRef rest{groupStart, mLexer->offset() - groupStart};
        std::string group = "{\\pict ";
        group += mLexer->view(rest);
        noteContent();
        AddPictureGroup(std::move(group), size->first, size->second);
        return;
    }

    std::optional<Picture> picture;
    switch (format) {
    case PictureFormat::Png:
    case PictureFormat::Jpeg:
        picture = RTFPictureData::decode(bytes);
        break;
    case PictureFormat::MacPict:
        picture = RTFPictureData::decodeScaled(bytes, width, height, goalWidth, goalHeight);
        break;
    case PictureFormat::Unnamed:
    case PictureFormat::Metafile:
        picture = RTFPictureData::decodeScaled(bytes, width, height, goalWidth, goalHeight);
        break;
    }
    if (picture) {
        noteContent();
        AddPicture(*picture);
    }
}
