#include "startup/settings.h"

#include "startup/pub_model.h"

namespace startup {

std::wstring Settings::Read(Setting s) const { return PubModel::ReadXmlAttr(file_, kSettingsElement, SettingName(s)); }

void Settings::Write(Setting s, const std::wstring& value) const {
    PubModel::WriteXmlAttr(file_, kSettingsElement, SettingName(s), value);
}

void Settings::Write(std::initializer_list<std::pair<Setting, std::wstring>> values) const {
    std::vector<std::pair<std::wstring, std::wstring>> named;
    for (const auto& [s, value] : values) named.emplace_back(SettingName(s), value);
    PubModel::WriteXmlAttrs(file_, kSettingsElement, named);
}

}  // namespace startup
