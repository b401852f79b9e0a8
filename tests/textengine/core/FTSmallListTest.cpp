/*
 * Checks FTSmallList, which can hold one element in place and keeps more in an array, by making
 * the same changes to it and to a std::vector. Its elements are mostly shared pointers drawn from
 * a Pool, whose use counts reveal a copy lost or left behind. Typically build sets up a starting
 * state, an Operation changes both sequences, sameAs compares their contents and ownersMatch
 * counts the owners. Separate tests cover copies and moves, arguments that lie inside the list,
 * the addresses of elements, and copies that throw.
 */
#include "textengine/core/FTSmallList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using Ptr = std::shared_ptr<int>;
using List = FTSmallList<Ptr>;
using Vector = std::vector<Ptr>;

// A pool of distinct elements: each one's use count tells how many owners
// the lists under test hold besides the pool.
struct Pool {
    std::vector<Ptr> values;
    explicit Pool(int n)
    {
        for (int i = 0; i < n; ++i)
            values.push_back(std::make_shared<int>(i));
    }
    // Wraps round, so callers may pass large positions: in a pool of 9, position 10 gives element
    // 1. Returning a reference adds no owner. The pool must not be empty, or the modulo would
    // divide by zero.
    const Ptr& operator[](size_t i) const { return values[i % values.size()]; }
    // Every element is owned by the pool and once for each time it stands
    // in one of the given sequences: no copy is left behind, none lost.
    template <class... Seq> ::testing::AssertionResult ownersMatch(const Seq&... sequences) const
    {
        for (const Ptr& p : values) {
            // The 1 is the pool's own share. An element standing twice in the list and twice in
            // the vector should have 1 + 2 + 2 = 5 owners.
            long expected = 1;
            ((expected += std::count(sequences.begin(), sequences.end(), p)), ...);
            // Any other Ptr still alive at this moment counts too, so operations must let their
            // temporary copies go before this is called.
            if (p.use_count() != expected)
                return ::testing::AssertionFailure()
                       << "element " << *p << " has " << p.use_count() << " owners, expected " << expected;
        }
        return ::testing::AssertionSuccess();
    }
};

// Null elements are printed as such, since a plain resize adds empty pointers.
std::string show(const auto& sequence)
{
    std::string out = "[";
    for (const Ptr& p : sequence)
        out += (p ? std::to_string(*p) : std::string("null")) + " ";
    return out + "]";
}

::testing::AssertionResult sameAs(const List& list, const Vector& reference)
{
    // Sizes are compared first. The front and back checks below can then rely on both sequences
    // being empty or filled alike.
    if (list.size() != reference.size() || list.empty() != reference.empty()
        || !std::equal(list.begin(), list.end(), reference.begin(), reference.end()))
        return ::testing::AssertionFailure() << "list " << show(list) << " but vector " << show(reference);
    if (!list.empty() && (list.front() != reference.front() || list.back() != reference.back()))
        return ::testing::AssertionFailure() << "front or back differ";
    // Walks the reverse iterators as well, which the forward comparison does not touch.
    if (!std::equal(list.rbegin(), list.rend(), reference.rbegin(), reference.rend()))
        return ::testing::AssertionFailure() << "reverse walk differs";
    // Beyond one element the list keeps an array.
    if (list.size() >= 2 && !list.usesHeap())
        return ::testing::AssertionFailure() << list.size() << " elements held in place";
    return ::testing::AssertionSuccess();
}

// One change applied alike to the list and to the reference vector.
struct Operation {
    const char* name;
    // Takes a raw number for the position, which each operation folds into a range valid for it.
    // The limits come from the vector's size, so both sequences must be equal on entry.
    std::function<void(List&, Vector&, const Pool&, size_t at)> apply;
};

const std::vector<Operation>& operations()
{
    // Built once and shared by the tests. The random test picks entries by index, so adding or
    // reordering entries changes the runs that its seed produces.
    static const std::vector<Operation> all = {
        {"push_back", [](List& l, Vector& v, const Pool& p, size_t at) { l.push_back(p[at]); v.push_back(p[at]); }},
        {"emplace_back",
         [](List& l, Vector& v, const Pool& p, size_t at) {
             // Two copies, because each emplace_back moves its argument away. The emptied pointers
             // leave no extra owner behind.
             Ptr a = p[at], b = p[at];
             l.emplace_back(std::move(a));
             v.emplace_back(std::move(b));
         }},
        {"insert",
         [](List& l, Vector& v, const Pool& p, size_t at) {
             // One more than the size, so that inserting at the end is covered and an empty vector
             // causes no division by zero.
             at %= v.size() + 1;
             EXPECT_EQ(*l.insert(l.begin() + at, p[at + 7]), p[at + 7]);
             v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), p[at + 7]);
         }},
        {"insert range",
         [](List& l, Vector& v, const Pool& p, size_t at) {
             // Zero to three elements, the empty range included. It must be taken before the next
             // statement reduces the position. Its extra owners end with the lambda.
             const Vector range(p.values.begin(), p.values.begin() + static_cast<std::ptrdiff_t>(at % 4));
             at %= v.size() + 1;
             EXPECT_EQ(l.insert(l.begin() + at, range.begin(), range.end()) - l.begin(),
                       static_cast<std::ptrdiff_t>(at));
             v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), range.begin(), range.end());
         }},
        {"erase",
         [](List& l, Vector& v, const Pool&, size_t at) {
             // Nothing can be erased from an empty sequence, and the modulo below would divide by
             // zero.
             if (v.empty())
                 return;
             at %= v.size();
             EXPECT_EQ(l.erase(l.begin() + at) - l.begin(), static_cast<std::ptrdiff_t>(at));
             v.erase(v.begin() + static_cast<std::ptrdiff_t>(at));
         }},
        {"erase range",
         [](List& l, Vector& v, const Pool&, size_t at) {
             const size_t first = at % (v.size() + 1);
             // Keeps last between first and the size. With three elements, 5 gives first 5 % 4 = 1
             // and last 1 + 1 % 3 = 2, one element erased; 6 gives first 2 and last 2 + 2 % 2 = 2,
             // an empty range.
             const size_t last = first + (at / 3) % (v.size() - first + 1);
             l.erase(l.begin() + first, l.begin() + last);
             v.erase(v.begin() + static_cast<std::ptrdiff_t>(first), v.begin() + static_cast<std::ptrdiff_t>(last));
         }},
        {"pop_back",
         [](List& l, Vector& v, const Pool&, size_t) {
             if (!v.empty()) {
                 l.pop_back();
                 v.pop_back();
             }
         }},
        {"resize",
         [](List& l, Vector& v, const Pool&, size_t at) {
             // Targets of 0 to 4 shrink, keep or grow the sequences; growth fills with null
             // pointers.
             l.resize(at % 5);
             v.resize(at % 5);
         }},
        {"resize with a value",
         [](List& l, Vector& v, const Pool& p, size_t at) {
             l.resize(at % 5, p[at]);
             v.resize(at % 5, p[at]);
         }},
        {"clear",
         [](List& l, Vector& v, const Pool&, size_t) {
             l.clear();
             v.clear();
         }},
        {"reserve", [](List& l, Vector&, const Pool&, size_t at) { l.reserve(at % 6); }},
        {"shrink_to_fit", [](List& l, Vector&, const Pool&, size_t) { l.shrink_to_fit(); }},
        {"erase_if",
         [](List& l, Vector& v, const Pool& p, size_t at) {
             // The null test comes first because an earlier resize may have left empty pointers.
             const auto odd = [](const Ptr& x) { return x && *x % 2 == 1; };
             (void)p;
             (void)at;
             EXPECT_EQ(erase_if(l, odd), std::erase_if(v, odd));
         }},
        {"assign from a vector",
         [](List& l, Vector& v, const Pool& p, size_t at) {
             Vector fresh(p.values.begin(), p.values.begin() + static_cast<std::ptrdiff_t>(at % 4));
             // The vector copies before the list takes the contents over. A source that stayed
             // filled would keep extra owners.
             v = fresh;
             l = std::move(fresh);
             EXPECT_TRUE(fresh.empty());
         }},
    };
    return all;
}

// A list of n elements (and its reference) reached by pushing, or by
// shrinking a longer list so that it keeps its array.
void build(List& l, Vector& v, const Pool& pool, size_t n, bool fromLonger)
{
    // For n = 1 the longer way pushes elements 0, 1 and 2 and erases the first two, which leaves
    // element 2 alone in an array instead of in place.
    const size_t start = fromLonger ? n + 2 : n;
    for (size_t i = 0; i < start; ++i) {
        l.push_back(pool[i]);
        v.push_back(pool[i]);
    }
    while (v.size() > n) {
        l.erase(l.begin());
        v.erase(v.begin());
    }
}

} // namespace

TEST(FTSmallListTest, EveryOperationAtEveryPositionAroundOneAndTwoElementsMatchesAVector)
{
    // One pool serves every combination: the sequences die at the end of each round, which brings
    // the counts back to one.
    const Pool pool(12);
    for (const Operation& op : operations())
        for (size_t n = 0; n <= 3; ++n)
            for (bool fromLonger : {false, true})
                for (size_t at = 0; at <= 6; ++at) {
                    SCOPED_TRACE(std::string(op.name) + " on " + std::to_string(n) + " elements"
                                 + (fromLonger ? " left by a longer list" : "") + " at " + std::to_string(at));
                    List list;
                    Vector reference;
                    build(list, reference, pool, n, fromLonger);
                    op.apply(list, reference, pool, at);
                    EXPECT_TRUE(sameAs(list, reference));
                    EXPECT_TRUE(pool.ownersMatch(list, reference));
                }
}

TEST(FTSmallListTest, LongRandomRunsOfOperationsMatchAVectorAndReleaseEveryElement)
{
    const Pool pool(9);
    // The fixed seed repeats the same runs each time, so the run and step named in a failure can
    // be reached again.
    std::mt19937 random(20261217);
    for (int run = 0; run < 200; ++run) {
        {
            List list;
            Vector reference;
            for (int step = 0; step < 60; ++step) {
                const Operation& op = operations()[random() % operations().size()];
                const size_t at = random() % 11;
                SCOPED_TRACE(std::string("run ") + std::to_string(run) + " step " + std::to_string(step) + ": "
                             + op.name + " at " + std::to_string(at) + " on " + show(reference));
                op.apply(list, reference, pool, at);
                // Stops at the first difference, since later operations take their positions from
                // the vector and could run outside a list that differs.
                ASSERT_TRUE(sameAs(list, reference));
                ASSERT_TRUE(pool.ownersMatch(list, reference));
            }
        }
        // Both sequences are gone here, so the pool must be the only owner left.
        ASSERT_TRUE(pool.ownersMatch(Vector{}));
    }
}

TEST(FTSmallListTest, CopiesMovesSwapsAndSelfAssignmentInEveryState)
{
    const Pool pool(6);
    for (size_t a = 0; a <= 3; ++a)
        for (size_t b = 0; b <= 3; ++b) {
            SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b) + " elements");
            List first, second;
            Vector firstRef, secondRef;
            build(first, firstRef, pool, a, false);
            for (size_t i = 0; i < b; ++i) {
                // Starts at element 3 while the first list uses at most 0 to 2, so the two are
                // equal only when both are empty.
                second.push_back(pool[i + 3]);
                secondRef.push_back(pool[i + 3]);
            }

            List copy(first);
            EXPECT_TRUE(sameAs(copy, firstRef));
            EXPECT_TRUE(copy == first);
            copy = second;
            EXPECT_TRUE(sameAs(copy, secondRef));
            EXPECT_EQ(copy == first, firstRef == secondRef);

            List moved(std::move(copy));
            EXPECT_TRUE(sameAs(moved, secondRef));
            // A moved-from list is required to be empty and without an array, which is more than
            // the standard promises for moved-from objects in general.
            EXPECT_TRUE(copy.empty());
            EXPECT_FALSE(copy.usesHeap());
            // The target may already hold elements. Move assignment has to release them, which the
            // owner count at the end of the round confirms.
            moved = std::move(first);
            EXPECT_TRUE(sameAs(moved, firstRef));
            EXPECT_TRUE(first.empty());

            swap(moved, second);
            EXPECT_TRUE(sameAs(moved, secondRef));
            EXPECT_TRUE(sameAs(second, firstRef));

            // A second name for the same list turns the next steps into self-assignment, self-move
            // and self-swap. Each must keep the contents, which std::vector does not promise for a
            // self-move.
            List& alias = second;
            second = alias;
            EXPECT_TRUE(sameAs(second, firstRef));
            second = std::move(alias);
            EXPECT_TRUE(sameAs(second, firstRef));
            second.swap(alias);
            EXPECT_TRUE(sameAs(second, firstRef));

            // By now first and copy are empty, moved holds the second contents and second the
            // first ones.
            EXPECT_TRUE(pool.ownersMatch(first, second, moved, copy, firstRef, secondRef));
        }
    EXPECT_TRUE(pool.ownersMatch(Vector{}));
}

TEST(FTSmallListTest, ElementsOfTheListItselfCanBeInsertedWhileItGrows)
{
    const Pool pool(3);
    // At the boundary from one element in place to an array, and within an array.
    for (size_t n : {1, 2, 4}) {
        SCOPED_TRACE(std::to_string(n) + " elements");
        List list;
        Vector reference;
        build(list, reference, pool, n, false);
        // Cuts the capacity to the size, so the next push_back has to grow while its argument
        // still refers to the old storage. The element must be copied before that storage is given
        // up.
        list.shrink_to_fit();
        list.push_back(list.front());
        reference.push_back(reference.front());
        // Inserting at the front shifts the elements, the one referred to included. For n = 2 the
        // list goes from 0 1 0 to 0 0 1 0.
        list.insert(list.begin(), list.back());
        reference.insert(reference.begin(), Ptr(reference.back()));
        list.emplace(list.begin() + 1, list[list.size() - 1]);
        reference.insert(reference.begin() + 1, Ptr(reference[reference.size() - 1]));
        EXPECT_TRUE(sameAs(list, reference));
        EXPECT_TRUE(pool.ownersMatch(list, reference));
    }
}

TEST(FTSmallListTest, OneElementCostsNoArrayAndReservedElementsStayWhereTheyAre)
{
    const Pool pool(4);
    List list{pool[0]};
    EXPECT_FALSE(list.usesHeap());
    EXPECT_EQ(list.capacity(), 1u);

    list.reserve(4);
    // Room for four is reserved, so the three pushes must not move the first element; its address
    // shows whether they did.
    const Ptr* first = &list[0];
    for (size_t i = 1; i < 4; ++i)
        list.push_back(pool[i]);
    EXPECT_EQ(&list[0], first);

    // Erasing keeps the elements before the erased one where they are.
    list.erase(list.begin() + 1, list.end());
    EXPECT_EQ(&list[0], first);
    EXPECT_TRUE(list.usesHeap());
    // Erasing down to one element kept the array; only this call brings the element back in place.
    list.shrink_to_fit();
    EXPECT_FALSE(list.usesHeap());
    EXPECT_EQ(list.front(), pool[0]);

    // Emptied, the list lets go of its array however it was emptied.
    for (const auto& empty : std::vector<std::function<void(List&)>>{
             [](List& l) { l.clear(); },
             [](List& l) { l.erase(l.begin(), l.end()); },
             [](List& l) { l.resize(0); },
             [](List& l) { erase_if(l, [](const Ptr&) { return true; }); },
         }) {
        // Refilled each round, because the previous way of emptying left nothing. Four elements
        // are enough to need an array.
        list.assign(pool.values.begin(), pool.values.end());
        ASSERT_TRUE(list.usesHeap());
        empty(list);
        EXPECT_TRUE(list.empty());
        EXPECT_FALSE(list.usesHeap());
    }
    EXPECT_TRUE(pool.ownersMatch(list));
}

TEST(FTSmallListTest, WorksWithSpansAlgorithmsAndCheckedAccess)
{
    const Pool pool(5);
    List list;
    for (int i = 4; i >= 0; --i)
        list.push_back(pool[static_cast<size_t>(i)]);
    std::sort(list.begin(), list.end(), [](const Ptr& a, const Ptr& b) { return *a < *b; });
    // The conversion needs the elements side by side in memory. The view refers to the list's own
    // storage and holds no copies.
    const std::span<const Ptr> view = list;
    ASSERT_EQ(view.size(), 5u);
    for (size_t i = 0; i < view.size(); ++i)
        EXPECT_EQ(view[i], pool[i]);
    EXPECT_EQ(list.toVector(), pool.values);
    EXPECT_EQ(List(pool.values), list);
    EXPECT_EQ(list.at(4), pool[4]);
    // The first index past the end must throw, as must index 0 of an empty list.
    EXPECT_THROW((void)list.at(5), std::out_of_range);
    EXPECT_THROW((void)List().at(0), std::out_of_range);
    EXPECT_EQ(std::find(list.cbegin(), list.cend(), pool[3]) - list.cbegin(), 3);
}

namespace {

// Copies fail once the budget is spent; the live count finds leaks.
struct Fragile {
    static inline int live = 0;
    static inline int copiesLeft = 0;
    int value = 0;
    explicit Fragile(int v) : value(v) { ++live; }
    Fragile(const Fragile& other) : value(other.value)
    {
        // Throws before the live count rises, because no destructor runs for an object whose
        // constructor failed. With a budget of 1 the first copy passes and the second is refused;
        // the budget then stays spent until it is set again.
        if (copiesLeft-- <= 0)
            throw std::runtime_error("copy refused");
        ++live;
    }
    // Moves cost no budget and cannot throw, so elements can be relocated even when copies are
    // refused.
    Fragile(Fragile&& other) noexcept : value(other.value) { ++live; }
    Fragile& operator=(const Fragile&) = default;
    Fragile& operator=(Fragile&&) noexcept = default;
    ~Fragile() { --live; }
    bool operator==(const Fragile&) const = default;
};

} // namespace

TEST(FTSmallListTest, AFailedCopyLeavesTheListAsItWasAndLeaksNothing)
{
    // The budget starts at 0, and filling source from its initializer list already takes three
    // copies.
    Fragile::copiesLeft = 100;
    const std::vector<Fragile> source{Fragile(1), Fragile(2), Fragile(3)};
    // Counts the elements of source, which outlive every round.
    const int baseline = Fragile::live;
    for (size_t held : {0, 1, 2})
        for (int allowed = 0; allowed < 3; ++allowed) {
            SCOPED_TRACE(std::to_string(held) + " held, " + std::to_string(allowed) + " copies allowed");
            {
                FTSmallList<Fragile> list;
                for (size_t i = 0; i < held; ++i)
                    list.emplace_back(static_cast<int>(10 + i));
                // Copying the contents for comparison must not fail, so the budget is raised first
                // and cut only afterwards.
                Fragile::copiesLeft = 100;
                const std::vector<Fragile> before(list.begin(), list.end());
                Fragile::copiesLeft = allowed;
                // Three copies are needed and at most two allowed, so this fails after 0, 1 or 2
                // of them. The spent budget then makes the push_back below fail as well.
                EXPECT_THROW(list.insert(list.begin(), source.begin(), source.end()), std::runtime_error);
                EXPECT_THROW(list.push_back(source[0]), std::runtime_error);
                EXPECT_TRUE(std::equal(list.begin(), list.end(), before.begin(), before.end()));
                Fragile::copiesLeft = allowed;
                // A failed constructor leaves no list whose destructor could clean up, so it must
                // destroy the elements already copied itself.
                EXPECT_THROW((FTSmallList<Fragile>(source.begin(), source.end())), std::runtime_error);
                Fragile::copiesLeft = 100;
            }
            // Read after the block has ended, when the list and the comparison copy are destroyed;
            // a higher count means a leaked element, a lower one an element destroyed twice.
            EXPECT_EQ(Fragile::live, baseline);
        }
}
