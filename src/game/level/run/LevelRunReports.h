#pragma once
// The moments a level run reports: interstitials asked of the ad manager (pause,
// cleared, fatal hit), the rewarded video of a skip, and the analytics events of a
// start, completion, failure and skip. Behind the level run controller.
namespace kw::game {

class LevelRunReports {
 public:
  void AskForInterstitial();
  // Shows a rewarded video; its outcome comes back through "RewardWacthed".
  static void AskForRewardedSkip();
  static void Started(int levelNum);
  static void Completed(int levelNum);
  static void Failed(int levelNum);
  static void Skipped(int levelNum);
  int interstitialRequests() const { return interstitialRequests_; }

 private:
  int interstitialRequests_ = 0;
};

}  // namespace kw::game
