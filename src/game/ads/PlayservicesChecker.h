#pragma once
// Records whether the platform's store app is installed: "Pservices" 0 when it is,
// 1 when it is not (and off Android, where the bridge cannot ask).
#include <string_view>

#include "api/engine.h"

namespace kw::game {

class PlayservicesChecker : public Behaviour {
 public:
  static constexpr const char* kStorePackage = "com.android.vending";

  bool serviceavlbl = false;

  void Awake() override;
  void Start() override;
  bool IsAppInstalled(std::string_view bundleID);
};

}  // namespace kw::game
