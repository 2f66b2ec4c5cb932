// The system's multimedia mixer behind ModuleVolume. The records are the SDK's, sized with sizeof:
// the line-controls and control-details records hold pointers and differ between i686 and x86_64.
#include <windows.h>
#include <mmsystem.h>

#include "playlist/module_volume.h"

static_assert(ModuleVolume::kLineSpeakers == MIXERLINE_COMPONENTTYPE_DST_SPEAKERS);
static_assert(ModuleVolume::kLineIn == MIXERLINE_COMPONENTTYPE_SRC_LINE);
static_assert(ModuleVolume::kLineMicrophone == MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
static_assert(ModuleVolume::kLineSynthesizer == MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER);
static_assert(ModuleVolume::kLineCompactDisc == MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC);
static_assert(ModuleVolume::kLineWaveOut == MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT);
static_assert(ModuleVolume::kLineAuxiliary == MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY);
static_assert(ModuleVolume::kVolumeControl == MIXERCONTROL_CONTROLTYPE_VOLUME);
static_assert(ModuleVolume::kMuteControl == MIXERCONTROL_CONTROLTYPE_MUTE);
#if defined(__i386__)
static_assert(sizeof(MIXERLINEW) == 280);
static_assert(sizeof(MIXERCONTROLW) == 228);
static_assert(sizeof(MIXERLINECONTROLSW) == 24);
static_assert(sizeof(MIXERCONTROLDETAILS) == 24);
static_assert(sizeof(MIXERCONTROLDETAILS_UNSIGNED) == 4);
#endif

namespace ModuleVolume {

namespace {

HMIXEROBJ Obj(MixerHandle mixer) { return reinterpret_cast<HMIXEROBJ>(mixer); }

class WinmmMixer : public MixerDevice {
public:
    unsigned GetNumDevs() override { return mixerGetNumDevs(); }

    bool Open(unsigned id, MixerHandle& mixer) override {
        HMIXER h = nullptr;
        if (mixerOpen(&h, id, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR || !h) return false;
        mixer = reinterpret_cast<MixerHandle>(h);
        return true;
    }

    void Close(MixerHandle mixer) override { mixerClose(reinterpret_cast<HMIXER>(mixer)); }

    bool GetLineByComponentType(MixerHandle mixer, std::uint32_t componentType, std::uint32_t& lineId) override {
        MIXERLINEW line{};
        line.cbStruct = sizeof line;
        line.dwComponentType = componentType;
        if (mixerGetLineInfoW(Obj(mixer), &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) !=
            MMSYSERR_NOERROR)
            return false;
        lineId = line.dwLineID;
        return true;
    }

    bool GetLineControlByType(MixerHandle mixer, std::uint32_t lineId, std::uint32_t controlType,
                              MixerControl& control) override {
        MIXERCONTROLW mc{};
        mc.cbStruct = sizeof mc;
        MIXERLINECONTROLSW lc{};
        lc.cbStruct = sizeof lc;
        lc.dwLineID = lineId;
        lc.dwControlType = controlType;
        lc.cControls = 1;
        lc.cbmxctrl = sizeof mc;
        lc.pamxctrl = &mc;
        if (mixerGetLineControlsW(Obj(mixer), &lc, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) !=
            MMSYSERR_NOERROR)
            return false;
        control.dwControlID = mc.dwControlID;
        control.dwControlType = mc.dwControlType;
        control.lMinimum = mc.Bounds.lMinimum;
        control.lMaximum = mc.Bounds.lMaximum;
        mc.szName[MIXER_LONG_NAME_CHARS - 1] = 0;
        control.szName = mc.szName;
        return true;
    }

    bool GetControlValue(MixerHandle mixer, std::uint32_t controlId, std::uint32_t& value) override {
        // Wine answers a read of the wave-out line's controls with success and writes nothing: a
        // value no volume or mute control holds tells that from a reading
        constexpr DWORD kNoValue = 0xFFFFFFFF;
        MIXERCONTROLDETAILS_UNSIGNED u{kNoValue};
        MIXERCONTROLDETAILS d = Details(controlId, u);
        if (mixerGetControlDetailsW(Obj(mixer), &d, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) !=
                MMSYSERR_NOERROR ||
            u.dwValue == kNoValue)
            return false;
        value = u.dwValue;
        return true;
    }

    bool SetControlValue(MixerHandle mixer, std::uint32_t controlId, std::uint32_t value) override {
        MIXERCONTROLDETAILS_UNSIGNED u{};
        u.dwValue = value;
        MIXERCONTROLDETAILS d = Details(controlId, u);
        return mixerSetControlDetails(Obj(mixer), &d, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) ==
               MMSYSERR_NOERROR;
    }

private:
    // One value for one channel: the mixer applies it to every channel alike.
    static MIXERCONTROLDETAILS Details(std::uint32_t controlId, MIXERCONTROLDETAILS_UNSIGNED& value) {
        MIXERCONTROLDETAILS d{};
        d.cbStruct = sizeof d;
        d.dwControlID = controlId;
        d.cChannels = 1;
        d.cMultipleItems = 0;
        d.cbDetails = sizeof value;
        d.paDetails = &value;
        return d;
    }
};

}  // namespace

MixerDevice& PlatformDevice() {
    static WinmmMixer mixer;
    return mixer;
}

}  // namespace ModuleVolume
