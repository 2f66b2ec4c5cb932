// Sound output through waveOut on WAVE_MAPPER: each write a prepared block in a queue, reclaimed
// when the device is done with it.
#include <windows.h>
#include <mmsystem.h>

#include <deque>
#include <memory>
#include <vector>

#include "flash/win_media.h"

namespace flash {

namespace {

class WaveOutSink : public SoundSink {
public:
    ~WaveOutSink() override { Close(); }

    bool Open(const PcmFormat& f) override {
        Close();
        WAVEFORMATEX wf{};
        wf.wFormatTag = WAVE_FORMAT_PCM;
        wf.nChannels = static_cast<WORD>(f.channels);
        wf.nSamplesPerSec = static_cast<DWORD>(f.rate);
        wf.wBitsPerSample = 16;
        wf.nBlockAlign = static_cast<WORD>(2 * f.channels);
        wf.nAvgBytesPerSec = wf.nSamplesPerSec * wf.nBlockAlign;
        if (waveOutOpen(&wave_, WAVE_MAPPER, &wf, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
            wave_ = nullptr;
            return false;
        }
        blockAlign_ = wf.nBlockAlign;
        return true;
    }
    void Close() override {
        if (!wave_) return;
        waveOutReset(wave_);
        Reclaim(true);
        waveOutClose(wave_);
        wave_ = nullptr;
        // a device opened afresh plays: a pause kept from the last one would skip the next Pause(true)
        paused_ = false;
    }
    bool IsOpen() const override { return wave_ != nullptr; }
    void Write(const int16_t* samples, size_t frames) override {
        if (!wave_ || !frames) return;
        Reclaim(false);
        auto b = std::make_unique<Buffer>();
        b->data.assign(reinterpret_cast<const char*>(samples),
                       reinterpret_cast<const char*>(samples) + frames * blockAlign_);
        b->header.lpData = b->data.data();
        b->header.dwBufferLength = static_cast<DWORD>(b->data.size());
        if (waveOutPrepareHeader(wave_, &b->header, sizeof b->header) != MMSYSERR_NOERROR) return;
        if (waveOutWrite(wave_, &b->header, sizeof b->header) != MMSYSERR_NOERROR) {
            waveOutUnprepareHeader(wave_, &b->header, sizeof b->header);
            return;
        }
        queue_.push_back(std::move(b));
    }
    int64_t PlayedFrames() override {
        if (!wave_) return 0;
        Reclaim(false);
        MMTIME t{};
        t.wType = TIME_SAMPLES;
        if (waveOutGetPosition(wave_, &t, sizeof t) != MMSYSERR_NOERROR) return 0;
        if (t.wType == TIME_SAMPLES) return t.u.sample;
        if (t.wType == TIME_BYTES) return t.u.cb / blockAlign_;
        return 0;
    }
    void Pause(bool paused) override {
        if (!wave_ || paused == paused_) return;
        paused_ = paused;
        if (paused) waveOutPause(wave_);
        else waveOutRestart(wave_);
    }
    void Flush() override {
        if (!wave_) return;
        waveOutReset(wave_);
        Reclaim(true);
        // a reset device plays again at once: keep the pause the stream asked for
        if (paused_) waveOutPause(wave_);
    }

private:
    struct Buffer {
        WAVEHDR header{};
        std::vector<char> data;
    };
    void Reclaim(bool all) {
        while (!queue_.empty() && (all || (queue_.front()->header.dwFlags & WHDR_DONE))) {
            waveOutUnprepareHeader(wave_, &queue_.front()->header, sizeof(WAVEHDR));
            queue_.pop_front();
        }
    }

    HWAVEOUT wave_ = nullptr;
    int blockAlign_ = 4;
    bool paused_ = false;
    std::deque<std::unique_ptr<Buffer>> queue_;
};

}  // namespace

std::unique_ptr<SoundSink> MakeWaveOutSink() { return std::make_unique<WaveOutSink>(); }

}  // namespace flash
