/*
 * Exercises the container helpers with small literal inputs, from bounds checks and reads with a
 * default to creating, copying, walking, and turning elements into text or bytes. Many helpers
 * take a container either directly or through a pointer, and a null pointer then behaves like an
 * empty container: the answer is false, 0, the caller's default or no action. Defaults such as -1
 * or -7 are mostly values absent from the data, so a result shows which path was taken. The tests
 * share no state and can run in any order.
 */
#include "util/array_extension.h"

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

// clang 14 cannot compile libstdc++ 12's filter view; the lazy-sequence cases
// run with GCC and newer clang.
#if defined(__clang__) && __clang_major__ < 15
#define LAZY_VIEWS_COMPILE 0
#else
// Given a value in both branches because it is read with #if. It guards the two assertions that
// use a filter view.
#define LAZY_VIEWS_COMPILE 1
#endif

namespace AE = ArrayExtension;

TEST(IsAccess, IndexBoundsOfFlatContainers) {
    const std::vector<int> list = {10, 20, 30, 40};
    const std::array<int, 4> array = {1, 2, 3, 4};
    const int plain[4] = {1, 2, 3, 4};
    struct Case {
        long long index;
        bool expected;
    };
    // The extreme values catch an index narrowed to 32 bits before the check: LLONG_MIN would
    // become 0 and pass as valid.
    const Case cases[] = {{-1, false}, {0, true}, {3, true}, {4, false}, {LLONG_MIN, false}, {LLONG_MAX, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(AE::IsAccess(list, c.index), c.expected) << c.index;
        EXPECT_EQ(AE::IsAccess(array, c.index), c.expected) << c.index;
        EXPECT_EQ(AE::IsAccess(plain, c.index), c.expected) << c.index;
        // A pointer to the container must give the same answers as the container itself.
        EXPECT_EQ(AE::IsAccess(&list, c.index), c.expected) << c.index;
    }
    // Unsigned indices compare by value, not after a conversion to signed.
    EXPECT_FALSE(AE::IsAccess(list, std::size_t(-1)));
    // 4 equals the element count, so it is the first index outside.
    EXPECT_FALSE(AE::IsAccess(list, 4u));
    EXPECT_TRUE(AE::IsAccess(list, 3u));
}

TEST(IsAccess, AbsentOrEmptyContainerHasNoIndex) {
    const std::vector<int>* absent = nullptr;
    const std::vector<int> empty;
    EXPECT_FALSE(AE::IsAccess(absent, 0));
    EXPECT_FALSE(AE::IsAccess(empty, 0));
    // The pointer is typed, so that the grid form of the check is the one chosen for the null
    // case.
    const Array2D<int>* absentGrid = nullptr;
    EXPECT_FALSE(AE::IsAccess(absentGrid, 0));
}

TEST(IsAccess, Array2DUsesTheTotalCellCount) {
    const Array2D<int> grid(2, 3);
    EXPECT_TRUE(AE::IsAccess(grid, 0));
    // Two rows of three make six cells, so 5 is the last flat index and 6 is outside.
    EXPECT_TRUE(AE::IsAccess(grid, 5));
    EXPECT_FALSE(AE::IsAccess(grid, 6));
    EXPECT_FALSE(AE::IsAccess(grid, -1));
    // A negative dimension counts as 0. Multiplying it as it stands would give -6, which is a huge
    // number once unsigned.
    EXPECT_EQ(Array2D<int>(-2, 3).Size(), 0u);
}

TEST(IsAccess, JaggedRowsMayDifferInLength) {
    const std::vector<std::vector<int>> jagged = {{1, 2, 3}, {}, {4}};
    struct Case {
        int row;
        int column;
        bool expected;
    };
    // The row is checked first, then the column against that row's own length. Row 1 exists but is
    // empty, so {1, 0} fails; column 1 exists in row 0 but not in row 2.
    const Case cases[] = {{0, 0, true},  {0, 2, true},  {0, 3, false},  {1, 0, false}, {2, 0, true},
                          {2, 1, false}, {3, 0, false}, {-1, 0, false}, {0, -1, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(AE::IsAccess(jagged, c.row, c.column), c.expected) << c.row << "," << c.column;
        // -7 occurs nowhere in the data, so getting something else means that an element was read.
        // This ties SafeGet to the same bounds as IsAccess.
        EXPECT_EQ(AE::SafeGet(jagged, c.row, c.column, -7) != -7, c.expected) << c.row << "," << c.column;
    }
    EXPECT_EQ(AE::SafeGet(jagged, 2, 0, -7), 4);
    const std::vector<std::vector<int>>* absent = nullptr;
    EXPECT_FALSE(AE::IsAccess(absent, 0, 0));
    EXPECT_EQ(AE::SafeGet(absent, 0, 0, -7), -7);
}

TEST(IsAccess, DictionaryKeys) {
    const std::map<std::string, int> byName = {{"a", 1}};
    EXPECT_TRUE(AE::IsAccess(byName, std::string("a")));
    EXPECT_TRUE(AE::IsAccess(byName, "a"));
    EXPECT_FALSE(AE::IsAccess(byName, "b"));
    // A null key is a failed look-up, not a crash.
    const char* nullKey = nullptr;
    // The key must be tested before it becomes a std::string, because constructing a string from a
    // null pointer is undefined behaviour.
    EXPECT_FALSE(AE::IsAccess(byName, nullKey));
    // An empty optional is treated as a null key, while a filled one is looked up by its content.
    EXPECT_FALSE(AE::IsAccess(byName, std::optional<std::string>()));
    EXPECT_TRUE(AE::IsAccess(byName, std::optional<std::string>("a")));
    const std::map<std::string, int>* absent = nullptr;
    EXPECT_FALSE(AE::IsAccess(absent, "a"));

    const std::unordered_map<int, int> byNumber = {{5, 50}};
    EXPECT_TRUE(AE::IsAccess(byNumber, 5));
    EXPECT_FALSE(AE::IsAccess(byNumber, 4));
}

TEST(SafeGet, FallsBackToTheCallersDefault) {
    const std::vector<std::string> prefixes = {"Char_vne/vne", "Char_slm/slm", "Char_tlk/tlk", "Char_yrn/yrn"};
    EXPECT_EQ(AE::SafeGet(prefixes, 4, ""), "");
    EXPECT_EQ(AE::SafeGet(prefixes, -1, "x"), "x");
    EXPECT_EQ(AE::SafeGet(prefixes, 3, ""), "Char_yrn/yrn");
    const std::vector<std::string>* absent = nullptr;
    EXPECT_EQ(AE::SafeGet(absent, 0, "d"), "d");

    const std::array<int, 4> array = {1, 2, 3, 4};
    EXPECT_EQ(AE::SafeGet(array, 4, 99), 99);
    EXPECT_EQ(AE::SafeGet(array, 0, 99), 1);

    const std::map<int, std::string> endings = {{0, "だよ"}};
    EXPECT_EQ(AE::SafeGet(endings, 0, "です"), "だよ");
    EXPECT_EQ(AE::SafeGet(endings, 1, "です"), "です");
    // The map does hold key 0, so an empty optional must not be read as a zero key. The next line
    // shows that a real 0 finds its entry.
    EXPECT_EQ(AE::SafeGet(endings, std::optional<int>(), "です"), "です");
    EXPECT_EQ(AE::SafeGet(endings, std::optional<int>(0), "です"), "だよ");
    const std::map<int, std::string>* absentMap = nullptr;
    EXPECT_EQ(AE::SafeGet(absentMap, 0, "です"), "です");
}

TEST(ChkRng, ReturnsTheIndexOrTheDefaultIndex) {
    const std::vector<int> list = {5, 6, 7};
    EXPECT_EQ(AE::ChkRng(list, 2, 0), 2);
    EXPECT_EQ(AE::ChkRng(list, 3, 0), 0);
    EXPECT_EQ(AE::ChkRng(list, -1, 1), 1);
    const std::vector<int>* absent = nullptr;
    // The default index is handed back without being checked itself, so a caller may use -1 to
    // mark a failure.
    EXPECT_EQ(AE::ChkRng(absent, 0, -1), -1);
    EXPECT_EQ(AE::ChkRng(Array2D<int>(2, 2), 3, 0), 3);
    EXPECT_EQ(AE::ChkRng(Array2D<int>(2, 2), 4, 0), 0);

    const std::map<std::string, int> dictionary = {{"a", 1}, {"z", 26}};
    // For a dictionary the key comes back, not the value stored under it.
    EXPECT_EQ(AE::ChkRng(dictionary, "a", "z"), "a");
    EXPECT_EQ(AE::ChkRng(dictionary, "q", "z"), "z");
}

TEST(Create, CountsBelowZeroMakeEmptyContainers) {
    EXPECT_EQ(AE::Create<int>(3), (std::vector<int>{0, 0, 0}));
    // The count must be tested while it is still signed; converted to an unsigned size, -1 would
    // ask for an enormous container.
    EXPECT_TRUE(AE::Create<int>(-1).empty());
    EXPECT_EQ(AE::Create<int>(2, 3), (std::vector<std::vector<int>>{{0, 0, 0}, {0, 0, 0}}));
    EXPECT_TRUE(AE::Create<int>(-2, 3).empty());
    // Each dimension is limited separately: a negative column count still leaves two rows, both
    // empty.
    EXPECT_EQ(AE::Create<int>(2, -3), (std::vector<std::vector<int>>{{}, {}}));
    auto cube = AE::Create<int>(2, 3, 4);
    ASSERT_EQ(cube.size(), 2u);
    ASSERT_EQ(cube[1].size(), 3u);
    EXPECT_EQ(cube[1][2].size(), 4u);
    EXPECT_EQ(AE::CreateString(2), (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(AE::CreateString(-5).empty());
    EXPECT_EQ(AE::CreateList<std::string>(1), (std::vector<std::string>{""}));
}

TEST(Create, CreatorIsCalledOncePerElementInIndexOrder) {
    int calls = 0;
    // Each value carries the number of the call that made it, so the sequence 0, 10, 20, 30 shows
    // both the order and the absence of extra calls.
    auto made = AE::Create(4, [&] { return calls++ * 10; });
    EXPECT_EQ(made, (std::vector<int>{0, 10, 20, 30}));
    EXPECT_EQ(calls, 4);
    // With a negative count the creator must not run even once, which the unchanged total of 4
    // confirms.
    EXPECT_TRUE(AE::Create(-1, [&] { return ++calls; }).empty());
    EXPECT_EQ(calls, 4);
}

TEST(CloneClassArray, CopiesEveryElementThroughItsCopyConstructor) {
    // There is no default constructor, so a clone cannot be made by creating blank elements and
    // assigning to them. Declaring the copy constructor also suppresses moves, so each transfer is
    // counted.
    struct Counted {
        int value = 0;
        int copies = 0;
        Counted(int v) : value(v) {}
        Counted(const Counted& other) : value(other.value), copies(other.copies + 1) {}
    };
    const std::vector<Counted> from = {Counted(1), Counted(2)};
    auto clone = AE::CloneClassArray(from);
    ASSERT_EQ(clone.size(), 2u);
    EXPECT_EQ(clone[1].value, 2);
    // Compared with the source's own count and not with 1, because filling the vector from an
    // initializer list has already copied its elements once.
    EXPECT_EQ(clone[0].copies, from[0].copies + 1);
}

TEST(RemakeAndResize, NewElementsAreDefault) {
    std::vector<std::string> names = {"a", "b"};
    // The length stays at two, but the old contents are replaced by new elements.
    AE::Remake(names);
    EXPECT_EQ(names, (std::vector<std::string>{"", ""}));

    std::vector<int> array = {1, 2, 3};
    // Growing keeps the three old values and appends two zeros; the shrink to 2 then drops the
    // tail.
    AE::ResizeAndCreate(array, 5);
    EXPECT_EQ(array, (std::vector<int>{1, 2, 3, 0, 0}));
    AE::ResizeAndCreate(array, 2);
    EXPECT_EQ(array, (std::vector<int>{1, 2}));
}

TEST(Resize, ListCases) {
    struct Case {
        int num;
        std::vector<int> expected;
    };
    // Zero and negative sizes both empty the list, 3 leaves it as it is, and 5 pads it with two
    // zeros.
    const Case cases[] = {
        {0, {}}, {-3, {}}, {2, {1, 2}}, {3, {1, 2, 3}}, {5, {1, 2, 3, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<int> list = {1, 2, 3};
        AE::Resize(list, c.num);
        EXPECT_EQ(list, c.expected) << c.num;
    }
    std::vector<int>* absent = nullptr;
    AE::Resize(absent, 3);  // nothing to do, nothing to crash
    std::vector<int> list = {1};
    AE::Resize(&list, 2);
    EXPECT_EQ(list, (std::vector<int>{1, 0}));
}

TEST(Clear, EveryElementOfEveryKindBecomesEmpty) {
    std::array<int, 3> array = {1, 2, 3};
    // Clearing means resetting elements, not removing them, so the length stays the same for all
    // the containers here.
    AE::Clear(array);
    EXPECT_EQ(array, (std::array<int, 3>{0, 0, 0}));

    std::vector<std::string> strings = {"a", "bc"};
    AE::ZeroClear(strings);
    EXPECT_EQ(strings, (std::vector<std::string>{"", ""}));  // elements, not their characters

    Array2D<int> grid(2, 2);
    grid(1, 1) = 5;
    AE::Clear(grid);
    EXPECT_EQ(grid(1, 1), 0);

    // Rows keep their lengths; only their elements are cleared.
    std::vector<std::vector<int>> jagged = {{1, 2}, {3}};
    AE::ZeroClear(jagged);
    EXPECT_EQ(jagged, (std::vector<std::vector<int>>{{0, 0}, {0}}));
}

TEST(Copy, ArraysKeepTheirLengthAndListsTakeTheSource) {
    std::array<int, 4> array = {9, 9, 9, 9};
    // A fixed array cannot shrink to its source, so the two places beyond it keep their old 9s.
    AE::Copy(array, std::vector<int>{1, 2});
    EXPECT_EQ(array, (std::array<int, 4>{1, 2, 9, 9}));
    // A source longer than the target fills it and stops at its end.
    AE::Copy(array, std::vector<int>{5, 6, 7, 8, 9, 10});
    EXPECT_EQ(array, (std::array<int, 4>{5, 6, 7, 8}));

    std::vector<int> backing = {0, 0, 0};
    // A span writes through to the vector behind it and cannot resize it, so it follows the array
    // rule: the third element stays.
    AE::Copy(std::span<int>(backing), std::array<int, 2>{4, 5});
    EXPECT_EQ(backing, (std::vector<int>{4, 5, 0}));

    std::vector<int> list = {7, 7, 7, 7};
    // A vector passed directly takes the source's length as well, so four elements become two.
    AE::Copy(list, std::array<int, 2>{1, 2});
    EXPECT_EQ(list, (std::vector<int>{1, 2}));

    Array2D<int> target(2, 2);
    Array2D<int> source(1, 3);
    source(0, 2) = 3;
    // Cells are copied in flat row-major order, not by row and column. Cell (0, 2) of the source
    // has flat index 2, which in a target two columns wide is (1, 0); flat index 3 has no source
    // cell and stays 0.
    AE::Copy(target, source);
    EXPECT_EQ(target(1, 0), 3);
    EXPECT_EQ(target(1, 1), 0);
}

TEST(Copy, JaggedCopiesRowByRowWithinBothArrays) {
    std::vector<std::vector<int>> target = {{0, 0, 0}, {0}, {0, 0}};
    const std::vector<std::vector<int>> from = {{1, 2}, {3, 4}};
    // Each row is limited by the shorter of the pair: row 0 keeps its third element, row 1 has
    // room for the 3 but not the 4, and row 2 has no source row and is left alone.
    AE::Copy(target, from);
    EXPECT_EQ(target, (std::vector<std::vector<int>>{{1, 2, 0}, {3}, {0, 0}}));
}

TEST(SafeCopy, CopiesTheShorterLength) {
    std::vector<int> target = {0, 0, 0};
    // Unlike Copy, the target vector keeps its length here: five source values fill three places,
    // and a single value replaces just the first.
    AE::SafeCopy(target, std::vector<int>{1, 2, 3, 4, 5});
    EXPECT_EQ(target, (std::vector<int>{1, 2, 3}));
    AE::SafeCopy(target, std::vector<int>{8});
    EXPECT_EQ(target, (std::vector<int>{8, 2, 3}));
    Array2D<int> grid(1, 2);
    Array2D<int> big(3, 3);
    big(0, 1) = 6;
    // Only as many cells as the smaller grid holds are copied, here two. Both grids keep (0, 1) at
    // flat index 1, so the 6 lands in the same cell.
    AE::SafeCopy(grid, big);
    EXPECT_EQ(grid(0, 1), 6);
}

TEST(AddOrReplace, ReplacesOrPadsUpToTheIndex) {
    std::vector<std::string> list;
    // Index 3 in an empty list first needs three default elements, so that the new value really
    // ends up at index 3.
    AE::AddOrReplace(list, 3, std::string("v"));
    EXPECT_EQ(list, (std::vector<std::string>{"", "", "", "v"}));
    AE::AddOrReplace(list, 1, std::string("w"));
    EXPECT_EQ(list, (std::vector<std::string>{"", "w", "", "v"}));
    // An index equal to the size appends without padding.
    AE::AddOrReplace(list, 4, std::string("x"));
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(list[4], "x");
    // There is no place before the start, so a negative index leaves the list unchanged.
    AE::AddOrReplace(list, -1, std::string("y"));
    EXPECT_EQ(list.size(), 5u);
}

TEST(Swap, ExchangesTwoVariables) {
    std::string a = "a";
    std::string b = "b";
    AE::Swap(a, b);
    EXPECT_EQ(a, "b");
    EXPECT_EQ(b, "a");
}

TEST(GetBy1D, RowMajorOrder) {
    Array2D<int> grid(2, 3);
    grid(0, 2) = 2;
    grid(1, 0) = 3;
    EXPECT_EQ(AE::GetBy1D(grid, 2), 2);
    // The flat index is split by the column count: 3 / 3 is row 1 and 3 % 3 is column 0.
    EXPECT_EQ(AE::GetBy1D(grid, 3), 3);
    EXPECT_EQ(AE::GetBy1D(grid, 6), 0);
    EXPECT_EQ(AE::GetBy1D(grid, -1), 0);
    // With no columns, that division would be by zero, so the bounds have to be checked before it.
    EXPECT_EQ(AE::GetBy1D(Array2D<int>(2, 0), 0), 0);
}

TEST(GetCount, EveryContainerKindAndAbsence) {
    const std::vector<int> list = {1, 2, 3};
    const std::map<int, int> dictionary = {{1, 1}};
    const std::list<int> linked = {1, 2};
    EXPECT_EQ(AE::GetCount(list), 3);
    EXPECT_EQ(AE::GetCount(dictionary), 1);
    EXPECT_EQ(AE::GetCount(linked), 2);
#if LAZY_VIEWS_COMPILE
    // A filter view has no size of its own, so its elements must be walked to be counted; dropping
    // the 2 leaves two.
    EXPECT_EQ(AE::GetCount(list | std::views::filter([](int v) { return v != 2; })), 2);
#endif
    const std::vector<int>* absent = nullptr;
    const std::map<int, int>* absentMap = nullptr;
    EXPECT_EQ(AE::GetCount(absent), 0);
    EXPECT_EQ(AE::GetCount(absentMap), 0);
}

TEST(GetArray, CopiesOrGivesAnEmptyArray) {
    const std::vector<int> list = {1, 2};
    const std::list<int> linked = {3, 4};
    const std::map<std::string, int> dictionary = {{"b", 2}, {"a", 1}};
    EXPECT_EQ(AE::GetArray(&list), list);
    EXPECT_EQ(AE::GetArray(linked), (std::vector<int>{3, 4}));
    // A dictionary yields its values in the map's key order, so "a" comes first although "b" was
    // listed first.
    EXPECT_EQ(AE::GetArray(dictionary), (std::vector<int>{1, 2}));
    EXPECT_EQ(AE::GetArray(&dictionary), (std::vector<int>{1, 2}));
    const std::vector<int>* absent = nullptr;
    const std::map<std::string, int>* absentMap = nullptr;
    EXPECT_TRUE(AE::GetArray(absent).empty());
    EXPECT_TRUE(AE::GetArray(absentMap).empty());
}

TEST(GetLast, LastOrNotFound) {
    const std::list<int> linked = {1, 2, 3};
    EXPECT_EQ(AE::GetLast(linked, -1), 3);
    EXPECT_EQ(AE::GetLast(std::vector<int>{}, -1), -1);
    const std::vector<int>* absent = nullptr;
    EXPECT_EQ(AE::GetLast(absent, -1), -1);
#if LAZY_VIEWS_COMPILE
    // The filter keeps 1 and 2, so the last element is that of the view and not of the list behind
    // it.
    EXPECT_EQ(AE::GetLast(linked | std::views::filter([](int v) { return v < 3; }), -1), 2);
#endif
}

TEST(Choice, PositionWrapsOverTheKeptElements) {
    const std::vector<int> values = {1, 2, 3, 4, 5, 6};
    auto even = [](const int& v) { return v % 2 == 0; };
    struct Case {
        int position;
        int expected;
    };
    // The position wraps over the three kept values 2, 4 and 6: 7 leaves remainder 1 and gives 4,
    // and -1 counts back to 6. INT_MIN leaves -2, which becomes 1 after adding 3 and gives 4;
    // taking its absolute value instead would overflow an int.
    const Case cases[] = {{0, 2}, {1, 4}, {2, 6}, {3, 2}, {7, 4}, {-1, 6}, {INT_MIN, 4}};
    for (const Case& c : cases) EXPECT_EQ(AE::Choice(values, c.position, even, -1), c.expected) << c.position;
    // All six values count here, and 8 leaves remainder 2, which is the value 3.
    EXPECT_EQ(AE::Choice(values, 8, nullptr, -1), 3);  // no predicate keeps everything
    // If nothing is kept there is no count to wrap by, so the default must be returned before a
    // remainder is taken.
    EXPECT_EQ(AE::Choice(
                  values, 0, [](const int& v) { return v > 10; }, -1),
              -1);
    const std::vector<int>* absent = nullptr;
    EXPECT_EQ(AE::Choice(absent, 0, nullptr, -1), -1);
}

TEST(PickUp, PredicateTrueKeepsThePick) {
    const std::vector<int> values = {3, 9, 1, 7};
    auto keepLarger = [](int pick, int e) { return pick >= e; };
    // The pick starts as the first element and is replaced whenever the predicate returns false: 3
    // gives way to 9, which then holds against 1 and 7.
    EXPECT_EQ(AE::PickUp(values, keepLarger, -1), 9);
    auto keepSmaller = [](int pick, int e) { return pick <= e; };
    EXPECT_EQ(AE::PickUp(values, keepSmaller, -1), 1);
    // A predicate that never keeps ends on the last element.
    EXPECT_EQ(AE::PickUp(
                  values, [](int, int) { return false; }, -1),
              7);
    EXPECT_EQ(AE::PickUp(std::vector<int>{}, keepLarger, -1), -1);
    const std::vector<int>* absent = nullptr;
    EXPECT_EQ(AE::PickUp(absent, keepLarger, -1), -1);
}

TEST(SafeCall, OnlyPresentObjects) {
    int calls = 0;
    int value = 4;
    int* present = &value;
    int* absent = nullptr;
    AE::SafeCall(present, [&](int& v) { calls += v; });
    // The callback would add to the total if it ran, so the 4 below comes from the first call
    // alone.
    AE::SafeCall(absent, [&](int& v) { calls += v; });
    EXPECT_EQ(calls, 4);
    // A call that returns a result needs a default, since an absent object has no result to give.
    // Pointers, optionals and unique_ptr all follow this rule.
    EXPECT_EQ(AE::SafeCall(
                  present, [](int& v) { return v * 2; }, -1),
              8);
    EXPECT_EQ(AE::SafeCall(
                  absent, [](int& v) { return v * 2; }, -1),
              -1);
    EXPECT_EQ(AE::SafeCall(
                  std::optional<int>(), [](int v) { return v; }, -1),
              -1);
    EXPECT_EQ(AE::SafeCall(
                  std::make_unique<int>(3), [](int v) { return v; }, -1),
              3);
}

TEST(Safe, CallsOnTheElementWhenItIsThere) {
    std::vector<int> values = {1, 2};
    // The callback receives the element by reference, so its assignment changes the vector; index
    // 2 is one past the end and is skipped.
    AE::Safe(values, 1, [](int& v) { v = 20; });
    AE::Safe(values, 2, [](int& v) { v = 30; });
    EXPECT_EQ(values, (std::vector<int>{1, 20}));
    EXPECT_EQ(AE::Safe(
                  values, 0, [](int v) { return v + 1; }, -1),
              2);
    EXPECT_EQ(AE::Safe(
                  values, -1, [](int v) { return v + 1; }, -1),
              -1);

    // A null element counts as no element.
    int target = 5;
    std::vector<int*> pointers = {nullptr, &target};
    int seen = 0;
    // With pointer elements the callback gets the object pointed to, so both the index and the
    // pointer must be checked before the call.
    AE::Safe(pointers, 0, [&](int& v) { seen += v; });
    AE::Safe(pointers, 1, [&](int& v) { seen += v; });
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(AE::Safe(
                  pointers, 0, [](int& v) { return v; }, -1),
              -1);

    std::map<std::string, int> dictionary = {{"a", 1}};
    EXPECT_EQ(AE::Safe(
                  dictionary, std::string("a"), [](int v) { return v * 10; }, 0),
              10);
    EXPECT_EQ(AE::Safe(
                  dictionary, std::string("b"), [](int v) { return v * 10; }, 0),
              0);
    std::vector<int>* absent = nullptr;
    EXPECT_EQ(AE::Safe(
                  absent, 0, [](int v) { return v; }, -1),
              -1);
    // The callback fails the test if it is run at all, as this form has no return value to
    // inspect.
    AE::Safe(absent, 0, [](int&) { FAIL(); });
}

TEST(ExecAll, CallsInOrderThenClears) {
    std::string order;
    // The middle entry is empty and must be skipped, because calling an empty std::function throws
    // std::bad_function_call.
    std::vector<std::function<void()>> list = {[&] { order += "a"; }, nullptr, [&] { order += "b"; }};
    AE::ExecAll(list, false);
    EXPECT_EQ(order, "ab");
    EXPECT_EQ(list.size(), 3u);
    AE::ExecAll(list, true);
    EXPECT_EQ(order, "abab");
    EXPECT_TRUE(list.empty());

    std::array<std::function<void()>, 2> array = {[&] { order += "c"; }, [&] { order += "d"; }};
    // An array cannot lose its elements, so clearing it leaves two empty functions in place.
    AE::ExecAll(array, true);
    EXPECT_EQ(order, "ababcd");
    EXPECT_FALSE(array[0]);
    EXPECT_FALSE(array[1]);

    std::vector<std::function<void()>>* absent = nullptr;
    AE::ExecAll(absent, true);
}

TEST(ExecAll, ACallbackThatEmptiesTheListStopsTheWalkSafely) {
    std::vector<std::function<void()>> list;
    int calls = 0;
    list.push_back([&] {
        ++calls;
        list.clear();
    });
    list.push_back([&] { ++calls; });
    // The list's current size has to be looked at again before each call. The first callback
    // empties it, so the second is no longer there to run and the count stays at 1; iterators held
    // across that call would be invalid.
    AE::ExecAll(list, true);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(list.empty());
}

TEST(Walking, ForEachForEach2AndFor) {
    std::vector<int> values = {1, 2, 3};
    AE::ForEach(values, [](int& v) { v *= 2; });
    EXPECT_EQ(values, (std::vector<int>{2, 4, 6}));

    std::vector<std::string> pairs;
    // The walk stops at the end of the shorter sequence, so the third number, 6, has no partner
    // and is not visited.
    AE::ForEach2(values, std::vector<std::string>{"a", "b"},
                 [&](int v, const std::string& s) { pairs.push_back(s + std::to_string(v)); });
    EXPECT_EQ(pairs, (std::vector<std::string>{"a2", "b4"}));

    std::vector<int> positions;
    // A linked list has no indexing, so the position is counted during the walk, starting from 0.
    AE::For(std::list<char>{'x', 'y', 'z'}, [&](char, int index) { positions.push_back(index); });
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2}));
}

TEST(CountIf, ElementsOrDictionaryValues) {
    const std::vector<int> values = {1, 2, 3, 4};
    auto even = [](int v) { return v % 2 == 0; };
    EXPECT_EQ(AE::CountIf(values, even), 2);
    const std::map<std::string, int> dictionary = {{"a", 2}, {"b", 3}, {"c", 4}};
    // The predicate sees the values, not the keys; 2 and 4 are even.
    EXPECT_EQ(AE::CountIf(dictionary, even), 2);
    const std::vector<int>* absent = nullptr;
    const std::map<std::string, int>* absentMap = nullptr;
    EXPECT_EQ(AE::CountIf(absent, even), 0);
    EXPECT_EQ(AE::CountIf(absentMap, even), 0);
    EXPECT_EQ(AE::CountIf(&values, even), 2);
}

TEST(RemoveIf, RemovesEveryMatchingNode) {
    // The matches include two neighbours and the last node, which catches a loop that skips the
    // node after a removal or steps past the end.
    std::list<int> linked = {1, 2, 2, 3, 2};
    AE::RemoveIf(linked, [](int v) { return v == 2; });
    EXPECT_EQ(linked, (std::list<int>{1, 3}));
}

TEST(Next, StepsCyclically) {
    const std::vector<int> values = {1, 2, 3};
    auto it = values.begin();
    // The iterator is passed by reference and moved, so the three identical calls go on from one
    // another: 2, 3, then 1.
    EXPECT_EQ(*AE::Next(it, values.begin(), values.end()), 2);
    EXPECT_EQ(*AE::Next(it, values.begin(), values.end()), 3);
    EXPECT_EQ(*AE::Next(it, values.begin(), values.end()), 1);  // last element wraps to the first
    auto atEnd = values.end();
    // Starting at the end also leads to the first element, not to a step beyond it.
    EXPECT_EQ(*AE::Next(atEnd, values.begin(), values.end()), 1);
    const std::vector<int> empty;
    auto none = empty.begin();
    // With nothing to wrap to, the end comes back, so the result is compared here and not
    // dereferenced.
    EXPECT_EQ(AE::Next(none, empty.begin(), empty.end()), empty.end());
}

TEST(Text, ToStringsJoinAndToString) {
    EXPECT_EQ(AE::ToStrings(std::vector<int>{1, -2}), (std::vector<std::string>{"1", "-2"}));
    // Floats become short text: std::to_string would give 0.500000 and 0.100000 instead.
    EXPECT_EQ(AE::ToStrings(std::vector<float>{0.5f, 0.1f}), (std::vector<std::string>{"0.5", "0.1"}));
    EXPECT_EQ(AE::Join(std::vector<std::string>{"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(AE::Join(std::vector<std::string>{}, ","), "");

    const std::vector<int> list = {1, 2};
    // The format is applied to each element in turn, so the comma belongs to the element and also
    // follows the last one. A null converter leaves the element's plain text.
    EXPECT_EQ(AE::ToString(list, nullptr, "{0},"), "[1,2,]");
    EXPECT_EQ(AE::ToString(list), "[12]");
    // Each {0} in the format is replaced, not just the first. The converter turns 2 into two
    // asterisks, which shows that its text is used in both places.
    EXPECT_EQ(AE::ToString(
                  list, [](const int& v) { return std::string(v, '*'); }, "<{0}|{0}>"),
              "[<*|*><**|**>]");
    EXPECT_EQ(AE::ToString(std::vector<int>{}, nullptr, "{0},"), "[]");
}

TEST(Bytes, SetValIsLittleEndianAndStaysInside) {
    std::vector<std::uint8_t> bytes(4, 0);
    // The low byte 0x34 goes to offset 2 and the high byte 0x12 to offset 3, the last place where
    // both fit.
    AE::SetVal(bytes, 0x1234, 2);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 0, 0x34, 0x12}));
    // Both bytes must fit, or nothing is written.
    for (int offset : {3, 4, -1, INT_MAX}) {
        // The filler differs from both bytes of the value, so even half a write would show. Offset
        // 3 has room for one byte only, and INT_MAX would overflow if 1 were added to it before
        // the check.
        std::vector<std::uint8_t> untouched(4, 0xAA);
        AE::SetVal(untouched, 0x1234, offset);
        EXPECT_EQ(untouched, (std::vector<std::uint8_t>(4, 0xAA))) << offset;
    }
}

TEST(Bytes, ToByteArrayWritesFourLittleEndianBytesEach) {
    // Negative numbers are written in two's complement, so -1 becomes four 0xFF bytes.
    EXPECT_EQ(AE::ToByteArray(std::vector<int32_t>{1, -1}),
              (std::vector<std::uint8_t>{0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(AE::ToByteArray(std::vector<uint32_t>{0x12345678u}), (std::vector<std::uint8_t>{0x78, 0x56, 0x34, 0x12}));
    std::vector<std::uint8_t> streamed;
    // This form writes to an output iterator, so the back inserter grows the empty vector. The
    // sign bit of INT32_MIN sits in the highest byte, which comes last as 0x80.
    AE::ToByteEnm(std::array<int32_t, 1>{INT32_MIN}, std::back_inserter(streamed));
    EXPECT_EQ(streamed, (std::vector<std::uint8_t>{0, 0, 0, 0x80}));
}
