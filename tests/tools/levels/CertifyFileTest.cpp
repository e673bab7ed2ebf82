// `kerbwise-levelgen certify FILE`: a layout written by hand is certified whole and gets
// its proof drives, poses and table line; one that cannot pass is named with why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/levels/LevelLayout.h"
#include "support/Shell.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;
namespace lv = content::levels;

// A straight lane into a bay between two parked cars, the wall at its head: level 120.
const char* kBay =
    "kerbwise-level 1\n"
    "index 120\n"
    "name lane+bay\n"
    "spawn pos 0 0 5.441\n"
    "finish pos 0 0 97.8 size 4.706 8.824 2.941\n"
    "course from 0 0 0 straight 30\n"
    "obstacle cone pos -9 0 30\n"
    "obstacle cone pos 9 0 30\n"
    "obstacle car pos -9.853 0 92.2 size 5.412 4.412 12.588\n"
    "obstacle car pos 9.853 0 92.2 size 5.412 4.412 12.588\n"
    "obstacle wall pos 0 0 107.1 size 20 3.529 1.176 tag Barrier\n";

TEST(CertifyFile, AHandMadeLayoutGetsItsProofsPosesAndLine) {
  fs::path dir = ProcessTempPath("kw-certify-file") / "levels";
  fs::remove_all(dir.parent_path());
  struct Cleanup {
    fs::path p;
    ~Cleanup() { fs::remove_all(p); }
  } cleanup{dir.parent_path()};
  fs::create_directories(dir / "layouts");
  std::string file = lv::LayoutFileName(dir.string(), 120);
  std::ofstream(file) << kBay;
  ProcessRun run = Shell(std::string("'") + KW_LEVELGEN + "' certify '" + file + "' 2>&1");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("certified"), std::string::npos) << run.output;
  std::string error;
  auto layout = lv::LoadLayout(dir.string(), 120, true, error);
  ASSERT_TRUE(layout) << error;
  ASSERT_EQ(layout->proofDrives.size(), 2u);
  EXPECT_TRUE(fs::is_regular_file(dir / "2.poses"));
  std::ifstream tsv(dir / "2.certified.tsv");
  std::string header, line;
  std::getline(tsv, header);
  std::getline(tsv, line);
  EXPECT_EQ(line.rfind("120\tlane+bay\t", 0), 0u) << line;

  struct Case {
    const char* change;  // replaces the finish and course lines
    const char* said;
  } cases[] = {
      {"finish pos 0 0 30 size 4.706 8.824 2.941\ncourse from 0 0 0 straight 8\n", "from the spawn"},
      {"finish pos 0 0 97.8 size 4.706 8.824 2.941\n", "no course line"},
      {"finish pos 0 0 97.8 size 4.706 8.824 2.941\ncourse from 0 0 0 loop 3\n", "course: unknown word \"loop\""},
  };
  for (const Case& c : cases) {
    std::string text = kBay;
    size_t a = text.find("finish "), b = text.find("obstacle ");
    text.replace(a, b - a, c.change);
    std::ofstream(file) << text;
    ProcessRun bad = Shell(std::string("'") + KW_LEVELGEN + "' certify '" + file + "' 2>&1");
    EXPECT_EQ(bad.exitCode, 1) << c.said << "\n" << bad.output;
    EXPECT_NE(bad.output.find(c.said), std::string::npos) << bad.output;
  }
}

}  // namespace
}  // namespace kw::test
