#include "rtf/RTFTextDecoder.h"

#include <array>

namespace {

// Names under which Qt's ICU-backed converters know each code page, tried in
// order. Mac code pages that ICU lacks use the Windows code page whose letters
// stand at the same positions.
const char* const* namesFor(int codePage)
{
    static const char* const cp1250[] = {"windows-1250", nullptr};
    static const char* const cp1251[] = {"windows-1251", nullptr};
    static const char* const cp1252[] = {"windows-1252", nullptr};
    static const char* const cp1253[] = {"windows-1253", nullptr};
    static const char* const cp1254[] = {"windows-1254", nullptr};
    static const char* const cp1255[] = {"windows-1255", nullptr};
    static const char* const cp1256[] = {"windows-1256", nullptr};
    static const char* const cp1257[] = {"windows-1257", nullptr};
    static const char* const cp1258[] = {"windows-1258", nullptr};
    static const char* const cp874[] = {"windows-874", "TIS-620", nullptr};
    static const char* const cp932[] = {"windows-31j", "Shift_JIS", nullptr};
    static const char* const cp936[] = {"GBK", "windows-936", "GB2312", nullptr};
    static const char* const cp949[] = {"windows-949", "EUC-KR", nullptr};
    static const char* const cp950[] = {"Big5", "windows-950", nullptr};
    static const char* const cp1361[] = {"Johab", "x-johab", "windows-949", nullptr};
    static const char* const cp437[] = {"IBM437", "cp437", nullptr};
    static const char* const cp850[] = {"IBM850", "cp850", nullptr};
    static const char* const cp852[] = {"IBM852", nullptr};
    static const char* const cp866[] = {"IBM866", nullptr};
    static const char* const mac[] = {"macintosh", "x-mac-roman", nullptr};
    static const char* const macJapanese[] = {"x-mac-japanese", "Shift_JIS", nullptr};
    static const char* const macChineseTrad[] = {"x-mac-chinesetrad", "Big5", nullptr};
    static const char* const macKorean[] = {"x-mac-korean", "EUC-KR", nullptr};
    static const char* const macArabic[] = {"x-mac-arabic", "windows-1256", nullptr};
    static const char* const macHebrew[] = {"x-mac-hebrew", "windows-1255", nullptr};
    static const char* const macGreek[] = {"x-mac-greek", nullptr};
    static const char* const macCyrillic[] = {"x-mac-cyrillic", nullptr};
    static const char* const macChineseSimp[] = {"x-mac-chinesesimp", "GB2312", nullptr};
    static const char* const macThai[] = {"x-mac-thai", "TIS-620", nullptr};
    static const char* const macCentralEurope[] = {"x-mac-centraleurroman", "x-mac-ce", nullptr};
    static const char* const macTurkish[] = {"x-mac-turkish", nullptr};
    static const char* const utf8[] = {"UTF-8", nullptr};
    static const char* const ascii[] = {"US-ASCII", nullptr};
    static const char* const koi8r[] = {"KOI8-R", nullptr};

    switch (codePage) {
    case 1250: return cp1250;
    case 1251: return cp1251;
    case 1252: return cp1252;
    case 1253: return cp1253;
    case 1254: return cp1254;
    case 1255: return cp1255;
    case 1256: return cp1256;
    case 1257: return cp1257;
    case 1258: return cp1258;
    case 874: return cp874;
    case 932: return cp932;
    case 936: return cp936;
    case 949: return cp949;
    case 950: return cp950;
    case 1361: return cp1361;
    case 437: return cp437;
    case 850: return cp850;
    case 852: return cp852;
    case 866: return cp866;
    case 10000: return mac;
    case 10001: return macJapanese;
    case 10002: return macChineseTrad;
    case 10003: return macKorean;
    case 10004: return macArabic;
    case 10005: return macHebrew;
    case 10006: return macGreek;
    case 10007: return macCyrillic;
    case 10008: return macChineseSimp;
    case 10021: return macThai;
    case 10029: return macCentralEurope;
    case 10081: return macTurkish;
    case 20127: return ascii;
    case 20866: return koi8r;
    case 65001: return utf8;
    default: return nullptr;
    }
}

bool isAscii(std::string_view bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

int RTFTextDecoder::codePageForCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;   // ANSI
    case 2: return 1252;   // Symbol: its bytes are read as Latin 1
    case 77: return 10000; // Mac Roman
    case 78: return 10001; // Mac Shift JIS
    case 79: return 10003; // Mac Hangul
    case 80: return 10008; // Mac GB2312
    case 81: return 10002; // Mac Big5
    case 82: return 1361;  // Mac Johab
    case 83: return 10005; // Mac Hebrew
    case 84: return 10004; // Mac Arabic
    case 85: return 10006; // Mac Greek
    case 86: return 10081; // Mac Turkish
    case 87: return 10021; // Mac Thai
    case 88: return 10029; // Mac East Europe
    case 89: return 10007; // Mac Russian
    case 128: return 932;  // Shift JIS
    case 129: return 949;  // Hangul
    case 130: return 1361; // Johab
    case 134: return 936;  // GB2312
    case 136: return 950;  // Big5
    case 161: return 1253; // Greek
    case 162: return 1254; // Turkish
    case 163: return 1258; // Vietnamese
    case 177: return 1255; // Hebrew
    case 178: return 1256; // Arabic
    case 186: return 1257; // Baltic
    case 204: return 1251; // Russian
    case 222: return 874;  // Thai
    case 238: return 1250; // Eastern European
    case 254: return 437;  // PC 437
    case 255: return 850;  // OEM
    default: return 0;     // 1 (default) and unassigned numbers
    }
}

bool RTFTextDecoder::isMultiByte(int codePage)
{
    switch (codePage) {
    case 932: case 936: case 949: case 950: case 1361:
    case 10001: case 10002: case 10003: case 10008:
        return true;
    default:
        return false;
    }
}

QStringDecoder* RTFTextDecoder::decoderFor(int codePage)
{
    auto it = mDecoders.find(codePage);
    if (it != mDecoders.end())
        return it->second.get();
    std::unique_ptr<QStringDecoder> decoder;
    if (const char* const* names = namesFor(codePage)) {
        for (; *names; ++names) {
            auto candidate = std::make_unique<QStringDecoder>(*names, QStringConverter::Flag::Stateless);
            if (candidate->isValid()) {
                decoder = std::move(candidate);
                break;
            }
        }
    }
    QStringDecoder* result = decoder.get();
    mDecoders.emplace(codePage, std::move(decoder));
    return result;
}

bool RTFTextDecoder::supports(int codePage) { return decoderFor(codePage) != nullptr; }

Text RTFTextDecoder::decode(int codePage, std::string_view bytes)
{
    if (bytes.empty())
        return {};
    // Every code page used here is ASCII below 0x80, and double-byte lead
    // bytes are all 0x80 or above, so ASCII text needs no converter.
    if (isAscii(bytes))
        return Text(bytes.begin(), bytes.end());
    QStringDecoder* decoder = decoderFor(codePage);
    if (!decoder)
        decoder = decoderFor(1252);
    if (!decoder)
        return TextUtil::fromLatin1(bytes);
    decoder->resetState();
    const QString text = decoder->decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return TextUtil::fromQString(text);
}
