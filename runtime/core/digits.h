// Decimal digits of a double as the runtime's text conversions see them (15 significant digits).
// Internal to runtime/core.
#pragma once
#include <string>

namespace runtime::detail {

// |value| as up to 15 significant digits without trailing zeros ("" for 0) and the power of ten
// of the first digit: 1234.5 gives "12345" and 3; 0.05 gives "5" and -2.
void Digits15(double value, std::string& digits, int& exponent);

}  // namespace runtime::detail
