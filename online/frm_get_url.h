// FrmGetURL ("解析视频地址"): resolves the stream address of every row of its hidden work list
// with the site's recipe and appends the resolved rows to the main window's playlist, playing row 1
// when the playlist was empty. The caller fills the list and the two counters, shows the window
// and calls GetUrl, which closes the window at its end. Closing it meanwhile drops the rows not yet
// done.
#pragma once
#include <string>

#include "controls/boxes/box.h"
#include "runtime/controls/controls.h"
#include "runtime/forms/forms.h"
#include "runtime/inet/inet.h"

namespace online {

// What the two windows' lists and boxes share: the columns "标题" (half the list's width) and
// "播放地址" (0.45 of it), and the white box with its blue-grey line.
void AddResultColumns(runtime::ListView& list);
void DressBox(controls::Box& box);

class FrmGetURL : public runtime::FormOf<FrmGetURL> {
public:
    FrmGetURL();

    runtime::Label Label1{*this};
    runtime::Label Label2{*this};
    runtime::Label Label3{*this};
    runtime::Label Label4{*this};
    controls::Box Box1{*this};
    runtime::ProgressBar ProgressBar1{*this, &Box1};
    runtime::ListView ListView1{*this};
    runtime::Inet Inet1{*this};

    // The reply buffer and done flag of the one posted request of the recipes.
    std::wstring ReplyText;
    bool IsDone = false;

    // Resolves and appends every row with the recipe of `kind` (a site caption); returns when the
    // window has closed.
    void GetUrl(const std::wstring& kind);

    // Adds a row to the work list: title, and the page address as its second column.
    void AddRow(const std::wstring& title, const std::wstring& pageAddress);
    // The two counters as the caller sets them: the rows now in the list, and "0个文件".
    void ShowCounts();

private:
    void Form_Load();
};

}  // namespace online
