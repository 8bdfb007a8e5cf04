// Guarded access: IsAccess / SafeGet / ChkRng over arrays, arrays of arrays
// and dictionaries. Tables indexed by a value from the settings file, a
// button position or another table are read through these, so that an
// out-of-range number makes the caller fall back to its default instead of
// indexing past the end. The pointer overloads take nullptr as "absent".
#pragma once

#include <concepts>
#include <cstddef>
#include <iterator>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace ArrayExtension {

namespace detail {

template<class T> struct IsStringType : std::false_type {};
template<class C, class Tr, class A> struct IsStringType<std::basic_string<C, Tr, A>> : std::true_type {};
template<class C, class Tr> struct IsStringType<std::basic_string_view<C, Tr>> : std::true_type {};

}  // namespace detail

// Random-access containers with a size: std::array, std::vector, std::span,
// C arrays, std::string.
template<class R>
concept IndexableRange = std::ranges::random_access_range<const R> && std::ranges::sized_range<const R>;

// An array whose elements are arrays (strings are elements, not rows).
template<class R>
concept JaggedArray = IndexableRange<R> && IndexableRange<std::ranges::range_value_t<const R>> &&
    !detail::IsStringType<std::ranges::range_value_t<const R>>::value;

template<class M>
concept Dictionary = requires(const M& m) {
    typename M::key_type;
    typename M::mapped_type;
    m.find(std::declval<const typename M::key_type&>());
    m.end();
};

template<IndexableRange R, std::integral I> bool IsAccess(const R& array, I num) {
    return std::cmp_greater_equal(num, 0) && std::cmp_less(num, std::ranges::size(array));
}

template<IndexableRange R, std::integral I> bool IsAccess(const R* array, I num) {
    return array && IsAccess(*array, num);
}

template<JaggedArray R, std::integral I, std::integral J> bool IsAccess(const R& array, I num1, J num2) {
    return IsAccess(array, num1) && IsAccess(std::ranges::begin(array)[static_cast<std::ptrdiff_t>(num1)], num2);
}

template<JaggedArray R, std::integral I, std::integral J> bool IsAccess(const R* array, I num1, J num2) {
    return array && IsAccess(*array, num1, num2);
}

// A null key (a null pointer or an empty optional) is never held.
template<Dictionary M, class K> bool IsAccess(const M& dictionary, const K& key) {
    if constexpr (std::is_pointer_v<K> || std::is_null_pointer_v<K>) {
        if (key == nullptr) return false;
    }
    return dictionary.find(key) != dictionary.end();
}

template<Dictionary M, class K> bool IsAccess(const M& dictionary, const std::optional<K>& key) {
    return key.has_value() && IsAccess(dictionary, *key);
}

template<Dictionary M, class K> bool IsAccess(const M* dictionary, const K& key) {
    return dictionary && IsAccess(*dictionary, key);
}

template<IndexableRange R, std::integral I>
std::ranges::range_value_t<const R> SafeGet(const R& array, I num,
                                            const std::ranges::range_value_t<const R>& defaultVal) {
    if (!IsAccess(array, num)) return defaultVal;
    return std::ranges::begin(array)[static_cast<std::ptrdiff_t>(num)];
}

template<IndexableRange R, std::integral I>
std::ranges::range_value_t<const R> SafeGet(const R* array, I num,
                                            const std::ranges::range_value_t<const R>& defaultVal) {
    if (!array) return defaultVal;
    return SafeGet(*array, num, defaultVal);
}

template<JaggedArray R, std::integral I, std::integral J>
auto SafeGet(const R& array, I num1, J num2,
             const std::ranges::range_value_t<std::ranges::range_value_t<const R>>& defaultVal)
    -> std::ranges::range_value_t<std::ranges::range_value_t<const R>> {
    if (!IsAccess(array, num1, num2)) return defaultVal;
    const auto& row = std::ranges::begin(array)[static_cast<std::ptrdiff_t>(num1)];
    return std::ranges::begin(row)[static_cast<std::ptrdiff_t>(num2)];
}

template<JaggedArray R, std::integral I, std::integral J>
auto SafeGet(const R* array, I num1, J num2,
             const std::ranges::range_value_t<std::ranges::range_value_t<const R>>& defaultVal)
    -> std::ranges::range_value_t<std::ranges::range_value_t<const R>> {
    if (!array) return defaultVal;
    return SafeGet(*array, num1, num2, defaultVal);
}

template<Dictionary M, class K>
typename M::mapped_type SafeGet(const M& dictionary, const K& key, const typename M::mapped_type& defaultVal) {
    if (!IsAccess(dictionary, key)) return defaultVal;
    if constexpr (requires {
                      *key;
                      key.has_value();
                  })
        return dictionary.find(*key)->second;
    else return dictionary.find(key)->second;
}

template<Dictionary M, class K>
typename M::mapped_type SafeGet(const M* dictionary, const K& key, const typename M::mapped_type& defaultVal) {
    if (!dictionary) return defaultVal;
    return SafeGet(*dictionary, key, defaultVal);
}

// `num` when it may be used as an index, else `defaultVal`.
template<IndexableRange R, std::integral I> I ChkRng(const R& array, I num, std::type_identity_t<I> defaultVal) {
    return IsAccess(array, num) ? num : defaultVal;
}

template<IndexableRange R, std::integral I> I ChkRng(const R* array, I num, std::type_identity_t<I> defaultVal) {
    return IsAccess(array, num) ? num : defaultVal;
}

template<Dictionary M> typename M::key_type ChkRng(const M& dictionary, const typename M::key_type& key,
                                                   const typename M::key_type& defaultVal) {
    return IsAccess(dictionary, key) ? key : defaultVal;
}

template<Dictionary M> typename M::key_type ChkRng(const M* dictionary, const typename M::key_type& key,
                                                   const typename M::key_type& defaultVal) {
    return IsAccess(dictionary, key) ? key : defaultVal;
}

}  // namespace ArrayExtension
