#include "platform/text/TextScripts.h"

#include <QChar>

#include <algorithm>
#include <array>

namespace {

// Whether a character takes the script of the one before it whatever its own.
bool takesScriptBeforeAsked(char32_t c)
{
    const int32_t script = QChar::script(c);
    if (script == QChar::Script_Common || script == QChar::Script_Inherited || script == QChar::Script_Unknown)
        return true;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
           || category == QChar::Mark_Enclosing || c == 0x200C || c == 0x200D;
}

// The scripts of the characters below kKnown, and whether each takes the
// script before it, asked of Qt once.
constexpr char32_t kKnown = 0x2000;
struct Known {
    std::array<int16_t, kKnown> script{};
    std::array<bool, kKnown> takesBefore{};
};
const Known& known()
{
    static const Known table = [] {
        Known made;
        for (char32_t c = 0; c < kKnown; ++c) {
            made.script[c] = static_cast<int16_t>(QChar::script(c));
            made.takesBefore[c] = takesScriptBeforeAsked(c);
        }
        return made;
    }();
    return table;
}

int32_t scriptOf(char32_t c) { return c < kKnown ? known().script[c] : static_cast<int32_t>(QChar::script(c)); }
bool takesScriptBefore(char32_t c) { return c < kKnown ? known().takesBefore[c] : takesScriptBeforeAsked(c); }

} // namespace

namespace TextScripts {

std::vector<Run> runs(std::u32string_view text)
{
    std::vector<Run> out;
    const auto n = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < n; ++i) {
        const char32_t c = text[static_cast<size_t>(i)];
        // A mark of a script of its own after nothing but common characters
        // gives them its script, as a letter would (Qt's rule: only a mark
        // after a base takes the base's script).
        const bool firstOfScript = (out.empty() || out.back().script == QChar::Script_Common)
                                   && scriptOf(c) > QChar::Script_Common;
        if (takesScriptBefore(c) && !firstOfScript) {
            if (out.empty())
                out.push_back({i, 1, QChar::Script_Common});
            else
                ++out.back().length;
            continue;
        }
        const int32_t script = scriptOf(c);
        if (!out.empty() && out.back().script == script) {
            ++out.back().length;
        } else if (!out.empty() && out.back().script == QChar::Script_Common) {
            // Common characters at the start take the first script after them.
            out.back().script = script;
            ++out.back().length;
        } else {
            out.push_back({i, 1, script});
        }
    }
    return out;
}

bool isOneRunOf(std::u32string_view text, int32_t script)
{
    if (text.empty())
        return false;
    bool seen = false;
    for (const char32_t c : text) {
        const int32_t own = scriptOf(c);
        // Taking the script before it, but for a mark of a script of its
        // own after common characters only (see runs).
        if (takesScriptBefore(c) && (seen || own <= QChar::Script_Common))
            continue;
        if (own != script)
            return false;
        seen = true;
    }
    return seen || script == QChar::Script_Common;
}

std::vector<Run> runsAfterEdit(std::span<const Run> before, std::u32string_view after, int32_t first, int32_t end,
                               int32_t shift)
{
    std::vector<Run> out;
    out.reserve(before.size() + 4);
    const auto add = [&out](int32_t start, int32_t length, int32_t script) {
        if (length <= 0)
            return;
        if (!out.empty() && out.back().script == script && out.back().start + out.back().length == start)
            out.back().length += length;
        else
            out.push_back({start, length, script});
    };
    for (const Run& run : before) {
        if (run.start >= first)
            break;
        add(run.start, std::min(run.start + run.length, first) - run.start, run.script);
    }
    for (const Run& run : runs(after.substr(static_cast<size_t>(first), static_cast<size_t>(end - first))))
        add(first + run.start, run.length, run.script);
    const int32_t from = end - shift;
    for (const Run& run : before) {
        const int32_t runEnd = run.start + run.length;
        if (runEnd <= from)
            continue;
        const int32_t start = std::max(run.start, from);
        add(start + shift, runEnd - start, run.script);
    }
    return out;
}

} // namespace TextScripts
