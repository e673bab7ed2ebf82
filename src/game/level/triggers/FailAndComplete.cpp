/*
 * Turns the vehicle's contacts into the outcome of the run. Obstacle hits use up the allowance
 * kept in the level run until one is fatal, and the finish zone hands over to finishWork; both
 * paths set the same latch, after which neither reacts again.
 */
#include "game/level/triggers/FailAndComplete.h"

#include "game/level/props/Fade.h"
#include "game/level/props/LerPColor.h"
#include "game/level/run/finishscript.h"
#include "game/state/PrefKeys.h"

namespace kw::game {

bool IsObstacleTag(std::string_view tag) {
  return tag == "Barrier" || tag == "crash" || tag == "hurdl" || tag == "ray" || tag == "cars";
}


void FailAndComplete::OnCollisionEnter(const Collision& collision) {
  Object* other = collision.gameObject;
  if (!other || !IsObstacleTag(other->tag()) || onceTimeFailAndComp || !fss) return;
  // An allowance of 1 forgives one contact and leaves 0, so the second is fatal.
  if (fss->hitCount > 0) {
    --fss->hitCount;
    // Without its tag the object is no longer an obstacle, so touching it again costs nothing.
    other->SetTag("Untagged");
    if (fss->hitCountText) fss->hitCountText->text = "HITS: " + std::to_string(fss->hitCount);
    if (auto* fade = other->GetComponent<Fade>()) fade->SetEnabled(true);
  } else {
    onceTimeFailAndComp = true;
    if (fss->failReason == FailReason::None) fss->failReason = FailReason::Hits;
    other->AddComponent<LerPColor>();
    if (auto* body = GetComponent<Rigidbody>()) body->SetConstraints(RigidbodyConstraints::FreezeAll);
    if (fss->AudioSrce) {
      fss->AudioSrce->clip = fss->LevelFail;
      if (fss->LevelFail) fss->AudioSrce->Play();
    }
    if (Object* main = finishscript::MainCanvas.Get()) main->SetActive(false);
    if (Object* failed = finishscript::FailedCanvas.Get()) failed->SetActive(true);
    fss->levelFailedForAnalytics();
  }
  if (Prefs::GetInt(keys::kVibration) == 1) Handheld::Vibrate();
}

void FailAndComplete::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Finish_Point") || onceTimeFailAndComp || !fss) return;
  onceTimeFailAndComp = true;
  // The body turns kinematic a moment after the finish, so the vehicle rolls on for 0.2 seconds
  // before physics lets go of it.
  Invoke("KinematicFunc", 0.2f);
  fss->finishWork();
}

void FailAndComplete::KinematicFunc() {
  if (auto* body = GetComponent<Rigidbody>()) body->SetIsKinematic(true);
}

}  // namespace kw::game
