// A second session in one process starts exactly as the first: the same script, run
// twice in one process, writes the same log, line for line.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/lib/GameSession.h"
#include "app/lib/ScriptRunner.h"
#include "api/engine.h"

namespace kw::test {
namespace {

// One whole session as the headless runner plays a script: open, boot, run, close.
std::vector<std::string> PlaySession(const std::string& script) {
  app::Options options;
  options.headless = true;
  std::string error;
  auto session = app::GameSession::Open(
      options, app::GameSession::Setup{.logToStderr = false, .logToFile = false, .memoryStore = true}, error);
  EXPECT_TRUE(session) << error;
  if (!session) return {};
  auto capture = std::make_shared<engine::CaptureSink>();
  engine::Log::AddSink(capture);
  EXPECT_TRUE(session->Boot());
  std::ostringstream err;
  EXPECT_EQ(app::RunScript(script, *session, *capture, 1.0f / 60.0f, err), 0) << err.str();
  session.reset();  // the session's own last lines belong to it too
  engine::Log::RemoveSink(capture);
  std::vector<std::string> lines;
  for (auto& l : capture->Lines()) lines.push_back(l.text);
  return lines;
}

TEST(SecondSessionTest, TheSameScriptTwiceInOneProcessWritesTheSameLog) {
  // Menus, showroom, garage, a level with its ads and analytics: a run that leaves
  // state behind everywhere a run can.
  const std::string script = std::string(KW_SOURCE_DIR) + "/tests/app/scripts/garage_flow.kws";
  const std::vector<std::string> first = PlaySession(script);
  const std::vector<std::string> second = PlaySession(script);
  ASSERT_GT(first.size(), 20u);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "line " << i;
}

}  // namespace
}  // namespace kw::test
