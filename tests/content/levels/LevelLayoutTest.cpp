#include "content/levels/LevelLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace kw::content::levels {
namespace {

const char* kTwo = R"({"scene": "1", "firstIndex": 0, "layouts": [
  {"spawn": {"pos": [0, 0, 0]}, "finish": {"pos": [0, 0, 100]},
   "obstacles": [{"kind": "wall", "pos": [1, 0, 2]}, {"pos": [3, 0, 4], "tag": "ray", "fade": [0, 1, 0, 0.5]}]},
  {"spawn": {"pos": [0, 0, 0]}, "finish": {"pos": [0, 0, 100]}, "obstacles": [{"kind": "wall", "pos": [1, 2]}]},
  {"index": 2, "spawn": {"pos": [0, 0, 0]}, "finish": {"pos": [0, 0, 100]}}
]})";

TEST(LevelLayout, ABadEntryDropsOnlyItsLayoutAndNamesFileLayoutAndEntry) {
  LevelFile f = ParseLevelFile(kTwo, "levels/1.json");
  ASSERT_EQ(f.errors.size(), 1u);
  EXPECT_EQ(f.errors[0], "levels/1.json: layout 1 (index 1): obstacles[0].pos: expected 3 numbers");
  ASSERT_NE(f.Find(0), nullptr);
  EXPECT_EQ(f.Find(1), nullptr);
  ASSERT_NE(f.Find(2), nullptr);
  EXPECT_EQ(f.Find(3), nullptr);
  EXPECT_EQ(f.Find(-1), nullptr);
  const auto& obs = f.Find(0)->obstacles;
  ASSERT_EQ(obs.size(), 2u);
  EXPECT_EQ(obs[0].kind, ObstacleKind::Wall);
  EXPECT_EQ(DefaultTag(obs[0].kind), std::string("crash"));
  EXPECT_EQ(obs[1].tag, "ray");
  EXPECT_FLOAT_EQ(obs[1].fade.a, 0.5f);
}

TEST(LevelLayout, FileLevelFaultsAreOneErrorNamingTheFile) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"{\"layouts\": [", "f.json: not valid JSON"},
      {"[1, 2]", "f.json: expected an object"},
      {"{\"scene\": \"1\"}", "f.json: \"layouts\": expected a list"},
      // Numbers that do not fit are refused, never wrapped to INT_MIN.
      {"{\"firstIndex\": 2147483647, \"layouts\": []}", "f.json: firstIndex: 2147483647 is outside 0 to 100000"},
      {"{\"firstIndex\": 1e30, \"layouts\": []}", "f.json: firstIndex: expected a whole number"},
      {"{\"firstIndex\": 18446744073709551615, \"layouts\": []}", "f.json: firstIndex: 18446744073709551615 is outside"},
  };
  for (const auto& c : cases) {
    LevelFile f = ParseLevelFile(c.text, "f.json");
    ASSERT_EQ(f.errors.size(), 1u) << c.text;
    EXPECT_EQ(f.errors[0].rfind(c.error, 0), 0u) << f.errors[0];
    EXPECT_TRUE(f.layouts.empty());
  }
  LevelFile missing = LoadLevelFile("/nonexistent/levels/9.json");
  ASSERT_EQ(missing.errors.size(), 1u);
  EXPECT_EQ(missing.errors[0], "/nonexistent/levels/9.json: cannot be read (No such file or directory)");
}

TEST(LevelLayout, EntryFaultsNameTheEntry) {
  struct Case {
    const char* layout;
    const char* error;
  } cases[] = {
      {R"({"finish": {"pos": [0,0,0]}})", "spawn: missing"},
      {R"({"spawn": {"pos": [0,0,0]}})", "finish: missing"},
      {R"({"spawn": {"pos": [0,0,0]}, "finish": {"pos": [0,0,9]}, "obstacles": [{"pos": [0,0,0], "tag": "Player"}]})",
       "obstacles[0].tag: \"Player\" is not an obstacle tag"},
      {R"({"spawn": {"pos": [0,0,0]}, "finish": {"pos": [0,0,9]}, "props": [{"kind": "teapot", "pos": [0,0,0]}]})",
       "props[0].kind: unknown kind \"teapot\""},
      {R"({"spawn": {"pos": [0,0,0]}, "finish": {"pos": [0,0,9], "size": [1, 0, 1]}})",
       "finish.size: every side must be above 0"},
      {R"({"spawn": {"pos": [0,0,0]}, "finish": {"pos": [0,0,9]}, "theme": {"sky": [2, 0, 0]}})",
       "theme.sky: colour channels run from 0 to 1"},
      {R"({"spawn": {"pos": [0,0,0]}, "finish": {"pos": [0,0,9]}, "switches": [{"pos": [0,0,0]}]})",
       "switches[0].linked: missing"},
      {R"({"spawn": {"pos": [0,0,0]}, "finish": {"pos": [0,0,9]}, "proofDrives": [{"inputs": "12q"}]})",
       "proofDrives[0].inputs: unknown input 'q'"},
      {R"({"index": 7, "spawn": {"pos": [0,0,0]}, "finish": {"pos": [0,0,9]}})", "index: 7 does not belong"},
      // Every number finite and in range: a float beyond its range would read as inf.
      {R"({"spawn": {"pos": [1e300,0,0]}, "finish": {"pos": [0,0,9]}})", "spawn.pos[0]: 1e+300 is outside"},
      {R"({"spawn": {"pos": [0,0,0]}, "finish": {"pos": [0,0,9], "size": [1e6, 1, 1]}})", "finish.size[0]: 1000000.0 is outside"},
      {R"({"spawn": {"pos": [0,0,0], "rot": [0, -1e9, 0]}, "finish": {"pos": [0,0,9]}})", "spawn.rot[1]: -1000000000.0 is outside"},
      {R"({"spawn": {"pos": [0,0,0]}, "finish": {"pos": [0,0,9]}, "throwers": [{"pos": [0,0,0], "power": 1e30}]})",
       "throwers[0].power: 1e+30 is outside"},
      {R"({"spawn": {"pos": [0,0,0]}, "finish": {"pos": [0,0,9]}, "checkpoints": [{"pos": [0,0,0], "indexno": 4294967296}]})",
       "checkpoints[0].indexno: 4294967296 is outside"},
      {R"({"spawn": {"pos": [0,0,0]}, "finish": {"pos": [0,0,9]}, "proofDrives": [{"vehicle": -1, "inputs": "1g"}]})",
       "proofDrives[0].vehicle: -1 is outside 0 to 1000"},
  };
  for (const auto& c : cases) {
    std::string text = std::string(R"({"firstIndex": 100, "layouts": [)") + c.layout + "]}";
    LevelFile f = ParseLevelFile(text, "2.json");
    ASSERT_EQ(f.errors.size(), 1u) << c.layout;
    EXPECT_NE(f.errors[0].find(c.error), std::string::npos) << f.errors[0];
    EXPECT_EQ(f.errors[0].rfind("2.json: layout 0 (index ", 0), 0u) << f.errors[0];
  }
}

// What a hostile file holds costs no more than a big real layout: counts and proof
// steps over their limits are one error naming the entry, found before anything is
// built (3000 runs of a million steps would be a 3e9-step vector).
TEST(LevelLayout, CountsAndProofStepsOverTheirLimitsAreOneError) {
  auto many = [](const std::string& item, size_t n) {
    std::string list;
    for (size_t i = 0; i < n; ++i) list += (i ? "," : "") + item;
    return list;
  };
  std::string hugeRuns;
  for (int i = 0; i < 3000; ++i) hugeRuns += "1000000g ";
  const std::string base = R"("spawn": {"pos": [0,0,0]}, "finish": {"pos": [0,0,9]})";
  struct Case {
    std::string layout;
    std::string error;
  } cases[] = {
      {base + R"(, "proofDrives": [{"inputs": ")" + hugeRuns + R"("}])",
       "proofDrives[0].inputs: more than 120000 steps (run at 0)"},
      {base + R"(, "proofDrives": [)" + many(R"({"inputs": "100000g"})", 2) + "]",
       "proofDrives[1].inputs: the proof drives together take more than 120000 steps"},
      {base + R"(, "obstacles": [)" + many(R"({"pos": [0,0,0]})", 200000) + "]",
       "obstacles: 200000 entries, more than the limit of 2000"},
      {base + R"(, "props": [)" + many(R"({"pos": [0,0,0]})", 501) + "]", "props: 501 entries, more than the limit of 500"},
  };
  for (const auto& c : cases) {
    LevelFile f = ParseLevelFile(R"({"firstIndex": 200, "layouts": [{)" + c.layout + "}]}", "3.json");
    ASSERT_EQ(f.errors.size(), 1u);
    EXPECT_EQ(f.errors[0], "3.json: layout 0 (index 200): " + c.error);
    EXPECT_EQ(f.Find(200), nullptr);
  }
  LevelFile tooMany = ParseLevelFile(R"({"layouts": [)" + many("{}", 1002) + "]}", "1.json");
  ASSERT_EQ(tooMany.errors.size(), 1u);
  EXPECT_EQ(tooMany.errors[0], "1.json: \"layouts\": 1002 layouts, more than the limit of 1001");
}

TEST(LevelLayout, ShippedFilesLoadCleanAndUseEveryKind) {
  bool obstacleKinds[7] = {}, propKinds[4] = {};
  bool rotate = false, rotattion = false, upDown = false, math = false, zer = false;
  bool fail = false, check = false, thrower = false, sw = false;
  for (const char* scene : {"1", "2", "3"}) {
    LevelFile f = LoadLevelFile(std::string(KW_SOURCE_DIR) + "/assets/levels/" + scene + ".json");
    EXPECT_TRUE(f.errors.empty()) << (f.errors.empty() ? "" : f.errors[0]);
    EXPECT_EQ(f.scene, scene);
    for (const auto& slot : f.layouts) {
      if (!slot) continue;
      for (const auto& o : slot->obstacles) obstacleKinds[static_cast<int>(o.kind)] = true;
      for (const auto& p : slot->props) {
        propKinds[static_cast<int>(p.kind)] = true;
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

TEST(LevelLayout, WrittenFileReadsBackTheSame) {
  LevelFile f = LoadLevelFile(std::string(KW_SOURCE_DIR) + "/assets/levels/1.json");
  ASSERT_TRUE(f.errors.empty());
  LevelFile again = ParseLevelFile(WriteLevelFile(f), "again");
  EXPECT_TRUE(again.errors.empty());
  EXPECT_EQ(WriteLevelFile(again), WriteLevelFile(f));
}

TEST(LevelLayout, ProofDriveRunsRoundTrip) {
  auto steps = DecodeInputs("3g 2gl\n1- 2xb");
  ASSERT_TRUE(steps);
  std::vector<uint8_t> want{kGas, kGas, kGas, kGas | kLeft, kGas | kLeft, 0, kShift | kBrake, kBrake};
  EXPECT_EQ(*steps, want);
  EXPECT_EQ(EncodeInputs(*steps), "3g 2gl 1- 2xb");
  std::string err;
  EXPECT_FALSE(DecodeInputs("g", &err));
  EXPECT_NE(err.find("no step count"), std::string::npos);
  EXPECT_FALSE(DecodeInputs("5", &err));
}

}  // namespace
}  // namespace kw::content::levels
