// kerbwise-contrast: photographs level layouts in the real game (a window: run it under a
// display, e.g. xvfb-run) and measures how the route, the obstacles and the finish stand
// out from the ground in each theme. Prints one line per theme and class; exit 1 when a
// class does not stand out, 2 when the pictures could not be taken.
//   kerbwise-contrast [--levels I,J,...] [--all] [--out DIR [--again]] [--game PATH] [--size WxH]
// Without --levels or --all: the layout of each theme that shows the most kinds of
// obstacle. Pictures: the chase and the high view, each at four points of the layout's
// proof drive, with their class pictures; kept in --out DIR when given (with objects.tsv,
// every object measured), where --again measures them once more without the game.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/levels/LevelLayout.h"
#include "game/state/LevelScenes.h"
#include "tools/contrast/ThemeContrast.h"

namespace fs = std::filesystem;
namespace lv = kw::content::levels;
using namespace kw::tools::contrast;

namespace {

constexpr float kShares[] = {0.05f, 0.35f, 0.6f, 0.85f};
constexpr const char* kViews[] = {"chase", "high"};

struct Args {
  std::vector<int> levels;
  bool all = false;
  bool again = false;  // measure the pictures already in --out
  std::string out, game, size = "1280x720";
};

bool Parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    std::string k = argv[i];
    if (k == "--all" || k == "--again") {
      (k == "--all" ? a.all : a.again) = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    std::string v = argv[++i];
    if (k == "--out") a.out = v;
    else if (k == "--game") a.game = v;
    else if (k == "--size") a.size = v;
    else if (k == "--levels") {
      std::stringstream in(v);
      std::string part;
      while (std::getline(in, part, ',')) {
        char* end = nullptr;
        long n = std::strtol(part.c_str(), &end, 10);
        if (part.empty() || *end || n < 0 || n > 500) return false;
        a.levels.push_back(static_cast<int>(n));
      }
    } else {
      return false;
    }
  }
  return true;
}

std::string ShotName(int level, int view, int share, bool classes) {
  return "L" + std::to_string(level) + "-" + kViews[view] + "-" + std::to_string(share) + (classes ? "-classes" : "") +
         ".png";
}

std::string Script(const std::vector<int>& levels, const fs::path& dir) {
  std::string s;
  for (int level : levels) {
    s += "pref set level int " + std::to_string(level) + "\npref set car int 0\npref set CameraView int 0\n";
    s += "pref set KeysHint int 1\nscene " + kw::game::LevelSceneName(level) + "\nwait 0.5\n";
    for (int v = 0; v < 2; ++v) {
      if (v > 0) s += "key C 0.05\n";
      for (int k = 0; k < 4; ++k) {
        // Held on the brake while the placed vehicle settles on its springs.
        s += "place " + std::to_string(kShares[k]) + "\nkey Space 0.4\n";
        s += "screenshot-classes " + (dir / ShotName(level, v, k, false)).string() + " " +
             (dir / ShotName(level, v, k, true)).string() + "\n";
      }
    }
  }
  return s;
}

std::string Fixed(double v, int places) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", places, v);
  return buf;
}

std::string ThemeText(const lv::LevelLayout& l) {
  const lv::Theme& t = l.theme;
  return "scene " + kw::game::LevelSceneName(l.index) + " fog " + Fixed(t.fog.r, 2) + " " + Fixed(t.fog.g, 2) + " " +
         Fixed(t.fog.b, 2) + " /" + Fixed(t.fogDensity, 3) + " ground " + Fixed(t.ground.r, 2) + " " +
         Fixed(t.ground.g, 2) + " " + Fixed(t.ground.b, 2);
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!Parse(argc, argv, args)) {
    std::cerr << "usage: kerbwise-contrast [--levels I,J,...] [--all] [--out DIR [--again]] [--game PATH] [--size WxH]\n";
    return 2;
  }
  std::vector<lv::LevelLayout> layouts;
  for (int i = 0; i <= 500; ++i) {
    std::string error;
    if (auto l = lv::LoadLayout(lv::LevelsDir(), i, false, error)) layouts.push_back(std::move(*l));
    else std::cerr << "kerbwise-contrast: " << error << "\n";
  }
  std::vector<int> levels = args.levels;
  if (args.all)
    for (const auto& l : layouts) levels.push_back(l.index);
  if (levels.empty()) levels = OnePerTheme(layouts);

  if (args.game.empty()) args.game = (fs::read_symlink("/proc/self/exe").parent_path() / "kerbwise").string();
  fs::path dir = args.out.empty() ? fs::temp_directory_path() / ("kw-contrast-" + std::to_string(getpid())) : fs::path(args.out);
  fs::create_directories(dir / "data");
  {
    std::ofstream script(dir / "shots.kws");
    script << Script(levels, dir);
  }
  std::string command = "'" + args.game + "' --size " + args.size + " --frame-time 0.05 --script '" +
                        (dir / "shots.kws").string() + "' --data-dir '" + (dir / "data").string() + "' > '" +
                        (dir / "game.log").string() + "' 2>&1";
  int rc = args.again ? 0 : std::system(command.c_str());
  if (rc != 0) {
    std::ifstream log(dir / "game.log");
    std::cerr << "kerbwise-contrast: the game's run failed (" << rc << "):\n" << log.rdbuf();
    return 2;
  }

  bool allPass = true;
  // Every object judged, one a line, beside the pictures.
  std::ofstream details(dir / "objects.tsv");
  details << "level\tview\tpoint\tclass\tpixels\tground\tdistinct\tratio\tdE\n";
  std::cout << "level  class         pictures  worst: distinct  ratio   dE   verdict\n";
  for (int level : levels) {
    auto layout = std::find_if(layouts.begin(), layouts.end(), [&](const lv::LevelLayout& l) { return l.index == level; });
    if (layout == layouts.end()) continue;
    std::array<std::vector<Sample>, lv::kSurfaceClasses> seen;
    for (int v = 0; v < 2; ++v)
      for (int k = 0; k < 4; ++k) {
        Image shot, classes;
        std::string error;
        if (!shot.Load((dir / ShotName(level, v, k, false)).string(), error) ||
            !classes.Load((dir / ShotName(level, v, k, true)).string(), error)) {
          std::cerr << "kerbwise-contrast: " << error << "\n";
          return 2;
        }
        auto m = Measure(shot, classes, std::max(4, 12 * shot.h / 720));
        for (int c = 0; c < lv::kSurfaceClasses; ++c)
          if (const auto& o = m[static_cast<size_t>(c)]) {
            seen[static_cast<size_t>(c)].push_back(*o);
            details << level << "\t" << kViews[v] << "\t" << kShares[k] << "\t"
                    << lv::SurfaceClassName(static_cast<lv::SurfaceClass>(c)) << "\t" << o->pixels << "\t"
                    << o->groundPixels << "\t" << Fixed(o->share, 3) << "\t" << Fixed(o->ratio, 3) << "\t" << Fixed(o->deltaE, 1) << "\n";
          }
      }
    std::cout << ThemeText(*layout) << "\n";
    for (int c = 0; c < lv::kSurfaceClasses; ++c) {
      auto cls = static_cast<lv::SurfaceClass>(c);
      const auto& list = seen[static_cast<size_t>(c)];
      if (list.empty()) continue;
      // The worst picture decides: what a player sees at one moment of the drive.
      const Sample* worst = &list[0];
      for (const Sample& s : list)
        if (Worse(s, *worst)) worst = &s;
      // The bay's fill and the scenery are shown, not judged: the outline marks the bay.
      bool judged = cls != lv::SurfaceClass::FinishMark && cls != lv::SurfaceClass::Prop &&
                    cls != lv::SurfaceClass::Surroundings;
      bool ok = StandsOut(*worst);
      if (judged) allPass = allPass && ok;
      std::string name(lv::SurfaceClassName(cls));
      name.resize(std::max<size_t>(name.size(), 13), ' ');
      std::cout << std::string(7 - std::min<size_t>(6, std::to_string(level).size()), ' ') << level << "  " << name
                << "  " << list.size() << "         " << Fixed(worst->share * 100, 0) << "%      " << Fixed(worst->ratio, 2) << "  " << Fixed(worst->deltaE, 1)
                << "   " << (!judged ? "(shown)" : ok ? "ok" : "LOW") << "\n";
    }
  }
  if (args.out.empty()) fs::remove_all(dir);
  return allPass ? 0 : 1;
}
