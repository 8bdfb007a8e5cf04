// Guarded access and small helpers over standard containers.
//
// Tables indexed by a value from the settings file, a button position or
// another table are read through IsAccess / SafeGet so that an out-of-range
// number makes the caller fall back to its default instead of indexing past
// the end. Where a caller may have no container at all, the pointer overloads
// take nullptr as "absent".
//
// Container kinds: an "array" is a fixed-length std::array or std::span (a
// std::vector also answers the read-only operations), a "list" is a
// std::vector, a "jagged array" is an array of arrays (rows may differ in
// length), a "dictionary" is std::map / std::unordered_map, a "linked list" is
// std::list and a "sequence" is any input range. Array2D below is the
// rectangular 2-D array.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <optional>
#include <ostream>
#include <ranges>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "util/guarded_access.h"

// Rectangular 2-D array stored row by row.
template<class T> class Array2D {
public:
    Array2D() = default;
    Array2D(int rows, int columns)
        : rows_(std::max(rows, 0)),
          columns_(std::max(columns, 0)),
          cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_)) {}

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    std::size_t Size() const { return cells_.size(); }
    std::span<T> Cells() { return cells_; }
    std::span<const T> Cells() const { return cells_; }

    // Like vector::operator[]: indices must be in range; guard computed ones
    // with ArrayExtension::IsAccess first.
    T& operator()(int row, int column) { return cells_[Offset(row, column)]; }
    const T& operator()(int row, int column) const { return cells_[Offset(row, column)]; }

private:
    std::size_t Offset(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
    }

    int rows_ = 0;
    int columns_ = 0;
    std::vector<T> cells_;
};

namespace ArrayExtension {

namespace detail {

template<class T> struct IsStdVector : std::false_type {};
template<class T, class A> struct IsStdVector<std::vector<T, A>> : std::true_type {};

// Pointers, smart pointers and optionals: "an object that may be absent".
template<class E>
concept PointerLike = requires(const E& e) {
    static_cast<bool>(e);
    *e;
};

template<class E, class F> void CallIfPresent(E& element, F& act) {
    if constexpr (PointerLike<std::remove_cvref_t<E>>) {
        if (element) std::invoke(act, *element);
    } else {
        std::invoke(act, element);
    }
}

template<class E, class F, class R> R CallIfPresent(E& element, F& func, R defaultVal) {
    if constexpr (PointerLike<std::remove_cvref_t<E>>) {
        if (!element) return defaultVal;
        return std::invoke(func, *element);
    } else {
        return std::invoke(func, element);
    }
}

inline std::size_t CountOf(int num) { return static_cast<std::size_t>(std::max(num, 0)); }

// The element's own text form.
template<class T> std::string ToText(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        if constexpr (std::is_pointer_v<T>) {
            if (!value) return {};
        }
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_enum_v<T>) {
        return ToText(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_arithmetic_v<T>) {
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr);
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

}  // namespace detail

template<class R>
concept FlatArray = IndexableRange<R> && !JaggedArray<R>;

template<class R>
concept Sequence = std::ranges::input_range<R> && !Dictionary<std::remove_cvref_t<R>>;

// ---------------------------------------------------------------------------
// Guarded access over the rectangular array; the other overloads are in
// util/guarded_access.h.

// Index over the total number of cells.
template<class T, std::integral I> bool IsAccess(const Array2D<T>& array, I num) {
    return std::cmp_greater_equal(num, 0) && std::cmp_less(num, array.Size());
}

template<class T, std::integral I> bool IsAccess(const Array2D<T>* array, I num) {
    return array && IsAccess(*array, num);
}

template<class T, std::integral I> I ChkRng(const Array2D<T>& array, I num, std::type_identity_t<I> defaultVal) {
    return IsAccess(array, num) ? num : defaultVal;
}

// ---------------------------------------------------------------------------
// Making containers. A count below 0 makes an empty container.

template<class T> std::vector<T> Create(int num) { return std::vector<T>(detail::CountOf(num)); }

template<class T> std::vector<std::vector<T>> Create(int num1, int num2) {
    return std::vector<std::vector<T>>(detail::CountOf(num1), Create<T>(num2));
}

template<class T> std::vector<std::vector<std::vector<T>>> Create(int num1, int num2, int num3) {
    return std::vector<std::vector<std::vector<T>>>(detail::CountOf(num1), Create<T>(num2, num3));
}

template<std::invocable F> std::vector<std::invoke_result_t<F&>> Create(int num, F&& creator) {
    std::vector<std::invoke_result_t<F&>> array;
    array.reserve(detail::CountOf(num));
    for (int i = 0; i < num; ++i) array.push_back(std::invoke(creator));
    return array;
}

std::vector<std::string> CreateString(int num);

template<class T> std::vector<T> CreateList(int num) { return Create<T>(num); }

template<class T> std::vector<T> CloneClassArray(std::span<const T> from) {
    std::vector<T> array;
    array.reserve(from.size());
    for (const T& element : from) array.emplace_back(element);
    return array;
}

template<class T, class A> std::vector<T> CloneClassArray(const std::vector<T, A>& from) {
    return CloneClassArray(std::span<const T>(from));
}

template<std::ranges::random_access_range R> void Remake(R& array) {
    for (auto& element : array) element = std::ranges::range_value_t<R>{};
}

template<class T, class A> void ResizeAndCreate(std::vector<T, A>& array, int newSize) {
    array.resize(detail::CountOf(newSize));
}

template<class T, class A> void Resize(std::vector<T, A>& list, int num) { list.resize(detail::CountOf(num)); }

template<class T, class A> void Resize(std::vector<T, A>* list, int num) {
    if (list) Resize(*list, num);
}

// ---------------------------------------------------------------------------
// Clearing and copying

template<FlatArray R> void Clear(R& array) {
    for (auto& element : array) element = std::ranges::range_value_t<R>{};
}

template<class T> void Clear(Array2D<T>& array) { std::ranges::fill(array.Cells(), T{}); }

// Every element of every row; the rows keep their lengths.
template<JaggedArray R> void Clear(R& array) {
    for (auto& row : array) Clear(row);
}

template<class R>
    requires requires(R& array) { Clear(array); }
void ZeroClear(R& array) { Clear(array); }

// Copies what fits of `from` into the array from index 0.
template<std::ranges::random_access_range R, std::ranges::input_range From> void SafeCopy(R& array, const From& from) {
    auto target = std::ranges::begin(array);
    auto targetEnd = std::ranges::end(array);
    for (const auto& element : from) {
        if (target == targetEnd) break;
        *target = element;
        ++target;
    }
}

template<class T> void SafeCopy(Array2D<T>& array, const Array2D<T>& from) {
    auto target = array.Cells();
    SafeCopy(target, from.Cells());
}

// Fixed-length targets keep their length: every element of `from` is copied
// from index 0, and a target that is too short takes only the leading part
// rather than being written past its end.
template<class T, std::ranges::input_range From> void Copy(std::span<T> array, const From& from) {
    SafeCopy(array, from);
}

template<class T, std::size_t N, std::ranges::input_range From>
    requires(!JaggedArray<std::array<T, N>>)
void Copy(std::array<T, N>& array, const From& from) { SafeCopy(array, from); }

template<class T> void Copy(Array2D<T>& array, const Array2D<T>& from) { SafeCopy(array, from); }

// Row i of the target takes row i of `from`, as far as both exist.
template<JaggedArray R, JaggedArray From> void Copy(R& array, const From& from) {
    auto sourceRow = std::ranges::begin(from);
    auto sourceEnd = std::ranges::end(from);
    for (auto& row : array) {
        if (sourceRow == sourceEnd) break;
        SafeCopy(row, *sourceRow);
        ++sourceRow;
    }
}

// A list becomes a copy of `from`.
template<class T, class A, std::ranges::input_range From>
    requires(!JaggedArray<std::vector<T, A>>)
void Copy(std::vector<T, A>& list, const From& from) {
    list.clear();
    for (const auto& element : from) list.push_back(element);
}

// Replaces element idx, or pads with new elements so that `val` lands at idx.
// A negative idx changes nothing.
template<class T, class A> void AddOrReplace(std::vector<T, A>& list, int idx, T val) {
    if (idx < 0) return;
    auto index = static_cast<std::size_t>(idx);
    if (index < list.size()) {
        list[index] = std::move(val);
        return;
    }
    list.resize(index);
    list.push_back(std::move(val));
}

template<class T> void Swap(T& a, T& b) {
    using std::swap;
    swap(a, b);
}

// The cell at row idx / columns, column idx % columns; a new element when idx
// is outside the array.
template<class T> T GetBy1D(const Array2D<T>& array, int idx) {
    if (!IsAccess(array, idx)) return T{};
    return array.Cells()[static_cast<std::size_t>(idx)];
}

// ---------------------------------------------------------------------------
// Counting and conversion

template<std::ranges::input_range R> int GetCount(R&& sequence) {
    if constexpr (std::ranges::sized_range<R>) return static_cast<int>(std::ranges::size(sequence));
    else return static_cast<int>(std::ranges::distance(sequence));
}

template<std::ranges::input_range R> int GetCount(const R* sequence) { return sequence ? GetCount(*sequence) : 0; }

template<Sequence R> std::vector<std::ranges::range_value_t<R>> GetArray(R&& sequence) {
    return std::vector<std::ranges::range_value_t<R>>(std::ranges::begin(sequence), std::ranges::end(sequence));
}

template<Sequence R> std::vector<std::ranges::range_value_t<const R>> GetArray(const R* sequence) {
    if (!sequence) return {};
    return GetArray(*sequence);
}

// The values in the dictionary's order.
template<Dictionary M> std::vector<typename M::mapped_type> GetArray(const M& dictionary) {
    std::vector<typename M::mapped_type> values;
    values.reserve(dictionary.size());
    for (const auto& entry : dictionary) values.push_back(entry.second);
    return values;
}

template<Dictionary M> std::vector<typename M::mapped_type> GetArray(const M* dictionary) {
    if (!dictionary) return {};
    return GetArray(*dictionary);
}

template<std::ranges::input_range R>
std::ranges::range_value_t<R> GetLast(R&& sequence, std::ranges::range_value_t<R> aNotFoundReturn) {
    auto last = std::move(aNotFoundReturn);
    for (auto&& element : sequence) last = element;
    return last;
}

template<std::ranges::input_range R>
std::ranges::range_value_t<const R> GetLast(const R* sequence, std::ranges::range_value_t<const R> aNotFoundReturn) {
    if (!sequence) return aNotFoundReturn;
    return GetLast(*sequence, std::move(aNotFoundReturn));
}

// Of the elements that satisfy aPred (all of them when aPred is empty), the
// one at aFirstPos modulo their number; a negative position counts back from
// the end.
template<std::ranges::input_range R>
std::ranges::range_value_t<R> Choice(R&& sequence, int aFirstPos,
                                     const std::function<bool(const std::ranges::range_value_t<R>&)>& aPred,
                                     std::ranges::range_value_t<R> aNotFoundReturn) {
    std::vector<std::ranges::range_value_t<R>> kept;
    for (auto&& element : sequence) {
        if (!aPred || aPred(element)) kept.push_back(element);
    }
    if (kept.empty()) return aNotFoundReturn;
    auto count = static_cast<long long>(kept.size());
    auto index = ((aFirstPos % count) + count) % count;
    return kept[static_cast<std::size_t>(index)];
}

template<std::ranges::input_range R>
std::ranges::range_value_t<const R> Choice(const R* sequence, int aFirstPos,
                                           const std::function<bool(const std::ranges::range_value_t<const R>&)>& aPred,
                                           std::ranges::range_value_t<const R> aNotFoundReturn) {
    if (!sequence) return aNotFoundReturn;
    return Choice(*sequence, aFirstPos, aPred, std::move(aNotFoundReturn));
}

// Starts with the first element; each later element e replaces the pick
// unless aSelectPred(pick, e) holds, i.e. aSelectPred says "keep the pick".
template<std::ranges::input_range R, class Pred>
std::ranges::range_value_t<R> PickUp(R&& sequence, Pred&& aSelectPred, std::ranges::range_value_t<R> aNotFoundReturn) {
    auto it = std::ranges::begin(sequence);
    auto end = std::ranges::end(sequence);
    if (it == end) return aNotFoundReturn;
    std::ranges::range_value_t<R> pick = *it;
    for (++it; it != end; ++it) {
        if (!std::invoke(aSelectPred, std::as_const(pick), *it)) pick = *it;
    }
    return pick;
}

template<std::ranges::input_range R, class Pred>
std::ranges::range_value_t<const R> PickUp(const R* sequence, Pred&& aSelectPred,
                                           std::ranges::range_value_t<const R> aNotFoundReturn) {
    if (!sequence) return aNotFoundReturn;
    return PickUp(*sequence, std::forward<Pred>(aSelectPred), std::move(aNotFoundReturn));
}

// ---------------------------------------------------------------------------
// Calls on objects that may be absent (pointers, smart pointers, optionals)

template<detail::PointerLike P, class F> void SafeCall(const P& obj, F&& act) {
    if (obj) std::invoke(act, *obj);
}

template<detail::PointerLike P, class F, class R> R SafeCall(const P& obj, F&& func, R defaultVal) {
    if (!obj) return defaultVal;
    return std::invoke(func, *obj);
}

namespace detail {

// The element stored at an index or under a key, or nullptr.
template<class C, std::integral I>
    requires IndexableRange<std::remove_const_t<C>>
auto* FindElement(C& array, I num) {
    using Element = std::remove_reference_t<decltype(std::ranges::begin(array)[0])>;
    if (!IsAccess(array, num)) return static_cast<Element*>(nullptr);
    return &std::ranges::begin(array)[static_cast<std::ptrdiff_t>(num)];
}

template<class C, class K>
    requires Dictionary<std::remove_const_t<C>>
auto* FindElement(C& dictionary, const K& key) {
    using Element = std::remove_reference_t<decltype(dictionary.begin()->second)>;
    if (!IsAccess(dictionary, key)) return static_cast<Element*>(nullptr);
    return &dictionary.find(key)->second;
}

}  // namespace detail

// Calls `act` on the element at `index` (or under the key) when there is one;
// an element that is itself a null pointer counts as none.
template<class C, class K, class F>
    requires requires(C& c, const K& k) { detail::FindElement(c, k); }
void Safe(C& container, const K& index, F&& act) {
    if (auto* element = detail::FindElement(container, index)) detail::CallIfPresent(*element, act);
}

template<class C, class K, class F, class R>
    requires requires(C& c, const K& k) { detail::FindElement(c, k); }
R Safe(C& container, const K& index, F&& func, R defaultVal) {
    if (auto* element = detail::FindElement(container, index))
        return detail::CallIfPresent(*element, func, std::move(defaultVal));
    return defaultVal;
}

template<class C, class K, class F> void Safe(C* container, const K& index, F&& act) {
    if (container) Safe(*container, index, std::forward<F>(act));
}

template<class C, class K, class F, class R> R Safe(C* container, const K& index, F&& func, R defaultVal) {
    if (!container) return defaultVal;
    return Safe(*container, index, std::forward<F>(func), std::move(defaultVal));
}

// ---------------------------------------------------------------------------
// Callbacks. Indexing re-reads the size, so a callback that adds to or
// empties the container does not make the walk read freed memory. Empty
// slots are skipped.

namespace detail {

template<class R> void CallEach(R& callbacks) {
    for (std::size_t i = 0; i < std::ranges::size(callbacks); ++i) {
        auto& callback = std::ranges::begin(callbacks)[static_cast<std::ptrdiff_t>(i)];
        if constexpr (std::is_constructible_v<bool, decltype(callback)>) {
            if (!callback) continue;
        }
        auto call = callback;  // the callback may overwrite its own slot
        std::invoke(call);
    }
}

}  // namespace detail

// Fixed-length arrays: with bClear every slot is emptied afterwards.
template<class F, std::size_t N> void ExecAll(std::array<F, N>& callbacks, bool bClear) {
    detail::CallEach(callbacks);
    if (bClear) callbacks.fill(F{});
}

template<class F> void ExecAll(std::span<F> callbacks, bool bClear) {
    detail::CallEach(callbacks);
    if (bClear) std::ranges::fill(callbacks, F{});
}

// Lists: with bClear the list is emptied afterwards.
template<class F, class A> void ExecAll(std::vector<F, A>& callbacks, bool bClear) {
    detail::CallEach(callbacks);
    if (bClear) callbacks.clear();
}

template<class C> void ExecAll(C* callbacks, bool bClear) {
    if (callbacks) ExecAll(*callbacks, bClear);
}

// ---------------------------------------------------------------------------
// Walking

template<std::ranges::input_range R, class F> void ForEach(R&& sequence, F&& action) {
    for (auto&& element : sequence) std::invoke(action, element);
}

// action(enm[i], enm2[i]) while both have an element i.
template<std::ranges::input_range R1, std::ranges::input_range R2, class F>
void ForEach2(R1&& enm, R2&& enm2, F&& action) {
    auto first = std::ranges::begin(enm);
    auto firstEnd = std::ranges::end(enm);
    auto second = std::ranges::begin(enm2);
    auto secondEnd = std::ranges::end(enm2);
    for (; first != firstEnd && second != secondEnd; ++first, ++second) std::invoke(action, *first, *second);
}

// action(element, position) for each element.
template<std::ranges::input_range R, class F> void For(R&& sequence, F&& action) {
    int index = 0;
    for (auto&& element : sequence) std::invoke(action, element, index++);
}

template<Sequence R, class F> int CountIf(R&& sequence, F&& func) {
    int count = 0;
    for (auto&& element : sequence) {
        if (std::invoke(func, element)) ++count;
    }
    return count;
}

// Counts the dictionary's values.
template<Dictionary M, class F> int CountIf(const M& dictionary, F&& func) {
    int count = 0;
    for (const auto& entry : dictionary) {
        if (std::invoke(func, entry.second)) ++count;
    }
    return count;
}

template<class C, class F>
    requires Sequence<const C&> || Dictionary<C>
int CountIf(const C* container, F&& func) { return container ? CountIf(*container, std::forward<F>(func)) : 0; }

template<class T, class A, class F> void RemoveIf(std::list<T, A>& list, F&& aCheckFunc) {
    list.remove_if(std::forward<F>(aCheckFunc));
}

// Cyclic stepping: advances `it`; past the last element (or when already at
// the end) it comes back to the first. An empty range leaves it at the end.
template<std::forward_iterator It, std::sentinel_for<It> S> It& Next(It& it, It first, S last) {
    if (it != last) ++it;
    if (it == last) it = first;
    return it;
}

// ---------------------------------------------------------------------------
// Text

template<std::ranges::input_range R> std::vector<std::string> ToStrings(R&& array) {
    std::vector<std::string> texts;
    for (auto&& element : array) texts.push_back(detail::ToText(element));
    return texts;
}

template<std::ranges::input_range R> std::string Join(R&& strings, std::string_view separator) {
    std::string joined;
    bool first = true;
    for (auto&& text : strings) {
        if (!first) joined += separator;
        joined += std::string_view(text);
        first = false;
    }
    return joined;
}

// Every "{0}" in `format` replaced by `text`.
std::string FormatElement(std::string_view format, std::string_view text);

// "[" + each element's text (by toStr, or its own text form when toStr is
// empty) put into `format` + "]"; nothing is inserted between elements, so a
// separator belongs in the format.
template<std::ranges::input_range R>
std::string ToString(R&& list, const std::function<std::string(const std::ranges::range_value_t<R>&)>& toStr = nullptr,
                     std::string_view format = "{0}") {
    std::string text = "[";
    for (auto&& element : list) text += FormatElement(format, toStr ? toStr(element) : detail::ToText(element));
    text += "]";
    return text;
}

// ---------------------------------------------------------------------------
// Bytes

// Writes the value little-endian at offset and offset + 1; nothing when the
// two bytes do not both fit.
void SetVal(std::span<std::uint8_t> bytes, std::uint16_t value, int offset);

template<class R>
concept Int32Sequence = std::ranges::input_range<R> && std::integral<std::ranges::range_value_t<R>> &&
                        sizeof(std::ranges::range_value_t<R>) == 4;

// Each value as four little-endian bytes, written to `out` in order.
template<Int32Sequence R, std::output_iterator<std::uint8_t> Out> Out ToByteEnm(R&& values, Out out) {
    for (auto value : values) {
        auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) *out++ = static_cast<std::uint8_t>((bits >> shift) & 0xFFu);
    }
    return out;
}

template<Int32Sequence R> std::vector<std::uint8_t> ToByteArray(R&& values) {
    std::vector<std::uint8_t> bytes;
    ToByteEnm(values, std::back_inserter(bytes));
    return bytes;
}

}  // namespace ArrayExtension
