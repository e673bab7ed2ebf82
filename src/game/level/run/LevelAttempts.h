#pragma once
// How the player is getting on with each level in this run of the game: failures in a
// row since the level's last completion, and whether the next start of a level should
// show its line (the ghost of its proof drive). Kept in memory only: a fresh start of
// the game offers help again from the first failures.
namespace kw::game {

class LevelAttempts {
 public:
  // Failures in a row after which the failed canvas offers the line.
  static constexpr int kFailuresBeforeHelp = 2;

  static void Failed(int levelIndex);
  static void Completed(int levelIndex);
  static int FailuresInARow(int levelIndex);
  static bool OfferLine(int levelIndex) { return FailuresInARow(levelIndex) >= kFailuresBeforeHelp; }

  // The next start of `levelIndex` shows its line; any other level's start forgets it.
  static void RequestLine(int levelIndex);
  // True once, for the start that asked for it.
  static bool TakeLineRequest(int levelIndex);

  // Forgets everything (a new player in tests).
  static void Reset();
};

}  // namespace kw::game
