#include "runtime/core/error.h"

#include <new>
#include <stdexcept>

namespace runtime {

namespace {

// UTF-8 for what(); the description is the user text, so keep every character.
std::string Utf8(const std::wstring& w) {
    std::string out;
    for (size_t i = 0; i < w.size(); ++i) {
        std::uint32_t c = static_cast<std::uint32_t>(w[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < w.size()) {
                std::uint32_t lo = static_cast<std::uint32_t>(w[i + 1]);
                if (lo >= 0xDC00 && lo < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
                    ++i;
                }
            }
        }
        if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
        if (c > 0x10FFFF) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring Widen(const char* s) {
    std::wstring out;
    for (; s && *s; ++s) out += static_cast<wchar_t>(static_cast<unsigned char>(*s));
    return out;
}

}  // namespace

std::wstring ErrorText(long number) {
    switch (number) {
    case err::InvalidProcedureCall: return L"Invalid procedure call or argument";
    case err::Overflow: return L"Overflow";
    case err::OutOfMemory: return L"Out of memory";
    case err::SubscriptOutOfRange: return L"Subscript out of range";
    case err::TypeMismatch: return L"Type mismatch";
    case err::ObjectNotSet: return L"Object variable or With block variable not set";
    case err::InvalidPropertyValue: return L"Invalid property value";
    case err::InvalidPropertyArrayIndex: return L"Invalid property array index";
    case err::DialogCancelled: return L"Cancel was selected.";
    default: return {};
    }
}

Error::Error(long number_, std::wstring source_, std::wstring description_)
    : number(number_), source(std::move(source_)), description(std::move(description_)) {
    if (description.empty()) description = ErrorText(number);
    what_ = "error " + std::to_string(number);
    if (!source.empty()) what_ += " (" + Utf8(source) + ")";
    if (!description.empty()) what_ += ": " + Utf8(description);
}

void Raise(long number, std::wstring source, std::wstring description) {
    throw Error(number, std::move(source), std::move(description));
}

ErrState& Err() {
    thread_local ErrState state;
    return state;
}

void RecordCurrentException() {
    ErrState& e = Err();
    try {
        throw;
    } catch (const Error& x) {
        e.Number = x.number;
        e.Source = x.source;
        e.Description = x.description;
    } catch (const std::bad_alloc&) {
        e.Number = err::OutOfMemory;
        e.Source.clear();
        e.Description = ErrorText(err::OutOfMemory);
    } catch (const std::out_of_range& x) {
        e.Number = err::SubscriptOutOfRange;
        e.Source.clear();
        e.Description = Widen(x.what());
    } catch (const std::exception& x) {
        e.Number = err::InvalidProcedureCall;
        e.Source.clear();
        e.Description = Widen(x.what());
    } catch (...) {
        e.Number = err::InvalidProcedureCall;
        e.Source.clear();
        e.Description = ErrorText(err::InvalidProcedureCall);
    }
}

long ResumeNext(std::initializer_list<std::function<void()>> steps) noexcept {
    Err().Clear();
    long last = 0;
    for (const auto& s : steps) {
        if (!s) continue;
        if (!Step(s)) last = Err().Number;
    }
    return last;
}

}  // namespace runtime
