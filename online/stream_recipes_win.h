// The recipes run through the caller window's Inet control: blocking OpenURL for the fetches, and
// for the one form post an asynchronous Execute whose completion handler reads one chunk of at
// most 1024 bytes into the caller's reply buffer and sets its done flag.
//
//   Inet1.onStateChanged = [this](int state) { online::OnRecipeState(Inet1, state, reply_, done_); };
//   auto address = online::ResolveStreamAddress(kind, page, {Inet1, reply_, done_}, ConfiguredHosts(settings));
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "online/stream_recipes.h"
#include "runtime/inet/inet.h"
#include "startup/settings.h"

namespace online {

struct RecipeCaller {
    runtime::Inet& Inet1;
    std::wstring& reply;  // the reply buffer
    bool& done;           // the done flag
};

// The completion handler's part: on state 12 one chunk of at most 1024 bytes becomes the reply; on
// state 11 (the request failed) the reply is empty. Either way the done flag is set.
void OnRecipeState(runtime::Inet& inet, int state, std::wstring& reply, bool& done);

// The host settings of the settings file (element `sites`), each checked by UsableHost.
SiteHosts ConfiguredHosts(const startup::Settings& settings);

// ResolveStreamAddress over the caller's control and the hosts. The post's wait pumps
// messages and ends on completion, on state 11, when the caller's window closes, or after the
// control's request time-out (60 s when it has none).
std::optional<std::wstring> ResolveStreamAddress(std::wstring_view kind, std::wstring_view pageAddress,
                                                 RecipeCaller caller, const SiteHosts& hosts);

}  // namespace online
