#include "startup/sub_load_skin.h"

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

#include "resources/resource_ids.h"
#include "runtime/core/error.h"
#include "runtime/dialogs/msg_box.h"
#include "startup/fileio.h"
#include "startup/pub_model.h"
#include "startup/skin_layout_fill.h"
#include "startup/sub_skin_file.h"

namespace SubLoad {

namespace {

std::span<const std::uint8_t> DefaultSkinResource() {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(IDR_DEFAULT_SKIN), L"CUSTOM");
    if (!res) return {};
    HGLOBAL loaded = LoadResource(module, res);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return {};
    return {static_cast<const std::uint8_t*>(data), SizeofResource(module, res)};
}

// The sheet through the runtime's checked bitmap reading (never the OLE loader): nothing when the
// bytes are no bitmap it reads.
runtime::Picture SheetFrom(std::span<const std::uint8_t> bytes) {
    try {
        HBITMAP bitmap = runtime::BitmapFromFileBytes(bytes.data(), bytes.size());
        return bitmap ? runtime::Picture::FromBitmap(bitmap) : runtime::Picture();
    } catch (const runtime::Error&) {
        return {};
    }
}

// The description just extracted to `description` places the main window on `sheet`.
bool DescriptionUsable(const std::wstring& description, const runtime::Picture& sheet) {
    return SkinWindowUsable(PubModel::ReadXmlAttr(description, L"player_window", L"source"), sheet.PixelWidth(),
                            sheet.PixelHeight());
}

// A skin file that passes the check, whose picture can be read and whose description, now
// extracted, places the main window on it.
runtime::Picture CheckedSkin(const std::wstring& path, const std::wstring& description) {
    if (!SubSkinFile::IsSkinFile(path)) return {};
    // read once: the picture and the description come from the same bytes
    auto bytes = PubModel::detail::ReadWholeFile(path);
    if (!bytes) return {};
    const std::span<const std::uint8_t> skin(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    runtime::Picture sheet = SheetFrom(skin);
    if (!sheet) return {};
    // put in place whole (no delete first): another copy starting now may be reading it
    SubSkinFile::ExtractSkinXmlFromFileBytes(skin, description);
    PubModel::XmlFileWrittenHere(description);
    return DescriptionUsable(description, sheet) ? sheet : runtime::Picture();
}

}  // namespace

std::wstring DefaultDescriptionFile() { return PubModel::GetTempDir() + L"ZavFLVPlayer.xml"; }

std::wstring SkinFilePath(const std::wstring& name) { return PubModel::GetAppPath() + L"Skin\\" + name + L".skn"; }

Skin LoadSkin(const std::wstring& name, const std::wstring& descriptionFile, const SheetTarget& sheetTarget) {
    // setting it saves the user's profile even when nothing changes: ~10 ms of every start
    BOOL dragFull = FALSE;
    if (!SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &dragFull, 0) || !dragFull)
        SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, 1, nullptr, SPIF_UPDATEINIFILE);
    std::wstring inUse = name;
    runtime::Picture sheet = CheckedSkin(SkinFilePath(name), descriptionFile);
    if (!sheet) {
        runtime::MsgBox(L"加载皮肤文件失败,可能是皮肤文件已经被损坏,Lolo将使用默认皮肤！", runtime::vbCritical, L"提示");
        inUse = kDefaultSkin;
        std::wstring vista = SkinFilePath(kDefaultSkin);
        auto resource = DefaultSkinResource();
        if (!PubModel::FileExists(vista))
            PubModel::ExtractResourceFile(std::to_wstring(resource.size()), vista, L"CUSTOM", IDR_DEFAULT_SKIN);
        sheet = CheckedSkin(vista, descriptionFile);
        if (!sheet && !resource.empty()) {
            // No start without a skin: a damaged or unwritable Vista.skn is left alone and the
            // default skin is taken from the program itself.
            SubSkinFile::ExtractSkinXmlFromMemory(resource, descriptionFile);
            PubModel::XmlFileWrittenHere(descriptionFile);
            sheet = SheetFrom(resource);
        }
    }
    if (sheet && sheetTarget) sheetTarget(sheet);
    return {inUse, descriptionFile, sheet};
}

SkinLayout ReadSkinLayout(const std::wstring& descriptionFile, const startup::Settings& settings) {
    const std::wstring& skinFile = descriptionFile;
    return FillSkinLayout(
        [&](std::wstring_view element, std::wstring_view attribute) {
            if (element.empty()) return PubModel::ReadXmlAttr(skinFile, L"player_window", std::wstring(attribute));
            return PubModel::ReadXmlChildAttr(skinFile, L"player_window", std::wstring(element),
                                              std::wstring(attribute));
        },
        [&] { return settings.Read(startup::Setting::PlayListWidth); });
}

}  // namespace SubLoad
