// The callback interfaces of the window hook and a base that gives a sink its IUnknown and
// IDispatch. The thunks call `After` and `Before` by position in the interface table, right
// behind IDispatch's seven slots, so the declaration order below is part of the machine code's
// contract.
#pragma once
#include <windows.h>
#include <oaidl.h>

// {012A34BE-6FB0-418A-A94F-93B74050A680}
inline constexpr IID IID_ISubclassingSink = {0x012A34BE, 0x6FB0, 0x418A,
                                            {0xA9, 0x4F, 0x93, 0xB7, 0x40, 0x50, 0xA6, 0x80}};

struct ISubclassingSink : public IDispatch {
    // After the previous procedure: lReturn holds its result and may be replaced.
    virtual HRESULT STDMETHODCALLTYPE After(LRESULT* lReturn, HWND hwnd, UINT uMsg, WPARAM wParam,
                                            LPARAM lParam) = 0;
    // Before it: every argument may be changed; a non-zero *bHandled finishes the message with
    // *lReturn, and neither the previous procedure nor After is called.
    virtual HRESULT STDMETHODCALLTYPE Before(VARIANT_BOOL* bHandled, LRESULT* lReturn, HWND* hwnd, UINT* uMsg,
                                             WPARAM* wParam, LPARAM* lParam) = 0;
};

namespace winkit {

// IUnknown and IDispatch for a sink object: counted references (the object starts with one and
// calls FinalRelease, by default `delete this`, when the last goes), no type information and no
// late-bound calls.
template <class Interface, const IID& Iid>
class DispatchSink : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, Iid)) {
            *ppv = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG n = --refs_;
        if (n == 0) FinalRelease();
        return n;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override {
        if (!pctinfo) return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
        if (ppTInfo) *ppTInfo = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }

    ULONG RefCount() const { return refs_; }

protected:
    DispatchSink() = default;
    virtual ~DispatchSink() = default;
    virtual void FinalRelease() { delete this; }

private:
    ULONG refs_ = 1;
};

}  // namespace winkit
