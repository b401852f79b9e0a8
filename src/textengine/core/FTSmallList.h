#pragma once
// A sequence that keeps one element in place and moves to an array of its
// own only from the second element on. A paragraph nearly always holds one
// item and stands in one slice, and a std::vector of one element costs a
// heap block beside the vector; this list costs no block until it holds two.
//
// It answers the part of std::vector's interface the engine uses, with the
// same meaning: elements lie one after another (iterators are pointers, so
// std::span and every algorithm take them), a reserve(n) keeps them in place
// until more than n are held, and erasing keeps the elements before the
// erased ones where they are. Apart from std::vector:
// - the list holds at most UINT32_MAX elements;
// - once empty (clear, erase or resize down to none) it lets go of its array
//   at once; shrink_to_fit brings a single element back into place;
// - std::erase_if does not reach it: call erase_if unqualified (found with
//   the list) or erase(std::remove_if(...), end()).
// Elements must be movable without throwing, as std::shared_ptr is.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

template <class T> class FTSmallList {
    static_assert(std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_assignable_v<T>,
                  "elements must move without throwing");

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    // Construction, copies and assignment
    FTSmallList() noexcept {}
    FTSmallList(std::initializer_list<T> values) { initialise(values.begin(), values.end()); }
    template <std::input_iterator It> FTSmallList(It first, It last) { initialise(first, last); }
    explicit FTSmallList(const std::vector<T>& values) { initialise(values.begin(), values.end()); }
    explicit FTSmallList(std::vector<T>&& values)
    {
        initialise(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
        values.clear();
    }
    FTSmallList(const FTSmallList& other) { initialise(other.begin(), other.end()); }
    FTSmallList(FTSmallList&& other) noexcept { takeFrom(other); }
    ~FTSmallList() { clear(); }

    FTSmallList& operator=(const FTSmallList& other)
    {
        if (this != &other) {
            FTSmallList copy(other);
            swap(copy);
        }
        return *this;
    }
    FTSmallList& operator=(FTSmallList&& other) noexcept
    {
        // Through a third list, so that moving a list onto itself keeps it
        // and the old elements go only once the new ones are in.
        FTSmallList taken(std::move(other));
        swap(taken);
        return *this;
    }
    FTSmallList& operator=(std::initializer_list<T> values)
    {
        FTSmallList copy(values);
        swap(copy);
        return *this;
    }
    FTSmallList& operator=(std::vector<T>&& values)
    {
        FTSmallList taken(std::move(values));
        swap(taken);
        return *this;
    }
    template <std::input_iterator It> void assign(It first, It last)
    {
        FTSmallList copy(first, last);
        swap(copy);
    }

    void swap(FTSmallList& other) noexcept
    {
        if (this == &other)
            return;
        FTSmallList held;
        held.takeFrom(*this);
        takeFrom(other);
        other.takeFrom(held);
    }
    friend void swap(FTSmallList& a, FTSmallList& b) noexcept { a.swap(b); }

    // A std::vector of copies of the elements.
    std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }

    // Access
    T* data() noexcept { return onHeap ? storage.heap.data : std::addressof(storage.one); }
    const T* data() const noexcept { return onHeap ? storage.heap.data : std::addressof(storage.one); }
    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return data() + count; }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + count; }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
    reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }
    const_reverse_iterator crbegin() const noexcept { return rbegin(); }
    const_reverse_iterator crend() const noexcept { return rend(); }

    size_type size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    // 1 while the element is kept in place.
    size_type capacity() const noexcept { return onHeap ? storage.heap.capacity : 1; }
    static constexpr size_type max_size() noexcept { return std::numeric_limits<uint32_t>::max(); }
    // Whether the elements lie in an array of the list's own.
    bool usesHeap() const noexcept { return onHeap; }

    T& operator[](size_type i) noexcept { return data()[i]; }
    const T& operator[](size_type i) const noexcept { return data()[i]; }
    T& at(size_type i)
    {
        checkIndex(i);
        return data()[i];
    }
    const T& at(size_type i) const
    {
        checkIndex(i);
        return data()[i];
    }
    T& front() noexcept { return data()[0]; }
    const T& front() const noexcept { return data()[0]; }
    T& back() noexcept { return data()[count - 1]; }
    const T& back() const noexcept { return data()[count - 1]; }

    // Changes
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    template <class... Args> T& emplace_back(Args&&... args)
    {
        return *emplace(end(), std::forward<Args>(args)...);
    }
    void pop_back() noexcept { erase(end() - 1); }

    iterator insert(const_iterator at, const T& value) { return emplace(at, value); }
    iterator insert(const_iterator at, T&& value) { return emplace(at, std::move(value)); }
    // The range must not lie in this list.
    template <std::input_iterator It> iterator insert(const_iterator at, It first, It last)
    {
        const size_type index = indexOf(at);
        const size_type before = count;
        if constexpr (std::forward_iterator<It>) {
            const auto n = static_cast<size_type>(std::distance(first, last));
            if (n > max_size() - count)
                throw std::length_error("FTSmallList: too many elements");
            if (count + n > capacity())
                reallocate(grownCapacity(count + n));
        }
        try {
            for (; first != last; ++first)
                emplace_back(*first);
        } catch (...) {
            erase(begin() + before, end());
            throw;
        }
        std::rotate(begin() + index, begin() + before, end());
        return begin() + index;
    }
    iterator insert(const_iterator at, std::initializer_list<T> values)
    {
        return insert(at, values.begin(), values.end());
    }

    template <class... Args> iterator emplace(const_iterator at, Args&&... args)
    {
        const size_type index = indexOf(at);
        if (count == max_size())
            throw std::length_error("FTSmallList: too many elements");
        if (count == capacity()) {
            // The new element is made first, so that arguments that refer to
            // an element of the list still find it.
            const size_type newCapacity = grownCapacity(count + 1);
            T* fresh = allocate(newCapacity);
            try {
                std::construct_at(fresh + index, std::forward<Args>(args)...);
            } catch (...) {
                deallocate(fresh, newCapacity);
                throw;
            }
            T* old = data();
            relocate(old, old + index, fresh);
            relocate(old + index, old + count, fresh + index + 1);
            adoptArray(fresh, newCapacity);
            ++count;
            return fresh + index;
        }
        T* d = data();
        if (index == count) {
            std::construct_at(d + count, std::forward<Args>(args)...);
            ++count;
            return d + index;
        }
        // Made aside first: the arguments may refer to an element that moves.
        T value(std::forward<Args>(args)...);
        std::construct_at(d + count, std::move(d[count - 1]));
        ++count;
        std::move_backward(d + index, d + count - 2, d + count - 1);
        d[index] = std::move(value);
        return d + index;
    }

    iterator erase(const_iterator at) noexcept { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last) noexcept
    {
        const size_type from = indexOf(first);
        const size_type to = indexOf(last);
        if (from != to) {
            T* d = data();
            std::move(d + to, d + count, d + from);
            const size_type oldCount = count;
            // The count drops before the left-over elements go, so that their
            // destruction never sees them as held.
            count -= static_cast<uint32_t>(to - from);
            std::destroy(d + count, d + oldCount);
        }
        if (count == 0)
            releaseArray();
        return begin() + from;
    }
    void clear() noexcept { erase(begin(), end()); }

    void reserve(size_type n)
    {
        if (n > max_size())
            throw std::length_error("FTSmallList: too many elements");
        if (n > capacity())
            reallocate(n);
    }
    // Brings a single element back into place, and an array down to the
    // elements it holds.
    void shrink_to_fit()
    {
        if (!onHeap || storage.heap.capacity == count)
            return;
        if (count == 0) {
            releaseArray();
        } else if (count == 1) {
            T* array = storage.heap.data;
            const size_type arrayCapacity = storage.heap.capacity;
            onHeap = false;
            std::construct_at(std::addressof(storage.one), std::move(array[0]));
            std::destroy_at(array);
            deallocate(array, arrayCapacity);
        } else {
            reallocate(count);
        }
    }
    void resize(size_type n) { resizeWith(n); }
    void resize(size_type n, const T& value) { resizeWith(n, value); }

    friend bool operator==(const FTSmallList& a, const FTSmallList& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

    // Removes the elements the predicate holds for; answers how many.
    template <class Predicate> friend size_type erase_if(FTSmallList& list, Predicate predicate)
    {
        const auto kept = std::remove_if(list.begin(), list.end(), predicate);
        const auto removed = static_cast<size_type>(list.end() - kept);
        list.erase(kept, list.end());
        return removed;
    }

private:
    struct Array {
        T* data;
        size_type capacity;
    };
    // The element in place, or the array once onHeap.
    union Storage {
        Storage() noexcept {}
        ~Storage() {}
        T one;
        Array heap;
    };

    size_type indexOf(const_iterator at) const noexcept { return static_cast<size_type>(at - begin()); }
    void checkIndex(size_type i) const
    {
        if (i >= count)
            throw std::out_of_range("FTSmallList: index out of range");
    }
    size_type grownCapacity(size_type needed) const noexcept
    {
        const size_type doubled = capacity() <= max_size() / 2 ? capacity() * 2 : max_size();
        return std::max({needed, doubled, size_type(2)});
    }
    static T* allocate(size_type n) { return std::allocator<T>().allocate(n); }
    static void deallocate(T* p, size_type n) noexcept { std::allocator<T>().deallocate(p, n); }
    // Moves [first, last) to target and ends the sources.
    static void relocate(T* first, T* last, T* target) noexcept
    {
        for (; first != last; ++first, ++target) {
            std::construct_at(target, std::move(*first));
            std::destroy_at(first);
        }
    }
    // Takes the array (whose elements are in place already) instead of what
    // the list held, whose elements have been moved out and ended.
    void adoptArray(T* array, size_type arrayCapacity) noexcept
    {
        if (onHeap)
            deallocate(storage.heap.data, storage.heap.capacity);
        storage.heap = Array{array, arrayCapacity};
        onHeap = true;
    }
    // Only when the list is empty.
    void releaseArray() noexcept
    {
        if (onHeap) {
            deallocate(storage.heap.data, storage.heap.capacity);
            onHeap = false;
        }
    }
    // To an array of that capacity, which holds every element.
    void reallocate(size_type newCapacity)
    {
        T* fresh = allocate(newCapacity);
        relocate(data(), data() + count, fresh);
        adoptArray(fresh, newCapacity);
    }
    // Precondition: this list is empty and holds no array.
    void takeFrom(FTSmallList& source) noexcept
    {
        if (source.onHeap) {
            storage.heap = source.storage.heap;
            onHeap = true;
            source.onHeap = false;
        } else if (source.count == 1) {
            std::construct_at(std::addressof(storage.one), std::move(source.storage.one));
            std::destroy_at(std::addressof(source.storage.one));
        }
        count = source.count;
        source.count = 0;
    }
    template <class It> void append(It first, It last)
    {
        if constexpr (std::forward_iterator<It>)
            reserve(static_cast<size_type>(std::distance(first, last)));
        for (; first != last; ++first)
            emplace_back(*first);
    }
    // For constructors: a failure ends the elements made so far.
    template <class It> void initialise(It first, It last)
    {
        try {
            append(first, last);
        } catch (...) {
            clear();
            throw;
        }
    }
    template <class... Value> void resizeWith(size_type n, const Value&... value)
    {
        if (n <= count) {
            erase(begin() + n, end());
            return;
        }
        reserve(n);
        const size_type before = count;
        try {
            while (count < n)
                emplace_back(value...);
        } catch (...) {
            erase(begin() + before, end());
            throw;
        }
    }

    Storage storage;
    uint32_t count = 0;
    bool onHeap = false;
};

// What the list is for: one shared pointer in place, in no more room than a
// std::vector takes.
static_assert(sizeof(FTSmallList<std::shared_ptr<int>>) <= sizeof(std::vector<std::shared_ptr<int>>));
