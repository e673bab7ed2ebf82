/*
 * Maps physical scancodes to game keys through a table of actions whose chosen keys live in
 * UserSettings. Lookups go back to the settings and keep no copy here, so Bind and ResetAll need
 * no refresh step. Rebinding by key press starts with Capture, which names the action; OfferKey
 * then consumes presses until one ends the capture. The pending capture and the namer are shared
 * by the whole process.
 */
#include "engine/input/KeyBindings.h"

#include "engine/prefs/UserSettings.h"

namespace kw::engine {

namespace {

// USB HID keyboard usage numbers.
enum : int {
  kA = 4, kC = 6, kD = 7, kM = 16, kP = 19, kR = 21, kS = 22, kW = 26,
  kReturn = 40, kEscape = 41, kTab = 43, kSpace = 44, kF11 = 68,
  kRight = 79, kLeft = 80, kDown = 81, kUp = 82, kKeypadEnter = 88, kLeftShift = 225,
};

struct Fixed {
  int scancode;
  KeyCode key;
};
// IsFixed reads this table as well as Map, so a row added here also bars that key from rebinding.
constexpr Fixed kFixed[] = {
    {kUp, KeyCode::Up},         {kDown, KeyCode::Down},     {kLeft, KeyCode::Left},
    {kRight, KeyCode::Right},   {kEscape, KeyCode::Escape}, {kReturn, KeyCode::Return},
    {kKeypadEnter, KeyCode::Return}, {kTab, KeyCode::Tab},  {kF11, KeyCode::F11},
};
// Keys with a use of their own that are not driving keys: by position, not rebindable here.
constexpr Fixed kOther[] = {{kM, KeyCode::M}, {kP, KeyCode::P}, {kLeftShift, KeyCode::LeftShift}};

std::string gCapturing;
std::string (*gNamer)(int) = nullptr;

std::string SettingKey(const std::string& id) { return "key." + id; }

}  // namespace

const std::vector<KeyAction>& KeyBindings::Actions() {
  static const std::vector<KeyAction> kActions = {
      {"gas", "Accelerate", KeyCode::W, kW},      {"brake", "Brake and reverse", KeyCode::S, kS},
      {"left", "Steer left", KeyCode::A, kA},     {"right", "Steer right", KeyCode::D, kD},
      {"handbrake", "Brake", KeyCode::Space, kSpace}, {"gear", "Change gear", KeyCode::R, kR},
      {"camera", "Camera view", KeyCode::C, kC},
  };
  return kActions;
}

static const KeyAction* FindAction(const std::string& id) {
  for (const KeyAction& a : KeyBindings::Actions())
    if (id == a.id) return &a;
  return nullptr;
}

int KeyBindings::Scancode(const std::string& id) {
  const KeyAction* a = FindAction(id);
  if (!a) return 0;
  // The limits 1 and 511 match the check in Bind, and 0 stays free to mean an unknown action.
  return UserSettings::GetInt(SettingKey(id), a->defaultScancode, 1, 511);
}

bool KeyBindings::IsFixed(int scancode) {
  for (const Fixed& f : kFixed)
    if (f.scancode == scancode) return true;
  return false;
}

bool KeyBindings::Bind(const std::string& id, int scancode) {
  const KeyAction* a = FindAction(id);
  if (!a || IsFixed(scancode) || scancode <= 0 || scancode > 511) return false;
  // Read before the new key is stored. With the defaults, binding gas to 22 gives old = 26, brake
  // (22) receives 26 and gas then gets 22: the two swap.
  const int old = Scancode(id);
  for (const KeyAction& other : Actions())
    if (other.id != id && Scancode(other.id) == scancode) UserSettings::SetInt(SettingKey(other.id), old);
  UserSettings::SetInt(SettingKey(id), scancode);
  return true;
}

void KeyBindings::ResetAll() {
  // Removing the setting is enough, since Scancode passes the action's default to GetInt.
  for (const KeyAction& a : Actions()) UserSettings::Remove(SettingKey(a.id));
}

KeyCode KeyBindings::Map(int scancode) {
  // Actions are searched first, so gas bound to 16 makes that key give W instead of M, and 26, now
  // unbound, gives None.
  for (const KeyAction& a : Actions())
    if (Scancode(a.id) == scancode) return a.key;
  for (const Fixed& f : kFixed)
    if (f.scancode == scancode) return f.key;
  for (const Fixed& f : kOther)
    if (f.scancode == scancode) return f.key;
  return KeyCode::None;
}

void KeyBindings::SetNamer(std::string (*namer)(int)) { gNamer = namer; }

std::string KeyBindings::Name(int scancode) {
  if (gNamer) {
    std::string n = gNamer(scancode);
    // An empty answer falls through to the built-in names.
    if (!n.empty()) return n;
  }
  if (scancode >= kA && scancode <= kA + 25) return std::string(1, static_cast<char>('A' + scancode - kA));
  // The digit row runs from 1 to 9, so 30 gives "1" and 38 gives "9"; zero follows at 39 and needs
  // its own case.
  if (scancode >= 30 && scancode <= 38) return std::string(1, static_cast<char>('1' + scancode - 30));
  switch (scancode) {
    case 39: return "0";
    case kSpace: return "Space";
    case kUp: return "Up";
    case kDown: return "Down";
    case kLeft: return "Left";
    case kRight: return "Right";
    case kLeftShift: return "Left Shift";
    default: return "#" + std::to_string(scancode);
  }
}

// An unknown id also drops a capture already pending.
void KeyBindings::Capture(const std::string& id) { gCapturing = FindAction(id) ? id : std::string(); }
void KeyBindings::CancelCapture() { gCapturing.clear(); }
const std::string& KeyBindings::capturing() { return gCapturing; }

bool KeyBindings::OfferKey(int scancode) {
  if (gCapturing.empty()) return false;
  // Tested before IsFixed, because Escape is a fixed key too and would otherwise be swallowed
  // without ending the capture.
  if (scancode == kEscape) {
    gCapturing.clear();
    return true;
  }
  if (IsFixed(scancode)) return true;  // swallowed; the capture waits for a key it can take
  // The capture ends whatever Bind returns, so a scancode outside 1 to 511 changes no binding but
  // still counts as taken.
  Bind(gCapturing, scancode);
  gCapturing.clear();
  return true;
}

}  // namespace kw::engine
