/*
 * Passes consent queries to the per-run service and defers only the report of an update: any
 * change to the status or to form availability is already made when Update returns.
 */
#include "sdk/consent/ConsentInformation.h"

#include "sdk/consent/ConsentService.h"

namespace kw::sdk {

void ConsentInformation::Update(const ConsentRequestParameters& parameters,
                                std::function<void(const FormError*)> completion) {
  auto& service = ConsentService::Get();
  std::optional<FormError> error = service.Update(parameters);
  const unsigned long gen = service.generation();
  // A Reset between this post and its run changes the generation, and the completion is then
  // dropped.
  engine::MainThread::Post([gen, error, completion = std::move(completion)] {
    if (gen != ConsentService::Get().generation() || !completion) return;
    completion(error ? &*error : nullptr);
  });
}

bool ConsentInformation::IsConsentFormAvailable() { return ConsentService::Get().formAvailable(); }

ConsentStatus ConsentInformation::GetConsentStatus() { return ConsentService::Get().status(); }

}  // namespace kw::sdk
