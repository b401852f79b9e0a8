#pragma once
// A paragraph's laid-out lines as its own code changes them: a handle on the
// lines that FTParagraphExtras keeps (made when the first line comes, let go
// with the block when the last goes). It reads as a std::vector does; its
// iterators are pointers to const elements, and an element is changed
// through operator[], front or back.

#include "textengine/paragraph/FTParagraphExtras.h"

#include <cstddef>
#include <memory>
#include <utility>

class FTLine;

class FTLineList {
public:
    using List = FTParagraphExtras::Lines;
    using value_type = List::value_type;
    using const_iterator = List::const_iterator;
    using iterator = const_iterator;

    explicit FTLineList(FTParagraphExtras& extras) : extras(extras) {}
    FTLineList(const FTLineList&) = delete;
    FTLineList& operator=(const FTLineList&) = delete;

    // Replaces the lines by a copy of these.
    FTLineList& operator=(const List& lines)
    {
        if (lines.empty())
            clear();
        else
            extras.linesToChange() = lines;
        return *this;
    }

    const List& list() const { return extras.lines(); }
    operator const List&() const { return list(); }

    size_t size() const { return list().size(); }
    bool empty() const { return list().empty(); }
    size_t capacity() const { return list().capacity(); }

    // The element must exist: the lines are then those of the paragraph's
    // own block.
    value_type& operator[](size_t i) const { return extras.heldLines()[i]; }
    value_type& front() const { return extras.heldLines().front(); }
    value_type& back() const { return extras.heldLines().back(); }

    const_iterator begin() const { return list().begin(); }
    const_iterator end() const { return list().end(); }

    void push_back(value_type line) { extras.linesToChange().push_back(std::move(line)); }
    void pop_back()
    {
        extras.linesToChange().pop_back();
        extras.settle();
    }
    void resize(size_t n)
    {
        if (n == size())
            return;
        extras.linesToChange().resize(n);
        extras.settle();
    }
    void shrink_to_fit()
    {
        if (!empty())
            extras.linesToChange().shrink_to_fit();
    }
    // Lets the lines go (and the block, when it holds nothing else).
    void clear() { resize(0); }

private:
    FTParagraphExtras& extras;
};
