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

void FillSkinLayout(const SkinAttrReader& skin, const std::function<std::wstring()>& configPlayListWidth) {
    auto field = [&](std::wstring_view element, std::wstring_view attribute, long n) {
        return PubModel::GetCommaField(skin(element, attribute), n);
    };
    auto number = [&](std::wstring_view element, std::wstring_view attribute, long n) -> long {
        return SkinNumber(field(element, attribute, n));
    };
    auto align = [&](std::wstring_view element, std::wstring_view attribute) { return SkinAlign(skin(element, attribute)); };

    gSkinResizeLeft = number(L"", L"resize_rect", 1);
    gSkinResizeTop = number(L"", L"resize_rect", 2);
    gSkinResizeRight = number(L"", L"resize_rect", 3);
    gSkinResizeBottom = number(L"", L"resize_rect", 4);

    gSkinMiniAlign = align(L"mini", L"align");
    gSkinMiniX = field(L"mini", L"pos", 5);
    gSkinMiniY = number(L"mini", L"pos", 6);
    gSkinMaxAlign = align(L"max", L"align");
    gSkinMaxX = number(L"max", L"pos", 5);
    gSkinMaxY = number(L"max", L"pos", 6);
    gSkinCloseAlign = align(L"close", L"align");
    gSkinCloseX = field(L"close", L"pos", 5);
    gSkinCloseY = number(L"close", L"pos", 6);

    gSkinVolumeAlign = align(L"volume", L"align");
    gSkinVolumeAlign2 = align(L"volume", L"align2");
    gSkinVolumeX = number(L"volume", L"pos", 5);
    gSkinVolumeY = number(L"volume", L"pos", 6);
    gSkinProgressAlign = align(L"progress", L"align");
    gSkinProgressRight = number(L"progress", L"pos", 8);
    gSkinProgressX = number(L"progress", L"pos", 5);
    gSkinProgressY = number(L"progress", L"pos", 6);

    struct Button {
        const wchar_t* element;
        std::wstring* align;
        std::wstring* align2;
        long* x;
        long* y;
    };
    const Button buttons[] = {
        {L"prev", &gSkinPrevAlign, &gSkinPrevAlign2, &gSkinPrevX, &gSkinPrevY},
        {L"play", &gSkinPlayAlign, &gSkinPlayAlign2, &gSkinPlayX, &gSkinPlayY},
        {L"open", &gSkinOpenAlign, &gSkinOpenAlign2, &gSkinOpenX, &gSkinOpenY},
        {L"stop", &gSkinStopAlign, &gSkinStopAlign2, &gSkinStopX, &gSkinStopY},
        {L"next", &gSkinNextAlign, &gSkinNextAlign2, &gSkinNextX, &gSkinNextY},
    };
    for (const Button& b : buttons) {
        *b.align = align(b.element, L"align");
        *b.align2 = align(b.element, L"align2");
        *b.x = number(b.element, L"pos", 5);
        *b.y = number(b.element, L"pos", 6);
    }

    gSkinPlayListAlign = align(L"playlist", L"align");
    std::wstring configured = configPlayListWidth ? configPlayListWidth() : std::wstring();
    gPlayListWidth = SkinNumber(configured.empty() ? skin(L"playlist", L"width") : configured);
    gSkinVideoAlign = align(L"video", L"align");
    gSkinCenterTop = number(L"center", L"pos", 2);
    gSkinCenterBottom = number(L"center", L"pos", 4);
    gSkinCenterLeft = number(L"center", L"pos", 1);
    gSkinCenterRight = number(L"center", L"pos", 3);
    gSkinToolsboxX = number(L"toolsbox", L"pos", 1);
    gSkinToolsboxY = number(L"toolsbox", L"pos", 2);
    gSkinToolsboxWidth = number(L"toolsbox", L"pos", 3);
    gSkinToolsboxHeight = number(L"toolsbox", L"pos", 4);
    gSkinClosePLAlign = align(L"closepl", L"align");
    gSkinClosePLX = number(L"closepl", L"pos", 5);
    gSkinClosePLY = number(L"closepl", L"pos", 6);
    gSkinHomePlaced = !skin(L"homepage", L"place").empty();
    gSkinHomeAlign2 = align(L"homepage", L"align2");
    gSkinHomeX = number(L"homepage", L"place", 1);
    gSkinHomeY = number(L"homepage", L"place", 2);
    gSkinMinWidth = number(L"", L"minsize", 1);
    gSkinMinHeight = number(L"", L"minsize", 2);
}

}  // namespace SubLoad
