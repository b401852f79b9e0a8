#pragma once
// A paragraph's laid-out lines. Most paragraphs of a long document hold none
// at a time (their lines were let go, or never made), so the list lives
// apart, made when it gets its first line and let go when emptied: such a
// paragraph carries one pointer for it. It reads as a std::vector does.

#include <cstddef>
#include <memory>
#include <vector>

class FTLine;

class FTLineList {
public:
    using Vector = std::vector<std::shared_ptr<FTLine>>;
    using value_type = Vector::value_type;
    using iterator = Vector::iterator;
    using const_iterator = Vector::const_iterator;

    FTLineList() = default;
    FTLineList(const FTLineList& other) { *this = other.vector(); }
    FTLineList(FTLineList&&) noexcept = default;
    FTLineList& operator=(const FTLineList& other)
    {
        if (this != &other)
            *this = other.vector();
        return *this;
    }
    FTLineList& operator=(FTLineList&&) noexcept = default;
    FTLineList& operator=(const Vector& lines)
    {
        if (lines.empty())
            list.reset();
        else if (list)
            *list = lines;
        else
            list = std::make_unique<Vector>(lines);
        return *this;
    }

    // The lines as a vector (an empty one while there are none).
    const Vector& vector() const { return list ? *list : none(); }
    operator const Vector&() const { return vector(); }

    size_t size() const { return list ? list->size() : 0; }
    bool empty() const { return !list || list->empty(); }
    size_t capacity() const { return list ? list->capacity() : 0; }

    value_type& operator[](size_t i) { return (*list)[i]; }
    const value_type& operator[](size_t i) const { return (*list)[i]; }
    value_type& front() { return list->front(); }
    const value_type& front() const { return list->front(); }
    value_type& back() { return list->back(); }
    const value_type& back() const { return list->back(); }

    iterator begin() { return list ? list->begin() : iterator(); }
    iterator end() { return list ? list->end() : iterator(); }
    const_iterator begin() const { return list ? list->cbegin() : const_iterator(); }
    const_iterator end() const { return list ? list->cend() : const_iterator(); }

    void push_back(value_type line)
    {
        if (!list)
            list = std::make_unique<Vector>();
        list->push_back(std::move(line));
    }
    // Keeps the room: a line taken off the end is mostly replaced at once.
    void pop_back() { list->pop_back(); }
    void resize(size_t n)
    {
        if (n == 0) {
            list.reset();
            return;
        }
        if (!list)
            list = std::make_unique<Vector>();
        list->resize(n);
    }
    void shrink_to_fit()
    {
        if (list)
            list->shrink_to_fit();
    }
    // Lets the lines and the list go.
    void clear() { list.reset(); }

private:
    static const Vector& none()
    {
        static const Vector empty;
        return empty;
    }

    std::unique_ptr<Vector> list;
};
