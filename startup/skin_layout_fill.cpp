#include "startup/skin_layout_fill.h"

#include "runtime/core/convert.h"
#include "runtime/core/error.h"
#include "runtime/core/text.h"
#include "startup/pub_model_text.h"
#include "startup/skin_layout.h"

namespace SubLoad {

std::int32_t SkinNumber(std::wstring_view text) {
    if (!runtime::IsNumeric(text)) return 0;
    try {
        return runtime::CLng(text);
    } catch (const runtime::Error&) {
        return 0;  // overflow: the entry stays 0
    }
}

std::wstring SkinAlign(std::wstring_view text) { return runtime::LCase(text); }

bool SkinWindowUsable(std::wstring_view source, std::int64_t sheetWidth, std::int64_t sheetHeight) {
    std::int64_t v[4];
    for (long n = 1; n <= 4; ++n) {
        std::wstring field = PubModel::GetCommaField(source, n);
        if (!runtime::IsNumeric(field)) return false;
        v[n - 1] = SkinNumber(field);
    }
    return v[0] >= 0 && v[1] >= 0 && v[2] > 0 && v[3] > 0 && v[0] + v[2] <= sheetWidth && v[1] + v[3] <= sheetHeight;
}

SkinLayout FillSkinLayout(const SkinAttrReader& skin, const std::function<std::wstring()>& configPlayListWidth) {
    SkinLayout l;
    auto field = [&](std::wstring_view element, std::wstring_view attribute, long n) {
        return PubModel::GetCommaField(skin(element, attribute), n);
    };
    auto number = [&](std::wstring_view element, std::wstring_view attribute, long n) -> long {
        return SkinNumber(field(element, attribute, n));
    };
    auto align = [&](std::wstring_view element, std::wstring_view attribute) { return SkinAlign(skin(element, attribute)); };

    l.ResizeLeft = number(L"", L"resize_rect", 1);
    l.ResizeTop = number(L"", L"resize_rect", 2);
    l.ResizeRight = number(L"", L"resize_rect", 3);
    l.ResizeBottom = number(L"", L"resize_rect", 4);

    l.MiniAlign = align(L"mini", L"align");
    l.MiniX = field(L"mini", L"pos", 5);
    l.MiniY = number(L"mini", L"pos", 6);
    l.MaxAlign = align(L"max", L"align");
    l.MaxX = number(L"max", L"pos", 5);
    l.MaxY = number(L"max", L"pos", 6);
    l.CloseAlign = align(L"close", L"align");
    l.CloseX = field(L"close", L"pos", 5);
    l.CloseY = number(L"close", L"pos", 6);

    l.VolumeAlign = align(L"volume", L"align");
    l.VolumeAlign2 = align(L"volume", L"align2");
    l.VolumeX = number(L"volume", L"pos", 5);
    l.VolumeY = number(L"volume", L"pos", 6);
    l.ProgressAlign = align(L"progress", L"align");
    l.ProgressRight = number(L"progress", L"pos", 8);
    l.ProgressX = number(L"progress", L"pos", 5);
    l.ProgressY = number(L"progress", L"pos", 6);

    struct Button {
        const wchar_t* element;
        std::wstring* align;
        std::wstring* align2;
        long* x;
        long* y;
    };
    const Button buttons[] = {
        {L"prev", &l.PrevAlign, &l.PrevAlign2, &l.PrevX, &l.PrevY},
        {L"play", &l.PlayAlign, &l.PlayAlign2, &l.PlayX, &l.PlayY},
        {L"open", &l.OpenAlign, &l.OpenAlign2, &l.OpenX, &l.OpenY},
        {L"stop", &l.StopAlign, &l.StopAlign2, &l.StopX, &l.StopY},
        {L"next", &l.NextAlign, &l.NextAlign2, &l.NextX, &l.NextY},
    };
    for (const Button& b : buttons) {
        *b.align = align(b.element, L"align");
        *b.align2 = align(b.element, L"align2");
        *b.x = number(b.element, L"pos", 5);
        *b.y = number(b.element, L"pos", 6);
    }

    l.PlayListAlign = align(L"playlist", L"align");
    std::wstring configured = configPlayListWidth ? configPlayListWidth() : std::wstring();
    l.PlayListWidth = SkinNumber(configured.empty() ? skin(L"playlist", L"width") : configured);
    l.VideoAlign = align(L"video", L"align");
    l.CenterTop = number(L"center", L"pos", 2);
    l.CenterBottom = number(L"center", L"pos", 4);
    l.CenterLeft = number(L"center", L"pos", 1);
    l.CenterRight = number(L"center", L"pos", 3);
    l.ToolsboxX = number(L"toolsbox", L"pos", 1);
    l.ToolsboxY = number(L"toolsbox", L"pos", 2);
    l.ToolsboxWidth = number(L"toolsbox", L"pos", 3);
    l.ToolsboxHeight = number(L"toolsbox", L"pos", 4);
    l.ClosePLAlign = align(L"closepl", L"align");
    l.ClosePLX = number(L"closepl", L"pos", 5);
    l.ClosePLY = number(L"closepl", L"pos", 6);
    l.HomePlaced = !skin(L"homepage", L"place").empty();
    l.HomeAlign2 = align(L"homepage", L"align2");
    l.HomeX = number(L"homepage", L"place", 1);
    l.HomeY = number(L"homepage", L"place", 2);
    l.MinWidth = number(L"", L"minsize", 1);
    l.MinHeight = number(L"", L"minsize", 2);
    return l;
}

}  // namespace SubLoad
