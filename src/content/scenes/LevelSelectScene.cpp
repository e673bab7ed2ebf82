// The level grid: 432 numbered tiles, 24 a page, locked beyond the player's progress,
// with page arrows, the page number, the coin balance and the way back to the menu.
#include <string>

#include "content/Scenes.h"
#include "content/scenes/MenuBackdrop.h"
#include "content/scenes/MusicPlayer.h"
#include "content/ui/Layout.h"
#include "content/ui/Ui.h"
#include "game/menus/levelSelect.h"
#include "game/menus/levenew.h"
#include "game/state/PrefKeys.h"

namespace kw::content {

namespace {

using game::levenew;
namespace style = ui::style;
namespace anchor = ui::anchor;

constexpr int kColumns = 6;
constexpr Vector2 kTile{200, 130};
constexpr float kTileGap = 28;
constexpr Vector2 kGridSize{kColumns * kTile.x + (kColumns - 1) * kTileGap, 4 * kTile.y + 3 * kTileGap};

// Open tiles are amber with dark numbers, cleared ones carry a tick, the level chosen
// last is white with a play mark, locked ones are slate with a lock: each differs by more
// than a colour.
class LevelTileLook : public Behaviour {
 public:
  levenew* grid = nullptr;
  int index = 0;
  Button* button = nullptr;
  Image* face = nullptr;
  Text* label = nullptr;
  Object* tick = nullptr;
  Object* current = nullptr;
  void Update() override {
    const bool open = button && button->interactable;
    // Every open level below the frontier has been played through.
    const bool cleared = open && grid && index < grid->Clearupto;
    const bool chosen = open && index == Prefs::GetInt(game::keys::kLevel);
    const int look = !open ? 0 : chosen ? 3 : cleared ? 2 : 1;
    if (look == shown_) return;
    shown_ = look;
    face->color = look == 0 ? style::kSecondary : look == 3 ? style::kText : style::kPrimary;
    label->color = open ? style::kPrimaryText : style::kDimText;
    tick->SetActive(cleared && !chosen);
    current->SetActive(chosen);
  }

 private:
  int shown_ = -1;
};

class PageLabel : public Behaviour {
 public:
  levenew* grid = nullptr;
  Text* text = nullptr;
  void Update() override {
    if (!grid || grid->index == shown_) return;
    shown_ = grid->index;
    text->text = "Page " + std::to_string(shown_ + 1) + " of " + std::to_string(levenew::kPages);
  }

 private:
  int shown_ = -1;
};

Vector2 SlotPosition(int slot) {
  int col = slot % kColumns, row = slot / kColumns;
  return {-kGridSize.x * 0.5f + kTile.x * 0.5f + static_cast<float>(col) * (kTile.x + kTileGap),
          kGridSize.y * 0.5f - kTile.y * 0.5f - static_cast<float>(row) * (kTile.y + kTileGap)};
}

Button* Tile(Object* grid, int k, levenew* component) {
  // Page 0's tiles sit on their slots; the grid's start moves every later page onto them.
  auto* o = ui::Widget("Level", grid, anchor::kCentre, k < levenew::kPerPage ? SlotPosition(k) : Vector2{}, kTile);
  Image* face = ui::Panel(o, style::kPrimary, true);
  auto* b = o->AddComponent<Button>();
  b->disabledTint = {0.85f, 0.85f, 0.85f, 0.92f};
  b->AddListener([component] { component->levelclickall(); });
  // First child of every tile but the first: the lock overlay, hidden as it unlocks.
  if (k > 0) {
    ui::Picture(ui::Widget("Lock", o, anchor::kBottomRight, {-36, 34}, {48, 48}), "lock", Color::White(), false);
    b->interactable = false;
  }
  auto* tick = ui::Widget("Cleared", o, anchor::kBottomRight, {-30, 28}, {40, 40});
  ui::Picture(tick, "check", style::kPrimaryText, false);
  tick->SetActive(false);
  auto* current = ui::Widget("Current", o, anchor::kBottomLeft, {30, 28}, {40, 40});
  ui::Picture(current, "play", style::kPrimaryText, false);
  current->SetActive(false);
  Text* label = ui::MakeLabel(o, "Text", anchor::kCentre, {0, 8}, {kTile.x - 20, 90}, "", style::kHeading,
                              style::kPrimaryText, TextAnchor::MiddleCenter, true);
  auto* look = o->AddComponent<LevelTileLook>();
  look->grid = component;
  look->index = k;
  look->tick = tick;
  look->current = current;
  look->button = b;
  look->face = face;
  look->label = label;
  return b;
}

}  // namespace

void BuildLevelSelectScene() {
  BuildMusicPlayer();
  BuildSoundApplier();
  BuildMenuBackdrop(Prefs::GetInt(game::keys::kCar));

  auto* holder = Object::Create("levenew");
  auto* grid = holder->AddComponent<levenew>();
  grid->AudioSrce = Ref<AudioSource>(ui::ClickSource(holder));
  // The older nine-level selection stays available to scene controls; no button of
  // this screen offers it, since it writes a level number where the grid writes an index.
  Object::Create("levelSelect")->AddComponent<game::levelSelect>();

  auto* canvas = ui::MakeCanvas("Canvas");
  ui::Tint(ui::Fill("Shade", canvas), {0.05f, 0.07f, 0.1f, 0.45f}, false);
  // In the frame: Back, the title and the balance along the top, the grid with its
  // page arrows, the page number at the bottom.
  auto* frame = ui::Frame(canvas);
  ui::MakeLabel(frame, "Title", anchor::kTop, {0, -55}, {900, 90}, "Choose a level", style::kHeading, style::kText,
                TextAnchor::MiddleCenter, true);
  Text* coins = ui::CoinDisplay(frame, "Coins", anchor::kTopRight, {-190, -55},
                                Prefs::GetInt(game::keys::kCoins));
  coins->gameObject().SetName("Coinss");
  grid->Coinss = Ref<Text>(coins);

  auto* board = ui::Widget("GridPanel", frame, anchor::kCentre, {0, -29}, {kGridSize.x + 64, kGridSize.y + 64});
  ui::Panel(board, {style::kPanel.r, style::kPanel.g, style::kPanel.b, 0.8f});
  auto* tiles = ui::Widget("Grid", board, anchor::kCentre, {0, 0}, kGridSize);
  const int current = Prefs::GetInt(game::keys::kLevel);
  for (int k = 0; k < levenew::kButtons; ++k) {
    Button* b = Tile(tiles, k, grid);
    b->focusFirst = k == current;  // keyboard players start on the level they last chose
    grid->btn.push_back(Ref<Button>(b));
  }

  ui::IconButton(frame, "PreviouisLEvel", anchor::kLeft, {75, -29}, 150, "circle", "arrow_left", 90,
                 [grid, holder] {
                   holder->GetComponent<AudioSource>()->Play();
                   grid->PreviouisLEvel();
                 });
  ui::IconButton(frame, "NExtLEvel", anchor::kRight, {-75, -29}, 150, "circle", "arrow_right", 90,
                 [grid, holder] {
                   holder->GetComponent<AudioSource>()->Play();
                   grid->NExtLEvel();
                 });
  auto* back = ui::MakeButton(frame, "back", "Menu", anchor::kTopLeft, {150, -55},
                              {300, 110}, [grid] { grid->back(); }, ui::ButtonKind::Secondary);
  ui::ButtonIcon(back, "home", 56);
  back->isCancel = true;

  auto* page = canvas->AddComponent<PageLabel>();
  page->grid = grid;
  page->text = ui::MakeLabel(frame, "Page", anchor::kBottom, {0, 30}, {600, 60}, "", style::kBody,
                             style::kText, TextAnchor::MiddleCenter, true);

  grid->LoadingObj = Ref<Object>(ui::LoadingScreen(canvas, "LoadingObj"));
}

}  // namespace kw::content
