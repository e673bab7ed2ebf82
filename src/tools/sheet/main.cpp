// kerbwise-sheet OUT.png [--columns N] [--width PIXELS] SHOT.png...: one contact sheet
// of the screenshots, in the order given, each captioned with its file name.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/sheet/ContactSheet.h"

// The first argument not taken as an option is the output file and the later ones are screenshots,
// so options may stand anywhere among them.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int columns = 6, width = 320;
  std::string out;
  std::vector<std::string> shots;
  for (size_t i = 0; i < args.size(); ++i) {
    if ((args[i] == "--columns" || args[i] == "--width") && i + 1 < args.size()) {
      // atoi gives 0 for text that does not start with a number, so the range check refuses that
      // as well. The index has moved on to the value, which is why the option's name is at i - 1
      // below.
      int v = std::atoi(args[++i].c_str());
      if (v <= 0 || v > 4096) {
        std::fprintf(stderr, "kerbwise-sheet: %s takes a number from 1 to 4096\n", args[i - 1].c_str());
        return 2;
      }
      (args[i - 1] == "--columns" ? columns : width) = v;
    } else if (out.empty()) {
      out = args[i];
    } else {
      shots.push_back(args[i]);
    }
  }
  if (out.empty() || shots.empty()) {
    std::fprintf(stderr, "usage: kerbwise-sheet OUT.png [--columns N] [--width PIXELS] SHOT.png...\n");
    return 2;
  }
  std::vector<kw::tools::SheetEntry> entries;
  for (const std::string& shot : shots) {
    kw::tools::SheetEntry e;
    std::string error;
    // One unreadable screenshot ends the run before the output file is touched.
    if (!kw::tools::LoadPng(shot, e.image, error)) {
      std::fprintf(stderr, "kerbwise-sheet: %s\n", error.c_str());
      return 1;
    }
    // The stem drops folder and extension: "shots/menu.png" is captioned "menu".
    e.caption = std::filesystem::path(shot).stem().string();
    entries.push_back(std::move(e));
  }
  std::string error;
  if (!kw::tools::SavePng(out, kw::tools::ComposeSheet(entries, columns, width), error)) {
    std::fprintf(stderr, "kerbwise-sheet: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
