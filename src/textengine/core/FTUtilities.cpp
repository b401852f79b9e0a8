/*
 * Converts settings to and from text, classifies files and characters, hands out ids and measures
 * fonts. Most helpers depend only on their arguments, but getNewID advances a shared counter, and
 * the two font measurements share one scratch graphic, made on first use. Since that graphic keeps
 * its settings between calls, each measurement sets font, style and size before reading a result.
 */
#include "textengine/core/FTUtilities.h"

#include "platform/draw/Graphics.h"
#include "platform/text/NumberText.h"
#include "platform/text/TextBoundaries.h"
#include "platform/draw/Picture.h"
#include "platform/system/RegularFile.h"
#include "platform/system/SystemInfo.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace FTUtilities {

// The last id handed out, not the next one: getNewID increments before it returns.
int32_t nextID = 0;

namespace {
std::unique_ptr<Picture> s_scratchPicture;
Graphics* s_scratchGraphic = nullptr;

// Keeps tab (9) and carriage return (13). Line feed counts as removed here, but prepareText has
// already turned it into a carriage return by then.
bool isRemovedControl(char32_t c) { return c < 32 && c != 9 && c != 13; }
} // namespace

std::string booleanToString(bool value) { return value ? "true" : "false"; }

bool stringToBoolean(std::string_view text)
{
    // The length test keeps the indexes below in range and refuses text such as "true " with a
    // trailing blank; "TRUE" is accepted.
    if (text.size() != 4)
        return false;
    const char* t = "true";
    for (size_t i = 0; i < 4; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
        if (c != t[i])
            return false;
    }
    return true;
}

std::string colorToString(Color c) { return Color(c.rgb).toDecimalText(' '); }

Color stringToColor(std::string_view text, Color defaultColor)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t blank = text.find(' ', start);
        fields.push_back(text.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
        if (blank == std::string_view::npos)
            break;
        start = blank + 1;
    }
    // Empty text or a leading blank leaves the first field empty and gives the default. Otherwise
    // missing components stay 0, and fields after the third are ignored.
    if (fields.empty() || fields[0].empty())
        return defaultColor;
    int rgb[3] = {0, 0, 0};
    for (size_t i = 0; i < 3 && i < fields.size(); ++i)
        rgb[i] = Color::clamp8(NumberText::parseInt(fields[i]));
    return Color::fromRGB(rgb[0], rgb[1], rgb[2]);
}

// Gives the part after the last dot, without the dot, but only for a file that exists; getSuffix
// does the same for a bare name without touching the disk.
Text ExtractExtension(const std::filesystem::path& file)
{
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec))
        return {};
    const Text name = TextUtil::fromUtf8(file.filename().string());
    const size_t dot = name.rfind(U'.');
    if (dot == Text::npos)
        return {};
    return name.substr(dot + 1);
}

Text getSuffix(const Text& name)
{
    const size_t dot = name.rfind(U'.');
    if (dot == Text::npos)
        return {};
    return name.substr(dot + 1);
}

static bool extensionInList(const std::filesystem::path& file, std::u32string_view list)
{
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec))
        return false;
    const Text ext = ExtractExtension(file);
    // A name without an extension matches nothing.
    if (ext.empty())
        return false;
    return TextUtil::findIgnoreCase(list, ext) > 0;
}

bool isPictureFile(const std::filesystem::path& file) { return extensionInList(file, U".png,.jpeg,.jpg,.gif,.tiff"); }

bool isTextfile(const std::filesystem::path& file) { return extensionInList(file, U".txt,.text,.rtf,.html,.htm"); }

bool readTextFile(const std::filesystem::path& file, Text& text, int64_t maxBytes)
{
    if (file.empty())
        return false;
    QByteArray bytes;
    if (!RegularFile::read(QString::fromStdString(file.string()), maxBytes, bytes))
        return false;
    // Reached only after a successful read, so on failure the caller's text is unchanged.
    text = TextUtil::fromFileBytes(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    return true;
}

bool isWordDivider(char32_t n)
{
    // The apostrophe belongs to the word, so "don't" is one word. Codes from 128 up never divide.
    if (n == 39)
        return false;
    return n <= 47 || (n >= 58 && n <= 64) || (n >= 91 && n <= 96) || (n >= 123 && n <= 127);
}

bool isWordDivider(std::u32string_view c) { return !c.empty() && isWordDivider(c[0]); }

// The index counts from 0. A dividing character may still be kept inside a word by its neighbours,
// which is why the whole text is needed.
bool isWordDividerAt(std::u32string_view text, int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(text.size()))
        return false;
    return isWordDivider(text[static_cast<size_t>(index)])
           && !TextBoundaries::keepsInsideNumberOrAbbreviation(text, index);
}

// Positions count from 1, and the answer is the last one before a divider in the direction of
// travel. In "ab cd", forward from 1 stops at the blank (3) and gives 2; backward from 5 gives 4.
// With no divider on the way it gives the text's length or 1.
int findEndOfWord(const Text& text, int start, bool forward)
{
    const int length = static_cast<int>(text.size());
    const int limit = forward ? length : 1;
    const int step = forward ? 1 : -1;
    for (int i = start; forward ? i <= limit : i >= limit; i += step) {
        if (i >= 1 && i <= length && isWordDividerAt(text, i - 1))
            return i - step;
    }
    return limit;
}

// Works as a toggle: a level already on the asked side returns to 0, and one on the other side
// switches over directly, so subscript turns 1 into -1.
int flipScriptLevel(int scriptLevel, bool subscript)
{
    if (subscript)
        return scriptLevel < 0 ? 0 : -1;
    return scriptLevel > 0 ? 0 : 1;
}

// Milliseconds to sixtieths of a second, multiplied before dividing to keep precision: 500 gives
// 30.
int getDoubleClickTime() { return SystemInfo::doubleClickIntervalMs() * 60 / 1000; }

void getMacSystemVersion(int& major, int& minor, int& maintenance)
{
    SystemInfo::systemVersion(major, minor, maintenance);
}

int32_t getNewID()
{
    // Starting over before the increment avoids signed overflow; the id after the largest is 1, so
    // the wrap does not hand out 0.
    if (nextID >= std::numeric_limits<int32_t>::max())
        nextID = 0;
    return ++nextID;
}

double getScaledLength(double length, double scale, double resolution) { return (length * resolution) * scale; }

void initialize()
{
    if (s_scratchGraphic)
        return;
    // One pixel is enough, as the graphic is used here only to measure text. The picture must stay
    // alive as long as the pointer into it is used.
    s_scratchPicture = std::make_unique<Picture>(1, 1);
    s_scratchGraphic = &s_scratchPicture->graphics();
}

Graphics& scratchGraphic()
{
    initialize();
    return *s_scratchGraphic;
}

// Brings every line ending to a single carriage return: "a\r\nb\nc" becomes "a\rb\rc". The result
// is never longer than the input, so one reserve suffices.
Text prepareText(const Text& text)
{
    Text out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\r') {
            out.push_back(U'\r');
            if (i + 1 < text.size() && text[i + 1] == U'\n')
                ++i;
        } else if (c == U'\n') {
            out.push_back(U'\r');
        } else if (!isRemovedControl(c)) {
            out.push_back(c);
        }
    }
    return out;
}

int32_t getStringAscent(const Text& fontName, double size, double scale)
{
    Graphics& g = scratchGraphic();
    g.setTextFont(fontName);
    g.setBold(false);
    g.setItalic(false);
    // The size is scaled and rounded before measuring: 12 at scale 1.3 is measured at 16.
    g.setTextSize(std::round(scale * size));
    return g.textAscent();
}

int32_t getStringHeight(const Text& fontName, double size, double scale)
{
    Graphics& g = scratchGraphic();
    g.setTextFont(fontName);
    g.setBold(false);
    g.setItalic(false);
    g.setTextSize(size);
    // Here the unscaled size is measured and the result scaled, its fraction dropped: a height of
    // 15 at scale 1.5 gives 22.
    return static_cast<int32_t>(scale * g.textHeight());
}

} // namespace FTUtilities
