// H.264 (FLV codec id 7) through the platform's Media Foundation decoder, and the decoders the
// program installs in the Flash stand-in.
#pragma once
#include <memory>

#include "flash/video_decoder.h"

namespace flash {

// A decoder over the first H.264 decoder transform MFTEnumEx finds, or null when there is none or
// it cannot be started (Windows before 7; Wine without the GStreamer plug-ins).
std::unique_ptr<VideoDecoder> MakeMfH264Decoder();

// The program's factory: our own decoders for Sorenson H.263 and Screen Video, Media Foundation's
// for H.264 when the system has one; null (a black stage, the sound plays) for every other codec.
std::unique_ptr<VideoDecoder> MakeProgramVideoDecoder(int codec);

}  // namespace flash
