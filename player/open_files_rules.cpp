#include "player/open_files_rules.h"

#include "runtime/core/text.h"
#include "startup/pub_model_text.h"

namespace player::files {

bool DropTakes(std::wstring_view path) {
    return PubModel::ContainsText(runtime::LCase(PubModel::GetExtension(path)), L"flv");
}

}  // namespace player::files
