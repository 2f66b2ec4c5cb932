// The address of the maker's server and portal: environment first, then the setting, then the
// built-in default.
#include <gtest/gtest.h>

#include "startup/maker_server.h"

namespace {

TEST(MakerServer, FirstUsableAddressWins) {
    const std::wstring fallback = SubLoad::kDefaultServer;
    struct Case {
        const wchar_t* environment;
        const wchar_t* configured;
        const wchar_t* expected;
    } cases[] = {
        {L"", L"", SubLoad::kDefaultServer},
        {L"", L"http://www.example.com", L"http://www.example.com"},
        {L"", L"http://127.0.0.1:8080/", L"http://127.0.0.1:8080"},
        {L"", L"  HTTPS://host.example//  ", L"HTTPS://host.example"},
        {L"http://127.0.0.1:5000", L"http://www.example.com", L"http://127.0.0.1:5000"},
        // not an address of the web: the next candidate is taken
        {L"ftp://host", L"http://b.example", L"http://b.example"},
        {L"", L"www.example.com", SubLoad::kDefaultServer},
        {L"", L"file:///C:/x", SubLoad::kDefaultServer},
        {L"", L"http://", SubLoad::kDefaultServer},
        {L"", L"http:///", SubLoad::kDefaultServer},
        {L"", L"http://a b", SubLoad::kDefaultServer},
        {L"", L"http://a\r\nb", SubLoad::kDefaultServer},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubLoad::rules::ServerAddress(c.environment, c.configured, fallback), c.expected)
            << "env=" << testing::PrintToString(std::wstring(c.environment))
            << " config=" << testing::PrintToString(std::wstring(c.configured));
    // the portal falls back to the server, whatever that is
    EXPECT_EQ(SubLoad::rules::ServerAddress(L"", L"", L"http://127.0.0.1:9"), L"http://127.0.0.1:9");
}

}  // namespace
