// The real outside world of the player movie on Windows: the monotonic clock
// (QueryPerformanceCounter, qpc_clock.cpp), the sound device (waveOut on WAVE_MAPPER; it never
// sets a volume: the mixer line and the boss key govern that; wave_out_sink.cpp), MP3 through the
// system's ACM codec (acm_mp3_decoder.cpp), AAC through Media Foundation (mf_aac_decoder.cpp), local
// files and downloads over runtime/inet's fetch (byte_sources.cpp).
#pragma once
#include <memory>
#include <string>

#include "flash/media_io.h"

namespace flash {

class QpcClock : public Clock {
public:
    QpcClock();
    int64_t NowMicros() override;

private:
    int64_t frequency_ = 1;
};
Clock& SystemClock();

std::unique_ptr<SoundSink> MakeWaveOutSink();

// MP3 (FLV sound formats 2 and 14) through ACM; null for every other format.
std::unique_ptr<AudioDecoder> MakeAcmDecoder(const AudioTagFormat& format);
// AAC (FLV sound format 10) through Media Foundation's decoder; null for every other format and
// where there is none (Windows before 7; Wine without the GStreamer plug-ins).
std::unique_ptr<AudioDecoder> MakeMfAacDecoder(const AudioTagFormat& format);
// The program's codecs for what our own decoders do not take: MP3 by ACM, AAC by Media Foundation.
std::unique_ptr<AudioDecoder> MakePlatformAudioDecoder(const AudioTagFormat& format);

// A local file, opened shared so a file still being written plays as far as it goes, or an
// http:// or https:// address spooled to a delete-on-close temporary file by a download thread.
// Any other scheme opens nothing.
std::unique_ptr<ByteSource> OpenByteSource(const std::wstring& url);

// Download limits: no byte for this long ends the download.
inline constexpr unsigned kDownloadStallMs = 30000;

}  // namespace flash
