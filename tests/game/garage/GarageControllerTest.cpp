// The garage overlay in the real scene "garage": previews, the pending list and its
// total, buying, leaving, the panels fitted to each vehicle, the camera's travel, and
// camber and suspension shown on the standing display vehicle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/vehicles/VehicleCatalogue.h"
#include "game/garage/ModificationsController.h"
#include "game/garage/VehiclesSpecification.h"
#include "game/menus/CharacterSelector.h"
#include "game/state/PrefKeys.h"
#include "api/carkit.h"
#include "support/GameFixture.h"

using namespace kw::engine;
using kw::game::CharacterSelector;
using kw::game::ModificationsController;
using kw::game::ModificationType;
using kw::game::VehiclesSpecification;
namespace keys = kw::game::keys;
using MC = ModificationsController;

namespace {

// The two pointers, and what is reached through them, belong to the booted scene; OpenGarage looks
// them up again after each boot.
class GarageControllerTest : public kw::test::GameFixture {
 protected:
  // Input state is shared by the whole process; clearing it keeps anything held down in an earlier
  // test out of this one.
  GarageControllerTest() { Input::State() = {}; }
  // The showroom on vehicle `vehicle` (unlocked for the test) with the garage open.
  void OpenGarage(int vehicle = 0, int coins = 1000) {
    // Preferences are written before Boot because the scene reads them as it loads; 2 is the
    // unlocked value of the lock key. Calling this again within a test boots the scene afresh and
    // sets the coins again, while owned and selected options stay in the preferences.
    Prefs::SetInt(keys::kGarageOnce, 1);
    Prefs::SetInt(keys::kCoins, coins);
    Prefs::SetInt(keys::kCar, vehicle);
    Prefs::SetInt(keys::VehicleLockKey(vehicle), 2);
    ASSERT_TRUE(Boot("garage"));
    StepFrames(2);
    cs_ = FindObjectOfType<CharacterSelector>();
    mc_ = FindObjectOfType<ModificationsController>();
    ASSERT_TRUE(cs_ && mc_);
    ASSERT_TRUE(Press("GoToModification"));
    ASSERT_TRUE(mc_->isOpen());
  }
  VehiclesSpecification& Look() { return *mc_->vehiclesSpecification.Get(); }
  // Asks activeInHierarchy, so an object inside a hidden panel counts as not shown, and so does a
  // name that is not found. An option button therefore shows only while its tab is open.
  bool Shown(const char* name) {
    Object* o = Find(name);
    return o && o->activeInHierarchy();
  }
  // The array follows the order of ModificationType, so Rims with option 2 presses PreviewRims2.
  // The tests open the tab of that kind first; after OpenGarage the paint tab is already open.
  void Pick(ModificationType kind, int option) {
    const char* names[] = {"PreviewPaint", "PreviewRims", "PreviewCamber", "PreviewSuspension"};
    ASSERT_TRUE(Press(std::string(names[static_cast<int>(kind)]) + std::to_string(option)))
        << names[static_cast<int>(kind)] << option;
  }
  bool Press(const std::string& path) { return GameFixture::Press(path); }
  void Tab(ModificationType kind) {
    const char* names[] = {"PaintTab", "RimsTab", "CamberTab", "SuspensionTab"};
    ASSERT_TRUE(Press(names[static_cast<int>(kind)]));
  }
  std::string PendingText() { return mc_->UnsavedTextChanges->text; }
  std::string TotalText() { return mc_->UnsavedTextTotalPrice->text; }
  CharacterSelector* cs_ = nullptr;
  ModificationsController* mc_ = nullptr;
};

// Every option here costs 500, so the total is 500 times the number of lines. Another option of a
// listed kind replaces its line in place, while option 0, owned from the start, removes it. In the
// third case paint is dropped that way and comes back as No. 4 behind the rims, for a total of
// 1000.
TEST_F(GarageControllerTest, PendingListKeepsOneLinePerKindInTheOrderTheKindsWereAdded) {
  using K = ModificationType;
  struct Step {
    K kind;
    int option;
    const char* list;
    const char* total;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"a paint and rims, then another paint",
       {{K::Paint, 3, "Paint No. 3 \n", "500"},
        {K::Rims, 2, "Paint No. 3 \nRims No. 2 \n", "1000"},
        {K::Paint, 5, "Paint No. 5 \nRims No. 2 \n", "1000"}}},
      {"an owned option removes its kind's line",
       {{K::Camber, 1, "Camber No. 1 \n", "500"},
        {K::Suspension, 3, "Camber No. 1 \nSuspension No. 3 \n", "1000"},
        {K::Camber, 0, "Suspension No. 3 \n", "500"},
        {K::Suspension, 0, "", "0"}}},
      {"a kind added again goes to the end",
       {{K::Paint, 2, "Paint No. 2 \n", "500"},
        {K::Rims, 1, "Paint No. 2 \nRims No. 1 \n", "1000"},
        {K::Paint, 0, "Rims No. 1 \n", "500"},
        {K::Paint, 4, "Rims No. 1 \nPaint No. 4 \n", "1000"},
        {K::Camber, 2, "Rims No. 1 \nPaint No. 4 \nCamber No. 2 \n", "1500"}}},
  };
  for (const Case& c : cases) {
    OpenGarage();
    for (const Step& s : c.steps) {
      Tab(s.kind);
      Pick(s.kind, s.option);
      EXPECT_EQ(PendingText(), s.list) << c.what;
      EXPECT_EQ(TotalText(), s.total) << c.what;
      EXPECT_EQ(Shown("unsavedChanges"), std::string(s.list) != "") << c.what;
    }
  }
  // Picking an owned option saves it as the selection at once.
  EXPECT_EQ(MC::SaveStoreManager_GetSelectedModification(K::Paint, 0), 0);
  EXPECT_EQ(Prefs::GetInt(keys::kCoins), 1000) << "previews cost nothing";
}

TEST_F(GarageControllerTest, BuyingWithExactlyThePriceOwnsAndSelectsEveryPendingOption) {
  // Two options at 500 make 1000, the whole balance, so this is the edge at which a purchase still
  // succeeds and leaves 0.
  OpenGarage(0, 1000);
  Pick(ModificationType::Paint, 3);
  Tab(ModificationType::Rims);
  Pick(ModificationType::Rims, 2);
  ASSERT_TRUE(Press("UnsavedBuyAll"));
  EXPECT_EQ(Prefs::GetInt(keys::kCoins), 0);
  EXPECT_TRUE(MC::SaveStoreManager_GetUnlockedModification(0, ModificationType::Paint, 3));
  EXPECT_TRUE(MC::SaveStoreManager_GetUnlockedModification(0, ModificationType::Rims, 2));
  EXPECT_EQ(MC::SaveStoreManager_GetSelectedModification(ModificationType::Paint, 0), 3);
  EXPECT_EQ(MC::SaveStoreManager_GetSelectedModification(ModificationType::Rims, 0), 2);
  EXPECT_FALSE(mc_->paintLockImages[3]->activeSelf());
  EXPECT_FALSE(mc_->rimsLockImages[2]->activeSelf());
  // Paint 4 was never pending and keeps its lock: buying unlocks the listed options, not the whole
  // kind.
  EXPECT_TRUE(mc_->paintLockImages[4]->activeSelf());
  EXPECT_FALSE(Shown("unsavedChanges"));
  EXPECT_EQ(PendingText(), "");
  EXPECT_EQ(mc_->coinsAmount->text, "0");

  // Leaving and coming back: still owned, still selected, still on the vehicle.
  ASSERT_TRUE(Press("Garage/Back"));
  EXPECT_FALSE(mc_->isOpen());
  ASSERT_TRUE(Press("GoToModification"));
  EXPECT_FALSE(mc_->paintLockImages[3]->activeSelf());
  EXPECT_FALSE(mc_->rimsLockImages[2]->activeSelf());
  ASSERT_TRUE(Look().carMat);
  Color shown = Look().carMat->color();
  Color bought = kw::content::GetVehicleDesign(0).paints[3];
  EXPECT_NEAR(shown.r, bought.r, 1e-6f);
  EXPECT_NEAR(shown.g, bought.g, 1e-6f);
  EXPECT_TRUE(Look().rimsFL[2]->activeSelf());
  EXPECT_FALSE(Look().rimsFL[0]->activeSelf());
}

TEST_F(GarageControllerTest, ShortOfCoinsNothingChangesAndTheNoticeCloses) {
  // One coin under the total of 1000. The 999 would cover one option, yet neither is sold: the
  // purchase takes the whole list or nothing.
  OpenGarage(0, 999);
  Pick(ModificationType::Paint, 3);
  Tab(ModificationType::Rims);
  Pick(ModificationType::Rims, 2);
  ASSERT_TRUE(Press("UnsavedBuyAll"));
  EXPECT_TRUE(Shown("notEnoughCoins"));
  EXPECT_EQ(Prefs::GetInt(keys::kCoins), 999);
  EXPECT_FALSE(MC::SaveStoreManager_GetUnlockedModification(0, ModificationType::Paint, 3));
  EXPECT_EQ(mc_->unsavedChangesDict.size(), 2u);
  EXPECT_TRUE(Look().rimsFL[2]->activeSelf()) << "the preview stays on the vehicle";
  EXPECT_FALSE(Press("Garage/UnsavedBuyAll")) << "the notice covers the garage";
  ASSERT_TRUE(Press("notEnoughCoins/Panel/Close"));
  EXPECT_FALSE(Shown("notEnoughCoins"));

  // With nothing pending a purchase charges nothing and refreshes the balance shown.
  ASSERT_TRUE(Press("Garage/Back"));
  // Drops the two pending options, so that the next opening starts with an empty list and nothing
  // to pay.
  ASSERT_TRUE(Press("DiscardAndLeave"));
  Prefs::SetInt(keys::kCoins, 4321);
  ASSERT_TRUE(Press("GoToModification"));
  mc_->UnsavedBuyAll();
  EXPECT_EQ(Prefs::GetInt(keys::kCoins), 4321);
  EXPECT_EQ(mc_->coinsAmount->text, "4321");
  EXPECT_FALSE(Shown("notEnoughCoins"));
}

TEST_F(GarageControllerTest, LeavingWithPendingChangesAsksAndDiscardingRestoresTheSavedLook) {
  OpenGarage();
  // The garage switches the showroom's canvas component, so enabled() is what tells whether its
  // controls are hidden.
  Canvas* showroom = Find("Showroom")->GetComponent<Canvas>();
  EXPECT_FALSE(showroom->enabled()) << "the garage hides the showroom's controls";
  Pick(ModificationType::Paint, 4);
  ASSERT_TRUE(Press("Garage/Back"));
  EXPECT_TRUE(Shown("unsavedChangesTotal"));
  EXPECT_TRUE(mc_->isOpen());
  EXPECT_EQ(Find("unsavedChangesTotal/Panel/Total/Amount")->GetComponent<Text>()->text, "500");
  ASSERT_TRUE(Press("KeepEditing"));
  EXPECT_FALSE(Shown("unsavedChangesTotal"));
  EXPECT_TRUE(mc_->isOpen());

  // The methods are called one by one to pin down what each does. ResetAndGoBack drops the pending
  // paint and restores the saved look but leaves the garage and the prompt open; the later Back
  // then finds nothing pending and closes.
  mc_->Back();
  mc_->ResetAndGoBack();
  EXPECT_TRUE(mc_->isOpen()) << "discarding alone does not close";
  EXPECT_TRUE(Shown("unsavedChangesTotal")) << "nor hide the prompt";
  Color stock = kw::content::GetVehicleDesign(0).paints[0];
  EXPECT_NEAR(Look().carMat->color().b, stock.b, 1e-6f);
  mc_->unsavedChangesTotal->SetActive(false);
  mc_->Back();
  EXPECT_FALSE(mc_->isOpen());
  EXPECT_TRUE(showroom->enabled());

  // From the prompt: buy and leave in one press.
  ASSERT_TRUE(Press("GoToModification"));
  Pick(ModificationType::Paint, 4);
  ASSERT_TRUE(Press("Garage/Back"));
  ASSERT_TRUE(Press("BuyAndLeave"));
  EXPECT_FALSE(mc_->isOpen());
  EXPECT_EQ(Prefs::GetInt(keys::kCoins), 500);
  EXPECT_EQ(MC::SaveStoreManager_GetSelectedModification(ModificationType::Paint, 0), 4);
}

TEST_F(GarageControllerTest, EachVehiclesPanelsOfferExactlyTheOptionsItHas) {
  for (int v = 0; v < kw::content::VehicleCount(); ++v) {
    OpenGarage(v);
    const auto& d = kw::content::GetVehicleDesign(v);
    EXPECT_EQ(Look().indexOfVeh, v);
    // Counts in the order of ModificationType, so index k picks the count, the button name and the
    // kind alike.
    const size_t expected[4] = {d.paints.size(), d.rims.size(), static_cast<size_t>(d.camberOptions),
                                static_cast<size_t>(d.suspensionOptions)};
    const char* names[] = {"PreviewPaint", "PreviewRims", "PreviewCamber", "PreviewSuspension"};
    for (int k = 0; k < 4; ++k) {
      auto kind = static_cast<ModificationType>(k);
      EXPECT_EQ(mc_->LockImages(kind)->size(), expected[k]) << d.name << " kind " << k;
      Tab(kind);
      size_t shown = 0;
      // Looks at numbers 0 to 11 whatever the expected count, so a surplus button left showing for
      // a vehicle with fewer options is caught; a button that does not exist simply adds 0.
      for (int i = 0; i < 12; ++i) shown += Shown((std::string(names[k]) + std::to_string(i)).c_str()) ? 1 : 0;
      EXPECT_EQ(shown, expected[k]) << d.name << " kind " << k;
      // Stock options are owned from the first opening; the rest carry a lock.
      for (size_t i = 0; i < expected[k]; ++i) EXPECT_EQ((*mc_->LockImages(kind))[i]->activeSelf(), i != 0);
    }
    ASSERT_EQ(mc_->paintButtons.size(), d.paints.size());
    for (size_t i = 0; i < d.paints.size(); ++i) EXPECT_EQ(mc_->paintButtons[i]->color.r, d.paints[i].r);
    EXPECT_EQ(Find("PreviewRims0")->transform().GetChild(0)->gameObject().GetComponent<Text>()->text, d.rims[0].name);
  }
  // A number beyond what the vehicle offers is refused and logged, never sold.
  OpenGarage(0);
  // Vehicle 0 has 4 rims, numbered 0 to 3, and shows no button for 9, so the method is called
  // directly.
  mc_->PreviewRims(9);
  EXPECT_TRUE(mc_->unsavedChangesDict.empty());
  EXPECT_TRUE(LogHas("Rims option 9 is not offered for vehicle 0 (4 options)."));
}

TEST_F(GarageControllerTest, TabsSwapTheirLookAndTheCameraGlidesToTheViewInOneSecond) {
  OpenGarage();
  EXPECT_EQ(mc_->paintButton->sprite, mc_->emphasisTex);
  EXPECT_EQ(mc_->rimsButton->sprite, mc_->originalTex);
  // Lets the glide that began on opening finish, so the move to the rims view starts from rest at
  // the paint view.
  StepSeconds(1.1f);
  Tab(ModificationType::Rims);
  EXPECT_EQ(mc_->currentModificationType, ModificationType::Rims);
  EXPECT_EQ(mc_->rimsButton->sprite, mc_->emphasisTex);
  EXPECT_EQ(mc_->paintButton->sprite, mc_->originalTex);
  EXPECT_TRUE(Shown("RimsPanel"));
  EXPECT_FALSE(Shown("PaintPanel"));
  const Transform& view = *mc_->vehicleCameraPositions[1];
  StepSeconds(0.5f);
  EXPECT_GT(Vector3::Distance(mc_->CameraToMove->position(), view.position()), 0.05f) << "still on its way";
  // 0.5 and 0.55 seconds make 1.05, just over the one-second glide, so by now the camera must have
  // arrived.
  StepSeconds(0.55f);
  EXPECT_LT(Vector3::Distance(mc_->CameraToMove->position(), view.position()), 1e-3f);
  EXPECT_LT(Quaternion::Angle(mc_->CameraToMove->rotation(), view.rotation()), 0.1f);
  // Leaving hands the camera back to the orbit, which glides from there.
  Vector3 before = mc_->CameraToMove->position();
  ASSERT_TRUE(Press("Garage/Back"));
  StepFrames(1);
  EXPECT_LT(Vector3::Distance(mc_->CameraToMove->position(), before), 0.3f) << "no jump back";
}

TEST_F(GarageControllerTest, CamberAndSuspensionShowOnTheStandingDisplayVehicle) {
  OpenGarage();
  StepFrames(2);
  auto* car = Look().GetComponent<kw::kit::CarController>();
  ASSERT_EQ(kw::kit::CarKit::GetPlayerVehicle(), car) << "registered before any look";
  auto* fl = car->wheel(kw::kit::WheelPosition::FrontLeft);
  auto* rr = car->wheel(kw::kit::WheelPosition::RearRight);
  // Camber is read from the drawn wheel: its axle, turned by the wheel's rotation, has a height
  // equal to the sine of the tilt. At 6 degrees axle.y is about 0.105, and asin turns that back
  // into 6.
  auto roll = [](const kw::kit::WheelCollider* w) {
    Vector3 axle = w->visualWheel->localRotation() * Vector3::Right();
    return std::asin(axle.y) * Mathf::Rad2Deg;  // top towards the car: the axle tips
  };
  EXPECT_NEAR(std::fabs(roll(fl)), 1.5f, 0.01f) << "the saved (stock) camber on opening";
  Tab(ModificationType::Camber);
  Pick(ModificationType::Camber, 3);
  StepFrames(1);
  EXPECT_NEAR(std::fabs(roll(fl)), 6.0f, 0.01f);
  EXPECT_NEAR(std::fabs(roll(rr)), 6.0f, 0.01f);
  // The wheels lie on opposite sides, so the same camber gives opposite signs and 6 times -6 is
  // negative. That is also why the checks above compare sizes through fabs.
  EXPECT_LT(roll(fl) * roll(rr), 0) << "both lean in: mirror images left and right";

  Object& vehicle = car->gameObject();
  EXPECT_NEAR(vehicle.transform().localPosition().y, 0.0f, 1e-5f);
  Tab(ModificationType::Suspension);
  Pick(ModificationType::Suspension, 3);
  StepFrames(1);
  // The wheel sits at 0.03 - 0.12 = -0.09 in the vehicle's space, and the body rises by 0.09. The
  // two cancel, so lowering the wheels lifts the body and does not push the tyres into the floor.
  EXPECT_NEAR(fl->visualWheel->localPosition().y, 0.03f - 0.12f, 1e-5f) << "the wheel hangs lower";
  EXPECT_NEAR(vehicle.transform().localPosition().y, 0.09f, 1e-5f) << "so the body stands higher";
  EXPECT_TRUE(car->rigidbody()->isKinematic());

  // Discarding puts the saved settings back on the vehicle.
  mc_->ResetAllUnsavedChanges();
  // The restored settings reach the wheels and the body on the next frame.
  StepFrames(1);
  EXPECT_NEAR(std::fabs(roll(fl)), 1.5f, 0.01f);
  EXPECT_NEAR(vehicle.transform().localPosition().y, 0.0f, 1e-5f);
}

TEST_F(GarageControllerTest, SavedLookOutsideTheVehiclesOptionsShowsTheStockOption) {
  // Written before the garage opens, since the saved look is read from the preferences. The
  // options run from 0 to 3, and 7 falls back to stock option 0; it is not pulled in to 3, the
  // nearest.
  Prefs::SetInt("ModificationSelected_Rims_Vehicle_0", 7);
  OpenGarage();
  EXPECT_TRUE(LogHas("Saved Rims option 7 of vehicle 0 is not one of its 4; showing option 0."));
  EXPECT_TRUE(Look().rimsFL[0]->activeSelf());
}

}  // namespace

namespace {

// Follows one purchase across three scenes: buy and leave in the garage, confirm with NextRace,
// then pick level 1. Paint 5 and rims 1 use up the 1000 coins. The driven vehicle stands in a
// different scene from the one that was edited, so a matching index, paint and rims show that the
// choice was carried over and not merely left on the display vehicle.
TEST_F(GarageControllerTest, TheLevelDrivesTheConfirmedVehicleInTheLookBoughtForIt) {
  Prefs::SetInt(keys::VehicleLockKey(2), 2);
  OpenGarage(2, 1000);
  Pick(ModificationType::Paint, 5);
  Tab(ModificationType::Rims);
  Pick(ModificationType::Rims, 1);
  ASSERT_TRUE(Press("UnsavedBuyAll"));
  ASSERT_TRUE(Press("Garage/Back"));
  ASSERT_TRUE(Press("NextRace"));
  StepFrames(3);
  ASSERT_EQ(SceneName(), "levelSelect");
  ASSERT_TRUE(Press("1"));
  StepSeconds(0.5f);
  ASSERT_EQ(SceneName(), "1");
  VehiclesSpecification* driven = nullptr;
  for (auto* look : FindObjectsOfType<VehiclesSpecification>()) driven = look;
  ASSERT_NE(driven, nullptr);
  EXPECT_EQ(driven->indexOfVeh, 2);
  Color paint = kw::content::GetVehicleDesign(2).paints[5];
  Color shown = driven->carMat->color();
  EXPECT_NEAR(shown.r, paint.r, 1e-6f);
  EXPECT_NEAR(shown.g, paint.g, 1e-6f);
  EXPECT_NEAR(shown.b, paint.b, 1e-6f);
  EXPECT_TRUE(driven->rimsFL[1]->activeSelf());
  EXPECT_FALSE(driven->rimsFL[0]->activeSelf());
}

}  // namespace
