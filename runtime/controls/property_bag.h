// PropertyBag: a stored property set, the design values a host form keeps for a control.
//
// Values are written under keys that compare without regard to case; a value equal to its default
// is not written (and removes an earlier value of that key), and a key that is missing reads as its
// default. Values are booleans, 32-bit integers (colours keep their bit pattern), doubles, texts,
// pictures, fonts and byte blocks; a nested set is stored as its bytes (Contents), so it can be
// kept inside another set.
//   bag.WriteProperty(L"BackColor", backColor, 0xFEF5E9u);
//   backColor = bag.ReadProperty(L"BackColor", 0xFEF5E9u);
// Reading converts between the number types and texts as the old runtime does (error 13 when it
// cannot).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "runtime/controls/font.h"
#include "runtime/forms/picture.h"

namespace runtime {

using Bytes = std::vector<std::uint8_t>;
using PropertyValue = std::variant<std::monostate, bool, std::int32_t, double, std::wstring, Picture, Font, Bytes>;

class PropertyBag;

namespace detail {
template <class T>
PropertyValue ToPropertyValue(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v;
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        // 32-bit values keep their bit pattern, so colours with the high bit survive
        return static_cast<std::int32_t>(static_cast<std::int64_t>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<double>(v);
    } else if constexpr (std::is_convertible_v<T, std::wstring_view> && !std::is_same_v<T, PropertyValue>) {
        return std::wstring(std::wstring_view(v));
    } else if constexpr (std::is_same_v<T, PropertyBag>) {
        return v.Contents();
    } else {
        return PropertyValue(v);
    }
}
// Conversions for ReadProperty; error 13 when the stored value cannot become a T.
bool ValueToBool(const PropertyValue& v);
std::int64_t ValueToInteger(const PropertyValue& v);
double ValueToDouble(const PropertyValue& v);
std::wstring ValueToText(const PropertyValue& v);
Picture ValueToPicture(const PropertyValue& v);
Font ValueToFont(const PropertyValue& v);
Bytes ValueToBytes(const PropertyValue& v);
}  // namespace detail

// Value equality as the default test sees it: numbers by value, texts exactly, pictures by object,
// fonts by attributes, bytes by content; nothing equals only nothing.
bool PropertyValuesEqual(const PropertyValue& a, const PropertyValue& b);

class PropertyBag {
public:
    PropertyBag() = default;
    explicit PropertyBag(const Bytes& contents) { Contents(contents); }

    void WriteValue(std::wstring_view name, PropertyValue value, const PropertyValue& defaultValue = {});
    // The stored value, or the default when the key is missing.
    PropertyValue ReadValue(std::wstring_view name, const PropertyValue& defaultValue = {}) const;

    template <class T, class D>
    void WriteProperty(std::wstring_view name, const T& value, const D& defaultValue) {
        WriteValue(name, detail::ToPropertyValue(value), detail::ToPropertyValue(defaultValue));
    }
    template <class T>
    void WriteProperty(std::wstring_view name, const T& value) {
        WriteValue(name, detail::ToPropertyValue(value), PropertyValue{});
    }
    template <class T>
    T ReadProperty(std::wstring_view name, const T& defaultValue) const;
    // Texts given as literals read back as std::wstring.
    std::wstring ReadProperty(std::wstring_view name, const wchar_t* defaultValue) const {
        return ReadProperty<std::wstring>(name, std::wstring(defaultValue));
    }

    bool Contains(std::wstring_view name) const { return Find(name) >= 0; }
    void Remove(std::wstring_view name);
    size_t Count() const { return entries_.size(); }
    std::vector<std::wstring> Keys() const;  // in the order they were first written

    // The whole set as bytes, and the set rebuilt from such bytes (error 13 when they are not one).
    Bytes Contents() const;
    void Contents(const Bytes& bytes);

private:
    struct Entry {
        std::wstring name;
        PropertyValue value;
    };
    long Find(std::wstring_view name) const;
    std::vector<Entry> entries_;
};

template <class T>
T PropertyBag::ReadProperty(std::wstring_view name, const T& defaultValue) const {
    long i = Find(name);
    if (i < 0) return defaultValue;
    const PropertyValue& v = entries_[static_cast<size_t>(i)].value;
    if constexpr (std::is_same_v<T, bool>) {
        return detail::ValueToBool(v);
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        return static_cast<T>(detail::ValueToInteger(v));
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(detail::ValueToDouble(v));
    } else if constexpr (std::is_same_v<T, std::wstring>) {
        return detail::ValueToText(v);
    } else if constexpr (std::is_same_v<T, Picture>) {
        return detail::ValueToPicture(v);
    } else if constexpr (std::is_same_v<T, Font>) {
        return detail::ValueToFont(v);
    } else if constexpr (std::is_same_v<T, Bytes>) {
        return detail::ValueToBytes(v);
    } else if constexpr (std::is_same_v<T, PropertyBag>) {
        return PropertyBag(detail::ValueToBytes(v));
    } else if constexpr (std::is_same_v<T, PropertyValue>) {
        return v;
    } else {
        static_assert(sizeof(T) == 0, "no stored form for this type");
    }
}

}  // namespace runtime
