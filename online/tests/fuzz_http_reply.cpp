// Replies of servers and proxies in arbitrary pieces: the core must never read outside its input.
#include <cstddef>
#include <cstdint>

#include "online/http/http_core.h"

using namespace online::http;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    FetchSettings s;
    s.target = "http://host/a";
    s.host = "host";
    s.proxyType = data[0] % 4;
    s.proxyAuthentication = (data[0] & 0x10) ? 2 : 0;
    s.proxyUseRemoteDNS = data[0] & 0x20;
    s.useResume = data[0] & 0x40;
    s.resumeFrom = s.useResume ? 10 : 0;
    s.maxDownload = (data[0] & 0x80) ? 100 : -1;
    std::size_t piece = 1 + data[1] % 64;
    data += 2;
    size -= 2;
    FetchCore core;
    core.Begin(s);
    core.OnWritable();
    for (std::size_t i = 0; i < size; i += piece) {
        core.Feed(reinterpret_cast<const char*>(data) + i, size - i < piece ? size - i : piece);
        for (;;) {
            Event e = core.Next();
            if (e.step == Step::NeedMore || e.step == Step::Failed || e.step == Step::Completed || e.step == Step::Redirect)
                break;
        }
    }
    core.OnClosed(false);
    ParseReplyHeader(std::string_view(reinterpret_cast<const char*>(data), size));
    ResolveLocation(std::string_view(reinterpret_cast<const char*>(data), size), "/a/b", "host", 80, s.proxyType);
    return 0;
}
