#pragma once
// The data formats the text view writes to and reads from the clipboard and
// drags, one table for both. Each of the view's own flavours is a MIME type;
// pictures go through QMimeData's image data and files through its URL list.
//
// | flavour            | MIME type                   | content                                   |
// |--------------------|-----------------------------|-------------------------------------------|
// | the view's XML     | application/x-velorin-ftcx  | the XML form of the range, UTF-8           |
// | RTF                | text/rtf (also application/rtf when read) | the RTF of the range        |
// | plain text         | text/plain                  | UTF-8, LF line endings                     |
// | picture            | image data (setImageData)   | the picture as it was inserted             |
// | files              | text/uri-list               | file URLs (QMimeData::urls)                |
// | source view (drag) | application/x-velorin-ftcp  | names the view a drag started in           |

#include <array>
#include <string_view>

namespace FTClipboardFlavours {

// The document XML form of a range.
inline constexpr std::string_view Xml = "application/x-velorin-ftcx";
// RTF: written under the first type, read under either.
inline constexpr std::string_view Rtf = "text/rtf";
inline constexpr std::string_view RtfAlternate = "application/rtf";
inline constexpr std::array<std::string_view, 2> RtfTypes{Rtf, RtfAlternate};
// Plain text, UTF-8; the view writes LF line endings and reads CR LF, LF and
// CR alike as paragraph breaks.
inline constexpr std::string_view PlainText = "text/plain";
// A list of file URLs.
inline constexpr std::string_view FileUrls = "text/uri-list";
// Private to drags: the source view of a drag, so that a drop into the same
// view becomes a move.
inline constexpr std::string_view SourceView = "application/x-velorin-ftcp";

} // namespace FTClipboardFlavours
