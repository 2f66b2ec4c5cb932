// Errors raised by components and by the runtime's own checks, and the "resume on error" style of
// handler most of the program's event code uses.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace runtime {

// Error numbers are 32-bit values; component codes above 0x80000000 keep their (negative) 32-bit
// value on every platform so comparisons do not depend on the width of long.
constexpr long ErrCode(std::uint32_t code) { return static_cast<long>(static_cast<std::int32_t>(code)); }

namespace err {
constexpr long None = 0;
constexpr long InvalidProcedureCall = 5;        // "Invalid procedure call or argument"
constexpr long Overflow = 6;                    // "Overflow"
constexpr long OutOfMemory = 7;                 // "Out of memory"
constexpr long SubscriptOutOfRange = 9;         // "Subscript out of range"
constexpr long TypeMismatch = 13;               // "Type mismatch"
constexpr long FileNotFound = 53;               // "File not found"
constexpr long FileAccess = 75;                 // "Path/File access error"
constexpr long ObjectNotSet = 91;               // "Object variable or With block variable not set"
constexpr long InvalidPropertyValue = 380;      // "Invalid property value"
constexpr long InvalidPropertyArrayIndex = 381; // "Invalid property array index"
constexpr long CantCreateAutoRedrawImage = 480; // "Can't create AutoRedraw image"
constexpr long InvalidPicture = 481;            // "Invalid picture"
constexpr long ObjectErrorBase = ErrCode(0x80040000u);
constexpr long WrongClientType = ErrCode(0x80040201u);   // base + 513
constexpr long WrongControlType = ErrCode(0x80040419u);  // base + 1049
constexpr long DialogCancelled = 32755;         // common dialog: "Cancel was selected."
}  // namespace err

// The built-in text of a runtime error number ("" for numbers the runtime does not describe).
std::wstring ErrorText(long number);

class Error : public std::exception {
public:
    // An empty description takes the runtime's own text for the number.
    explicit Error(long number, std::wstring source = {}, std::wstring description = {});
    const char* what() const noexcept override { return what_.c_str(); }

    long number;
    std::wstring source;
    std::wstring description;

private:
    std::string what_;
};

[[noreturn]] void Raise(long number, std::wstring source = {}, std::wstring description = {});

// The last error seen by a resume-on-error handler on this thread, like Err in the old runtime.
struct ErrState {
    long Number = 0;
    std::wstring Source;
    std::wstring Description;
    void Clear() { Number = 0; Source.clear(); Description.clear(); }
    explicit operator bool() const { return Number != 0; }
};
ErrState& Err();

// Records the exception being handled in Err() (call from inside a catch block). Exceptions that
// are not runtime::Error map to the closest runtime number: bad_alloc 7, out_of_range 9, others 5.
void RecordCurrentException();

// Runs one step of a resume-on-error handler: a step that throws is abandoned, the error is kept in
// Err(), and false is returned. Err() is not cleared on success, as with the old runtime.
template <class F>
bool Step(F&& f) noexcept {
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        RecordCurrentException();
        return false;
    }
}

// Like Step for a step that yields a value: the fallback is returned when it fails.
template <class T, class F>
T StepValue(F&& f, T fallback) noexcept {
    try {
        return std::forward<F>(f)();
    } catch (...) {
        RecordCurrentException();
        return fallback;
    }
}

// Runs the steps of a resume-on-error handler in order: Err() is cleared first, a failed step is
// skipped and the rest still run. Returns the number of the last error (0 when every step ran).
long ResumeNext(std::initializer_list<std::function<void()>> steps) noexcept;

}  // namespace runtime
