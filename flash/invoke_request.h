// External-interface request texts, as CallFunction takes them:
//   <invoke name="seekVideo" returntype="xml"><arguments><number>75</number></arguments></invoke>
// and the text forms of numbers the movie reports. Portable; request texts are bounded.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace flash {

struct InvokeArgument {
    enum Kind { kNumber, kString, kTrue, kFalse, kNull, kUndefined };
    Kind kind = kUndefined;
    double number = 0;
    std::wstring text;  // kString, entities decoded
};

struct InvokeRequest {
    std::wstring name;
    std::vector<InvokeArgument> arguments;
};

inline constexpr size_t kMaxRequestLength = 64 * 1024;
inline constexpr size_t kMaxRequestArguments = 16;

// The request, or nothing when the text is not one (or too long, or has too many arguments).
std::optional<InvokeRequest> ParseInvokeRequest(const std::wstring& text);

// ActionScript's text of a number (as String(n) gives it): "0", "12.48", "5000", "NaN", "1e+21".
std::wstring NumberText(double value);
// A time in seconds as the time report sends it: rounded to milliseconds, no trailing zeros.
std::wstring TimeText(double seconds);
// ActionScript's Number(text): the value, NaN when the text is not a number.
double TextNumber(const std::wstring& text);

}  // namespace flash
