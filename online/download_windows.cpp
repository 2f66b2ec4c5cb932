#include "online/download_windows.h"

#include "online/frm_down_load.h"
#include "online/frm_new_down.h"
#include "online/onlineforms.h"

namespace online {

namespace {

class Windows : public DownLoadWindows {
public:
    void CancelDownLoad() override {
        if (FrmDownLoad* m = FrmDownLoad::Instance()) m->CancelForExit();
    }
    void ShowDownLoad() override { FrmDownLoad::Get().ShowNormal(); }
    void NewDownLoad(const std::wstring& name, const std::wstring& address, const std::wstring& kind) override {
        FrmNewDown& d = FrmNewDown::Get();
        d.Text1.Text(name);
        d.Text2.Text(address);
        d.Show(runtime::vbModeless);
        d.GetUrl(kind);
    }
};

}  // namespace

void InstallDownLoadWindows(std::function<void(const std::wstring& title, const std::wstring& text)> tiShi,
                            std::function<startup::Settings()> settings) {
    static Windows windows;
    FrmDownLoad::TiShi = std::move(tiShi);
    FrmDownLoad::MainSettings = std::move(settings);
    SetDownLoadWindows(&windows);
}

}  // namespace online
