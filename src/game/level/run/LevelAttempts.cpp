#include "game/level/run/LevelAttempts.h"

#include <unordered_map>

#include "api/engine.h"

namespace kw::game {

namespace {

struct State {
  std::unordered_map<int, int> failures;
  int lineRequest = -1;  // level index, or -1
};

// Counted for the run: a new run of the game (or a test) starts without them.
State& Get() { return PerRun<State>(); }

}  // namespace

void LevelAttempts::Failed(int levelIndex) { ++Get().failures[levelIndex]; }

void LevelAttempts::Completed(int levelIndex) { Get().failures.erase(levelIndex); }

int LevelAttempts::FailuresInARow(int levelIndex) {
  auto it = Get().failures.find(levelIndex);
  return it == Get().failures.end() ? 0 : it->second;
}

void LevelAttempts::RequestLine(int levelIndex) { Get().lineRequest = levelIndex; }

bool LevelAttempts::TakeLineRequest(int levelIndex) {
  bool asked = Get().lineRequest == levelIndex;
  Get().lineRequest = -1;
  return asked;
}

void LevelAttempts::Reset() { Get() = State{}; }

}  // namespace kw::game
