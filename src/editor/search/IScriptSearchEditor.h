#pragma once
// What the Find window asks of the editor window it acts on: the search
// operations on the window's text and the colours of its colour buttons. The
// editor window implements it beside IScriptEditorWindow, handing the search
// operations to its clsScriptSearch and answering with the colours its own
// buttons show; the Find window reaches it through the script manager's
// current editor.

#include "platform/draw/Color.h"
#include "platform/text/Text.h"

#include <cstdint>
#include <vector>

class IScriptSearchEditor {
public:
    virtual ~IScriptSearchEditor() = default;

    // Selects the next occurrence of the term, wrapping once; false on a miss.
    virtual bool FindNext(const Text& term) = 0;
    // Replaces the selection when it reads as the term (without case).
    virtual void Replace(const Text& term, const Text& replacement) = 0;
    // Replace, then FindNext's result.
    virtual bool ReplaceAndFind(const Text& term, const Text& replacement) = 0;
    // The number of occurrences replaced; 'found', when given, takes how
    // many there were before the replacing began (more than were replaced
    // when it was cancelled part way).
    virtual int32_t ReplaceAll(const Text& term, const Text& replacement, int32_t* found = nullptr) = 0;
    // The number of occurrences coloured.
    virtual int32_t ColorAll(const Text& term, Color colour) = 0;

    // The default colour button's colour, then the four markup colours.
    virtual Color DefaultColor() const = 0;
    virtual const std::vector<Color>& MarkupColors() const = 0;
};
