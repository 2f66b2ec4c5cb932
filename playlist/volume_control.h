// VolumeControl: an invisible control that mirrors the volume (0 to 100) and the mute state of
// one line of the first mixer device (ModuleVolume). Setting Volume or Mute changes the mixer;
// a poll every 100 ms reports changes made elsewhere through VolumeChanged and MuteChanged, whose
// handlers may change the value that is then kept. A line that cannot be read reports nothing and
// keeps the values set. While disabled nothing can be set and no poll runs. It is always 480 x 480
// twips.
#pragma once
#include <functional>

#include "runtime/controls/user_control.h"
#include "runtime/forms/timer.h"

namespace playlist {

class VolumeControl : public runtime::UserControl {
public:
    explicit VolumeControl(runtime::Form& form, runtime::Control* container = nullptr);
    ~VolumeControl() override;

    // ---- properties ----
    bool Enabled() const { return UserControl::Enabled(); }
    void Enabled(bool on);
    long Volume() const { return volume_; }
    void Volume(long value);
    bool Mute() const { return mute_; }
    void Mute(bool on);
    // The volume slot of the line (0 speakers ... 5 wave out, 6 auxiliary); its mute slot is 7
    // further. Setting it reads the line and raises both events.
    long DeviceToControl() const { return device_; }
    void DeviceToControl(long slot);

    // ---- events (what the handler leaves is kept) ----
    std::function<void(bool& NewMute)> onMuteChanged;
    std::function<void(long& NewVolume)> onVolumeChanged;

    // The 100 ms poll and one round of it.
    runtime::Timer Timer1;
    void Poll();

    static constexpr int kSizeTwips = 480;

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(runtime::PropertyBag& bag) override;
    void UserControl_WriteProperties(runtime::PropertyBag& bag) override;
    void UserControl_Resize() override;

private:
    void RaiseVolumeChanged(long value);
    void RaiseMuteChanged(bool value);

    // Opens the program's mixer for this instance once it is enabled (loading the system's sound
    // driver is costly: a control disabled until it is needed leaves it for then).
    void OpenMixer();
    bool opened_ = false;  // this instance holds one use of the program's mixer
    bool triedOpen_ = false;
    long volume_ = 0;
    bool mute_ = false;
    long device_ = 5;
};

}  // namespace playlist
