#include "player/open_files_rules.h"

#include "commands/command_rules.h"
#include "runtime/core/text.h"
#include "startup/pub_model_text.h"

namespace player::files {

std::wstring DialogTitle(std::wstring_view name) { return commands::rules::TitleOf(name); }

std::wstring DropTitle(std::wstring_view path) { return commands::rules::TitleOf(path); }

bool DropTakes(std::wstring_view path) {
    return PubModel::ContainsText(runtime::LCase(PubModel::GetExtension(path)), L"flv");
}

}  // namespace player::files
