/*
 * Builds a hidden settings dialog with two pages in one box, and shows it again on request by
 * looking it up by name. Button presses write straight to the user settings, the language in use
 * or the key bindings, and never touch the captions. A component on the dialog reads those stores
 * back in its Update and rewrites any caption that differs, so the stores are the only state and a
 * change made elsewhere shows up too.
 */
#include "content/scenes/GameSettingsScreen.h"

#include <string>
#include <vector>

#include "content/ui/Ui.h"

namespace kw::content {

namespace {

namespace style = ui::style;
namespace anchor = ui::anchor;

// Steps of the frame cap button; 0 means no cap and is shown as "None".
constexpr int kFrameCaps[] = {0, 30, 60, 120, 144};
// Offsets from the page centre, y up: five rows stand at 250, 116, -18, -152 and -286.
constexpr float kRowTop = 250, kRowStep = 134;

// A code that matches no shipped language is shown as it is, so the caption is not blank.
std::string LanguageCaption(const std::string& code) {
  for (const auto& l : Translation::Languages())
    if (code == l.code) return l.name;
  return code;
}

// One row: a caption on the left, a button showing the value on the right.
struct Row {
  Text* value = nullptr;
};

// `cx` is the middle of the whole row. With widths 700 and 620 around 0 the row spans -660 to 660,
// which puts the label's centre at -310 and the button's at 350.
Row MakeRow(Object* page, const std::string& name, const std::string& caption, float cx, float labelW, float buttonW,
            float y, std::function<void()> onPress, AudioSource* click) {
  ui::MakeLabel(page, name + "Label", anchor::kCentre, {cx - (labelW + buttonW) / 2 + labelW / 2, y}, {labelW, 100},
                caption, style::kBody, style::kText, TextAnchor::MiddleLeft, true);
  auto* b = ui::MakeButton(page, name, "", anchor::kCentre, {cx + (labelW + buttonW) / 2 - buttonW / 2, y},
                           {buttonW, style::kTouch},
                           [onPress, click] {
                             if (click) click->Play();
                             onPress();
                           },
                           ui::ButtonKind::Secondary);
  // The button is made with an empty caption and its first child is taken as the caption text, so
  // this relies on the child order ui::MakeButton produces.
  return {b->gameObject().transform().GetChild(0)->gameObject().GetComponent<Text>()};
}

// Steps to the following choice and wraps at the end: a cap of 144 goes to 0. A current value
// outside the list, such as 75, restarts at the first choice.
template <class T, size_t N>
T Next(const T (&choices)[N], T current) {
  for (size_t i = 0; i < N; ++i)
    if (choices[i] == current) return choices[(i + 1) % N];
  return choices[0];
}

// Keeps every value caption true to the settings (a key captured, F11 pressed).
class SettingsCaptions : public Behaviour {
 public:
  // Filled in by BuildGameSettings as it makes the rows; Update skips one that is still null.
  Text *fullscreen = nullptr, *vsync = nullptr, *cap = nullptr, *textSize = nullptr, *language = nullptr;
  std::vector<std::pair<std::string, Text*>> keys;

  void Update() override {
    auto set = [](Text* t, const std::string& s) {
      if (t && t->text != s) t->text = s;
    };
    set(fullscreen, UserSettings::GetBool("display.fullscreen", false) ? "On" : "Off");
    set(vsync, UserSettings::GetBool("display.vsync", true) ? "On" : "Off");
    // The defaults here must equal those in the button handlers, or with nothing stored the
    // caption and the next press would disagree.
    int fps = UserSettings::GetInt("display.frameCap", 0, 0, 1000);
    set(cap, fps == 0 ? "None" : std::to_string(fps) + " per second");
    set(textSize, std::to_string(TextSize::Percent()) + "%");
    std::string lang = UserSettings::Get("language", "auto");
    set(language, lang == "auto" ? "System (" + LanguageCaption(Translation::FromEnvironment()) + ")" : LanguageCaption(lang));
    for (auto& [id, text] : keys)
      set(text, KeyBindings::capturing() == id ? "Press a key" : KeyBindings::Name(KeyBindings::Scancode(id)));
  }
};

}  // namespace

void BuildGameSettings(AudioSource* click) {
  Object* canvas = ui::MakeCanvas("GameSettingsCanvas", 60);
  Object* dialog = ui::Dialog(canvas, "GameSettings", {1760, 984});
  // The dialog's first child is the box that holds the title, tabs and pages.
  Object* box = &dialog->transform().GetChild(0)->gameObject();
  auto* captions = dialog->AddComponent<SettingsCaptions>();

  ui::MakeLabel(box, "Title", anchor::kTop, {-560, -80}, {560, 100}, "Game settings", style::kHeading, style::kText,
                TextAnchor::MiddleLeft, true);
  Object* display = ui::Widget("DisplayPage", box, anchor::kCentre, {0, 0}, {1760, 984});
  Object* keys = ui::Widget("KeysPage", box, anchor::kCentre, {0, 0}, {1760, 984});
  // Both pages cover the same area, so only one is active at a time; each tab handler switches the
  // pair.
  keys->SetActive(false);
  auto* displayTab = ui::MakeButton(box, "DisplayTab", "Display", anchor::kTop, {-10, -80}, {300, style::kTouch},
                                    [display, keys, click] {
                                      click->Play();
                                      display->SetActive(true);
                                      keys->SetActive(false);
                                    },
                                    ui::ButtonKind::Secondary);
  displayTab->focusFirst = true;
  ui::MakeButton(box, "KeysTab", "Keys", anchor::kTop, {314, -80}, {300, style::kTouch},
                 [display, keys, click] {
                   click->Play();
                   display->SetActive(false);
                   keys->SetActive(true);
                   KeyBindings::CancelCapture();
                 },
                 ui::ButtonKind::Secondary);
  auto* done = ui::MakeButton(box, "GameSettingsDone", "Done", anchor::kTopRight, {-48 - 150, -80}, {300, style::kTouch},
                              [dialog, click] {
                                click->Play();
                                // Ends a pending key capture, so it does not outlive the dialog.
                                KeyBindings::CancelCapture();
                                dialog->SetActive(false);
                              });
  done->isCancel = true;

  // Display, text and language.
  const float labelW = 700, buttonW = 620;
  float y = kRowTop;
  // The handler reads the setting when pressed, not when built, so it flips the current value even
  // after a change made elsewhere.
  captions->fullscreen = MakeRow(display, "Fullscreen", "Fullscreen", 0, labelW, buttonW, y, [] {
    UserSettings::SetBool("display.fullscreen", !UserSettings::GetBool("display.fullscreen", false));
  }, click).value;
  y -= kRowStep;
  captions->vsync = MakeRow(display, "VerticalSync", "Vertical sync", 0, labelW, buttonW, y, [] {
    UserSettings::SetBool("display.vsync", !UserSettings::GetBool("display.vsync", true));
  }, click).value;
  y -= kRowStep;
  captions->cap = MakeRow(display, "FrameCap", "Frame cap", 0, labelW, buttonW, y, [] {
    UserSettings::SetInt("display.frameCap", Next(kFrameCaps, UserSettings::GetInt("display.frameCap", 0, 0, 1000)));
  }, click).value;
  y -= kRowStep;
  captions->textSize = MakeRow(display, "TextSize", "Text size", 0, labelW, buttonW, y, [] {
    UserSettings::SetInt("text.size", Next(TextSize::kChoices, TextSize::Percent()));
  }, click).value;
  y -= kRowStep;
  captions->language = MakeRow(display, "Language", "Language", 0, labelW, buttonW, y, [] {
    // System, then each shipped language in turn.
    std::vector<std::string> order{"auto"};
    for (const auto& l : Translation::Languages()) order.emplace_back(l.code);
    std::string now = UserSettings::Get("language", "auto");
    size_t i = 0;
    while (i < order.size() && order[i] != now) ++i;
    // With auto and two languages, the last one has i = 2 and (2 + 1) % 3 returns to auto. An
    // unknown stored code leaves i at the size, which gives entry 1, the first shipped language.
    std::string next = order[(i + 1) % order.size()];
    UserSettings::Set("language", next);
    // "auto" itself is what gets stored, while Translation receives the language resolved from the
    // environment, so the choice keeps following the system.
    Translation::Use(next == "auto" ? Translation::FromEnvironment() : next);
  }, click).value;

  // The driving keys, two columns.
  const auto& actions = KeyBindings::Actions();
  for (size_t i = 0; i < actions.size(); ++i) {
    const std::string id = actions[i].id;
    // Rounded up, so the left column takes the odd one: 7 actions give 4 and 3. The reset button
    // sits at row 4, so more than 8 actions would run into it.
    const size_t perColumn = (actions.size() + 1) / 2;
    float cx = i < perColumn ? -430.0f : 430.0f;
    float ky = kRowTop - kRowStep * static_cast<float>(i % perColumn);
    Text* value = MakeRow(keys, std::string("Key_") + id, actions[i].caption, cx, 440, 340, ky, [id] {
      // A second press on the row being captured calls the capture off.
      if (KeyBindings::capturing() == id) KeyBindings::CancelCapture();
      else KeyBindings::Capture(id);
    }, click).value;
    // The caption is looked up by action id, which lets Update show the prompt on the row being
    // captured and the bound key on the others.
    captions->keys.emplace_back(id, value);
  }
  ui::MakeButton(keys, "ResetKeys", "Reset keys", anchor::kCentre, {0, kRowTop - 4 * kRowStep}, {460, style::kTouch},
                 [click] {
                   click->Play();
                   KeyBindings::CancelCapture();
                   KeyBindings::ResetAll();
                 },
                 ui::ButtonKind::Secondary);
  ui::MakeLabel(keys, "KeysNote", anchor::kCentre, {0, kRowTop - 4.8f * kRowStep}, {1600, 60},
                "The arrows, Esc and Enter always work.", style::kSmall, style::kDimText);
  dialog->SetActive(false);
}

// The name must match the one given to ui::Dialog; if no such widget exists, nothing happens.
void OpenGameSettings() {
  if (Object* s = UiSystem::FindWidget("GameSettings")) s->SetActive(true);
}

}  // namespace kw::content
