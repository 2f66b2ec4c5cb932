// Without the multimedia mixer (the portable build): a system that has no mixer device.
#include "playlist/module_volume.h"

namespace ModuleVolume {

namespace {

class NoMixer : public MixerDevice {
public:
    unsigned GetNumDevs() override { return 0; }
    bool Open(unsigned, MixerHandle&) override { return false; }
    void Close(MixerHandle) override {}
    bool GetLineByComponentType(MixerHandle, std::uint32_t, std::uint32_t&) override { return false; }
    bool GetLineControlByType(MixerHandle, std::uint32_t, std::uint32_t, MixerControl&) override { return false; }
    bool GetControlValue(MixerHandle, std::uint32_t, std::uint32_t&) override { return false; }
    bool SetControlValue(MixerHandle, std::uint32_t, std::uint32_t) override { return false; }
};

}  // namespace

MixerDevice& PlatformDevice() {
    static NoMixer none;
    return none;
}

}  // namespace ModuleVolume
