// The desktop settings file: what is set survives a restart, a damaged line or value is
// reported and skipped without losing the rest, and key bindings swap instead of
// leaving two actions on one key.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/input/KeyBindings.h"
#include "engine/prefs/UserSettings.h"
#include "engine/core/Runtime.h"
#include "api/engine.h"
#include "support/EngineFixture.h"

namespace kw::test {
namespace {

using engine::KeyBindings;
using engine::UserSettings;
namespace fs = std::filesystem;

class UserSettingsTest : public EngineFixture {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart, and the removal below
    // clears what an earlier run with the same id left.
    dir_ = fs::temp_directory_path() / ("kw-settings-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The settings are reached through static calls and outlive the fixture, so they are switched
    // to memory before the directory is deleted.
    UserSettings::OpenInMemory();
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(UserSettingsTest, SettingsSurviveARestartAndBadLinesAreSkipped) {
  const fs::path file = dir_ / "settings.conf";
  UserSettings::Open(file);
  UserSettings::SetInt("window.width", 1600);
  UserSettings::SetBool("display.vsync", false);
  UserSettings::Set("language", "de");
  // Opening the same file again stands in for a restart. The fallbacks below, 0 and true, differ
  // from the stored 1600 and false, so a lost value can't pass.
  UserSettings::Open(file);
  EXPECT_EQ(UserSettings::GetInt("window.width", 0, 320, 16384), 1600);
  EXPECT_FALSE(UserSettings::GetBool("display.vsync", true));
  EXPECT_EQ(UserSettings::Get("language"), "de");

  // Appended after the saved lines: one without an equals sign, one with an empty key, one whose
  // value is no number, then a good one.
  std::ofstream(file, std::ios::app) << "this line has no equals sign\n= nothing\ntext.size = huge\nwindow.height=900\n";
  log().Clear();
  UserSettings::Open(file);
  EXPECT_TRUE(log().Contains("settings.conf:"));
  EXPECT_EQ(UserSettings::GetInt("window.height", 720, 240, 16384), 900) << "the good lines after a bad one count";
  EXPECT_EQ(UserSettings::GetInt("text.size", 100, 100, 150), 100);
  EXPECT_TRUE(log().Contains("text.size = 'huge'"));
  EXPECT_EQ(UserSettings::Get("language"), "de");
}

TEST_F(UserSettingsTest, ABoundKeyMovesAndTheActionThatHadItTakesTheOldOne) {
  UserSettings::OpenInMemory();
  const int w = KeyBindings::Scancode("gas"), s = KeyBindings::Scancode("brake");
  ASSERT_TRUE(KeyBindings::Bind("gas", s));
  EXPECT_EQ(KeyBindings::Scancode("gas"), s);
  EXPECT_EQ(KeyBindings::Scancode("brake"), w) << "swapped, not two actions on one key";
  // The scancode now bound to gas maps to W, so the key code stays with the action while the
  // physical key changes.
  EXPECT_EQ(KeyBindings::Map(s), engine::KeyCode::W);
  EXPECT_FALSE(KeyBindings::Bind("gas", 41)) << "Esc stays fixed";
  EXPECT_FALSE(KeyBindings::Bind("fly", 10));
  KeyBindings::ResetAll();
  EXPECT_EQ(KeyBindings::Scancode("gas"), w);
}

}  // namespace
}  // namespace kw::test
