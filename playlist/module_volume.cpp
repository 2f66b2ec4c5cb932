#include "playlist/module_volume.h"

#include <algorithm>
#include <array>
#include <limits>

#include "runtime/core/convert.h"

namespace ModuleVolume {

namespace {

struct State {
    MixerDevice* device = nullptr;
    MixerHandle mixer = 0;
    std::int32_t deviceId = -1;
    int users = 0;
    std::array<MixerControl, kSlotCount> slots;
};

State& S() {
    static State s;
    return s;
}

const MixerControl kNoControl;

MixerControl* SlotAt(std::int32_t slot) {
    if (slot < 0 || slot >= kSlotCount) return nullptr;
    return &S().slots[static_cast<size_t>(slot)];
}

void CloseNow() {
    State& s = S();
    if (s.mixer) Device().Close(s.mixer);
    s.mixer = 0;
    s.deviceId = -1;
    s.users = 0;
    s.slots.fill(MixerControl{});
}

}  // namespace

MixerDevice& Device() { return S().device ? *S().device : PlatformDevice(); }

void UseDevice(MixerDevice* device) {
    CloseNow();
    S().device = device;
}

bool OpenMixer(std::int32_t mxId) {
    State& s = S();
    if (mxId < 0 || static_cast<long long>(mxId) > static_cast<long long>(Device().GetNumDevs()) - 1) return false;
    if (s.mixer) {
        if (mxId != s.deviceId) return false;
        ++s.users;
        return true;
    }
    MixerHandle h = 0;
    if (!Device().Open(static_cast<unsigned>(mxId), h) || !h) return false;
    s.mixer = h;
    s.deviceId = mxId;
    s.users = 1;
    // a table left from another device must not point at this one's controls
    s.slots.fill(MixerControl{});
    struct Line {
        std::uint32_t type;
        int slot;
    };
    static constexpr Line kOrder[] = {
        {kLineSpeakers, 0},  {kLineMicrophone, 2},
        {kLineAuxiliary, 6}, {kLineCompactDisc, 4},
        {kLineSynthesizer, 3}, {kLineWaveOut, 5},
        {kLineIn, 1},
    };
    for (const Line& l : kOrder) GetMixerControl(h, l.type, kVolumeControl, s.slots[l.slot]);
    for (const Line& l : kOrder)
        GetMixerControl(h, l.type, kMuteControl, s.slots[l.slot + kMuteSlotOffset]);
    return true;
}

void CloseMixer() {
    State& s = S();
    if (s.users > 1) {
        --s.users;
        return;
    }
    CloseNow();
}

MixerHandle hMixer() { return S().mixer; }
int MixerUsers() { return S().users; }

const MixerControl& Slot(std::int32_t slot) {
    const MixerControl* c = SlotAt(slot);
    return c ? *c : kNoControl;
}

bool SetVolume(std::int32_t slot, std::int32_t value) { return SetMixerControlValue(hMixer(), Slot(slot), value); }

std::int32_t GetVolume(std::int32_t slot) { return GetMixerControlValue(hMixer(), Slot(slot)); }

bool SetMute(std::int32_t slot, bool value) { return SetMixerControlValue(hMixer(), Slot(slot), value ? 1 : 0); }

bool GetMute(std::int32_t slot) { return GetMixerControlValue(hMixer(), Slot(slot)) != 0; }

std::optional<std::int32_t> ReadVolume(std::int32_t slot) { return ReadMixerControlValue(hMixer(), Slot(slot)); }

std::optional<bool> ReadMute(std::int32_t slot) {
    if (std::optional<std::int32_t> v = ReadMixerControlValue(hMixer(), Slot(slot))) return *v != 0;
    return std::nullopt;
}

bool GetMixerControl(MixerHandle mixer, std::uint32_t componentType, std::uint32_t controlType, MixerControl& slot) {
    std::uint32_t lineId = 0;
    if (!Device().GetLineByComponentType(mixer, componentType, lineId)) return false;
    MixerControl found;
    if (!Device().GetLineControlByType(mixer, lineId, controlType, found)) return false;
    found.Found = true;
    slot = found;
    return true;
}

bool SetMixerControlValue(MixerHandle mixer, const MixerControl& control, std::int32_t value) {
    // an empty slot holds no control: writing "its" id would set whatever control has that number
    if (!mixer || !control.Found) return false;
    std::int64_t v = value;
    if (control.lMaximum > 100) v *= control.lMaximum / 100;
    if (v > control.lMaximum) v = control.lMaximum;
    if (v < control.lMinimum) v = control.lMinimum;
    return Device().SetControlValue(mixer, control.dwControlID, static_cast<std::uint32_t>(v));
}

std::int32_t GetMixerControlValue(MixerHandle mixer, const MixerControl& control) {
    return ReadMixerControlValue(mixer, control).value_or(0);
}

std::optional<std::int32_t> ReadMixerControlValue(MixerHandle mixer, const MixerControl& control) {
    if (!mixer || !control.Found) return std::nullopt;
    std::uint32_t raw = 0;
    if (!Device().GetControlValue(mixer, control.dwControlID, raw)) return std::nullopt;
    double v = raw;
    if (control.lMaximum > 100) v = runtime::Round(v * 100 / control.lMaximum - control.lMinimum);
    v = std::clamp(v, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    return static_cast<std::int32_t>(v);
}

}  // namespace ModuleVolume
