// ModuleVolume over a fake mixer: the order lines and controls are asked for, empty slots, scaling
// both ways, the counted handle, and systems without a usable mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "playlist/module_volume.h"
#include "playlist/tests/fake_mixer.h"

using namespace ModuleVolume;
using slidertest::FakeMixer;
using slidertest::UseFake;

namespace {

// Every line of the table; line ids 10, 20, ... and volume control ids 100, 200, ... in slot order.
void AddAllLines(FakeMixer& fake) {
    const std::uint32_t types[] = {kLineSpeakers,    kLineIn,
                                   kLineMicrophone,  kLineSynthesizer,
                                   kLineCompactDisc, kLineWaveOut,
                                   kLineAuxiliary};
    for (int i = 0; i < 7; ++i) fake.AddLine(types[i], 10 * (i + 1), 100 * (i + 1));
}

size_t Count(const FakeMixer& fake, const std::string& prefix) {
    return static_cast<size_t>(std::count_if(fake.log.begin(), fake.log.end(),
                                             [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

class ModuleVolumeTest : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(fake.openHandles, 0) << "a mixer handle was left open"; }
    FakeMixer fake;
};

}  // namespace

TEST_F(ModuleVolumeTest, OpenAsksForTheLinesInOrderAndFillsEachSlot) {
    AddAllLines(fake);
    UseFake use(fake);
    ASSERT_TRUE(OpenMixer(0));
    std::vector<std::string> want = {"open 0"};
    // speakers, microphone, auxiliary, compact disc, synthesizer, wave out, line in
    const std::pair<const char*, int> order[] = {{"4", 10},    {"1003", 30}, {"1009", 70}, {"1005", 50},
                                                  {"1004", 40}, {"1008", 60}, {"1002", 20}};
    for (const char* control : {"50030001", "20010002"})
        for (auto [type, line] : order) {
            want.push_back(std::string("line ") + type);
            want.push_back("control " + std::to_string(line) + " " + control);
        }
    EXPECT_EQ(fake.log, want);
    for (int slot = 0; slot < 7; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_TRUE(Slot(slot).Found);
        EXPECT_EQ(Slot(slot).dwControlID, 100u * (slot + 1));
        EXPECT_EQ(Slot(slot).lMaximum, 65535);
        EXPECT_EQ(Slot(slot + 7).dwControlID, 100u * (slot + 1) + 1);
        EXPECT_EQ(Slot(slot + 7).dwControlType, kMuteControl);
    }
    CloseMixer();
    EXPECT_EQ(hMixer(), 0u);
    EXPECT_FALSE(Slot(5).Found);
}

TEST_F(ModuleVolumeTest, ScalesBothWays) {
    struct Case {
        const char* name;
        std::int32_t minimum, maximum, value;
        std::uint32_t written;
        std::int32_t readBack;
    };
    const Case cases[] = {
        {"100 of 65535", 0, 65535, 100, 65500, 100},
        {"1 of 65535", 0, 65535, 1, 655, 1},
        {"50 of 65535", 0, 65535, 50, 32750, 50},
        {"negative: the lower bound", 0, 65535, -7, 0, 0},
        {"above 100: the upper bound", 0, 65535, 101, 65535, 100},
        {"huge: the upper bound", 0, 65535, std::numeric_limits<std::int32_t>::max(), 65535, 100},
        {"huge negative: the lower bound", 0, 65535, std::numeric_limits<std::int32_t>::min(), 0, 0},
        {"a bound that overflows 32 bits when scaled", 0, 2147483647, 1000, 2147483647, 100},
        {"upper bound 100: unscaled", 0, 100, 37, 37, 37},
        {"upper bound 100, limited", 0, 100, 250, 100, 100},
        {"upper bound 50, limited", 0, 50, 80, 50, 50},
        {"lower bound 10", 10, 100, 3, 10, 10},
        {"mute bounds", 0, 1, 1, 1, 1},
    };
    fake.AddLine(kLineSpeakers, 1, 7);
    UseFake use(fake);
    ASSERT_TRUE(OpenMixer(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MixerControl control = Slot(0);
        control.lMinimum = c.minimum;
        control.lMaximum = c.maximum;
        ASSERT_TRUE(SetMixerControlValue(hMixer(), control, c.value));
        EXPECT_EQ(fake.values[7], c.written);
        EXPECT_EQ(GetMixerControlValue(hMixer(), control), c.readBack);
    }
    // every volume 0..100 written with the usual bounds reads back unchanged
    for (std::int32_t v = 0; v <= 100; ++v) {
        ASSERT_TRUE(SetVolume(0, v));
        ASSERT_EQ(GetVolume(0), v);
    }
    ASSERT_TRUE(SetMute(7, true));
    EXPECT_EQ(fake.values[8], 1u);
    EXPECT_TRUE(GetMute(7));
    ASSERT_TRUE(SetMute(7, false));
    EXPECT_FALSE(GetMute(7));
    // what the mixer reads is mapped back, whoever wrote it
    fake.values[7] = 65535;
    EXPECT_EQ(GetVolume(0), 100);
    fake.values[7] = 32768;
    EXPECT_EQ(GetVolume(0), 50);
    fake.values[7] = 0xFFFFFFFFu;
    EXPECT_EQ(GetVolume(0), 6553700);
    fake.readsFail = true;
    EXPECT_EQ(GetVolume(0), 0);
    // the Read forms tell a failed read from a 0
    EXPECT_EQ(ReadVolume(0), std::nullopt);
    EXPECT_EQ(ReadMute(7), std::nullopt);
    fake.readsFail = false;
    fake.values[7] = 0;
    EXPECT_EQ(ReadVolume(0), 0);
    EXPECT_EQ(ReadMute(7), false);
    CloseMixer();
}

TEST_F(ModuleVolumeTest, EmptySlotsReadZeroAndNeverReachTheMixer) {
    // speakers without a mute control, wave out; nothing else
    fake.AddLine(kLineSpeakers, 0, 0, false);
    fake.AddLine(kLineWaveOut, 1, 5);
    fake.values[0] = 65535;
    UseFake use(fake);
    ASSERT_TRUE(OpenMixer(0));
    EXPECT_TRUE(Slot(0).Found) << "control id 0 is a real control";
    EXPECT_EQ(GetVolume(0), 100);
    EXPECT_TRUE(Slot(5).Found);
    EXPECT_TRUE(Slot(12).Found);
    fake.log.clear();
    for (std::int32_t slot : {1, 2, 3, 4, 6, 7, 8, 13, 14, 20, -1}) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(Slot(slot).Found);
        EXPECT_EQ(GetVolume(slot), 0);
        EXPECT_FALSE(GetMute(slot));
        EXPECT_EQ(ReadVolume(slot), std::nullopt);
        EXPECT_EQ(ReadMute(slot), std::nullopt);
        EXPECT_FALSE(SetVolume(slot, 50));
        EXPECT_FALSE(SetMute(slot, true));
    }
    EXPECT_TRUE(fake.log.empty()) << fake.log.front();
    EXPECT_EQ(fake.values[0], 65535u) << "the control numbered 0 was written through an empty slot";
    CloseMixer();
}

TEST_F(ModuleVolumeTest, OneHandleForThewholeProgram) {
    AddAllLines(fake);
    UseFake use(fake);
    ASSERT_TRUE(OpenMixer(0));
    ASSERT_TRUE(OpenMixer(0));
    EXPECT_EQ(Count(fake, "open"), 1u);
    EXPECT_EQ(MixerUsers(), 2);
    CloseMixer();
    EXPECT_EQ(Count(fake, "close"), 0u);
    EXPECT_NE(hMixer(), 0u);
    EXPECT_TRUE(SetVolume(5, 40)) << "the second user's mixer was closed under it";
    CloseMixer();
    EXPECT_EQ(Count(fake, "close"), 1u);
    EXPECT_EQ(hMixer(), 0u);
    EXPECT_EQ(GetVolume(5), 0);
    CloseMixer();  // once more: nothing to close
    EXPECT_EQ(Count(fake, "close"), 1u);

    fake.devices = 2;
    ASSERT_TRUE(OpenMixer(0));
    EXPECT_FALSE(OpenMixer(1)) << "another device while one is open";
    CloseMixer();
}

TEST_F(ModuleVolumeTest, NoUsableMixer) {
    AddAllLines(fake);
    UseFake use(fake);
    struct Case {
        const char* name;
        unsigned devices;
        bool openFails;
        std::int32_t id;
    };
    const Case cases[] = {
        {"no device", 0, false, 0},     {"a negative number", 1, false, -1}, {"past the last device", 2, false, 2},
        {"does not open", 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.devices = c.devices;
        fake.openFails = c.openFails;
        fake.log.clear();
        EXPECT_FALSE(OpenMixer(c.id));
        EXPECT_EQ(hMixer(), 0u);
        EXPECT_EQ(Count(fake, "line"), 0u);
        EXPECT_EQ(GetVolume(5), 0);
        EXPECT_FALSE(SetVolume(5, 50));
        EXPECT_FALSE(GetMute(12));
        EXPECT_EQ(Count(fake, "get") + Count(fake, "set"), 0u);
    }
}

TEST_F(ModuleVolumeTest, ANewDeviceLeavesNoSlotOfTheOldOne) {
    AddAllLines(fake);
    FakeMixer other;
    other.AddLine(kLineSpeakers, 1, 7);
    {
        UseFake use(fake);
        ASSERT_TRUE(OpenMixer(0));
        EXPECT_TRUE(Slot(5).Found);
        {
            UseFake useOther(other);  // switching devices closes the open mixer
            EXPECT_EQ(fake.openHandles, 0);
            ASSERT_TRUE(OpenMixer(0));
            EXPECT_FALSE(Slot(5).Found);
            other.log.clear();
            EXPECT_FALSE(SetVolume(5, 50));
            EXPECT_TRUE(other.log.empty());
            CloseMixer();
        }
    }
    EXPECT_EQ(other.openHandles, 0);
}
