// The download manager's own cost: N small files fetched through its queue (rows, store entries,
// the 1 ms timer, the cell updates) against the same N files fetched by a bare download control
// one after the other. Prints "files=.. window=shown|hidden queue_ms=.. single_ms=.. ratio=..".
//   online_queue_bench.exe HOST:PORT [N]
// With ZAVFLV_BENCH_HIDDEN set the manager stays hidden, as when it is minimised.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "online/down_load.h"
#include "online/download_rules.h"
#include "online/frm_down_load.h"
#include "runtime/core/encoding.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/pump.h"
#include "startup/pub_model.h"

namespace {

class Bare : public runtime::FormOf<Bare> {
public:
    Bare() { ScaleMode(runtime::vbPixels); }
    online::DownLoad DL1{*this};
};

struct Completions : online::DownLoadEvents {
    int done = 0;
    void DLComplete() override { ++done; }
};

// The files of a run before (or of the other stage) would fail every task as already there.
void EmptyFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\*.flv").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        DeleteFileW((folder + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    const std::wstring site = L"http://" + std::wstring(argv[1]);
    const int n = argc > 2 ? _wtoi(argv[2]) : 100;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"zavflv_queue_bench";
    CreateDirectoryW(folder.c_str(), nullptr);
    EmptyFolder(folder);
    auto address = [&](int i) { return site + L"/flv/q" + std::to_wstring(i) + L".flv?size=20000"; };
    auto path = [&](const wchar_t* kind, int i) { return folder + L"\\" + kind + std::to_wstring(i) + L".flv"; };

    auto t0 = std::chrono::steady_clock::now();
    Completions completions;
    const int& done = completions.done;
    {
        Bare& b = Bare::Get();
        b.DL1.Events(&completions);
        for (int i = 0; i < n; ++i) {
            b.DL1.Url(address(i));
            b.DL1.SaveLocation(path(L"s", i));
            b.DL1.GetFileInformation();
            if (b.DL1.FileSize() > 0) b.DL1.DownLoad_();
        }
        b.Unload();
    }
    const double single = Ms(t0);
    if (done != n) {
        std::printf("single: %d of %d completed\n", done, n);
        return 1;
    }

    PubModel::WriteIniValue(L"DownLoadList", std::nullopt, std::nullopt, PubModel::GetAppPath() + L"InfoList.dat");
    online::FrmDownLoad& m = online::FrmDownLoad::Get();
    m.Timer1.Enabled(false);
    for (int i = 0; i < n; ++i) m.AddTask(L"q" + std::to_wstring(i), path(L"q", i), address(i), folder);
    const bool hidden = _wgetenv(L"ZAVFLV_BENCH_HIDDEN") != nullptr;
    if (!hidden) m.Show();
    t0 = std::chrono::steady_clock::now();
    m.Timer1.Enabled(true);
    // A failed task keeps its row: stop at the first rather than wait out the limit.
    std::wstring failed;
    runtime::PumpUntil(
        [&] {
            auto& rows = m.ListView1.ListItems();
            for (int i = 1; i <= rows.Count() && failed.empty(); ++i)
                if (rows.Item(i).SubItems(online::kColTimeLeft) == online::kFileThere) failed = rows.Item(i).Text();
            return rows.Count() == 0 || !failed.empty();
        },
        600000);
    const double queued = Ms(t0);
    const int left = m.ListView1.ListItems().Count();
    m.Queue().WindowClosed();
    m.Unload();
    runtime::DoEvents();
    EmptyFolder(folder);
    if (left != 0) {
        std::printf("queue: %d of %d left%s%s\n", left, n, failed.empty() ? "" : ", file already there: ",
                    runtime::ToUtf8(failed).c_str());
        return 1;
    }
    std::printf("files=%d window=%s queue_ms=%.0f single_ms=%.0f ratio=%.2f\n", n, hidden ? "hidden" : "shown", queued,
                single, queued / single);
    return 0;
}
