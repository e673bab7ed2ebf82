#include "content/scenes/SaveNoticeCanvas.h"

#include "content/ui/Ui.h"
#include "game/state/SaveNotice.h"

namespace kw::content {

void BuildSaveNotice() {
  if (game::SaveNotice::instance) return;  // the first one serves the whole run
  Object* canvas = ui::MakeCanvas("SaveNotice", 1000);
  // Below the top row (titles, balances, the level's figures) and above the screens'
  // own controls; it takes no presses.
  Object* box = ui::Widget("Notice", canvas, ui::anchor::kTop, {0, -252}, {1100, 70});
  ui::Panel(box, ui::style::kDanger);
  Text* line = ui::Label(box, "", ui::style::kSmall, ui::style::kText, TextAnchor::MiddleCenter, true);
  box->SetActive(false);
  auto* notice = canvas->AddComponent<game::SaveNotice>();
  notice->box = box;
  notice->line = line;
}

}  // namespace kw::content
