#pragma once
// The consent form: a modal overlay asking the player to accept or decline
// personalised adverts. Each form shows once.
#include <functional>
#include <memory>

#include "api/engine.h"
#include "sdk/consent/ConsentTypes.h"

namespace kw::sdk {

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
 public:
  // The completion runs on the main thread in a later frame.
  static void Load(std::function<void(std::shared_ptr<ConsentForm> form, const FormError* error)> completion);

  // `dismissed` runs once the player has answered (null error), or at once with an error.
  void Show(std::function<void(const FormError*)> dismissed);
  bool shown() const { return shown_; }

 private:
  void Answered(bool accepted);
  bool shown_ = false;
  std::function<void(const FormError*)> dismissed_;
  engine::Ref<engine::Object> overlay_;
};

}  // namespace kw::sdk
