#include "startup/settings.h"

#include "startup/pub_model.h"

namespace startup {

std::wstring Settings::Read(Setting s) const { return PubModel::ReadXmlAttr(file_, kSettingsElement, SettingName(s)); }

void Settings::Write(Setting s, const std::wstring& value) const {
    PubModel::WriteXmlAttr(file_, kSettingsElement, SettingName(s), value);
}

}  // namespace startup
