#pragma once
// Asks the consent service, when its object first becomes active, whether the player
// must answer the consent form, and shows the form while consent is required. After
// each answer a fresh form is loaded; it shows again only while still required.
#include <memory>

#include "api/consent_sdk.h"
#include "api/engine.h"

namespace kw::game {

class UmpManagerz : public Behaviour {
 public:
  static constexpr const char* kTestDeviceId = "TEST-DEVICE-HASHED-ID";

  std::shared_ptr<sdk::ConsentForm> _consentForm;
  bool TestBool = false;  // setting: check as a test device in the regulated area

  void Start() override;
  void OnConsentInfoUpdated(const sdk::FormError* error);
  void LoadConsentForm();
  void OnLoadConsentForm(std::shared_ptr<sdk::ConsentForm> form, const sdk::FormError* error);
  void OnShowForm(const sdk::FormError* error);
};

}  // namespace kw::game
