#include "platform/text/KeptTextWidths.h"

#include "platform/system/GuiThread.h"

#include <QGuiApplication>
#include <QObject>

#include <algorithm>
#include <string>
#include <unordered_map>

namespace {

// Shortest part kept: shorter ones are measured as fast as they are looked up.
constexpr size_t kShortestKept = 12;
// Bounds of what is kept: about a long script's lines of such text.
constexpr size_t kMostKept = 32768;
constexpr size_t kMostCharacters = 2'000'000;

struct Store {
    std::unordered_map<std::u32string, double> widths;
    size_t characters = 0;
    bool watching = false;
};

Store& store()
{
    // The store takes no lock: text is measured on the GUI thread alone.
    GuiThread::check("the kept text widths");
    static Store* const kept = new Store;
    return *kept;
}

// The font and the text in one key: the family, the size in 64ths of a
// pixel, bold and italic, then the text.
std::u32string keyOf(const FontSpec& font, std::u32string_view text)
{
    std::u32string key;
    key.reserve(static_cast<size_t>(font.family.size()) + text.size() + 3);
    for (const QChar c : font.family)
        key.push_back(c.unicode());
    key.push_back(0);
    key.push_back(static_cast<char32_t>(std::clamp(font.size * 64.0, 0.0, 4.0e9)));
    key.push_back((font.bold ? 1u : 0u) | (font.italic ? 2u : 0u));
    key.append(text);
    return key;
}

// Kept widths belong to the fonts on offer: they go when those change. The
// fixed metrics need nothing kept.
bool keeping()
{
    Store& kept = store();
    if (!kept.watching && QCoreApplication::instance()) {
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] { KeptTextWidths::clear(); });
            kept.watching = true;
        }
    }
    return kept.watching && !TextMetrics::usingFixedMetrics();
}

} // namespace

namespace KeptTextWidths {

bool worthKeeping(std::u32string_view text)
{
    return text.size() >= kShortestKept && std::any_of(text.begin(), text.end(), [](char32_t c) { return c >= 0x300; });
}

std::optional<double> find(const FontSpec& font, std::u32string_view text)
{
    if (!keeping())
        return std::nullopt;
    const auto found = store().widths.find(keyOf(font, text));
    if (found == store().widths.end())
        return std::nullopt;
    return found->second;
}

void keep(const FontSpec& font, std::u32string_view text, double width)
{
    if (!keeping())
        return;
    Store& kept = store();
    if (kept.widths.size() >= kMostKept || kept.characters + text.size() > kMostCharacters)
        clear();
    if (kept.widths.emplace(keyOf(font, text), width).second)
        kept.characters += text.size();
}

void clear()
{
    Store& kept = store();
    kept.widths.clear();
    kept.characters = 0;
}

} // namespace KeptTextWidths
