#include "runtime/core/error.h"

#include "runtime/core/encoding.h"

#include <new>
#include <stdexcept>

namespace runtime {

std::wstring ErrorText(long number) {
    switch (number) {
    case err::InvalidProcedureCall: return L"Invalid procedure call or argument";
    case err::Overflow: return L"Overflow";
    case err::OutOfMemory: return L"Out of memory";
    case err::SubscriptOutOfRange: return L"Subscript out of range";
    case err::TypeMismatch: return L"Type mismatch";
    case err::FileNotFound: return L"File not found";
    case err::FileAccess: return L"Path/File access error";
    case err::ObjectNotSet: return L"Object variable or With block variable not set";
    case err::InvalidPropertyValue: return L"Invalid property value";
    case err::InvalidPropertyArrayIndex: return L"Invalid property array index";
    case err::CantCreateAutoRedrawImage: return L"Can't create AutoRedraw image";
    case err::InvalidPicture: return L"Invalid picture";
    case err::DialogCancelled: return L"Cancel was selected.";
    default: return {};
    }
}

Error::Error(long number_, std::wstring source_, std::wstring description_)
    : number(number_), source(std::move(source_)), description(std::move(description_)) {
    if (description.empty()) description = ErrorText(number);
    what_ = "error " + std::to_string(number);
    if (!source.empty()) what_ += " (" + ToUtf8(source) + ")";
    if (!description.empty()) what_ += ": " + ToUtf8(description);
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
        e.Description = FromUtf8(x.what());
    } catch (const std::exception& x) {
        e.Number = err::InvalidProcedureCall;
        e.Source.clear();
        e.Description = FromUtf8(x.what());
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
