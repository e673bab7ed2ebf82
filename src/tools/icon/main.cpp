// kerbwise-icon OUTDIR NAME [SIZE...]: writes the application icon as
// OUTDIR/hicolor/SxS/apps/NAME.png at every size of the desktop icon theme, or at the
// sizes given (the browser build's home-screen icons). Run at build time.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/ui/AppIcon.h"

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 3; i < argc; ++i) {
    int size = std::atoi(argv[i]);
    if (size < 1 || size > 4096) argc = 0;  // refused below
    sizes.push_back(size);
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: kerbwise-icon OUTDIR NAME [SIZE...]\n");
    return 2;
  }
  if (sizes.empty()) sizes = kw::engine::AppIcon::Sizes();
  kw::engine::Log::ClearSinks();
  namespace fs = std::filesystem;
  for (int size : sizes) {
    std::string s = std::to_string(size);
    fs::path dir = fs::path(argv[1]) / "hicolor" / (s + "x" + s) / "apps";
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::path file = dir / (std::string(argv[2]) + ".png");
    auto rgba = kw::engine::AppIcon::Render(size);
    if (ec || !stbi_write_png(file.c_str(), size, size, 4, rgba.data(), size * 4)) {
      std::fprintf(stderr, "kerbwise-icon: could not write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
