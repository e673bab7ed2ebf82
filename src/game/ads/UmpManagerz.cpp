/*
 * Runs the consent flow as a chain of callbacks. Start requests the consent information, its
 * answer loads a form if one is available, and the loaded form is shown while the status is
 * Required. Dismissing the form loads another, which brings the status test round again. The chain
 * ends when consent is no longer required, no form is available or a step reports an error.
 */
#include "game/ads/UmpManagerz.h"

namespace kw::game {

void UmpManagerz::Start() {
  sdk::ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  if (TestBool) {
    sdk::ConsentDebugSettings debug;
    debug.debugGeography = sdk::DebugGeography::EEA;
    debug.testDeviceHashedIds = {kTestDeviceId};
    request.debugSettings = debug;
  }
  Ref<UmpManagerz> self(this);
  sdk::ConsentInformation::Update(request, [self](const sdk::FormError* error) {
    if (UmpManagerz* m = self.Get()) m->OnConsentInfoUpdated(error);
  });
}

void UmpManagerz::OnConsentInfoUpdated(const sdk::FormError* error) {
  if (error) {
    Log::Error(error->message);
    return;
  }
  if (sdk::ConsentInformation::IsConsentFormAvailable()) LoadConsentForm();
}

void UmpManagerz::LoadConsentForm() {
  Ref<UmpManagerz> self(this);
  sdk::ConsentForm::Load([self](std::shared_ptr<sdk::ConsentForm> form, const sdk::FormError* error) {
    if (UmpManagerz* m = self.Get()) m->OnLoadConsentForm(std::move(form), error);
  });
}

void UmpManagerz::OnLoadConsentForm(std::shared_ptr<sdk::ConsentForm> form, const sdk::FormError* error) {
  if (error) {
    Log::Error(error->message);
    return;
  }
  // Held in a member so that the form outlives this callback while it is on screen.
  _consentForm = std::move(form);
  if (sdk::ConsentInformation::GetConsentStatus() == sdk::ConsentStatus::Required) {
    Ref<UmpManagerz> self(this);
    _consentForm->Show([self](const sdk::FormError* e) {
      if (UmpManagerz* m = self.Get()) m->OnShowForm(e);
    });
  }
}

void UmpManagerz::OnShowForm(const sdk::FormError* error) {
  if (error) {
    Log::Error(error->message);
    return;
  }
  LoadConsentForm();
}

}  // namespace kw::game
