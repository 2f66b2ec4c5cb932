// A multimedia mixer for tests: lines by component type, each with optional volume and mute
// controls, values kept per control id, and a log of every call ModuleVolume makes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "playlist/module_volume.h"

namespace slidertest {

class FakeMixer : public ModuleVolume::MixerDevice {
public:
    struct Control {
        std::uint32_t id = 0;
        std::int32_t minimum = 0, maximum = 65535;
    };
    struct Line {
        std::uint32_t lineId = 0;
        std::map<std::uint32_t, Control> controls;  // by control type
    };

    unsigned devices = 1;
    bool openFails = false;
    bool readsFail = false;
    std::map<std::uint32_t, Line> lines;      // by component type
    std::map<std::uint32_t, std::uint32_t> values;  // by control id
    std::vector<std::string> log;
    int openHandles = 0;

    // A line with a volume control (id) and a mute control (id + 1), bounds 0..65535 and 0..1.
    void AddLine(std::uint32_t componentType, std::uint32_t lineId, std::uint32_t volumeId, bool mute = true) {
        Line& l = lines[componentType];
        l.lineId = lineId;
        l.controls[ModuleVolume::kVolumeControl] = Control{volumeId, 0, 65535};
        if (mute) l.controls[ModuleVolume::kMuteControl] = Control{volumeId + 1, 0, 1};
    }

    unsigned GetNumDevs() override { return devices; }
    bool Open(unsigned id, ModuleVolume::MixerHandle& mixer) override {
        log.push_back("open " + std::to_string(id));
        if (openFails) return false;
        ++openHandles;
        mixer = 0x1234;
        return true;
    }
    void Close(ModuleVolume::MixerHandle) override {
        log.push_back("close");
        --openHandles;
    }
    bool GetLineByComponentType(ModuleVolume::MixerHandle, std::uint32_t type, std::uint32_t& lineId) override {
        log.push_back("line " + Hex(type));
        auto it = lines.find(type);
        if (it == lines.end()) return false;
        lineId = it->second.lineId;
        return true;
    }
    bool GetLineControlByType(ModuleVolume::MixerHandle, std::uint32_t lineId, std::uint32_t type,
                              ModuleVolume::MixerControl& control) override {
        log.push_back("control " + std::to_string(lineId) + " " + Hex(type));
        for (auto& [_, line] : lines) {
            if (line.lineId != lineId) continue;
            auto c = line.controls.find(type);
            if (c == line.controls.end()) return false;
            control.dwControlID = c->second.id;
            control.dwControlType = type;
            control.lMinimum = c->second.minimum;
            control.lMaximum = c->second.maximum;
            return true;
        }
        return false;
    }
    bool GetControlValue(ModuleVolume::MixerHandle, std::uint32_t id, std::uint32_t& value) override {
        log.push_back("get " + std::to_string(id));
        if (readsFail) return false;
        value = values[id];
        return true;
    }
    bool SetControlValue(ModuleVolume::MixerHandle, std::uint32_t id, std::uint32_t value) override {
        log.push_back("set " + std::to_string(id) + " " + std::to_string(value));
        values[id] = value;
        return true;
    }

    static std::string Hex(std::uint32_t v) {
        char b[16];
        std::snprintf(b, sizeof b, "%X", static_cast<unsigned>(v));
        return b;
    }
};

// Installs a fake for the life of a test; the platform's device is back afterwards.
class UseFake {
public:
    explicit UseFake(FakeMixer& fake) { ModuleVolume::UseDevice(&fake); }
    ~UseFake() { ModuleVolume::UseDevice(nullptr); }
    UseFake(const UseFake&) = delete;
    UseFake& operator=(const UseFake&) = delete;
};

}  // namespace slidertest
