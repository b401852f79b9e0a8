#pragma once
// The text engine's utility module: text forms of booleans and colours,
// word boundaries, ids, lengths, file tests, text preparation, queries of
// the desktop and the shared context on which all text is measured.

#include "platform/draw/Color.h"
#include "platform/text/Text.h"
#include "textengine/core/FTRecords.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class Graphics;
class Picture;

namespace FTUtilities {

// The last id handed out by getNewID.
extern int32_t nextID;

std::string booleanToString(bool value);
// True only for "true" in any letter case.
bool stringToBoolean(std::string_view text);
// "r g b" in decimal, from the low 24 bits.
std::string colorToString(Color c);
// Reads "r g b"; an empty first field gives the default.
Color stringToColor(std::string_view text, Color defaultColor);

// Files are absent when the path is empty.
Text ExtractExtension(const std::filesystem::path& file);
Text getSuffix(const Text& name);
bool isPictureFile(const std::filesystem::path& file);
bool isTextfile(const std::filesystem::path& file);
// The most a text file read whole may hold (what a paste or a drop takes).
inline constexpr int64_t MostTextFileBytes = int64_t(64) << 20;
// Reads a whole text file: UTF-8 (with or without a byte-order mark), else
// Latin-1. False when the file is absent, is no regular file (a FIFO, a
// device: never read), holds more than maxBytes or cannot be read; 'text' is
// then unchanged.
bool readTextFile(const std::filesystem::path& file, Text& text, int64_t maxBytes = MostTextFileBytes);

// The last word character before a divider, walking from 'start' (1-based);
// dividers as isWordDividerAt finds them in the text.
int findEndOfWord(const Text& text, int start, bool forward);
bool isWordDivider(std::u32string_view c);
bool isWordDivider(char32_t c);
// Whether the character at 0-based index of a paragraph's text divides
// words: a divider of isWordDivider, unless Unicode's word segmentation keeps
// it inside a number ("1,299.99", "3.5") or a Hebrew abbreviation (a
// quotation mark between Hebrew letters), which stay one word. The
// selection of words and the word keys read words so; an index outside the
// text is no divider.
bool isWordDividerAt(std::u32string_view text, int32_t index);
// Toggles subscript (flag true) or superscript (flag false).
int flipScriptLevel(int scriptLevel, bool subscript);

// The desktop's double-click interval in ticks (1/60 s).
int getDoubleClickTime();
void getMacSystemVersion(int& major, int& minor, int& maintenance);
// 1, 2, ... 2147483647, then 1 again; never 0.
int32_t getNewID();
// (length x resolution) x scale: inches to pixels.
double getScaledLength(double length, double scale, double resolution);

// Creates the shared measuring context; a second call does nothing.
void initialize();
// The shared off-screen context all text of the engine is measured on.
Graphics& scratchGraphic();

// Line endings become CR and every run of control characters other than
// tab and CR is removed.
Text prepareText(const Text& text);

// Metrics in a named font, bold and italic off (tabs measure this way).
// The ascent at the size round(scale x size); the height at 'size' times the scale.
int32_t getStringAscent(const Text& fontName, double size, double scale);
int32_t getStringHeight(const Text& fontName, double size, double scale);

} // namespace FTUtilities
