/*
 * Builds the interface's widgets in code: each function creates an object with a RectTransform,
 * adds its graphics and control, and returns the part a caller is likely to change later. Panels
 * get a rounded texture painted at their own size and shared through a cache, while icons come
 * from the atlas. Size is set before the panel is painted, because the painting reads it. A
 * control's icon or caption is a child that takes no part in the renderer's own press darkening,
 * so it is tied to the control through Shade once its colour is set. Dialogs show at once, whereas
 * message lines and loading screens start hidden until the caller activates them.
 */
#include "content/ui/Ui.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "content/ui/Layout.h"
#include "content/ui/PressShade.h"

namespace kw::content::ui {

namespace {

// A white rounded rectangle of that size in canvas units, one texel a unit: atlas
// panels stretched to a long bar would round their corners into ellipses. Shared by
// every panel of the same size.
TexturePtr PanelTexture(int w, int h, float radius) {
  // Entries stay until the program ends, one per distinct size. RoundedFor derives the radius from
  // the width and height, so cutting it to a whole number in the key cannot mix two shapes.
  static std::map<std::tuple<int, int, int>, TexturePtr> cache;
  auto key = std::make_tuple(w, h, static_cast<int>(radius));
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto tex = std::make_shared<Texture>(w, h);
  const float hx = static_cast<float>(w) * 0.5f, hy = static_cast<float>(h) * 0.5f;
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  int plainRow = -1;  // a row outside the corners' bands, once painted
  for (int y = 0; y < h; ++y) {
    // Away from the top and bottom bands (qy <= 0) a row depends only on x while the
    // radius keeps the inside opaque: big dialogs are painted one row and copies.
    float rowQy = std::fabs(static_cast<float>(y) + 0.5f - hy) - hy + radius + 1.0f;
    // Copying is exact here. Where qx is positive the distance ignores y, and where it is not, the
    // distance is at most -radius, so with a radius of 0.5 or more the alpha is full whatever y
    // is.
    if (rowQy <= 0 && radius >= 0.5f) {
      if (plainRow >= 0) {
        std::copy_n(&tex->pixels[static_cast<size_t>(plainRow) * rowBytes], rowBytes, &tex->pixels[static_cast<size_t>(y) * rowBytes]);
        continue;
      }
      plainRow = y;
    }
    for (int x = 0; x < w; ++x) {
      // qx and qy measure how far the texel centre lies past the centre of the corner arc,
      // negative before it. The added 1 pulls the outline one texel in from the texture's border,
      // which leaves room for a soft edge.
      float qx = std::fabs(static_cast<float>(x) + 0.5f - hx) - hx + radius + 1.0f;
      float qy = std::fabs(static_cast<float>(y) + 0.5f - hy) - hy + radius + 1.0f;
      // hypot(q, 0) is q exactly: the root only where both reach past the straight edges.
      float outside = qx > 0 && qy > 0 ? std::hypot(qx, qy) : std::max(qx, 0.0f) + std::max(qy, 0.0f);
      // d is the signed distance to the outline, negative inside. With a width of 100 and a radius
      // of 10, on a middle row, x = 0 gives 10.5 - 10 = 0.5 and x = 1 gives -0.5.
      float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
      uint8_t* px = &tex->pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
      // The colour is plain white, so the image's own colour decides the tint and one texture
      // serves panels of every colour.
      px[0] = px[1] = px[2] = 255;
      // Alpha falls from full to none as d goes from -0.5 to 0.5, a one-texel ramp that smooths
      // the curve.
      px[3] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(0.5f - d) * 255.0f));
    }
  }
  ++tex->version;
  cache.emplace(key, tex);
  return tex;
}

// Primary leaves the switch and shares the final return, so the function yields a colour for any
// value.
Color ButtonColor(ButtonKind kind) {
  switch (kind) {
    case ButtonKind::Secondary: return style::kSecondary;
    case ButtonKind::Danger: return style::kDanger;
    case ButtonKind::Primary: break;
  }
  return style::kPrimary;
}

// Copies the face's colour as the one to return to on release, so call it after the colour is set.
// A colour given to the face later is replaced at the next press or release unless the shade's
// normal is changed too.
void Shade(Selectable* control, Graphic* face) {
  auto* shade = face->gameObject().AddComponent<PressShade>();
  shade->control = control;
  shade->face = face;
  shade->normal = face->color;
}

}  // namespace

// The root rectangle has its anchors in opposite corners and no extra size, so it follows the
// canvas.
Object* MakeCanvas(const std::string& name, int sortingOrder) {
  auto* o = Object::Create(name);
  o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  return o;
}

// Both anchors are the same point, which makes sizeDelta the widget's real size and position an
// offset from that point. Functions here that read sizeDelta as a size depend on this.
Object* Widget(const std::string& name, Object* parent, Vector2 anchorPoint, Vector2 position, Vector2 size) {
  auto* o = Object::Create(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = anchorPoint;
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(position);
  return o;
}

// The anchors span the parent, so sizeDelta is a difference from the parent's size and not a size:
// it reads zero however large the object is.
Object* Fill(const std::string& name, Object* parent) {
  auto* o = Object::Create(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  return o;
}

SpritePtr Icon(const std::string& name) { return IconAtlas::Shared().Get(name); }

Image* Picture(Object* o, const std::string& sprite, Color color, bool takesHits) {
  auto* image = o->AddComponent<Image>();
  image->sprite = Icon(sprite);
  image->color = color;
  image->preserveAspect = true;
  image->raycastTarget = takesHits;
  return image;
}

Image* Tint(Object* o, Color color, bool takesHits) {
  auto* image = o->AddComponent<Image>();
  image->color = color;
  image->raycastTarget = takesHits;
  return image;
}

// Fractions are cut off and each side is at least 1, so a texture always has pixels. The radius is
// 30 % of the shorter side up to a cap: a 300 by 110 button asks for 33.
TexturePtr RoundedFor(Vector2 size) {
  int w = std::max(1, static_cast<int>(size.x)), h = std::max(1, static_cast<int>(size.y));
  return PanelTexture(w, h, std::min(static_cast<float>(std::min(w, h)) * 0.3f, style::kRadius * 1.5f));
}

// The texture may be in use by other panels of the same size; recolour through the image, never by
// writing its pixels.
Image* Panel(Object* o, Color color, bool takesHits) {
  auto* image = o->AddComponent<Image>();
  image->texture = RoundedFor(o->GetComponent<RectTransform>()->sizeDelta);
  image->color = color;
  image->raycastTarget = takesHits;
  return image;
}

// Swaps in a texture for the new size, since stretching the old one would distort the corners. An
// image that shows only a sprite has no texture here and just changes its rectangle.
void ResizePanel(Object* o, Vector2 size) {
  auto* rt = o->GetComponent<RectTransform>();
  if (rt->sizeDelta == size) return;
  rt->sizeDelta = size;
  if (auto* image = o->GetComponent<Image>(); image && image->texture) image->texture = RoundedFor(size);
}

Text* Label(Object* o, const std::string& text, float size, Color color, TextAnchor alignment, bool bold) {
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = alignment;
  t->bold = bold;
  return t;
}

Text* MakeLabel(Object* parent, const std::string& name, Vector2 anchorPoint, Vector2 position, Vector2 size,
                const std::string& text, float fontSize, Color color, TextAnchor alignment, bool bold) {
  return Label(Widget(name, parent, anchorPoint, position, size), text, fontSize, color, alignment, bold);
}

// The caption child must keep the name "Text", because ButtonIcon finds it by that name to make
// room for an icon.
Button* MakeButton(Object* parent, const std::string& name, const std::string& caption, Vector2 anchorPoint,
                   Vector2 position, Vector2 size, std::function<void()> onClick, ButtonKind kind) {
  auto* o = Widget(name, parent, anchorPoint, position, size);
  Panel(o, ButtonColor(kind), true);
  auto* b = o->AddComponent<Button>();
  // Calling an empty std::function throws, so a missing callback is not registered at all.
  if (onClick) b->AddListener(std::move(onClick));
  Color textColor = kind == ButtonKind::Primary ? style::kPrimaryText : style::kText;
  // Keeps the caption inside low buttons: at a height of 60 the font is at most 25.2.
  float fontSize = std::min(style::kButton, size.y * 0.42f);
  auto* text = MakeLabel(o, "Text", anchor::kCentre, {0, 0}, {size.x - 16, size.y}, caption, fontSize, textColor,
                         TextAnchor::MiddleCenter, true);
  Shade(b, text);
  return b;
}

// The plate is the button's own image and darkens with it. The icon ignores hits, so a press on it
// lands on the plate.
Button* IconButton(Object* parent, const std::string& name, Vector2 anchorPoint, Vector2 position, float size,
                   const std::string& plate, const std::string& icon, float iconSize, std::function<void()> onClick,
                   Color iconColor) {
  auto* o = Widget(name, parent, anchorPoint, position, {size, size});
  Picture(o, plate, style::kPlate);
  auto* b = o->AddComponent<Button>();
  if (onClick) b->AddListener(std::move(onClick));
  auto* face = Widget("Icon", o, anchor::kCentre, {0, 0}, {iconSize, iconSize});
  Shade(b, Picture(face, icon, iconColor, false));
  return b;
}

// Meant for a button from MakeButton, and called once per button, as each call adds another icon.
void ButtonIcon(Button* button, const std::string& icon, float iconSize) {
  Object& o = button->gameObject();
  Vector2 size = o.GetComponent<RectTransform>()->sizeDelta;
  bool dark = false;
  for (Transform* child : o.transform().children()) {
    if (child->gameObject().name() != "Text") continue;
    auto* rt = child->gameObject().GetComponent<RectTransform>();
    // For a 300 wide button and a 56 icon the caption becomes 188 wide and moves 40 to the right,
    // covering 96 to 284. The icon covers 32 to 88, so they stay 8 apart.
    rt->sizeDelta = {size.x - iconSize - 56, size.y};
    rt->SetAnchoredPosition({(iconSize + 24) * 0.5f, 0});
    // The button does not store its kind, so the caption's colour tells which one the icon must
    // match.
    dark = child->gameObject().GetComponent<Text>()->color == style::kPrimaryText;
  }
  // Added after the loop, so the list of children does not change while it is being walked.
  auto* face = Widget("Icon", &o, anchor::kLeft, {32 + iconSize * 0.5f, 0}, {iconSize, iconSize});
  Shade(button, Picture(face, icon, dark ? style::kPrimaryText : style::kText, false));
}

Toggle* IconToggle(Object* parent, const std::string& name, Vector2 anchorPoint, Vector2 position, float size,
                   const std::string& icon, float iconSize, bool isOn, std::function<void(bool)> onChange) {
  auto* o = Widget(name, parent, anchorPoint, position, {size, size});
  Picture(o, "circle", style::kPlate);
  auto* t = o->AddComponent<Toggle>();
  // The starting state is set before the listener is attached, so building the toggle never
  // reports a change.
  t->SetIsOn(isOn, false);
  if (onChange) t->onValueChanged.push_back(std::move(onChange));
  auto* face = Widget("Icon", o, anchor::kCentre, {0, 0}, {iconSize, iconSize});
  Shade(t, Picture(face, icon, style::kText, false));
  return t;
}

Slider* MakeSlider(Object* parent, const std::string& name, Vector2 anchorPoint, Vector2 position, float width,
                   float value, std::function<void(float)> onChange) {
  // The whole touch-high strip takes presses, so a finger need not hit the thin track.
  auto* o = Widget(name, parent, anchorPoint, position, {width, style::kTouch});
  Tint(o, Color::Clear());
  auto* slider = o->AddComponent<Slider>();
  auto* track = Widget("Track", o, anchor::kCentre, {0, 0}, {width, 26});
  Panel(track, style::kSecondary);
  auto* fill = Widget("Fill", track, anchor::kCentre, {0, 0}, {width, 26});
  slider->fillImage = Panel(fill, style::kPrimary);
  // The handle is an empty group that the slider moves, so shadow and knob travel together. It is
  // a child of the strip, after the track, and is therefore drawn over the fill.
  auto* handle = Widget("Handle", o, anchor::kLeft, {0, 0}, {64, 64});
  Picture(Widget("Shadow", handle, anchor::kCentre, {0, -4}, {70, 70}), "circle", {0, 0, 0, 0.35f}, false);
  // The handle has no graphic of its own, so the knob is what darkens while the slider is held.
  Shade(slider, Picture(Widget("Knob", handle, anchor::kCentre, {0, 0}, {64, 64}), "circle", Color::White(), false));
  slider->handleRect = handle->GetComponent<RectTransform>();
  // Set before onChange is attached: showing a stored value must not count as the player moving
  // the slider.
  slider->SetValue(value, false);
  if (onChange) slider->onValueChanged.push_back(std::move(onChange));
  return slider;
}

// The full-size dimmer takes hits, which keeps presses from reaching the controls behind. It is
// the returned object, so hiding or destroying it takes the panel along. The panel must remain its
// first child, as MakeDialog fetches it by index.
Object* Dialog(Object* parent, const std::string& name, Vector2 size) {
  auto* dimmer = Fill(name, parent);
  Tint(dimmer, style::kDimmed, true);
  auto* panel = Widget("Panel", dimmer, anchor::kCentre, {0, 0}, size);
  Panel(panel, {style::kPanel.r, style::kPanel.g, style::kPanel.b, 0.97f}, true);
  // Replaces the centre anchor with the frame's centre, which lies lower than the parent's when
  // banners take the top.
  CentreInFrame(panel);
  return dimmer;
}

// The text sits on the hidden box itself, so the caller shows the message by activating the
// returned text's own object.
Text* MessageLine(Object* parent, const std::string& name, Vector2 position) {
  auto* box = Widget(name, parent, anchor::kBottom, position, {1400, 70});
  auto* line = Label(box, "", style::kBody, style::kText, TextAnchor::MiddleCenter, true);
  box->SetActive(false);
  return line;
}

namespace {
// Turns the loading wheel while the loading screen shows; unscaled, so it turns
// whatever the game's clock does.
class Spin : public Behaviour {
 public:
  void Update() override {
    // 240 degrees a second is one turn in 1.5 seconds; the minus sign makes it clockwise.
    angle_ -= 240.0f * Time::unscaledDeltaTime;
    transform().SetLocalEulerAngles({0, 0, angle_});
  }

 private:
  float angle_ = 0;
};
}  // namespace

// Takes hits across the whole parent while shown, so nothing behind it can be pressed during a
// load.
Object* LoadingScreen(Object* parent, const std::string& name) {
  auto* screen = Fill(name, parent);
  Tint(screen, {0.06f, 0.08f, 0.11f, 0.92f}, true);
  auto* wheel = Widget("Wheel", screen, anchor::kCentre, {0, 60}, {150, 150});
  Picture(wheel, "steering_wheel", style::kPrimary, false);
  wheel->AddComponent<Spin>();
  MakeLabel(screen, "Caption", anchor::kCentre, {0, -80}, {900, 80}, "Loading...", style::kHeading, style::kText,
            TextAnchor::MiddleCenter, true);
  screen->SetActive(false);
  return screen;
}

// Returns the amount's text; later values should go through FormatCoins as well to keep the same
// grouping.
Text* CoinDisplay(Object* parent, const std::string& name, Vector2 anchorPoint, Vector2 position, int coins) {
  auto* box = Widget(name, parent, anchorPoint, position, {380, 96});
  Panel(box, style::kPlate);
  Picture(Widget("CoinIcon", box, anchor::kLeft, {56, 0}, {72, 72}), "coin", Color::White(), false);
  // Centred 150 from the right edge and 260 wide, the text spans 100 to 360 of the box, clear of
  // the icon, which ends at 92.
  return MakeLabel(box, "Amount", anchor::kRight, {-150, 0}, {260, 80}, FormatCoins(coins), 52, style::kCoin,
                   TextAnchor::MiddleRight, true);
}

Object* LockOverlay(Object* tile, const std::string& name) {
  auto* overlay = Fill(name, tile);
  // Taken from the tile because the stretched overlay's own sizeDelta is zero. The tile therefore
  // needs a fixed size, as Widget gives it.
  Vector2 size = tile->GetComponent<RectTransform>()->sizeDelta;
  Panel(overlay, style::kDimmed);
  float side = std::min(size.x, size.y) * 0.55f;
  // Only a tile more than twice as wide as it is high moves the lock to the right edge. At 300 by
  // 100 the lock is 55 wide and at the right; at 200 by 200 it is 110 wide and centred.
  bool wide = size.x > size.y * 2.0f;
  Vector2 at = wide ? anchor::kRight : anchor::kCentre;
  Vector2 offset = wide ? Vector2{-side * 0.5f - style::kGap, 0} : Vector2{0, 0};
  Picture(Widget("Icon", overlay, at, offset, {side, side}), "lock", Color::White(), false);
  return overlay;
}

// Synthesised on the first call and shared by every source afterwards.
AudioClipPtr ClickSound() {
  static const AudioClipPtr click = ClipSynth::Click();
  return click;
}

AudioSource* ClickSource(Object* o) {
  auto* source = o->AddComponent<AudioSource>();
  source->clip = ClickSound();
  // With no stored setting the click plays at full volume, while a stored 0 stays silent. The
  // preference is read once, when the source is made.
  source->SetVolume(Prefs::HasKey("sound") ? Prefs::GetFloat("sound") : 1.0f);
  return source;
}

// Paints a new texture on every call, unlike Panel, because the colours are baked into the pixels.
// Callers that need the sprite repeatedly should keep it.
SpritePtr PanelSprite(Vector2 size, Color fill, Color accent) {
  int w = std::max(1, static_cast<int>(size.x)), h = std::max(1, static_cast<int>(size.y));
  TexturePtr shape = RoundedFor(size);
  auto tex = std::make_shared<Texture>(w, h);
  // A twelfth of the height but at least 6: 10 for a height of 120, 6 for 48. An accent with zero
  // alpha gives a height of 0, which leaves the row test below with no rows to match.
  const int bar = accent.a > 0 ? std::max(6, h / 12) : 0;
  auto channel = [](float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
  for (int y = 0; y < h; ++y) {
    // Row 0 is the top; the bar runs along the bottom, inset from the rounded corners.
    bool inBar = y >= h - bar - static_cast<int>(style::kRadius * 0.5f) && y < h - static_cast<int>(style::kRadius * 0.5f);
    for (int x = 0; x < w; ++x) {
      // The same index serves both textures, because RoundedFor cuts the size to whole units
      // exactly as above.
      size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
      bool accentHere = inBar && x >= static_cast<int>(style::kRadius) && x < w - static_cast<int>(style::kRadius);
      Color c = accentHere ? accent : fill;
      tex->pixels[i] = channel(c.r);
      tex->pixels[i + 1] = channel(c.g);
      tex->pixels[i + 2] = channel(c.b);
      // The cached shape supplies only the outline's alpha, scaled by the fill's. The bar uses
      // this too, so the accent's own alpha only switches it on and does not make it translucent.
      tex->pixels[i + 3] = static_cast<uint8_t>(std::lround(static_cast<float>(shape->pixels[i + 3]) * Mathf::Clamp01(fill.a)));
    }
  }
  ++tex->version;
  auto sprite = std::make_shared<Sprite>();
  sprite->name = "panel";
  sprite->texture = tex;
  sprite->w = w;
  sprite->h = h;
  return sprite;
}

TitledDialog MakeDialog(Object* parent, const std::string& name, Vector2 size, const std::string& title) {
  Object* root = Dialog(parent, name, size);
  // Relies on Dialog adding the panel as its first child.
  Object* panel = &root->transform().GetChild(0)->gameObject();
  MakeLabel(panel, "Title", anchor::kTop, {0, -70}, {size.x - 2 * style::kEdge, 80}, title, style::kHeading,
            style::kText, TextAnchor::MiddleCenter, true);
  return {root, panel};
}

// Groups the digits in threes from the right: 1234567 becomes "1 234 567". The sign is added last,
// so it never counts as a digit and -1234 gives "-1 234".
std::string FormatCoins(long long coins) {
  std::string digits = std::to_string(coins < 0 ? -coins : coins);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A space goes in where the digits still to come are a multiple of three; the test on i keeps
    // 123 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(' ');
    out.push_back(digits[i]);
  }
  return coins < 0 ? "-" + out : out;
}

}  // namespace kw::content::ui
