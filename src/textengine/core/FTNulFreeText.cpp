#include "textengine/core/FTNulFreeText.h"

#include "platform/system/WorkPulse.h"

#include <algorithm>
#include <cstring>

FTNulFreeText::FTNulFreeText(std::string_view text) : m_view(text)
{
    // The first NUL, looked for a step at a time.
    size_t firstNul = text.size();
    for (size_t at = 0; at < text.size(); at += kStepBytes) {
        const size_t n = std::min(kStepBytes, text.size() - at);
        if (const void* nul = std::memchr(text.data() + at, '\0', n)) {
            firstNul = size_t(static_cast<const char*>(nul) - text.data());
            break;
        }
        WorkPulse::tick(WorkPulse::BigStep);
    }
    if (firstNul == text.size())
        return;
    // A copy without them: what comes before the first as it is, the rest a
    // step at a time.
    m_copy.resize(text.size());
    std::memcpy(m_copy.data(), text.data(), firstNul);
    size_t kept = firstNul;
    for (size_t at = firstNul; at < text.size(); at += kStepBytes) {
        const char* from = text.data() + at;
        const char* to = from + std::min(kStepBytes, text.size() - at);
        kept = size_t(std::remove_copy(from, to, m_copy.data() + kept, '\0') - m_copy.data());
        WorkPulse::tick(WorkPulse::BigStep);
    }
    m_copy.resize(kept);
    m_view = m_copy;
}
