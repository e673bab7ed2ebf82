// kerbwise-levelgen: writes the level layouts of the three level scenes, each one
// certified by the autopilot with every vehicle, and reports on them.
//   kerbwise-levelgen generate [--seed N] [--scene 1|2|3] [--from I] [--to J] [--out DIR] [--jobs N]
//                              (--jobs: N processes, each every Nth level, merged into DIR)
//   kerbwise-levelgen verify   [--dir DIR] [--scene S]     replays every proof drive
//   kerbwise-levelgen table    [--dir DIR]                 one line a layout
//   kerbwise-levelgen plans    [--dir DIR] [--out DIR]     top-down plan sheets (PNG)
//   kerbwise-levelgen merge    --scene S --out DIR PART... joins runs over parts of a scene
//   kerbwise-levelgen poses    [--dir DIR] [--scene S] [--from I --to J] [--out DIR]
//                              records the chassis poses of the committed proof drives
//                              (the ghost that shows the line) into S.poses
//   kerbwise-levelgen certify  FILE                       certifies one layout file (made by
//                              hand): its proof drives, poses and table line are written
//                              beside it in its levels folder
//   verify --real: through the replay of the drive-proof script command
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include "app/lib/GameSession.h"
#include "app/lib/ProofReplay.h"
#include "content/levels/LayoutBuilder.h"
#include "game/state/LevelScenes.h"
#include "game/state/PrefKeys.h"
#include "api/engine.h"
#include "tools/autopilot/DriveWorld.h"
#include "tools/autopilot/Vehicles.h"
#include "tools/levelgen/Certifier.h"
#include "tools/levelgen/CourseBuilder.h"
#include "tools/levelgen/PlanSheet.h"
#include "tools/levelgen/PoseRecorder.h"

namespace lv = kw::content::levels;
using namespace kw::tools;

namespace {

// One set of options for all commands, each reading those it needs. An empty `out` means the
// command's own default: `dir` for the commands that write level files, "plans" for the sheets.
struct Args {
  std::string command;
  uint32_t seed = 432;
  std::string scene;  // empty: all three
  int from = 0, to = 500;
  std::string dir = "assets/levels";
  std::string out;
  bool quiet = false;
  bool real = false;  // verify through the real level scenes
  int jobs = 1;       // generate: processes side by side
  // GenerateInParallel splits the work with these: with a stride of 3, phase 1 takes levels 1, 4,
  // 7 and so on. The defaults take every index.
  int stride = 1, phase = 0;  // generate: only the indices with index % stride == phase
  std::vector<std::string> parts;  // merge: the folders of partial runs
};

// Takes the first word as the command without checking it; main does that. False means a missing
// command, a missing value or an unknown option, and main then prints the usage.
bool Parse(int argc, char** argv, Args& a) {
  if (argc < 2) return false;
  a.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string k = argv[i];
    // Steps `i` forward as it reads, so the loop does not meet the value again as an argument of
    // its own.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (k == "--quiet") {
      a.quiet = true;
      continue;
    }
    if (k == "--real") {
      a.real = true;
      continue;
    }
    // Words without a leading "--" are collected in order: the part folders for merge, the layout
    // file for certify.
    if (k.rfind("--", 0) != 0) {
      a.parts.push_back(k);
      continue;
    }
    v = next();
    if (!v) {
      std::cerr << "kerbwise-levelgen: " << k << " needs a value\n";
      return false;
    }
    // For the last three options atoi turns text that is no number into 0, which std::max then
    // lifts to 1 for jobs and stride. The stride must never be 0, as Generate divides by it.
    if (k == "--seed") a.seed = static_cast<uint32_t>(std::stoul(v));
    else if (k == "--scene") a.scene = v;
    else if (k == "--from") a.from = std::stoi(v);
    else if (k == "--to") a.to = std::stoi(v);
    else if (k == "--dir") a.dir = v;
    else if (k == "--out") a.out = v;
    else if (k == "--jobs") a.jobs = std::max(1, std::atoi(v));
    else if (k == "--stride") a.stride = std::max(1, std::atoi(v));
    else if (k == "--phase") a.phase = std::max(0, std::atoi(v));
    else {
      std::cerr << "kerbwise-levelgen: unknown option " << k << "\n";
      return false;
    }
  }
  return true;
}

// `first` and `last` are both inclusive. The name doubles as the stem of the scene's files, as in
// 2.poses and 2.certified.tsv.
struct SceneRange {
  const char* name;
  int first, last;
};
// The ranges follow on from each other without a gap or an overlap, so an index belongs to one
// scene. A level's slot in its file is its index minus `first`: level 205 sits in slot 5 of scene
// 3.
constexpr SceneRange kScenes[] = {{"1", 0, 99}, {"2", 100, 199}, {"3", 200, 500}};

// For each chosen scene: certifies the levels one by one, writes the layouts that passed, then
// drives their proofs again to record the poses. A level that fails is reported and leaves its
// slot empty, and the rest are still written; only a failed write ends the run early.
int Generate(const Args& a) {
  std::string out = a.out.empty() ? a.dir : a.out;
  std::filesystem::create_directories(out);
  auto t0 = std::chrono::steady_clock::now();
  // Adds up levels without a layout and proof drives without poses; the exit status is 0 only when
  // both are none.
  int failures = 0;
  for (const SceneRange& sc : kScenes) {
    if (!a.scene.empty() && a.scene != sc.name) continue;
    lv::LevelFile file;
    file.scene = sc.name;
    file.firstIndex = sc.first;
    // Opening the file empties it, so after a run over some of the levels the table holds only
    // those. Merge is what joins such tables.
    std::ofstream report(out + "/" + std::string(sc.name) + ".certified.tsv");
    report << CertificationHeader() << "\n";
    // The overlap of the scene with the requested range: with --from 150, scene 1 would start at
    // 150 and end at 99, so its loop does not run.
    for (int index = std::max(sc.first, a.from); index <= std::min(sc.last, a.to); ++index) {
      // A phase equal to or above the stride matches no index.
      if (index % a.stride != a.phase) continue;
      Certified c = CertifyLevel(index, a.seed);
      if (!c.ok) {
        ++failures;
        std::cerr << "level " << index << ": no certified layout (" << c.why << ")\n";
        continue;
      }
      // Grows the vector only as far as needed. Slots jumped over, by a failure or by the stride,
      // stay empty, and code that walks the layouts has to test for that.
      size_t slot = static_cast<size_t>(index - sc.first);
      if (file.layouts.size() <= slot) file.layouts.resize(slot + 1);
      file.layouts[slot] = c.plan.layout;
      report << CertificationLine(c) << "\n";
      // Written out after each level, so the table can be followed during a long run and keeps its
      // lines if the run is broken off.
      report.flush();
      if (!a.quiet)
        std::cout << CertificationLine(c) << std::endl;
    }
    std::string error;
    if (!lv::WriteLevels(out, file, error)) {
      std::cerr << "kerbwise-levelgen: " << error << "\n";
      return 1;
    }
    // The ghost's poses of the new proof drives.
    failures += RecordScenePoses(file, a.from, a.to, {}, out + "/" + std::string(sc.name) + ".poses");
  }
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::cout << "generated and certified in " << s << " s; " << failures << " levels without a layout\n";
  return failures == 0 ? 0 : 1;
}

// Declared ahead because GenerateInParallel ends by calling it.
int Merge(const Args& a);

// generate --jobs N: N copies of this program, each taking every Nth level (so each gets
// early and late ones alike), then their parts merged into the output folder.
int GenerateInParallel(const Args& a, const char* self) {
  std::string out = a.out.empty() ? a.dir : a.out;
  std::string parts = out + "/.parts";
  // Cleared first, so that what an interrupted run left here cannot be merged into this one.
  std::filesystem::remove_all(parts);
  auto t0 = std::chrono::steady_clock::now();
  std::vector<pid_t> children;
  for (int j = 0; j < a.jobs; ++j) {
    // The child gets --stride and --phase but no --jobs, so it runs plain Generate and starts no
    // further processes. Each child has its own output folder, so no two write to the same file.
    std::vector<std::string> args = {self, "generate", "--seed", std::to_string(a.seed), "--from", std::to_string(a.from),
                                      "--to", std::to_string(a.to), "--stride", std::to_string(a.jobs), "--phase",
                                      std::to_string(j), "--out", parts + "/" + std::to_string(j)};
    if (!a.scene.empty()) args.insert(args.end(), {"--scene", a.scene});
    if (a.quiet) args.push_back("--quiet");
    // posix_spawn wants an array of pointers that ends with a null. They point into the strings of
    // `args`, which must not be changed or grow between here and the call.
    std::vector<char*> argv;
    for (std::string& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Returns an error number instead of setting errno, so anything but 0 is a failure. `self` has
    // to be a path, as this call does not search PATH. The child inherits the environment.
    if (posix_spawn(&pid, self, nullptr, nullptr, argv.data(), environ) != 0) {
      std::cerr << "kerbwise-levelgen: cannot start " << self << "\n";
      return 1;
    }
    children.push_back(pid);
  }
  int failed = 0;
  // Every child has to be done before the merge reads its folder. One ended by a signal counts as
  // failed, just like one with a nonzero exit status.
  for (pid_t pid : children) {
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  // A failed child does not stop the merge: the levels that were certified still reach the output
  // folder, and the result stays 1.
  int result = failed == 0 ? 0 : 1;
  for (const SceneRange& sc : kScenes) {
    if (!a.scene.empty() && a.scene != sc.name) continue;
    // Merge handles a single scene a call, so the scenes are merged in turn, each from all the
    // part folders.
    Args m;
    m.scene = sc.name;
    m.out = out;
    for (int j = 0; j < a.jobs; ++j) m.parts.push_back(parts + "/" + std::to_string(j));
    if (Merge(m) != 0) result = 1;
  }
  std::filesystem::remove_all(parts);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::cout << "generated and certified in " << s << " s over " << a.jobs << " processes; " << failed
            << " of them left levels without a layout\n";
  return result;
}

// One proof drive through the drive-proof command's replay, in one session for all.
bool ReplayInScene(kw::app::GameSession& session, const lv::LevelLayout& l, const lv::ProofDrive& p, std::string& why,
                   double& seconds) {
  // The session is shared by all drives, so nothing may carry over: with coins back at 0, the
  // amount read after the drive is what this drive earned.
  kw::engine::Prefs::SetInt(kw::game::keys::kLevel, l.index);
  kw::engine::Prefs::SetInt(kw::game::keys::kCar, p.vehicle);
  kw::engine::Prefs::SetInt(kw::game::keys::kCoins, 0);
  lv::ReplaceSceneLayout(l);
  kw::app::ProofRun r = kw::app::DriveProof(session, why);
  // Text in `why` at this point means the replay itself reported a problem, so the result is not
  // looked at. The caller must pass an empty string.
  if (!why.empty()) return false;
  // A step is 0.02 s of game time: 1500 steps add 30 s.
  seconds += r.steps * 0.02;
  int coins = kw::engine::Prefs::GetInt(kw::game::keys::kCoins);
  // Finishing is not enough: all the hits allowed for this level must be left, so the drive
  // touched nothing that costs one, and the coins must come to exactly 600.
  if (r.finished && r.hitsLeft == HitAllowance(l.index) && coins == 600) return true;
  why = std::string(r.finished ? "finished" : "did not finish") + ", hits left " + std::to_string(r.hitsLeft) +
        (r.failed ? ", failed" : "") + ", coins " + std::to_string(coins);
  return false;
}

// Replays the stored inputs of each proof drive, either in the autopilot's DriveWorld or, with
// --real, through the level scenes of one game session. The real way asks for more: full hits and
// the right coins, where the other only asks that the drive finishes.
int Verify(const Args& a) {
  DriveWorld world;
  std::unique_ptr<kw::app::GameSession> session;
  // Opened once and kept for all drives; ReplayInScene resets what differs between them.
  if (a.real) {
    kw::app::Options options;
    options.headless = true;
    std::string error;
    session = kw::app::GameSession::Open(options, {.logToStderr = false, .logToFile = false, .memoryStore = true}, error);
    if (!session) {
      std::cerr << "kerbwise-levelgen: " << error << "\n";
      return 1;
    }
  }
  int bad = 0, total = 0;
  auto t0 = std::chrono::steady_clock::now();
  double game = 0;
  for (const SceneRange& sc : kScenes) {
    if (!a.scene.empty() && a.scene != sc.name) continue;
    lv::LevelFile f = lv::LoadLevels(a.dir, sc.name, sc.first, sc.last, true);
    for (const std::string& e : f.errors) std::cerr << e << "\n";
    // A level file that cannot be loaded properly makes the run fail, even when each drive that
    // was loaded passes.
    bad += static_cast<int>(f.errors.size());
    for (const auto& l : f.layouts) {
      if (!l) continue;
      if (l->index < a.from || l->index > a.to) continue;
      for (const lv::ProofDrive& p : l->proofDrives) {
        if (a.real) {
          ++total;
          std::string why;
          if (!ReplayInScene(*session, *l, p, why, game)) {
            ++bad;
            std::cerr << "level " << l->index << " vehicle " << p.vehicle << ": " << why << "\n";
          }
          continue;
        }
        // Inputs that cannot be decoded become an empty list, so the drive is still replayed and
        // counted.
        auto inputs = lv::DecodeInputs(p.inputs);
        DriveResult r = world.Replay(*l, p.vehicle, inputs ? *inputs : std::vector<uint8_t>{});
        ++total;
        game += r.seconds();
        if (!r.finished) {
          ++bad;
          std::cerr << "level " << l->index << " vehicle " << p.vehicle << ": proof drive does not finish (hits "
                    << r.hits << (r.failZone ? ", fail zone" : "") << ")\n";
        }
      }
    }
  }
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // 600 s of driving replayed in 20 s prints as 30x real time; the test guards the division
  // against a zero duration.
  std::cout << total << " proof drives, " << bad << " failed; " << game << " s of driving in " << s << " s ("
            << (s > 0 ? game / s : 0) << "x real time)\n";
  return bad == 0 ? 0 : 1;
}

// Existing records of a pose file, to keep those of the layouts not recorded again.
std::vector<lv::PoseRecord> ReadPoses(const std::string& path) {
  // A file that does not exist yet is no error: there is simply nothing to keep.
  std::ifstream in(path, std::ios::binary);
  std::vector<lv::PoseRecord> records;
  if (!in) return records;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  int steps = 0;
  std::string error;
  // Records sampled at another spacing cannot share a file with new ones, so they are dropped as a
  // whole, as is a file that does not parse. The levels in question then lack poses until they are
  // recorded again.
  if (!lv::ParseGhostPoses(bytes.str(), records, steps, error) || steps != lv::kPoseStepsPerSample) {
    std::cerr << path << ": " << (error.empty() ? "another sample spacing" : error) << "; written anew\n";
    // Needed because a failed parse may already have added some records.
    records.clear();
  }
  return records;
}

// Records the chassis poses of the proof drives already in the level files, leaving the
// layouts themselves as they are.
int Poses(const Args& a) {
  std::string out = a.out.empty() ? a.dir : a.out;
  std::filesystem::create_directories(out);
  auto t0 = std::chrono::steady_clock::now();
  int bad = 0;
  for (const SceneRange& sc : kScenes) {
    if (!a.scene.empty() && a.scene != sc.name) continue;
    lv::LevelFile f = lv::LoadLevels(a.dir, sc.name, sc.first, sc.last, true);
    for (const std::string& e : f.errors) std::cerr << e << "\n";
    std::string path = out + "/" + sc.name + ".poses";
    // The old records are read in full before the call starts, so writing to the same path loses
    // nothing. They come from the output folder, not from --dir, when the two differ.
    bad += RecordScenePoses(f, a.from, a.to, ReadPoses(path), path);
    if (!a.quiet) std::cout << path << ": " << std::filesystem::file_size(path) << " bytes\n";
  }
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::cout << "poses recorded in " << s << " s; " << bad << " proof drives without\n";
  return bad == 0 ? 0 : 1;
}

// Joins the files of runs over parts of a scene (generate --from/--to) into one.
int Merge(const Args& a) {
  // Reads the layouts, poses and table lines of each part, puts them in level order and writes one
  // set of files. The parts should hold different levels: for a level found in two, the later
  // layout wins, while poses and lines are taken from both.
  std::string out = a.out.empty() ? a.dir : a.out;
  for (const SceneRange& sc : kScenes) {
    // Unlike in the other commands, an empty scene does not mean all three: it matches none, and
    // the call ends in the usage error below.
    if (a.scene != sc.name) continue;
    lv::LevelFile file;
    file.scene = sc.name;
    file.firstIndex = sc.first;
    // The number in front makes the sort numeric; as plain text, level 10 would come before level
    // 9.
    std::vector<std::pair<int, std::string>> lines;
    std::vector<lv::PoseRecord> poses;
    for (const std::string& dir : a.parts) {
      lv::LevelFile part = lv::LoadLevels(dir, sc.name, sc.first, sc.last, true);
      for (const std::string& e : part.errors) std::cerr << e << "\n";
      for (const auto& l : part.layouts) {
        if (!l) continue;
        // Each part loads with its own gaps, so a layout is placed by its index and not by its
        // position in the part.
        size_t slot = static_cast<size_t>(l->index - sc.first);
        if (file.layouts.size() <= slot) file.layouts.resize(slot + 1);
        file.layouts[slot] = l;
      }
      for (auto& r : ReadPoses(dir + "/" + sc.name + ".poses")) poses.push_back(std::move(r));
      std::ifstream in(dir + "/" + sc.name + ".certified.tsv");
      std::string line;
      // The first line is the header, which is written once for the joined table. The index has to
      // be the first column, since atoi reads only the number a line starts with.
      std::getline(in, line);
      while (std::getline(in, line)) lines.push_back({std::atoi(line.c_str()), line});
    }
    std::sort(lines.begin(), lines.end());
    std::string tsv = CertificationHeader() + "\n";
    for (const auto& l : lines) tsv += l.second + "\n";
    std::string error;
    if (!lv::WriteLevels(out, file, error)) {
      std::cerr << "kerbwise-levelgen: " << error << "\n";
      return 1;
    }
    std::ofstream(out + "/" + sc.name + ".certified.tsv") << tsv;
    // Records are gathered part by part, so with interleaved levels they are out of order until
    // here.
    std::stable_sort(poses.begin(), poses.end(), [](const lv::PoseRecord& x, const lv::PoseRecord& y) {
      return x.levelIndex != y.levelIndex ? x.levelIndex < y.levelIndex : x.vehicle < y.vehicle;
    });
    std::ofstream(out + "/" + sc.name + ".poses", std::ios::binary) << lv::WriteGhostPoses(poses);
    return 0;
  }
  std::cerr << "kerbwise-levelgen: merge needs --scene 1, 2 or 3\n";
  return 2;
}

// The levels folder of a layout file: ".../levels" for ".../levels/layouts/007.level".
std::string LevelsFolderOf(const std::string& file) {
  // A file outside a "layouts" folder uses its own folder. For a bare "123.level" or for
  // "layouts/123.level" the path runs empty, which becomes "." for the current folder.
  std::filesystem::path p = std::filesystem::path(file).parent_path();
  if (p.filename() == "layouts") p = p.parent_path();
  return p.empty() ? "." : p.string();
}

// Certifies first and writes afterwards, so a layout that fails leaves all files as they were.
// After that come the layout with its proofs, the poses and the table line, in this order, and the
// first step to fail ends the run. The poses and lines of the scene's other levels are carried
// over.
int CertifyFile(const Args& a) {
  if (a.parts.size() != 1) {
    std::cerr << "usage: kerbwise-levelgen certify FILE (a layout file, e.g. assets/levels/layouts/123.level)\n";
    return 2;
  }
  const std::string& path = a.parts[0];
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << path << ": cannot be read\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  std::optional<lv::LevelLayout> layout = lv::ParseLayout(text.str(), path, error);
  if (!layout) {
    std::cerr << error << "\n";
    return 1;
  }
  if (layout->course.empty()) {
    std::cerr << path << ": no course line: certification drives the course it names (see docs/levels.md)\n";
    return 1;
  }
  // Filled in without BuildLevel: the layout comes from the file, and the path and gates stay
  // empty.
  LevelPlan plan;
  plan.layout = *layout;
  plan.kind = layout->name.empty() ? "hand-made" : layout->name;
  plan.clearance = 0;
  Certified c = CertifyPlan(std::move(plan));
  if (!c.ok) {
    std::cerr << path << ": not certified: " << c.why << "\n";
    return 1;
  }
  // From here on the certified layout counts, not the one parsed above. The reference points into
  // `c`, which therefore has to stay alive to the end.
  const lv::LevelLayout& l = c.plan.layout;
  std::string dir = LevelsFolderOf(path);
  std::string scene = kw::game::LevelSceneName(l.index);
  // The layout as certified (rounded as the files keep it), its proofs, poses and line.
  lv::LevelFile one;
  one.scene = scene;
  // With the level's own index as the first, the single layout sits in slot 0 and no empty slots
  // come before it.
  one.firstIndex = l.index;
  one.layouts.push_back(l);
  if (!lv::WriteLevels(dir, one, error)) {
    std::cerr << "kerbwise-levelgen: " << error << "\n";
    return 1;
  }
  std::string poses = dir + "/" + scene + ".poses";
  // The range is this one level, so its old records are replaced and those of the other levels are
  // kept.
  if (RecordScenePoses(one, l.index, l.index, ReadPoses(poses), poses) != 0) return 1;
  std::string tsv = dir + "/" + scene + ".certified.tsv";
  // Starts with the new line; the old table then adds all lines but those of this level, so a
  // repeated certification replaces its line.
  std::vector<std::pair<int, std::string>> lines{{l.index, CertificationLine(c)}};
  {
    // The block closes the old table before the same path is opened for writing, which empties it.
    // Without an old table the reads fail and the new line stands alone.
    std::ifstream old(tsv);
    std::string line;
    std::getline(old, line);
    while (std::getline(old, line))
      if (std::atoi(line.c_str()) != l.index) lines.push_back({std::atoi(line.c_str()), line});
  }
  std::sort(lines.begin(), lines.end());
  std::ofstream table(tsv);
  table << CertificationHeader() << "\n";
  for (const auto& line : lines) table << line.second << "\n";
  std::cout << CertificationLine(c) << "\n" << path << ": certified; proofs in " << lv::ProofFileName(dir, l.index)
            << ", poses in " << poses << "\n";
  return 0;
}

// Prints the stored tables as they are and certifies nothing anew. Each file's own header is
// skipped in favour of the one above, and a scene without a table adds no lines.
int Table(const Args& a) {
  std::cout << CertificationHeader() << "\n";
  for (const SceneRange& sc : kScenes) {
    std::ifstream in(a.dir + "/" + sc.name + ".certified.tsv");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) std::cout << line << "\n";
  }
  return 0;
}

int Plans(const Args& a) {
  std::string out = a.out.empty() ? "plans" : a.out;
  std::filesystem::create_directories(out);
  int sheets = 0;
  for (const SceneRange& sc : kScenes) {
    if (!a.scene.empty() && a.scene != sc.name) continue;
    lv::LevelFile f = lv::LoadLevels(a.dir, sc.name, sc.first, sc.last, false);
    // Pointers into the layouts of `f`, which must stay alive and unchanged until the scene's
    // sheets are written.
    std::vector<const lv::LevelLayout*> all;
    for (const auto& l : f.layouts)
      if (l && l->index >= a.from && l->index <= a.to) all.push_back(&*l);
    // 25 layouts give three sheets of 12, 12 and 1. A page is never empty, so its first and last
    // index can name the file, as in plans-0-11.png. Each scene starts a new sheet.
    for (size_t i = 0; i < all.size(); i += kPlansPerSheet) {
      std::vector<const lv::LevelLayout*> page(all.begin() + static_cast<long>(i),
                                               all.begin() + static_cast<long>(std::min(all.size(), i + kPlansPerSheet)));
      std::string name = out + "/plans-" + std::to_string(page.front()->index) + "-" + std::to_string(page.back()->index) + ".png";
      if (!WritePlanSheet(page, name)) {
        std::cerr << "kerbwise-levelgen: cannot write " << name << "\n";
        return 1;
      }
      ++sheets;
    }
  }
  std::cout << sheets << " sheets in " << out << "\n";
  return 0;
}

// The exit statuses in the last line are those the commands return, so the two have to change
// together.
const char kUsage[] =
    "usage: kerbwise-levelgen COMMAND [OPTIONS]\n"
    "  generate [--seed N] [--scene 1|2|3] [--from I --to J] [--out DIR] [--jobs N]\n"
    "                       write and certify layouts (and S.certified.tsv); --jobs: in N\n"
    "                       processes side by side, merged into DIR\n"
    "  verify [--dir DIR] [--scene S] [--real]   replay every proof drive\n"
    "  table [--dir DIR]    one line a layout\n"
    "  plans [--dir DIR] [--out DIR]             top-down plan sheets (PNG)\n"
    "  merge --scene S --out DIR PART...         join runs over parts of a scene\n"
    "  poses [--dir DIR] [--scene S] [--from I --to J] [--out DIR]\n"
    "                       record the chassis poses of the committed proof drives\n"
    "  certify FILE         certify one layout file made by hand (see docs/levels.md)\n"
    "  --quiet              less progress output; --help: this text\n"
    "exit status: 0 done, 1 a layout failed or a file could not be written, 2 usage\n";

}  // namespace

int main(int argc, char** argv) {
  Args a;
  // Looked at before Parse, which would take these words for a command.
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
                    std::strcmp(argv[1], "help") == 0)) {
    std::cout << kUsage;
    return 0;
  }
  if (!Parse(argc, argv, a)) {
    std::cerr << kUsage;
    return 2;
  }
  kw::engine::Log::ClearSinks();
  // Only generate looks at --jobs. The children it starts carry no --jobs and so take the next
  // branch.
  if (a.command == "generate" && a.jobs > 1) {
    std::error_code ec;
    // On Linux this link names the running program, so the children are started from the same file
    // even when the shell found it through PATH. If it cannot be read, argv[0] has to do.
    std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    return GenerateInParallel(a, ec ? argv[0] : self.c_str());
  }
  if (a.command == "generate") return Generate(a);
  if (a.command == "verify") return Verify(a);
  if (a.command == "table") return Table(a);
  if (a.command == "merge") return Merge(a);
  if (a.command == "plans") return Plans(a);
  if (a.command == "poses") return Poses(a);
  if (a.command == "certify") return CertifyFile(a);
  // An unknown command is noticed only here, after its options have been parsed.
  std::cerr << "kerbwise-levelgen: unknown command " << a.command << "\n" << kUsage;
  return 2;
}
