// VolumeControl over a fake mixer: writes and reads through ModuleVolume, the poll and its events,
// the disabled state, DeviceToControl, the stored set, the fixed size and the one shared handle.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "playlist/module_volume.h"
#include "playlist/tests/fake_mixer.h"
#include "playlist/volume_control.h"
#include "runtime/controls/tests/test_util.h"
#include "runtime/forms/forms.h"

using playlist::VolumeControl;
using slidertest::FakeMixer;
using slidertest::UseFake;

namespace {

class FrmVolume : public runtime::FormOf<FrmVolume> {
public:
    FrmVolume() {
        ScaleMode(runtime::vbPixels);
        if (stored) VolumeControl1.DesignValues(*stored);
        VolumeControl1.Move(5, 5, 100, 70);
        if (second) VolumeControl2 = std::make_unique<VolumeControl>(*this);
    }
    inline static std::optional<runtime::PropertyBag> stored;
    inline static bool second = false;
    VolumeControl VolumeControl1{*this};
    std::unique_ptr<VolumeControl> VolumeControl2;
};

// Speakers (volume id 10, mute 11) and wave out (50, 51), bounds 0..65535.
void AddLines(FakeMixer& fake) {
    fake.AddLine(ModuleVolume::kLineSpeakers, 1, 10);
    fake.AddLine(ModuleVolume::kLineWaveOut, 5, 50);
}

runtime::PropertyBag Stored(bool enabled, long volume, long device) {
    runtime::PropertyBag bag;
    bag.WriteProperty(L"Enabled", enabled, true);
    bag.WriteProperty(L"Volume", volume, 0L);
    bag.WriteProperty(L"DeviceToControl", device, 5L);
    return bag;
}

size_t Sets(const FakeMixer& fake) {
    size_t n = 0;
    for (const auto& s : fake.log) n += s.rfind("set", 0) == 0;
    return n;
}

class VolumeControlTest : public ctltest::Fixture {
protected:
    void SetUp() override {
        ctltest::Fixture::SetUp();
        AddLines(fake);
        FrmVolume::stored.reset();
        FrmVolume::second = false;
    }
    void TearDown() override {
        ctltest::Fixture::TearDown();
        EXPECT_EQ(fake.openHandles, 0) << "the mixer was left open";
    }
    FakeMixer fake;
    UseFake use{fake};
};

}  // namespace

TEST_F(VolumeControlTest, SetsScaleReadsAndPolls) {
    FrmVolume::stored = Stored(true, 0, 0);  // the speakers' line
    VolumeControl& v = FrmVolume::Get().VolumeControl1;
    std::vector<std::string> log;
    v.onVolumeChanged = [&](long& n) { log.push_back("VolumeChanged " + std::to_string(n)); };
    v.onMuteChanged = [&](bool& m) { log.push_back(std::string("MuteChanged ") + (m ? "1" : "0")); };
    ASSERT_TRUE(v.Timer1.Enabled());
    EXPECT_EQ(v.Timer1.Interval(), 100u);

    v.Volume(100);
    EXPECT_EQ(fake.values[10], 65500u);
    v.Volume(1);
    EXPECT_EQ(fake.values[10], 655u);
    v.Mute(true);
    EXPECT_EQ(fake.values[11], 1u);
    v.Poll();
    EXPECT_TRUE(log.empty()) << "a value set through the control came back as a change";

    // changes made elsewhere: the poll reports them, and keeps what the handler leaves
    fake.values[10] = 32768;
    fake.values[11] = 0;
    ASSERT_TRUE(runtime::PumpUntil([&] { return log.size() >= 2; }, 3000));
    EXPECT_EQ(log, (std::vector<std::string>{"VolumeChanged 50", "MuteChanged 0"}));
    EXPECT_EQ(v.Volume(), 50);
    EXPECT_FALSE(v.Mute());
    log.clear();
    v.onVolumeChanged = [&](long& n) {
        log.push_back("VolumeChanged " + std::to_string(n));
        n = 33;
    };
    fake.values[10] = 65535;
    v.Poll();
    EXPECT_EQ(log, (std::vector<std::string>{"VolumeChanged 100"}));
    EXPECT_EQ(v.Volume(), 33);

    // a value that cannot be read back as it was set (above 100) is reported by the next poll
    v.onVolumeChanged = [&](long& n) { log.push_back("VolumeChanged " + std::to_string(n)); };
    log.clear();
    v.Volume(250);
    EXPECT_EQ(fake.values[10], 65535u);
    v.Poll();
    EXPECT_EQ(log, (std::vector<std::string>{"VolumeChanged 100"}));
}

TEST_F(VolumeControlTest, DisabledChangesNothingAndDoesNotPoll) {
    FrmVolume::stored = Stored(true, 0, 0);
    VolumeControl& v = FrmVolume::Get().VolumeControl1;
    v.Volume(40);
    std::vector<std::string> log;
    v.onVolumeChanged = [&](long& n) { log.push_back("VolumeChanged"); };
    v.onMuteChanged = [&](bool& m) { log.push_back("MuteChanged"); };
    v.SaveProperties();
    v.Enabled(false);
    EXPECT_EQ(v.ChangedProperties(), (std::vector<std::wstring>{L"Enabled"}));
    EXPECT_FALSE(v.Timer1.Enabled());
    size_t sets = Sets(fake);
    v.Volume(80);
    v.Mute(true);
    v.DeviceToControl(5);
    EXPECT_EQ(v.Volume(), 40);
    EXPECT_FALSE(v.Mute());
    EXPECT_EQ(v.DeviceToControl(), 0);
    EXPECT_EQ(Sets(fake), sets);
    EXPECT_TRUE(log.empty());
    fake.values[10] = 0;
    // a clock of the poll's own period ticks twice: an enabled poll would have run by then
    runtime::Timer clock(FrmVolume::Get(), 100, true);
    int ticks = 0;
    clock.onTimer = [&] { ++ticks; };
    ASSERT_TRUE(runtime::PumpUntil([&] { return ticks >= 2; }, 3000));
    clock.Enabled(false);
    EXPECT_TRUE(log.empty()) << "a disabled control polled";

    // enabled again: DeviceToControl reads the line and raises both events, changed or not
    v.Enabled(true);
    EXPECT_TRUE(v.Timer1.Enabled());
    for (int round = 0; round < 2; ++round) {
        log.clear();
        v.DeviceToControl(5);
        EXPECT_EQ(log, (std::vector<std::string>{"VolumeChanged", "MuteChanged"}));
    }
    EXPECT_EQ(v.DeviceToControl(), 5);
    // slots the mixer lacks, or outside the table: nothing read, so nothing reported and the values
    // stay as set; nothing written
    sets = Sets(fake);
    for (long slot : {3L, 6L, 9L, 20L, -1L}) {
        log.clear();
        const long volume = v.Volume();
        v.DeviceToControl(slot);
        EXPECT_TRUE(log.empty()) << slot;
        EXPECT_EQ(v.Volume(), volume);
        v.Volume(70);
        v.Mute(true);
        v.Poll();
        EXPECT_TRUE(log.empty()) << slot;
        EXPECT_EQ(v.Volume(), 70);
        EXPECT_TRUE(v.Mute());
    }
    EXPECT_EQ(Sets(fake), sets);
}

// A line whose reads fail (Wine's wave-out line gives no value) reports nothing: what was set stays,
// also at the polls, instead of coming back as 0; once it reads again, changes are reported.
TEST_F(VolumeControlTest, ALineThatCannotBeReadKeepsWhatWasSet) {
    FrmVolume::stored = Stored(true, 56, 5);
    VolumeControl& v = FrmVolume::Get().VolumeControl1;
    std::vector<std::string> log;
    v.onVolumeChanged = [&](long& n) { log.push_back("VolumeChanged " + std::to_string(n)); };
    v.onMuteChanged = [&](bool& m) { log.push_back(std::string("MuteChanged ") + (m ? "1" : "0")); };
    fake.readsFail = true;
    v.DeviceToControl(5);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(v.Volume(), 56);
    v.Volume(80);
    EXPECT_EQ(fake.values[50], 80u * 655);
    // polls of the control's own timer
    int polls = 0;
    auto poll = v.Timer1.onTimer;
    v.Timer1.onTimer = [&] {
        poll();
        ++polls;
    };
    ASSERT_TRUE(runtime::PumpUntil([&] { return polls >= 3; }, 3000));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(v.Volume(), 80);
    EXPECT_FALSE(v.Mute());

    fake.readsFail = false;
    fake.values[50] = 13107;
    fake.values[51] = 1;
    ASSERT_TRUE(runtime::PumpUntil([&] { return log.size() >= 2; }, 3000));
    EXPECT_EQ(log, (std::vector<std::string>{"VolumeChanged 20", "MuteChanged 1"}));
}

TEST_F(VolumeControlTest, StoredSetSizeAndNewInstances) {
    // the main window's instance: disabled, volume 56, the wave-out line; loading writes nothing
    FrmVolume::stored = Stored(false, 56, 5);
    FrmVolume& f = FrmVolume::Get();
    VolumeControl& v = f.VolumeControl1;
    EXPECT_FALSE(v.Enabled());
    EXPECT_FALSE(v.Timer1.Enabled());
    EXPECT_EQ(v.Volume(), 56);
    EXPECT_EQ(v.DeviceToControl(), 5);
    EXPECT_EQ(Sets(fake), 0u);
    EXPECT_FALSE(v.Visible()) << "invisible at run time";
    // always 480 x 480 twips
    EXPECT_FLOAT_EQ(v.Width(), 32);
    EXPECT_FLOAT_EQ(v.Height(), 32);
    v.Move(0, 0, 200, 10);
    EXPECT_FLOAT_EQ(v.Width(), 32);
    EXPECT_FLOAT_EQ(v.Height(), 32);

    runtime::PropertyBag bag = v.SaveProperties();
    EXPECT_EQ(bag.Keys(), (std::vector<std::wstring>{L"Enabled", L"Volume"}));
    v.Enabled(true);
    v.DeviceToControl(0);
    v.Volume(30);
    v.Mute(true);
    bag = v.SaveProperties();
    EXPECT_EQ(bag.Keys(), (std::vector<std::wstring>{L"Volume", L"mute", L"DeviceToControl"}));
    f.Unload();
    runtime::DoEvents();

    // new on its form: the wave-out line as it stands
    fake.values[50] = 13107;  // 20
    fake.values[51] = 1;
    FrmVolume::stored.reset();
    VolumeControl& n = FrmVolume::Get().VolumeControl1;
    EXPECT_TRUE(n.Enabled());
    EXPECT_EQ(n.DeviceToControl(), 5);
    EXPECT_EQ(n.Volume(), 20);
    EXPECT_TRUE(n.Mute());
}

TEST_F(VolumeControlTest, OneMixerHandleForEveryInstance) {
    FrmVolume::second = true;
    FrmVolume::stored = Stored(true, 0, 5);
    FrmVolume& f = FrmVolume::Get();
    auto count = [&](const char* what) {
        size_t n = 0;
        for (const auto& s : fake.log) n += s == what;
        return n;
    };
    EXPECT_EQ(count("open 0"), 1u);
    EXPECT_EQ(ModuleVolume::MixerUsers(), 2);
    // one instance goes: the other keeps a working mixer
    f.VolumeControl2.reset();
    EXPECT_EQ(count("close"), 0u);
    f.VolumeControl1.Volume(60);
    EXPECT_EQ(fake.values[50], 39300u);
    f.Unload();
    runtime::DoEvents();
    EXPECT_EQ(count("close"), 1u);
    EXPECT_EQ(ModuleVolume::hMixer(), 0u);

    // without a mixer device nothing is reported and nothing fails loudly
    fake.devices = 0;
    fake.log.clear();
    VolumeControl& v = FrmVolume::Get().VolumeControl1;
    int events = 0;
    v.onVolumeChanged = [&](long&) { ++events; };
    v.onMuteChanged = [&](bool&) { ++events; };
    v.Volume(50);
    EXPECT_EQ(v.Volume(), 50) << "a failed write keeps the property as set";
    v.DeviceToControl(5);
    v.Poll();
    EXPECT_EQ(v.Volume(), 50);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(fake.log.empty());
}
