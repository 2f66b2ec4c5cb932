// FrmNewDown ("视频下载"): the new-download dialog. The caller sets the name (Text1) and the
// address (Text2), shows it and calls GetUrl with the site; OK checks the task (download_rules.h),
// records the folder in "DownLoadFolder" and hands the task to the download manager.
#pragma once
#include <string>

#include "controls/buttons/xp_command.h"
#include "runtime/controls/controls.h"
#include "runtime/forms/forms.h"
#include "runtime/inet/inet.h"

namespace online {

class FrmNewDown : public runtime::FormOf<FrmNewDown> {
public:
    FrmNewDown();

    runtime::Label Label1{*this};
    runtime::TextBox Text1{*this};
    runtime::Label Label2{*this};
    runtime::ComboBox Combo1{*this};
    controls::XpCommand XpCommand1{*this};
    runtime::Label Label3{*this};
    controls::XpCommand XpCommand2{*this};
    controls::XpCommand XpCommand3{*this};
    runtime::TextBox Text2{*this};
    runtime::Inet Inet1{*this};

    // Resolves the address box's text in place with the recipe of `site` ("Local", "Swf" or a
    // site name: nothing to resolve). A newer call, or the dialog's closing, ends an older one
    // without its touching the dialog again.
    void GetUrl(const std::wstring& site);
    // Adds the keys of a section of the list store to the folder box's list, in file order.
    void LoadURL(const std::wstring& section, const std::wstring& file);

    // The site of the last GetUrl and whether its recipe gave the address now in the box.
    const std::wstring& Site() const { return site_; }
    bool Resolved() const { return resolved_; }
    bool Resolving() const { return resolving_ > 0; }

private:
    void Form_Load();
    void Browse();
    void OK();

    std::wstring site_ = L"Local";
    bool resolved_ = false;
    int resolving_ = 0;
    unsigned generation_ = 0;  // of GetUrl calls
    std::wstring reply_;       // the 飞视网 request's reply buffer and done flag
    bool done_ = false;
};

}  // namespace online
