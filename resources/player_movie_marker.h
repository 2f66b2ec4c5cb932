// The player movie (resource 104) carries this text in its metadata tag; the Flash stand-in
// recognises a movie by it and runs its own emulation of the player movie instead of the SWF.
#pragma once

namespace resources {

inline constexpr char kPlayerMovieMarker[] = "ZavFlv player movie 1";

}  // namespace resources
