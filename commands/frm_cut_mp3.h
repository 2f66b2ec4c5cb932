// FrmCutMp3: the extraction dialog. Picks an FLV source and an output folder, runs the FLV reader
// inside the start button's click and shows a status text and a native progress bar. It is the
// dialog the extraction reports to while it is loaded.
#pragma once
#include <string>

#include "controls/buttons/xp_command.h"
#include "flvextract/extract_dialog.h"
#include "runtime/controls/controls.h"
#include "runtime/dialogs/common_dialog.h"
#include "runtime/forms/forms.h"

namespace commands {

class FrmCutMp3 : public runtime::FormOf<FrmCutMp3>, public flvextract::IExtractDialog {
public:
    FrmCutMp3();
    ~FrmCutMp3() override;

    runtime::Label Label1{*this};
    runtime::TextBox txtInputFile{*this};
    controls::XpCommand cmdSelect{*this};
    runtime::Label Label11{*this};
    runtime::TextBox txtFolder{*this};
    controls::XpCommand cmdBrowse{*this};
    runtime::Frame fraProgress{*this};
    runtime::Label lblProgressText{*this, &fraProgress};
    runtime::Label lblProgress{*this, &fraProgress};
    controls::XpCommand cmdStart{*this};
    controls::XpCommand XpCommand2{*this};
    runtime::CommonDialog dlg;
    // options and file information: outside the client area, reached only by the keyboard
    runtime::Frame Frame1{*this};
    runtime::Label Label2{*this, &Frame1};
    runtime::CheckBox chkVideo{*this, &Frame1};
    runtime::CheckBox chkAudio{*this, &Frame1};
    runtime::CheckBox chkTimeStamps{*this, &Frame1};
    runtime::Frame Frame2{*this};
    runtime::CheckBox chkFlagVideo{*this, &Frame2};
    runtime::CheckBox chkFlagAudio{*this, &Frame2};
    runtime::Label lblTagTotal{*this, &Frame2};
    runtime::Label lblTagVideo{*this, &Frame2};
    runtime::Label lblTagAudio{*this, &Frame2};
    runtime::Label lblTagScript{*this, &Frame2};
    runtime::Label lblVideoCodec{*this, &Frame2};
    runtime::Label lblVideoFrames{*this, &Frame2};
    runtime::Label lblVideoFormat{*this, &Frame2};
    runtime::Label lblAudioCodec{*this, &Frame2};
    runtime::Label lblAudioFormat{*this, &Frame2};
    runtime::Label Captions[12] = {runtime::Label{*this, &Frame2}, runtime::Label{*this, &Frame2},
                                   runtime::Label{*this, &Frame2}, runtime::Label{*this, &Frame2},
                                   runtime::Label{*this, &Frame2}, runtime::Label{*this, &Frame2},
                                   runtime::Label{*this, &Frame2}, runtime::Label{*this, &Frame2},
                                   runtime::Label{*this, &Frame2}, runtime::Label{*this, &Frame2},
                                   runtime::Label{*this, &Frame2}, runtime::Label{*this, &Frame2}};

    // ---- IExtractDialog ----
    std::wstring GetText(flvextract::CutMp3Control box) override;
    bool GetCheck(flvextract::CutMp3Control box) override;
    void SetCheck(flvextract::CutMp3Control box, bool checked) override;
    void SetCaption(flvextract::CutMp3Control label, const std::wstring& text) override;
    void SetProgressValue(int value) override;
    flvextract::MsgAnswer ShowMessage(const std::wstring& text, const std::wstring& title, flvextract::MsgIcon icon,
                          flvextract::MsgButtons buttons) override;
    void DoEventsIfBusy() override;

private:
    void Form_Load();
    void ResetFlvInfo();
    void cmdSelect_Click();
    void cmdBrowse_Click();
    void cmdStart_Click();
    runtime::Label* LabelOf(flvextract::CutMp3Control c);
    runtime::CheckBox* CheckOf(flvextract::CutMp3Control c);
    bool attached_ = false;
};

}  // namespace commands
