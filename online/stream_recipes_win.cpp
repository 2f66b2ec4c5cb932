#include "online/stream_recipes_win.h"

#include "runtime/core/error.h"
#include "runtime/forms/form.h"
#include "runtime/forms/pump.h"
#include "startup/pub_model.h"

namespace online {

namespace {

class InetFetcher final : public RecipeFetcher {
public:
    explicit InetFetcher(RecipeCaller caller) : c_(caller) {}

    std::optional<std::wstring> Fetch(const std::wstring& address) override {
        try {
            return c_.Inet1.OpenURL(address);
        } catch (const runtime::Error&) {
            return std::nullopt;
        }
    }

    std::optional<std::wstring> Post(const std::wstring& address, const std::string& body,
                                     const std::wstring& headerLine) override {
        c_.reply.clear();
        c_.done = false;
        try {
            c_.Inet1.Execute(address, L"POST", body, headerLine);
        } catch (const runtime::Error&) {
            return std::nullopt;
        }
        runtime::Form* form = c_.Inet1.Parent();
        long seconds = c_.Inet1.RequestTimeout() > 0 ? c_.Inet1.RequestTimeout() : 60;
        bool& done = c_.done;
        runtime::PumpUntil([&] { return done || (form && form->Closing()); },
                           static_cast<unsigned long>(seconds + 2) * 1000);
        if (!done) {
            c_.Inet1.Cancel();
            return std::nullopt;
        }
        return c_.reply;
    }

private:
    RecipeCaller c_;
};

}  // namespace

void OnRecipeState(runtime::Inet& inet, int state, std::wstring& reply, bool& done) {
    if (state != runtime::icResponseCompleted && state != runtime::icError) return;
    reply.clear();
    if (state == runtime::icResponseCompleted) {
        try {
            reply = inet.GetChunk(1024);
        } catch (const runtime::Error&) {
            reply.clear();
        }
    }
    done = true;
}

SiteHosts ConfiguredHosts(const startup::Settings& settings) {
    SiteHosts hosts;
    for (int i = 0; i < 9; ++i) {
        std::wstring* host = HostSetting(hosts, i);
        std::wstring value;
        try {
            value = PubModel::ReadXmlAttr(settings.File(), kHostsElement, kHostKeys[i]);
        } catch (const runtime::Error&) {
        }
        *host = UsableHost(value, *host);
    }
    return hosts;
}

std::optional<std::wstring> ResolveStreamAddress(std::wstring_view kind, std::wstring_view pageAddress,
                                                 RecipeCaller caller, const SiteHosts& hosts) {
    InetFetcher fetcher(caller);
    return ResolveStreamAddress(kind, pageAddress, hosts, fetcher);
}

}  // namespace online
