#pragma once
// Automation scripts: black-box runs of the whole game, one command a line, headless or
// in a window.
//   scene NAME                 load a scene (takes effect after one frame)
//   wait SECONDS               run frames for that long
//   frames N                   run N frames
//   press NAME                 click the widget whose object name or path is NAME, then one frame
//   hold NAME SECONDS          hold a control down that long, then release it
//   key KEY SECONDS            hold a key (Up, Down, Left, Right, W, A, S, D, R, Space, ...)
//   pref set KEY int|float V   write a saved entry
//   pref expect KEY V          the saved entry reads V
//   expect-log TEXT            a line containing TEXT was logged since the last expect-log
//   expect-active NAME         the object exists and is active in the hierarchy
//   expect-inactive NAME       the object is absent or inactive
//   expect-text NAME TEXT      the object's text reads exactly TEXT
//   expect-scene NAME          the active scene is NAME
//   drive-proof                (re)start the saved level and drive its proof drive to the finish
//   screenshot FILE            write a PNG of what the window shows (a window run only)
//   screenshot-classes FILE CLASSES  the moment drawn again, as shown into FILE and as a
//                              class picture into CLASSES (a window run only; no spaces)
//   place SHARE                the player's vehicle at rest at SHARE (0-1) of the time of
//                              its proof drive's recorded poses
//   # comment
#include <iosfwd>
#include <memory>
#include <string>

namespace kw::engine {
class CaptureSink;
}

namespace kw::app {

class GameSession;

// 0: every expectation held; 1: one failed (printed to `err`); 2: the script could not
// be read, or a line is malformed (named in `err`).
int RunScript(const std::string& path, GameSession& session, engine::CaptureSink& log, float frameTime,
              std::ostream& err);
// Boots the session and runs its --script, headless or in the window; the exit code as
// RunScript's, or 128 + the signal that stopped it.
int RunSessionScript(GameSession& session, std::ostream& err);
int RunScriptText(const std::string& text, const std::string& sourceName, GameSession& session,
                  engine::CaptureSink& log, float frameTime, std::ostream& err);

}  // namespace kw::app
