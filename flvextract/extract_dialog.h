// What the FLV reader and its two outputs read from and report to the extraction dialog. The
// dialog window implements this and attaches itself; the format code never sees a window.
#pragma once
#include <string>

namespace flvextract {

// The dialog's controls that the extraction touches, by their names on the form.
enum class CutMp3Control {
    txtInputFile,   // source path
    txtFolder,      // output folder, ending with a path separator
    chkVideo,       // options: write the AVI / the MP3 / (time stamps: counted only by the start check)
    chkAudio,
    chkTimeStamps,
    chkFlagVideo,   // file information: header flags
    chkFlagAudio,
    lblTagTotal,
    lblTagVideo,
    lblTagAudio,
    lblTagScript,
    lblVideoCodec,
    lblVideoFrames,
    lblVideoFormat,
    lblAudioCodec,
    lblAudioFormat,
    lblProgressText,
};

enum class MsgIcon { Error, Warning, Information };
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

class IExtractDialog {
public:
    virtual ~IExtractDialog() = default;
    virtual std::wstring GetText(CutMp3Control box) = 0;
    virtual bool GetCheck(CutMp3Control box) = 0;
    virtual void SetCheck(CutMp3Control box, bool checked) = 0;
    virtual void SetCaption(CutMp3Control label, const std::wstring& text) = 0;
    // Position of the dialog's progress bar (0 to 100).
    virtual void SetProgressValue(int value) = 0;
    // A modal message box; the answer of an OK box is MsgAnswer::Ok.
    virtual MsgAnswer ShowMessage(const std::wstring& text, const std::wstring& title, MsgIcon icon,
                                  MsgButtons buttons) = 0;
    // Lets pending input, painting and messages run (only when any is waiting): the window's
    // dialog calls runtime::DoEventsIfPending, the one queue check of the program's long loops.
    virtual void DoEventsIfBusy() = 0;
};

// The dialog the extraction reports to. A dialog going away detaches itself; a running extraction
// then stops at its next tag, closes its files and never calls the dialog again. Without a dialog
// both options read as off and nothing is written.
void AttachDialog(IExtractDialog* dialog);
void DetachDialog(IExtractDialog* dialog);
IExtractDialog* AttachedDialog();

}  // namespace flvextract
