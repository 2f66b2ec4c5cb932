#include "flash/picture_decoder.h"

#include <windows.h>
#include <wincodec.h>

#include "flash/swf/swf_movie.h"

namespace flash {

namespace {

template <class T>
struct Com {
    T* p = nullptr;
    ~Com() {
        if (p) p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, swf::Bitmap& out) {
    if (!data || size == 0 || size > 0x7FFFFFFF) return false;
    HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool ok = false;
    {
        Com<IWICImagingFactory> factory;
        Com<IWICStream> stream;
        Com<IWICBitmapDecoder> decoder;
        Com<IWICBitmapFrameDecode> frame;
        Com<IWICFormatConverter> converted;
        UINT w = 0, h = 0;
        if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                       reinterpret_cast<void**>(&factory))) &&
            SUCCEEDED(factory->CreateStream(&stream)) &&
            SUCCEEDED(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))) &&
            SUCCEEDED(factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) &&
            SUCCEEDED(decoder->GetFrame(0, &frame)) &&
            // through the factory: the codecs library then loads with the first picture, not with the program
            SUCCEEDED(factory->CreateFormatConverter(&converted)) &&
            SUCCEEDED(converted->Initialize(frame.p, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                            WICBitmapPaletteTypeCustom)) &&
            SUCCEEDED(converted->GetSize(&w, &h)) && w > 0 && h > 0 &&
            static_cast<uint64_t>(w) * h <= swf::kMaxPicturePixels) {
            out.width = static_cast<int>(w);
            out.height = static_cast<int>(h);
            out.px.assign(static_cast<size_t>(w) * h, 0);
            ok = SUCCEEDED(converted->CopyPixels(nullptr, w * 4, static_cast<UINT>(out.px.size() * 4),
                                                 reinterpret_cast<BYTE*>(out.px.data())));
        }
    }
    if (SUCCEEDED(init)) CoUninitialize();
    return ok;
}

}  // namespace flash
