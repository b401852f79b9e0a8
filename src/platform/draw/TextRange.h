#pragma once
// A range of characters in the text of a text-input canvas, as the canvas
// and its view exchange it. Location counts characters from 0 (the first
// character of the text is at 0) in the view's flat count of its text;
// Length is the number of characters; EndLocation is the first character
// after the range. A range of length 0 is a caret position. Where a call
// takes "no range", it takes an empty std::optional<TextRange>.

struct TextRange {
    int Location = 0;
    int Length = 0;

    int EndLocation() const { return Location + Length; }

    bool operator==(const TextRange&) const = default;
};
