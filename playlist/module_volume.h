// ModuleVolume: the program's one open mixer and the volume and mute controls of seven of its
// lines, read and written as 0 to 100 (volume) or 0/1 (mute).
//
// The mixer itself is reached through MixerDevice: the system's multimedia mixer in the program
// (module_volume_winmm.cpp), a fake in tests (UseDevice). The module keeps one handle for the
// whole program and counts its users: every successful OpenMixer must be paired with one
// CloseMixer, and the handle closes with the last.
//
// Slots 0 to 6 hold the volume controls of the speakers, line in, microphone, synthesizer, compact
// disc, wave out and auxiliary lines; slots 7 to 13 their mute controls. A slot whose line or
// control the mixer lacks (or any number outside 0..13) reads 0 and refuses writes without asking
// the mixer. The Read... forms tell such a slot, and a read that fails, from a value of 0.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace ModuleVolume {

// Line component types and control types of the multimedia mixer.
constexpr std::uint32_t kLineSpeakers = 0x0004;
constexpr std::uint32_t kLineIn = 0x1002;
constexpr std::uint32_t kLineMicrophone = 0x1003;
constexpr std::uint32_t kLineSynthesizer = 0x1004;
constexpr std::uint32_t kLineCompactDisc = 0x1005;
constexpr std::uint32_t kLineWaveOut = 0x1008;
constexpr std::uint32_t kLineAuxiliary = 0x1009;
constexpr std::uint32_t kVolumeControl = 0x50030001;
constexpr std::uint32_t kMuteControl = 0x20010002;

constexpr int kSlotCount = 14;
constexpr int kMuteSlotOffset = 7;

// What a slot keeps of the mixer's description of one control.
struct MixerControl {
    bool Found = false;  // the line and the control exist
    std::uint32_t dwControlID = 0;
    std::uint32_t dwControlType = 0;
    std::int32_t lMinimum = 0;
    std::int32_t lMaximum = 0;
    std::wstring szName;
};

using MixerHandle = std::uintptr_t;  // 0: none

// The calls the module makes of a multimedia mixer.
class MixerDevice {
public:
    virtual ~MixerDevice() = default;
    virtual unsigned GetNumDevs() = 0;
    virtual bool Open(unsigned id, MixerHandle& mixer) = 0;
    virtual void Close(MixerHandle mixer) = 0;
    // The line of a component type (lines of every destination searched).
    virtual bool GetLineByComponentType(MixerHandle mixer, std::uint32_t componentType, std::uint32_t& lineId) = 0;
    // The one control of a type on a line; fills everything but Found.
    virtual bool GetLineControlByType(MixerHandle mixer, std::uint32_t lineId, std::uint32_t controlType,
                                      MixerControl& control) = 0;
    // One unsigned value, all channels alike; false when the mixer gave none.
    virtual bool GetControlValue(MixerHandle mixer, std::uint32_t controlId, std::uint32_t& value) = 0;
    virtual bool SetControlValue(MixerHandle mixer, std::uint32_t controlId, std::uint32_t value) = 0;
};

// The device the module uses: the one given to UseDevice, else the platform's.
MixerDevice& Device();
// Another device (null: the platform's again). Closes the open mixer first, whoever uses it.
void UseDevice(MixerDevice* device);
// The system's mixer on Windows; elsewhere a system without mixers.
MixerDevice& PlatformDevice();

// Opens mixer device mxId and fills the slot table; a second user of the same device shares the
// open one. False for a device number out of range, a device that does not open, or another
// device while one is open.
bool OpenMixer(std::int32_t mxId);
// One user less; the last closes the handle and empties the table.
void CloseMixer();
MixerHandle hMixer();
int MixerUsers();
// The slot table as OpenMixer filled it (an empty control for numbers outside it).
const MixerControl& Slot(std::int32_t slot);

bool SetVolume(std::int32_t slot, std::int32_t value);
std::int32_t GetVolume(std::int32_t slot);
bool SetMute(std::int32_t slot, bool value);
bool GetMute(std::int32_t slot);
// The same reads, none when the slot holds no control or the mixer gave no value.
std::optional<std::int32_t> ReadVolume(std::int32_t slot);
std::optional<bool> ReadMute(std::int32_t slot);

// Fills `slot` with the control of that type on the line of that component type; false (and the
// slot as it was) when either is missing.
bool GetMixerControl(MixerHandle mixer, std::uint32_t componentType, std::uint32_t controlType, MixerControl& slot);
// 0..100 scaled to the control's bounds (unscaled when its upper bound is 100 or less), limited
// to the bounds and written.
bool SetMixerControlValue(MixerHandle mixer, const MixerControl& control, std::int32_t value);
// The control's value scaled back to 0..100 (raw when its upper bound is 100 or less); 0 when it
// cannot be read.
std::int32_t GetMixerControlValue(MixerHandle mixer, const MixerControl& control);
// The same, none when it cannot be read.
std::optional<std::int32_t> ReadMixerControlValue(MixerHandle mixer, const MixerControl& control);

}  // namespace ModuleVolume
