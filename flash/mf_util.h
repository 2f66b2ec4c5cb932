// What the Media Foundation decoders share: the platform's start and end, releasing, a sample over a copy of some bytes, the
// first transform of a category that takes a type, and the one output call with a sample of ours
// when the transform does not give its own.
#pragma once
#include <windows.h>
#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mftransform.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace flash::mf {

// COM on this thread and Media Foundation, for as long as a decoder lives.
class Session {
public:
    Session() {
        com_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));  // S_FALSE too: balanced below
        started_ = SUCCEEDED(MFStartup(MF_VERSION, MFSTARTUP_LITE));
    }
    ~Session() {
        if (started_) MFShutdown();
        if (com_) CoUninitialize();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    bool Started() const { return started_; }

private:
    bool com_ = false, started_ = false;
};

template <class T>
void SafeRelease(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

inline IMFSample* MakeSample(const uint8_t* data, size_t size, LONGLONG time) {
    IMFMediaBuffer* buffer = nullptr;
    if (FAILED(MFCreateMemoryBuffer(static_cast<DWORD>(std::max<size_t>(size, 1)), &buffer))) return nullptr;
    BYTE* dst = nullptr;
    if (SUCCEEDED(buffer->Lock(&dst, nullptr, nullptr))) {
        if (size) std::memcpy(dst, data, size);
        buffer->Unlock();
        buffer->SetCurrentLength(static_cast<DWORD>(size));
    }
    IMFSample* sample = nullptr;
    if (SUCCEEDED(MFCreateSample(&sample))) {
        sample->AddBuffer(buffer);
        sample->SetSampleTime(time);
    }
    SafeRelease(buffer);
    return sample;
}

// The first synchronous transform of `category` that takes `major`/`sub` as input; null when none.
inline IMFTransform* FirstTransform(const GUID& category, const GUID& major, const GUID& sub) {
    MFT_REGISTER_TYPE_INFO in{major, sub};
    IMFActivate** found = nullptr;
    UINT32 count = 0;
    if (FAILED(MFTEnumEx(category, MFT_ENUM_FLAG_SYNCMFT | MFT_ENUM_FLAG_LOCALMFT | MFT_ENUM_FLAG_SORTANDFILTER, &in,
                         nullptr, &found, &count)))
        return nullptr;
    IMFTransform* mft = nullptr;
    for (UINT32 i = 0; i < count; ++i) {
        if (!mft) found[i]->ActivateObject(IID_PPV_ARGS(&mft));
        found[i]->Release();
    }
    CoTaskMemFree(found);
    return mft;
}

// One ProcessOutput call; `out.pSample` holds what came out (the caller releases it). `ours` says
// whether the sample was made here because the transform makes none of its own.
inline HRESULT TakeOutput(IMFTransform* mft, MFT_OUTPUT_DATA_BUFFER& out, bool& ours) {
    out = {};
    MFT_OUTPUT_STREAM_INFO info{};
    HRESULT hr = mft->GetOutputStreamInfo(0, &info);
    if (FAILED(hr)) return hr;
    ours = !(info.dwFlags & (MFT_OUTPUT_STREAM_PROVIDES_SAMPLES | MFT_OUTPUT_STREAM_CAN_PROVIDE_SAMPLES));
    if (ours) {
        IMFMediaBuffer* buffer = nullptr;
        if (FAILED(hr = MFCreateMemoryBuffer(std::max<DWORD>(info.cbSize, 1), &buffer))) return hr;
        MFCreateSample(&out.pSample);
        if (out.pSample) out.pSample->AddBuffer(buffer);
        SafeRelease(buffer);
        if (!out.pSample) return E_OUTOFMEMORY;
    }
    DWORD status = 0;
    hr = mft->ProcessOutput(0, 1, &out, &status);
    SafeRelease(out.pEvents);
    if (FAILED(hr)) SafeRelease(out.pSample);
    return hr;
}

}  // namespace flash::mf
