/*
 * Steps the picture quality and keeps store, renderer and caption in agreement, with ApplyStored
 * static so that it needs no settings panel.
 */
#include "game/menus/QualitySetting.h"

#include "game/state/PrefKeys.h"

namespace kw::game {

void QualitySetting::Awake() {
  // A second pass would add a second handler, and one press would then step twice.
  if (hooked_) return;
  hooked_ = true;
  if (Button* b = button.Get()) b->onClick.push_back([this] { Next(); });
}

void QualitySetting::Start() { Show(); }

QualityChoice QualitySetting::ApplyStored() {
  QualityChoice choice = QualityChoice::Auto;
  if (Prefs::HasKey(keys::kGraphics)) {
    const int stored = Prefs::GetInt(keys::kGraphics);
    if (!RenderQuality::FromStored(stored, choice)) {
      Log::Error("The stored picture quality {0} is none of Auto (0), Low (1), Medium (2), High (3); using Auto.",
                   stored);
      choice = QualityChoice::Auto;
    }
  }
  RenderQuality::SetChoice(choice);
  return choice;
}

void QualitySetting::Next() {
  // Counts on from the renderer's choice, not the stored one: High (3) gives 4 % 4 = 0, which is
  // Auto.
  const int next = (static_cast<int>(RenderQuality::choice()) + 1) % 4;
  Prefs::SetInt(keys::kGraphics, next);
  RenderQuality::SetChoice(static_cast<QualityChoice>(next));
  Show();
}

void QualitySetting::Show() {
  if (Text* t = caption.Get()) t->text = std::string(RenderQuality::Name(RenderQuality::choice()));
}

}  // namespace kw::game
