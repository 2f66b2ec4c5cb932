// flvextract_cli [--video] [--no-audio] [--answer yes|no] [--time] [--numbered] --out DIR FILE...
// Extracts every FILE into DIR/<file name>/ (DIR/<k>/ for the k-th file with --numbered) as the dialog would (audio on, video as asked), then
// prints the dialog's captions. Exit code 0 only when every run ended with "提取完毕。". Paths are
// wide (UTF-8 arguments elsewhere) whatever the locale.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "flvextract/avi_writer.h"
#include "flvextract/flv_reader.h"
#include "flvextract/api_mp3_output.h"
#include "flvextract/text.h"
#include "flvextract/tools/console_dialog.h"
#include "runtime/core/file.h"

using namespace flvextract;

namespace {

#ifdef _WIN32
constexpr wchar_t kSep = L'\\';
#else
constexpr wchar_t kSep = L'/';
#endif

int Run(const std::vector<std::wstring>& args) {
    bool video = false, audio = true, timing = false, numbered = false;
    MsgAnswer answer = MsgAnswer::No;
    std::wstring out;
    std::vector<std::wstring> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::wstring& a = args[i];
        if (a == L"--video") video = true;
        else if (a == L"--no-audio") audio = false;
        else if (a == L"--time") timing = true;
        else if (a == L"--numbered") numbered = true;
        else if (a == L"--answer" && i + 1 < args.size()) answer = args[++i] == L"yes" ? MsgAnswer::Yes : MsgAnswer::No;
        else if (a == L"--out" && i + 1 < args.size()) out = args[++i];
        else files.push_back(a);
    }
    if (out.empty() || files.empty()) {
        std::fprintf(stderr, "usage: flvextract_cli [--video] [--no-audio] [--answer yes|no] [--time] [--numbered] --out DIR FILE...\n");
        return 2;
    }
    int failures = 0;
    for (size_t k = 0; k < files.size(); ++k) {
        const std::wstring& file = files[k];
        std::wstring folder = out + kSep + (numbered ? std::to_wstring(k) : GetFileName(file)) + kSep;
        if (!runtime::MakeFolders(folder)) {
            PrintUtf8(stdout, L"file " + file + L"\n");
            PrintUtf8(stderr, L"cannot create the folder " + folder + L"\n");
            ++failures;
            continue;
        }

        ConsoleDialog dialog;
        dialog.answer = answer;
        dialog.texts[CutMp3Control::txtInputFile] = file;
        dialog.texts[CutMp3Control::txtFolder] = folder;
        dialog.checks[CutMp3Control::chkAudio] = audio;
        dialog.checks[CutMp3Control::chkVideo] = video;
        AttachDialog(&dialog);
        auto start = std::chrono::steady_clock::now();
        bool opened = modFLVReader::OpenFlvFile(file);
        if (opened) {
            modAPI::ResetAudioFile();
            modAVIWriter::InitAviWriter();
            modFLVReader::ExtractFlvStreams();
            modFLVReader::CloseFlvFile();
        }
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        DetachDialog(&dialog);

        PrintUtf8(stdout, L"file " + file + L"\n");
        if (!opened) {
            std::printf("open failed\n");
            ++failures;
            continue;
        }
        for (const auto& [control, text] : dialog.captions) {
            std::printf("%s=", ControlName(control));
            PrintUtf8(stdout, text + L"\n");
        }
        std::printf("chkFlagVideo=%d\nchkFlagAudio=%d\n", dialog.checks[CutMp3Control::chkFlagVideo] ? 1 : 0,
                    dialog.checks[CutMp3Control::chkFlagAudio] ? 1 : 0);
        if (timing) std::printf("milliseconds=%.3f\n", ms);
        if (dialog.captions[CutMp3Control::lblProgressText] != L"提取完毕。") ++failures;
    }
    std::fflush(stdout);
    return failures ? 1 : 0;
}

}  // namespace

// Never an uncaught exception: whatever goes wrong is a failed run.
int Guarded(const std::vector<std::wstring>& args) {
    try {
        return Run(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "flvextract_cli: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "flvextract_cli: failed\n");
    }
    return 1;
}

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    std::vector<std::wstring> args(argv + 1, argv + argc);
    return Guarded(args);
}
#else
int main(int argc, char** argv) {
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i) args.push_back(FromUtf8(argv[i]));
    return Guarded(args);
}
#endif
