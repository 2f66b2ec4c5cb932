#include "startup/media_state.h"

namespace startup {

namespace {

std::wstring Invoke(std::wstring_view function, std::wstring_view arguments) {
    std::wstring s = L"<invoke name=\"";
    s += function;
    s += L"\" returntype=\"xml\"><arguments>";
    s += arguments;
    s += L"</arguments></invoke>";
    return s;
}

}  // namespace

std::wstring PlayerMovieRequest(std::wstring_view function) { return Invoke(function, {}); }

std::wstring PlayerMovieRequest(std::wstring_view function, long number) {
    return Invoke(function, L"<number>" + std::to_wstring(number) + L"</number>");
}

}  // namespace startup
