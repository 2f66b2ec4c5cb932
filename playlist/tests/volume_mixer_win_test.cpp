// VolumeControl on the real mixer of the test machine (holds the "mixer" lock and puts back what it
// changed). A second mixer handle opened here with the multimedia API is the oracle. Prints the
// lines and controls the mixer gave.
#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "playlist/module_volume.h"
#include "playlist/volume_control.h"
#include "runtime/controls/tests/test_util.h"
#include "runtime/core/encoding.h"
#include "runtime/forms/forms.h"

using playlist::VolumeControl;

namespace {

// The oracle: one control of one line through a handle of its own.
class MixerProbe {
public:
    MixerProbe() { mixerOpen(&mixer_, 0, 0, 0, MIXER_OBJECTF_MIXER); }
    ~MixerProbe() {
        if (mixer_) mixerClose(mixer_);
    }
    bool Find(DWORD componentType, DWORD controlType, MIXERCONTROLW& control) const {
        MIXERLINEW line{};
        line.cbStruct = sizeof line;
        line.dwComponentType = componentType;
        if (mixerGetLineInfoW(reinterpret_cast<HMIXEROBJ>(mixer_), &line,
                              MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR)
            return false;
        control = MIXERCONTROLW{};
        control.cbStruct = sizeof control;
        MIXERLINECONTROLSW lc{};
        lc.cbStruct = sizeof lc;
        lc.dwLineID = line.dwLineID;
        lc.dwControlType = controlType;
        lc.cControls = 1;
        lc.cbmxctrl = sizeof control;
        lc.pamxctrl = &control;
        return mixerGetLineControlsW(reinterpret_cast<HMIXEROBJ>(mixer_), &lc,
                                     MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) == MMSYSERR_NOERROR;
    }
    std::optional<DWORD> Get(DWORD id) const {
        MIXERCONTROLDETAILS_UNSIGNED u{};
        MIXERCONTROLDETAILS d = Details(id, u);
        if (mixerGetControlDetailsW(reinterpret_cast<HMIXEROBJ>(mixer_), &d,
                                    MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) != MMSYSERR_NOERROR)
            return std::nullopt;
        return u.dwValue;
    }
    bool Set(DWORD id, DWORD value) const {
        MIXERCONTROLDETAILS_UNSIGNED u{value};
        MIXERCONTROLDETAILS d = Details(id, u);
        return mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(mixer_), &d,
                                      MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) == MMSYSERR_NOERROR;
    }
    bool Open() const { return mixer_ != nullptr; }

private:
    static MIXERCONTROLDETAILS Details(DWORD id, MIXERCONTROLDETAILS_UNSIGNED& u) {
        MIXERCONTROLDETAILS d{};
        d.cbStruct = sizeof d;
        d.dwControlID = id;
        d.cChannels = 1;
        d.cbDetails = sizeof u;
        d.paDetails = &u;
        return d;
    }
    HMIXER mixer_ = nullptr;
};

class FrmMixer : public runtime::FormOf<FrmMixer> {
public:
    FrmMixer() {
        runtime::PropertyBag bag;
        bag.WriteProperty(L"DeviceToControl", 0L, 5L);  // the speakers: the line whose values read back
        VolumeControl1.DesignValues(bag);
    }
    VolumeControl VolumeControl1{*this};
};

class VolumeMixerTest : public ctltest::Fixture {};

// Puts the speakers' volume and mute back, whichever way the test ends.
class MixerRestorer {
public:
    MixerRestorer(const MixerProbe& probe, const MIXERCONTROLW* volume, const MIXERCONTROLW* mute) : probe_(probe) {
        for (const MIXERCONTROLW* c : {volume, mute})
            if (c)
                if (std::optional<DWORD> v = probe.Get(c->dwControlID)) saved_.push_back({c->dwControlID, *v});
    }
    ~MixerRestorer() {
        for (const auto& [id, value] : saved_) probe_.Set(id, value);
    }
    bool Saved(DWORD id) const {
        for (const auto& s : saved_)
            if (s.first == id) return true;
        return false;
    }

private:
    const MixerProbe& probe_;
    std::vector<std::pair<DWORD, DWORD>> saved_;
};

}  // namespace

TEST_F(VolumeMixerTest, SpeakersThroughTheRealMixer) {
    MixerProbe probe;
    ASSERT_TRUE(probe.Open()) << "no mixer: the harness's null sound device gives one";
    MIXERCONTROLW volume{}, mute{};
    ASSERT_TRUE(probe.Find(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_VOLUME, volume));
    bool hasMute = probe.Find(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_MUTE, mute);
    MixerRestorer restore(probe, &volume, hasMute ? &mute : nullptr);
    ASSERT_TRUE(restore.Saved(volume.dwControlID));

    FrmMixer& f = FrmMixer::Get();
    VolumeControl& v = f.VolumeControl1;
    // what the mixer gave, slot by slot
    std::printf("mixer devices: %u\n", mixerGetNumDevs());
    for (int slot = 0; slot < ModuleVolume::kSlotCount; ++slot) {
        const ModuleVolume::MixerControl& c = ModuleVolume::Slot(slot);
        std::string name = runtime::ToUtf8(c.szName);
        std::printf("slot %2d: %s id %u type %08X bounds %d..%d \"%s\" reads %d\n", slot,
                    c.Found ? "found  " : "missing", c.dwControlID, c.dwControlType, c.lMinimum, c.lMaximum,
                    name.c_str(), c.Found ? ModuleVolume::GetVolume(slot) : 0);
    }
    EXPECT_TRUE(ModuleVolume::Slot(0).Found);
    EXPECT_EQ(ModuleVolume::Slot(0).dwControlID, volume.dwControlID);
    EXPECT_TRUE(ModuleVolume::Slot(5).Found) << "the wave-out line's volume";

    std::vector<std::string> log;
    v.onVolumeChanged = [&](long& n) { log.push_back("VolumeChanged " + std::to_string(n)); };
    v.onMuteChanged = [&](bool& m) { log.push_back(std::string("MuteChanged ") + (m ? "1" : "0")); };

    // 100 and 1 are written scaled; the second handle reads the raw values
    ASSERT_EQ(volume.Bounds.lMaximum, 65535);
    v.Volume(100);
    EXPECT_EQ(probe.Get(volume.dwControlID), 65500u);
    v.Volume(1);
    EXPECT_EQ(probe.Get(volume.dwControlID), 655u);
    v.Poll();
    EXPECT_TRUE(log.empty()) << "a set came back as a change";

    // a change through the other handle is reported by the poll (waited for, not timed)
    ASSERT_TRUE(probe.Set(volume.dwControlID, 32768));
    ASSERT_TRUE(runtime::PumpUntil([&] { return !log.empty(); }, 5000));
    EXPECT_EQ(log.front(), "VolumeChanged 50");
    EXPECT_EQ(v.Volume(), 50);

    if (hasMute) {
        log.clear();
        v.Mute(true);
        EXPECT_EQ(probe.Get(mute.dwControlID), 1u);
        v.Mute(false);
        EXPECT_EQ(probe.Get(mute.dwControlID), 0u);
        v.Poll();
        EXPECT_TRUE(log.empty());
    }

    // disabled: no set reaches the mixer, no poll runs
    v.Enabled(false);
    EXPECT_FALSE(v.Timer1.Enabled());
    v.Volume(80);
    EXPECT_EQ(probe.Get(volume.dwControlID), 32768u);
    EXPECT_EQ(v.Volume(), 50);
    log.clear();
    probe.Set(volume.dwControlID, 13107);
    // a clock of the poll's own period ticks twice: an enabled poll would have run by then
    runtime::Timer clock(f, 100, true);
    int ticks = 0;
    clock.onTimer = [&] { ++ticks; };
    ASSERT_TRUE(runtime::PumpUntil([&] { return ticks >= 2; }, 3000));
    clock.Enabled(false);
    EXPECT_TRUE(log.empty());

    // DeviceToControl reads the line and raises both events
    v.Enabled(true);
    log.clear();
    v.DeviceToControl(0);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "VolumeChanged 20");
    EXPECT_EQ(log[1].rfind("MuteChanged", 0), 0u);

    // the wave-out line: a read gives what was set, or nothing (Wine answers a read of this line
    // with success and no value), never a value nobody set
    v.DeviceToControl(5);
    const std::optional<std::int32_t> waveBefore = ModuleVolume::ReadVolume(5);
    v.Volume(70);
    const std::optional<std::int32_t> waveAfter = ModuleVolume::ReadVolume(5);
    const std::optional<bool> waveMute = ModuleVolume::ReadMute(12);
    std::printf("wave out: reads %s, after setting 70 reads %s; mute reads %s\n",
                waveBefore ? std::to_string(*waveBefore).c_str() : "nothing",
                waveAfter ? std::to_string(*waveAfter).c_str() : "nothing",
                waveMute ? (*waveMute ? "1" : "0") : "nothing");
    EXPECT_TRUE(!waveAfter || *waveAfter == 70) << *waveAfter;
    EXPECT_EQ(v.Volume(), 70) << "the poll keeps what was set";
    if (waveBefore) v.Volume(*waveBefore);

    f.Unload();
    runtime::DoEvents();
    EXPECT_EQ(ModuleVolume::hMixer(), 0u);
}
