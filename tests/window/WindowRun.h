#pragma once
// Running the real desktop build under Xvfb from a test, and reading its screenshots.
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/Shell.h"

namespace kw::test {

inline bool HaveTool(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }
inline bool HaveXvfb() { return HaveTool("Xvfb"); }

// The desktop libraries (D-Bus, the GL driver) keep allocations until exit; under the
// sanitizer build the leak check would turn that into a failed exit code of the game.
inline const std::string kChildEnv = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 SDL_AUDIODRIVER=dummy ";

// `program args` on a private Xvfb display, Mesa's software renderer (tests/window/under-xvfb:
// the status is the program's own; parallel runs get displays of their own).
inline std::string UnderXvfb(const std::string& env, const std::string& args, const std::string& program = KW_BINARY) {
  return kChildEnv + "LIBGL_ALWAYS_SOFTWARE=1 " + env + " '" KW_SOURCE_DIR "/tests/window/under-xvfb' " + program + " " + args;
}

// An RGB picture, rows from the top.
struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  bool Load(const std::string& path) {
    int comp = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &comp, 3);
    if (!data) return false;
    px.assign(data, data + static_cast<size_t>(w) * h * 3);
    stbi_image_free(data);
    return true;
  }
  std::array<int, 3> At(int x, int y) const {
    const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

}  // namespace kw::test
