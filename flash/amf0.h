// AMF0, as FLV script tags carry it: the "onMetaData" call and its object of stream properties.
// Portable. Every length, count and nesting depth is checked against the payload and capped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace flash {

struct AmfMember;

struct AmfValue {
    enum Kind { kUndefined, kNull, kNumber, kBoolean, kString, kObject, kArray, kDate };
    Kind kind = kUndefined;
    double number = 0;  // kNumber, kDate (milliseconds)
    bool boolean = false;
    std::string text;  // kString (bytes as stored)
    std::vector<AmfMember> members;  // kObject (also ECMA arrays)
    std::vector<AmfValue> items;                           // kArray (strict arrays)

    const AmfValue* Member(const std::string& name) const;
    std::optional<double> Number(const std::string& name) const;
};

struct AmfMember {
    std::string name;
    AmfValue value;
};

// Limits for damaged or hostile payloads.
inline constexpr int kAmfMaxDepth = 32;
inline constexpr size_t kAmfMaxValues = 1u << 20;

// Reads the values of one script tag payload in order; stops at the first damaged value and keeps
// what came before it.
std::vector<AmfValue> ParseAmf0(const uint8_t* data, size_t size);

// What the player takes from "onMetaData".
struct StreamMetaData {
    bool present = false;
    AmfValue object;  // the properties as stored
    std::optional<double> duration, width, height, frameRate;
};

// The metadata of a script tag payload, when it is an "onMetaData" call with an object argument.
StreamMetaData ReadOnMetaData(const uint8_t* data, size_t size);

}  // namespace flash
