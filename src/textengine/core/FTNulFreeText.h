#pragma once
// A whole text as the readers take it (a script's XML, RTF): without NUL
// bytes, which no text of ours holds and a damaged file may. A text with
// none, nearly every one, is used where it lies, not copied; a text with
// some is copied without them. Either way the text is gone through a
// megabyte at a time with a WorkPulse tick after each, so that a long
// script's open keeps the windows painting from its very first step.
//
// The text given must outlive the object (view() may point into it).

#include <string>
#include <string_view>

class FTNulFreeText {
public:
    explicit FTNulFreeText(std::string_view text);
    FTNulFreeText(const FTNulFreeText&) = delete;
    FTNulFreeText& operator=(const FTNulFreeText&) = delete;

    // The text given when it holds no NUL, else the copy without them.
    std::string_view view() const { return m_view; }

    // The stretch gone through between two ticks.
    static constexpr size_t kStepBytes = size_t(1) << 20;

private:
    std::string m_copy;
    std::string_view m_view;
};
