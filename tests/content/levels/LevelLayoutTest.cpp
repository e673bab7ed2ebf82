/*
 * Checks the text format for levels from parsing to files on disk. Text goes through the parser
 * into a layout and back through the writer, with proof drives held in a file of their own and a
 * step codec for their inputs. The first tests work on strings in memory, one builds a temporary
 * folder, and two read the shipped assets. Expected errors are compared nearly everywhere as whole
 * strings, so rewording a message or changing a limit in the parser means updating the tables
 * here.
 */
#include "content/levels/LevelLayout.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kw::content::levels {
namespace {

const char* kHead = "kerbwise-level 1\nindex 7\nspawn pos 0 0 0\nfinish pos 0 0 100\n";

TEST(LevelLayout, ALayoutFileReadsEveryLineAndDefaults) {
  std::string text = std::string(kHead) +
                     "# a comment, and a blank line\n\n"
                     "name  First bay \n"
                     "obstacle wall pos 1 0 2\n"
                     "obstacle cone pos 3 0 4 rot 0 12.5 0 tag ray fade 0 1 0 0.5\n"
                     "obstacle wall pos 5 0 6 size 1 0.7 6 tag Untagged\n"
                     "prop box pos 1 0 1 solid 0 RotateItAll 0 0 1 2 MathScript 1 4 zerpos\n"
                     "switch pos 5 0 5 linked cylinder pos 6 0 6 tag crash\n"
                     "checkpoint pos 0 0 50 size 30 6 4 indexno 2\n";
  std::string error;
  // The name is only a label for errors: the second parse passes "again" with the same index 7 and
  // must succeed. Matching index to file name is left to the folder loader.
  auto l = ParseLayout(text, "layouts/007.level", error);
  ASSERT_TRUE(l) << error;
  EXPECT_EQ(l->index, 7);
  // The spaces around the name are trimmed while the one inside it stays.
  EXPECT_EQ(l->name, "First bay");
  ASSERT_EQ(l->obstacles.size(), 3u);
  EXPECT_EQ(l->obstacles[0].kind, ObstacleKind::Wall);
  EXPECT_FLOAT_EQ(l->obstacles[0].size.x, 12);  // the wall's own size
  EXPECT_EQ(DefaultTag(l->obstacles[0].kind), std::string("crash"));
  EXPECT_EQ(l->obstacles[1].tag, "ray");
  EXPECT_FLOAT_EQ(l->obstacles[1].pose.rot.y, 12.5f);
  EXPECT_FLOAT_EQ(l->obstacles[1].fade.a, 0.5f);
  EXPECT_EQ(l->obstacles[2].tag, kUntagged) << "a kerb keeps its tag, not its kind's";
  ASSERT_EQ(l->props.size(), 1u);
  EXPECT_FALSE(l->props[0].solid);
  ASSERT_TRUE(l->props[0].rotateItAll && l->props[0].mathScript);
  EXPECT_FLOAT_EQ(l->props[0].rotateItAll->speed, 2);
  EXPECT_TRUE(l->props[0].zerpos);
  ASSERT_EQ(l->switches.size(), 1u);
  EXPECT_EQ(l->switches[0].linked.kind, PropKind::Cylinder);
  EXPECT_EQ(l->switches[0].linked.tag, "crash");
  ASSERT_EQ(l->checkpoints.size(), 1u);
  EXPECT_EQ(l->checkpoints[0].indexno, 2);
  // What it writes reads back to the same text.
  auto again = ParseLayout(WriteLayout(*l), "again", error);
  ASSERT_TRUE(again) << error;
  // Comparing two written texts misses a field the writer drops, since it would be absent from
  // both. The next check therefore looks for one full line, with its own size and the explicit
  // Untagged that differs from a wall's default crash.
  EXPECT_EQ(WriteLayout(*again), WriteLayout(*l));
  EXPECT_NE(WriteLayout(*l).find("obstacle wall pos 5 0 6 size 1 0.7 6 tag Untagged\n"), std::string::npos);
}

TEST(LevelLayout, ABadLineIsOneErrorNamingFileLineAndField) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "f.level: empty: not a level file"},
      {"{\"layouts\": []}", "f.level: line 1 ({\"layouts\":): not a level file"},
      {"kerbwise-level 2\n", "f.level: line 1 (kerbwise-level): version: this game reads version 1"},
      {"kerbwise-level 1\nspawn pos 0 0 0\nfinish pos 0 0 9\n", "f.level: index: missing"},
      {"kerbwise-level 1\nindex 7\nfinish pos 0 0 9\n", "f.level: spawn: missing"},
      {"kerbwise-level 1\nindex 7\nspawn pos 0 0 0\n", "f.level: finish: missing"},
  };
  // A required line that is absent has no line to point at, so those errors go from the file name
  // straight to the field.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseLayout(c.text, "f.level", error)) << c.text;
    // This matches only the start of the message, so more text may follow it. The entries further
    // down must match to the last character.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  struct Entry {
    const char* line;
    const char* error;
  } entries[] = {
      {"obstacle wall pos 1 2", "line 5 (obstacle 1): pos: expected 3 numbers"},
      {"obstacle cone pos 0 0 0\nobstacle cone pos 0 0 0 tag Player", "line 6 (obstacle 2): tag: \"Player\" is neither an obstacle tag (Barrier, crash, hurdl, ray, cars) nor Untagged"},
      {"obstacle cone pos 0 0 x", "line 5 (obstacle 1): pos: expected 3 numbers"},
      {"obstacle cone rot 0 0 0", "line 5 (obstacle 1): pos: missing"},
      {"obstacle cone pos 0 0 0 wobble 3", "line 5 (obstacle 1): unknown field \"wobble\""},
      {"prop teapot pos 0 0 0", "line 5 (prop 1): unknown kind \"teapot\" (known: box, cylinder, cone, sphere)"},
      {"finish pos 0 0 9 size 1 0 1", "line 5 (finish): size: every side must be above 0"},
      {"theme sky 2 0 0", "line 5 (theme): sky: colour channels run from 0 to 1"},
      {"theme fogDensity -1", "line 5 (theme): fogDensity: must not be negative"},
      {"switch pos 0 0 0", "line 5 (switch 1): linked: missing (the object the switch turns on)"},
      {"prop box pos 0 0 0 MathScript 1 0", "line 5 (prop 1): MathScript: the magnitude must be above 0"},
      {"checkpoint pos 0 0 0 indexno 1.5", "line 5 (checkpoint 1): indexno: expected a whole number"},
      {"teleporter pos 0 0 0", "line 5 (teleporter): unknown line \"teleporter\""},
      // Every number finite and in range (a float beyond its range would read as inf),
      // whole numbers refused rather than wrapped.
      {"obstacle cone pos 1e300 0 0", "line 5 (obstacle 1): pos: 1e300 is outside -100000 to 100000"},
      {"finish pos 0 0 9 size 1e6 1 1", "line 5 (finish): size: 1e6 is outside -100000 to 100000"},
      {"spawn pos 0 0 0 rot 0 -1e9 0", "line 5 (spawn): rot: -1e9 is outside -36000 to 36000"},
      {"obstacle cone pos nan 0 0", "line 5 (obstacle 1): pos: nan is outside -100000 to 100000"},
      {"thrower pos 0 0 0 power 1e30", "line 5 (thrower 1): power: 1e30 is outside -1e+07 to 1e+07"},
      {"checkpoint pos 0 0 0 indexno 4294967296", "line 5 (checkpoint 1): indexno: 4294967296 is outside -100000 to 100000"},
      {"index 99999999999999999999", "line 5 (index): index: 99999999999999999999 is outside 0 to 100000"},
  };
  for (const auto& e : entries) {
    std::string error;
    EXPECT_FALSE(ParseLayout(std::string(kHead) + e.line + "\n", "layouts/007.level", error)) << e.line;
    EXPECT_EQ(error, std::string("layouts/007.level: ") + e.error) << e.line;
  }
}

TEST(LevelLayout, ProofFilesAndTheirFaults) {
  std::string error;
  auto p = ParseProofs("vehicle 0 3g 2gl\n# the minibus\nvehicle 7 1- 2xb\n", "007.proof", error);
  ASSERT_TRUE(p) << error;
  ASSERT_EQ(p->size(), 2u);
  EXPECT_EQ((*p)[1].vehicle, 7);
  // Inputs stay as run text here and are not expanded into steps.
  EXPECT_EQ((*p)[1].inputs, "1- 2xb");
  // The writer keeps the drives but not the comment line.
  EXPECT_EQ(WriteProofs(*p), "vehicle 0 3g 2gl\nvehicle 7 1- 2xb\n");
  // The position in an input error is an offset from 0 within the inputs: in 12q the digits are at
  // 0 and 1, so q is at 2.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"vehicle 0 12q\n", "007.proof: line 1: inputs: unknown input 'q' at 2"},
      {"vehicle x 12g\n", "007.proof: line 1: vehicle: expected a whole number"},
      {"vehicle 0 12g\nvehicle 1\n", "007.proof: line 2: inputs: missing"},
      {"car 0 12g\n", "007.proof: line 1: expected \"vehicle N INPUTS\""},
      {"vehicle -1 12g\n", "007.proof: line 1: vehicle: -1 is outside 0 to 1000"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ParseProofs(c.text, "007.proof", error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

// What a hostile file holds costs no more than a big real layout: counts and proof
// steps over their limits are one error naming the line, found before anything is
// built (3000 runs of a million steps would be a 3e9-step vector).
TEST(LevelLayout, CountsAndProofStepsOverTheirLimitsAreOneError) {
  auto lines = [](const std::string& line, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += line + "\n";
    return out;
  };
  // One line of 3000 runs, of which the first alone is over the limit. The error must name the run
  // at 0, which shows that reading stops there.
  std::string hugeRuns = "vehicle 0";
  for (int i = 0; i < 3000; ++i) hugeRuns += " 1000000g";
  // Each case trips one limit alone. Two drives of 100000 steps each fit, but their sum of 200000
  // passes 120000; 65 drives of one step are only 65 steps, so just the count of drives is over.
  struct Case {
    std::string proofs;
    std::string error;
  } proofCases[] = {
      {hugeRuns + "\n", "p: line 1: inputs: more than 120000 steps (run at 0)"},
      {lines("vehicle 0 100000g", 2), "p: line 2: inputs: the proof drives together take more than 120000 steps"},
      {lines("vehicle 0 1g", 65), "p: line 65: more proof drives than the limit of 64"},
  };
  std::string error;
  for (const auto& c : proofCases) {
    EXPECT_FALSE(ParseProofs(c.proofs, "p", error));
    EXPECT_EQ(error, c.error);
  }
  // The error falls on the first object too many, after the four head lines: 4 + 2001 = 2005 and 4
  // + 501 = 505.
  struct Layout {
    std::string body;
    std::string error;
  } layoutCases[] = {
      {lines("obstacle cone pos 0 0 0", 2001), "f: line 2005 (obstacle): more obstacles than the limit of 2000"},
      {lines("prop box pos 0 0 0", 501), "f: line 505 (prop): more props than the limit of 500"},
  };
  for (const auto& c : layoutCases) {
    EXPECT_FALSE(ParseLayout(kHead + c.body, "f", error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(LevelLayout, QuantizedKeepsMillimetresAndHundredthsOfADegree) {
  LevelLayout l;
  l.spawn = {{1.23456f, 0, -7.0004f}, {0, 89.99876f, 0}};
  l.finish.pose.pos = {0.00049f, 0, 100};
  LevelLayout q = Quantized(l);
  // 1234.56 mm rounds to 1235, and further down 0.49 mm rounds to 0 and 89.99876 degrees to 90.00.
  EXPECT_FLOAT_EQ(q.spawn.pos.x, 1.235f);
  EXPECT_FLOAT_EQ(q.spawn.pos.z, -7.0f);
  EXPECT_FLOAT_EQ(q.spawn.rot.y, 90.0f);
  EXPECT_FLOAT_EQ(q.finish.pose.pos.x, 0.0f);
  // Rounding twice must equal rounding once, or a level would drift each time it is saved.
  EXPECT_EQ(WriteLayout(Quantized(q)), WriteLayout(q));
  EXPECT_NE(WriteLayout(q).find("spawn pos 1.235 0 -7 rot 0 90 0\n"), std::string::npos) << WriteLayout(q);
}

TEST(LevelLayout, AFolderLoadsWhatItHasAndNamesWhatIsBroken) {
  // A folder of its own: every build's run of this test shares the temp folder.
  std::string tmpl = ::testing::TempDir() + "kw-levels-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable buffer, and the path can be copied
  // only afterwards.
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::string dir = tmpl;
  // A failed ASSERT returns from the test early, and the destructor still removes the folder then.
  // The error_code overload reports failure without throwing, which a destructor must not do.
  struct RemoveAtEnd {
    std::string path;
    ~RemoveAtEnd() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } removeAtEnd{dir};
  LevelFile f;
  f.firstIndex = 100;
  for (int i : {100, 102}) {
    LevelLayout l;
    l.index = i;
    l.proofDrives = {{0, "5g"}};
    // Slots count from firstIndex: level 100 makes one slot and level 102 three, which leaves the
    // slot for 101 empty.
    f.layouts.resize(static_cast<size_t>(i - 99));
    f.layouts.back() = l;
  }
  std::string error;
  ASSERT_TRUE(WriteLevels(dir, f, error)) << error;
  // Written by hand because the file name and the index inside must disagree. The temporary stream
  // closes at the end of the statement, so the text is on disk before the load.
  std::ofstream(LayoutFileName(dir, 103)) << "kerbwise-level 1\nindex 104\nspawn pos 0 0 0\nfinish pos 0 0 1\n";
  LevelFile back = LoadLevels(dir, "2", 100, 199, true);
  ASSERT_NE(back.Find(100), nullptr);
  EXPECT_EQ(back.Find(101), nullptr);
  ASSERT_NE(back.Find(102), nullptr);
  EXPECT_EQ(back.Find(102)->proofDrives.size(), 1u);
  EXPECT_EQ(back.Find(103), nullptr);
  // The gap at 101 is no error; only the mismatched 103 is reported, and its neighbours still
  // load.
  ASSERT_EQ(back.errors.size(), 1u);
  EXPECT_EQ(back.errors[0], LayoutFileName(dir, 103) + ": holds level index 104, not 103");
  // Without its proofs a layout reads as well; a missing file names its path.
  EXPECT_TRUE(LoadLayout(dir, 100, false, error)->proofDrives.empty());
  EXPECT_FALSE(LoadLayout("/nonexistent/levels", 9, false, error));
  EXPECT_EQ(error, "/nonexistent/levels/layouts/009.level: cannot be read (No such file or directory)");
  // A proof file that is gone is lost data, named, never a level without proof drives;
  // an empty one holds none.
  std::filesystem::remove(ProofFileName(dir, 100));
  const std::string gone = ProofFileName(dir, 100) + ": cannot be read (No such file or directory)";
  EXPECT_FALSE(LoadLayout(dir, 100, true, error));
  EXPECT_EQ(error, gone);
  back = LoadLevels(dir, "2", 100, 199, true);
  // The layout file itself is still there, yet the level is refused whole.
  EXPECT_EQ(back.Find(100), nullptr);
  // Searched for rather than counted, because the mismatched 103 is still in the folder and
  // reported too.
  EXPECT_NE(std::find(back.errors.begin(), back.errors.end(), gone), back.errors.end());
  // Opening the stream is what creates the empty file; nothing is written to it.
  std::ofstream(ProofFileName(dir, 100)).flush();
  auto none = LoadLayout(dir, 100, true, error);
  ASSERT_TRUE(none) << error;
  EXPECT_TRUE(none->proofDrives.empty());
}

TEST(LevelLayout, ShippedFilesLoadCleanAndUseEveryKind) {
  // Indexed by enum value, so the sizes must cover every kind: adding one means enlarging the
  // array, and then shipping a level that uses it.
  bool obstacleKinds[7] = {}, propKinds[4] = {};
  bool rotate = false, rotattion = false, upDown = false, math = false, zer = false;
  bool fail = false, check = false, thrower = false, sw = false;
  for (const char* scene : {"1", "2", "3"}) {
    // Index ranges by scene: 0 to 99, 100 to 199, and 200 to 500 for the last.
    int first = std::string(scene) == "1" ? 0 : std::string(scene) == "2" ? 100 : 200;
    LevelFile f = LoadLevels(std::string(KW_SOURCE_DIR) + "/assets/levels", scene, first, first == 200 ? 500 : first + 99, true);
    EXPECT_TRUE(f.errors.empty()) << (f.errors.empty() ? "" : f.errors[0]);
    for (const auto& slot : f.layouts) {
      if (!slot) continue;
      for (const auto& o : slot->obstacles) obstacleKinds[static_cast<int>(o.kind)] = true;
      for (const auto& p : slot->props) {
        propKinds[static_cast<int>(p.kind)] = true;
        // The flags gather over all three scenes, so a feature needs to appear in only one shipped
        // level.
        rotate |= p.rotateItAll.has_value();
        rotattion |= p.rotattionScript;
        upDown |= p.upDownMovements;
        math |= p.mathScript.has_value();
        zer |= p.zerpos;
      }
      fail |= !slot->failZones.empty();
      check |= !slot->checkpoints.empty();
      thrower |= !slot->throwers.empty();
      sw |= !slot->switches.empty();
    }
  }
  for (bool k : obstacleKinds) EXPECT_TRUE(k);
  for (bool k : propKinds) EXPECT_TRUE(k);
  EXPECT_TRUE(rotate && rotattion && upDown && math && zer && fail && check && thrower && sw);
}

TEST(LevelLayout, ShippedFilesAreWhatTheWriterWrites) {
  std::string dir = std::string(KW_SOURCE_DIR) + "/assets/levels";
  for (int index : {0, 150, 500}) {
    std::string error;
    // Proof drives are left out because only the layout file's text is compared.
    auto l = LoadLayout(dir, index, false, error);
    ASSERT_TRUE(l) << error;
    std::ifstream in(LayoutFileName(dir, index));
    // Stream buffer iterators keep whitespace, which the exact comparison needs. The extra
    // parentheses stop the line from being read as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A shipped file edited by hand must match the writer's spacing, field order and number format
    // exactly, or this fails.
    EXPECT_EQ(WriteLayout(*l), text) << index;
  }
}

TEST(LevelLayout, ProofDriveRunsRoundTrip) {
  auto steps = DecodeInputs("3g 2gl\n1- 2xb");
  ASSERT_TRUE(steps);
  // 3 + 2 + 1 + 2 = 8 steps. A dash is a step with no input, and in 2xb the x acts on the first
  // step only while b holds for both.
  std::vector<uint8_t> want{kGas, kGas, kGas, kGas | kLeft, kGas | kLeft, 0, kShift | kBrake, kBrake};
  EXPECT_EQ(*steps, want);
  // Encoding must fold those two unequal last steps back into one run, and it puts a space where
  // the input had a line break.
  EXPECT_EQ(EncodeInputs(*steps), "3g 2gl 1- 2xb");
  std::string err;
  EXPECT_FALSE(DecodeInputs("g", &err));
  EXPECT_NE(err.find("no step count"), std::string::npos);
  // A count without any input is refused as well, just as an input without a count is.
  EXPECT_FALSE(DecodeInputs("5", &err));
}

}  // namespace
}  // namespace kw::content::levels
