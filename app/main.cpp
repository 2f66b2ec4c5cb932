// Program entry: the runtime's controls and the Flash stand-in's decoders, then SubLoad.Main.
#include <windows.h>
#include <commctrl.h>

#include "flash/mf_h264_decoder.h"
#include "runtime/forms/forms.h"
#include "app/sub_load_main.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    // the Flash stand-in draws Sorenson H.263 and Screen Video with our decoders, H.264 with the
    // system's when it has one
    flash::SetVideoDecoderFactory(flash::MakeProgramVideoDecoder);
    if (!SubLoad::Main()) return 0;  // the file went to the running copy
    // the process ends when the last form unloads
    return runtime::Run();
}
