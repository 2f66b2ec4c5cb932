// The search window's walk over eleven result pages of 500 links each (the fake sites' "big500"),
// as users meet it: per page the time the walk takes and the time the next page takes to load,
// and how soon the window answers a message posted while it walks (a second thread posts one every
// 10 ms). Run under Wine with the fake sites up (fake_sites.py start <build>/fake-sites).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "online/frm_search.h"
#include "runtime/core/encoding.h"
#include "runtime/forms/pump.h"
#include "startup/pub_model.h"
#include "testsupport/fake_sites.h"

namespace {

LARGE_INTEGER gFreq, gStart;
double NowMs() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart - gStart.QuadPart) * 1000.0 / double(gFreq.QuadPart);
}

std::vector<double> gLatencies;  // of the messages handled while a walk ran
bool gWalking = false;

LRESULT CALLBACK Answer(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_APP) {
        if (gWalking) gLatencies.push_back(NowMs() - double(lp) / 1000.0);
        return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

int main() {
    QueryPerformanceFrequency(&gFreq);
    QueryPerformanceCounter(&gStart);
    const std::string host = testsupport::FakeSitesHost();
    if (host.empty()) {
        std::fprintf(stderr, "the fake sites are not up\n");
        return 2;
    }
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    const std::wstring config = std::wstring(tmp) + L"search_walk_bench.xml";
    online::Link().settings = [config] { return startup::Settings(config); };
    std::string sites;
    for (const wchar_t* key : online::kHostKeys) sites += " " + runtime::ToUtf8(key) + "=\"" + host + "\"";
    {
        std::ofstream out(std::filesystem::path(config), std::ios::binary);
        out << "<?xml version=\"1.0\"?><config><player/><sites" << sites << "/></config>";
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = Answer;
    wc.lpszClassName = L"SearchWalkBench";
    RegisterClassW(&wc);
    HWND target = CreateWindowW(L"SearchWalkBench", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);

    online::FrmSearch& s = online::FrmSearch::Get();
    s.Show(runtime::vbModeless);
    struct Page {
        double start, end;
        long rows;
    };
    std::vector<Page> pages;
    auto walk = s.Web.onDocumentComplete;
    s.Web.onDocumentComplete = [&](const std::wstring& url) {
        const double t0 = NowMs();
        gWalking = true;
        walk(url);
        gWalking = false;
        if (online::FrmSearch* w = online::FrmSearch::Instance())
            pages.push_back({t0, NowMs(), w->ListView1.ListItems().Count()});
    };

    std::atomic<bool> run{true};
    std::thread poster([&] {
        while (run) {
            PostMessageW(target, WM_APP, 0, static_cast<LPARAM>(NowMs() * 1000.0));
            ::Sleep(10);
        }
    });
    s.Combo1.ListIndex(0);
    s.Text1.Text(L"big500");
    const double begin = NowMs();
    s.XpCommand1_Click();
    runtime::PumpUntil([&] { return s.XpCommand1.Visible() && !s.GIFPlay1.Visible(); }, 600000);
    const double total = NowMs() - begin;
    run = false;
    poster.join();

    std::printf("page  walk ms  load ms  rows\n");
    double prevEnd = begin, walkSum = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        std::printf("%4zu  %7.0f  %7.0f  %5ld\n", i + 1, pages[i].end - pages[i].start, pages[i].start - prevEnd,
                    pages[i].rows);
        walkSum += pages[i].end - pages[i].start;
        prevEnd = pages[i].end;
    }
    std::sort(gLatencies.begin(), gLatencies.end());
    auto pct = [&](double p) { return gLatencies.empty() ? 0.0 : gLatencies[size_t(p * (gLatencies.size() - 1))]; };
    std::printf("pages %zu, search %.0f ms, walk %.0f ms per page\n", pages.size(), total,
                pages.empty() ? 0.0 : walkSum / double(pages.size()));
    std::printf("messages posted during walks: %zu answered, median %.1f ms, 99%% %.1f ms, max %.1f ms, within 100 ms: %s\n",
                gLatencies.size(), pct(0.5), pct(0.99), pct(1.0), pct(1.0) <= 100.0 ? "yes" : "no");
    s.Unload();
    runtime::DoEvents();
    DeleteFileW(config.c_str());
    return 0;
}
