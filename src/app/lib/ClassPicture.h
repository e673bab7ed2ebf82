#pragma once
// Pictures for the contrast check of the level themes: the player's vehicle put at a
// point of its proof drive, and the moment on screen drawn twice, as the game shows it
// and as a class picture (every object of the layout flat in its class's colour, see
// content/levels/SurfaceClass.h), so each pixel of the first says what it shows.
#include <string>

namespace kw::app {

class GameSession;

// The player's vehicle at rest at `share` (0-1) of the time of its proof drive's
// recorded poses in the current level. False, with `error`, without a level or poses.
bool PlaceOnProof(float share, std::string& error);

// Draws the current state twice (no frame is run in between), the world without the UI,
// and writes `shot` and `classes` as PNGs; the scene looks as before afterwards.
bool WriteClassPictures(GameSession& session, const std::string& shot, const std::string& classes,
                        std::string& error);

}  // namespace kw::app
