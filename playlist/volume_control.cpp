#include "playlist/volume_control.h"

#include "playlist/module_volume.h"

namespace playlist {

namespace {

constexpr long kWaveOut = 5;

}  // namespace

VolumeControl::VolumeControl(runtime::Form& form, runtime::Control* container)
    : UserControl(form, container), Timer1(form, 100, true) {
    Timer1.onTimer = [this] { Poll(); };
    RECT r = PixelRect();
    SetPixelRect(RECT{r.left, r.top, r.left + kSizeTwips / 15, r.top + kSizeTwips / 15});
}

VolumeControl::~VolumeControl() {
    if (opened_) ModuleVolume::CloseMixer();
}

void VolumeControl::OpenMixer() {
    if (triedOpen_) return;
    triedOpen_ = true;
    opened_ = ModuleVolume::OpenMixer(0);
}

void VolumeControl::Enabled(bool on) {
    if (on) OpenMixer();
    UserControl::Enabled(on);
    Timer1.Enabled(on);
    PropertyChanged(L"Enabled");
}

void VolumeControl::Volume(long value) {
    if (!Enabled()) return;
    OpenMixer();
    volume_ = value;
    ModuleVolume::SetVolume(static_cast<std::int32_t>(device_), static_cast<std::int32_t>(value));
}

void VolumeControl::Mute(bool on) {
    if (!Enabled()) return;
    OpenMixer();
    mute_ = on;
    ModuleVolume::SetMute(static_cast<std::int32_t>(device_ + ModuleVolume::kMuteSlotOffset), on);
}

void VolumeControl::DeviceToControl(long slot) {
    if (!Enabled()) return;
    OpenMixer();
    device_ = slot;
    // a line that cannot be read reports nothing: its 0 would be no volume of the line's
    if (auto v = ModuleVolume::ReadVolume(static_cast<std::int32_t>(slot))) RaiseVolumeChanged(*v);
    if (auto m = ModuleVolume::ReadMute(static_cast<std::int32_t>(slot + ModuleVolume::kMuteSlotOffset)))
        RaiseMuteChanged(*m);
}

void VolumeControl::RaiseVolumeChanged(long value) {
    RaiseEvent(L"VolumeChanged", [&] {
        if (onVolumeChanged) onVolumeChanged(value);
    });
    volume_ = value;
}

void VolumeControl::RaiseMuteChanged(bool value) {
    RaiseEvent(L"MuteChanged", [&] {
        if (onMuteChanged) onMuteChanged(value);
    });
    mute_ = value;
}

void VolumeControl::Poll() {
    OpenMixer();
    // only what the mixer gave is a change: a line that cannot be read (no mixer, Wine's wave-out
    // line) would otherwise put every value set back to 0 within 100 ms
    if (auto v = ModuleVolume::ReadVolume(static_cast<std::int32_t>(device_)); v && *v != volume_)
        RaiseVolumeChanged(*v);
    if (auto m = ModuleVolume::ReadMute(static_cast<std::int32_t>(device_ + ModuleVolume::kMuteSlotOffset));
        m && *m != mute_)
        RaiseMuteChanged(*m);
}

void VolumeControl::UserControl_InitProperties() {
    // new on its form: the wave-out line as it stands
    device_ = kWaveOut;
    OpenMixer();
    volume_ = ModuleVolume::GetVolume(static_cast<std::int32_t>(device_));
    mute_ = ModuleVolume::GetMute(static_cast<std::int32_t>(device_ + ModuleVolume::kMuteSlotOffset));
    if (Ambient().UserMode) Visible(false);
}

void VolumeControl::UserControl_ReadProperties(runtime::PropertyBag& bag) {
    bool enabled = bag.ReadProperty(L"Enabled", true);
    if (enabled) OpenMixer();
    UserControl::Enabled(enabled);
    Timer1.Enabled(enabled);
    volume_ = bag.ReadProperty(L"Volume", 0L);
    mute_ = bag.ReadProperty(L"mute", false);
    device_ = bag.ReadProperty(L"DeviceToControl", kWaveOut);
    if (Ambient().UserMode) Visible(false);
}

void VolumeControl::UserControl_WriteProperties(runtime::PropertyBag& bag) {
    bag.WriteProperty(L"Enabled", Enabled(), true);
    bag.WriteProperty(L"Volume", volume_, 0L);
    bag.WriteProperty(L"mute", mute_, false);
    bag.WriteProperty(L"DeviceToControl", device_, kWaveOut);
}

void VolumeControl::UserControl_Resize() {
    // fixed size, whatever the host gives
    RECT r = PixelRect();
    int side = kSizeTwips / 15;
    if (r.right - r.left != side || r.bottom - r.top != side) SetPixelRect(RECT{r.left, r.top, r.left + side, r.top + side});
}

}  // namespace playlist
