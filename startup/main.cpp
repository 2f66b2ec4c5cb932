// Program entry. For now one runtime form titled "ZavFlv"; the skinned main window replaces it.
#include <windows.h>
#include <commctrl.h>

#include "runtime/flash/mf_h264_decoder.h"
#include "runtime/forms/forms.h"

namespace {

class FrmSkeleton : public runtime::FormOf<FrmSkeleton> {
public:
    FrmSkeleton() {
        Caption(L"ZavFlv");
        Width(640 * runtime::TwipsPerPixel);
        Height(480 * runtime::TwipsPerPixel);
    }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    // the Flash stand-in draws Sorenson H.263 and Screen Video with our decoders, H.264 with the
    // system's when it has one
    runtime::flash::SetVideoDecoderFactory(runtime::flash::MakeProgramVideoDecoder);
    FrmSkeleton::Get().Show();
    // the process ends when the last form unloads
    return runtime::Run();
}
