#pragma once
// The indexes of the paragraphs waiting for composition: a set of small
// non-negative numbers kept as one bit each. A freshly loaded document marks
// every paragraph, millions of them: a node-based set would cost tens of
// bytes an index and long pauses to fill and to empty; this costs an eighth
// of a byte an index, and marking, unmarking and testing are constant time.
// Iteration runs in ascending order.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>
#include <vector>

class FTDirtyIndexes {
public:
    using value_type = int32_t;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = int32_t;
        using difference_type = std::ptrdiff_t;
        using pointer = const int32_t*;
        using reference = int32_t;

        const_iterator() = default;
        int32_t operator*() const { return static_cast<int32_t>(position); }
        const_iterator& operator++()
        {
            position = owner->nextFrom(position + 1);
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return position == other.position; }

    private:
        friend class FTDirtyIndexes;
        const_iterator(const FTDirtyIndexes* set, size_t at) : owner(set), position(at) {}
        const FTDirtyIndexes* owner = nullptr;
        size_t position = 0;
    };
    using iterator = const_iterator;

    // Answers whether the index was added (false when it was there already or is negative).
    bool insert(int32_t index)
    {
        if (index < 0)
            return false;
        const size_t word = static_cast<size_t>(index) / 64;
        if (word >= words.size())
            words.resize(word + 1, 0);
        const uint64_t bit = uint64_t{1} << (static_cast<size_t>(index) % 64);
        if (words[word] & bit)
            return false;
        words[word] |= bit;
        ++count_;
        return true;
    }
    template <typename It>
    void insert(It first, It last)
    {
        for (; first != last; ++first)
            insert(static_cast<int32_t>(*first));
    }
    // Answers how many were taken out (0 or 1).
    size_t erase(int32_t index)
    {
        if (!count(index))
            return 0;
        words[static_cast<size_t>(index) / 64] &= ~(uint64_t{1} << (static_cast<size_t>(index) % 64));
        --count_;
        return 1;
    }
    size_t count(int32_t index) const
    {
        if (index < 0 || static_cast<size_t>(index) / 64 >= words.size())
            return 0;
        return (words[static_cast<size_t>(index) / 64] >> (static_cast<size_t>(index) % 64)) & 1u;
    }
    bool contains(int32_t index) const { return count(index) != 0; }
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    // Empties the set and gives its room back.
    void clear()
    {
        std::vector<uint64_t>().swap(words);
        count_ = 0;
    }

    const_iterator begin() const { return {this, nextFrom(0)}; }
    const_iterator end() const { return {this, words.size() * 64}; }

    bool operator==(const FTDirtyIndexes& other) const
    {
        if (count_ != other.count_)
            return false;
        auto a = begin();
        for (auto b = other.begin(); b != other.end(); ++a, ++b)
            if (*a != *b)
                return false;
        return true;
    }
    bool operator==(const std::set<int32_t>& other) const
    {
        if (count_ != other.size())
            return false;
        auto a = begin();
        for (const int32_t b : other)
            if (*a++ != b)
                return false;
        return true;
    }

private:
    // The first index at or after 'from' in the set, else end().
    size_t nextFrom(size_t from) const
    {
        size_t word = from / 64;
        if (word >= words.size())
            return words.size() * 64;
        uint64_t bits = words[word] & (~uint64_t{0} << (from % 64));
        while (bits == 0) {
            if (++word == words.size())
                return words.size() * 64;
            bits = words[word];
        }
        return word * 64 + static_cast<size_t>(std::countr_zero(bits));
    }

    std::vector<uint64_t> words;
    size_t count_ = 0;
};
