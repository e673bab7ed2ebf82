#pragma once
// The one vocabulary every screen is written in: anchored widgets, rounded panels,
// labels, captioned and icon buttons, pedals and the coin display, in canvas units of
// the 1920 x 1080 reference canvas, with the colours and type sizes of the game's look.
// Icons come only from the icon atlas.
#include <functional>
#include <string>

#include "api/engine.h"

namespace kw::content::ui {

namespace style {
inline constexpr Color kPanel{0.16f, 0.2f, 0.27f, 0.9f};     // menus and dialogs
inline constexpr Color kPlate{0.08f, 0.09f, 0.11f, 0.55f};   // HUD backings over the 3D view
inline constexpr Color kPrimary{0.96f, 0.68f, 0.13f, 1.0f};  // amber
inline constexpr Color kPrimaryText{0.1f, 0.1f, 0.12f, 1.0f};
inline constexpr Color kSecondary{0.26f, 0.31f, 0.4f, 1.0f};  // slate
inline constexpr Color kDanger{0.72f, 0.28f, 0.26f, 1.0f};    // muted red
inline constexpr Color kText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kDimText{0.8f, 0.82f, 0.86f, 1.0f};
inline constexpr Color kCoin{0.96f, 0.68f, 0.13f, 1.0f};
inline constexpr Color kReward{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color kFailure{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kBackground{0.12f, 0.2f, 0.3f, 1.0f};
inline constexpr Color kDimmed{0.0f, 0.0f, 0.0f, 0.55f};      // over locked tiles, behind dialogs

inline constexpr float kTitle = 96, kHeading = 56, kButton = 44, kBody = 34, kSmall = 26;
inline constexpr float kEdge = 48;        // controls stay this far inside every edge
inline constexpr float kTouch = 110;      // smallest touch target
inline constexpr float kGap = 24;         // between touch targets
inline constexpr float kRadius = 24;      // panel corners
}  // namespace style

// Anchor points in the parent rectangle.
namespace anchor {
inline constexpr Vector2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1}, kBottom{0.5f, 0}, kLeft{0, 0.5f}, kRight{1, 0.5f},
    kTopLeft{0, 1}, kTopRight{1, 1}, kBottomLeft{0, 0}, kBottomRight{1, 0};
}

enum class ButtonKind { Primary, Secondary, Danger };

// A screen-space canvas filling the window; higher sorting orders draw on top.
Object* MakeCanvas(const std::string& name, int sortingOrder = 0);
// A UI object at `position` from `anchorPoint` of its parent, `size` canvas units.
Object* Widget(const std::string& name, Object* parent, Vector2 anchorPoint, Vector2 position, Vector2 size);
// A UI object stretched over the whole of its parent.
Object* Fill(const std::string& name, Object* parent);

SpritePtr Icon(const std::string& name);
// An atlas icon drawn on `o`, keeping its aspect.
Image* Picture(Object* o, const std::string& sprite, Color color = style::kText, bool takesHits = true);
// A plain rectangle on `o` (backgrounds, dimmers, hit areas).
Image* Tint(Object* o, Color color, bool takesHits = true);
// A rounded backing of `o`'s own size; takes no hits unless asked.
Image* Panel(Object* o, Color color = style::kPanel, bool takesHits = false);
// Paints the backing of a panel of that size now, on any thread, so that Panel finds it.
void PreparePanel(Vector2 size);
// Gives a panelled object a new size, its corners kept round.
void ResizePanel(Object* o, Vector2 size);
Text* Label(Object* o, const std::string& text, float size, Color color = style::kText,
            TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false);
// A new object holding a label.
Text* MakeLabel(Object* parent, const std::string& name, Vector2 anchorPoint, Vector2 position, Vector2 size,
                const std::string& text, float fontSize, Color color = style::kText,
                TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false);

// A rounded button with a centred caption (its child "Text"); `onClick` may be empty.
Button* MakeButton(Object* parent, const std::string& name, const std::string& caption, Vector2 anchorPoint,
                   Vector2 position, Vector2 size, std::function<void()> onClick,
                   ButtonKind kind = ButtonKind::Primary);
// A button drawn as an atlas icon on a plate sprite ("rounded_panel", "circle"); the
// icon (child "Icon") darkens with the plate while held.
Button* IconButton(Object* parent, const std::string& name, Vector2 anchorPoint, Vector2 position, float size,
                   const std::string& plate, const std::string& icon, float iconSize,
                   std::function<void()> onClick = {}, Color iconColor = style::kText);
// An atlas icon at the left of a captioned button, the caption moved over to make room.
void ButtonIcon(Button* button, const std::string& icon, float iconSize);
// An on/off switch drawn as an icon on a plate (the icon, child "Icon", is the returned
// toggle's picture to swap); `onChange` runs on each change.
Toggle* IconToggle(Object* parent, const std::string& name, Vector2 anchorPoint, Vector2 position, float size,
                   const std::string& icon, float iconSize, bool isOn, std::function<void(bool)> onChange = {});
// A horizontal slider `width` units long at a touch target's height: a rounded track
// filled in amber up to the value, and a round handle on it.
Slider* MakeSlider(Object* parent, const std::string& name, Vector2 anchorPoint, Vector2 position, float width,
                   float value, std::function<void(float)> onChange = {});
// A modal dialog: a dimmer over the whole screen that takes every press (child of
// `parent`, named `name`, returned) holding a centred panel of `size` ("Panel").
Object* Dialog(Object* parent, const std::string& name, Vector2 size);
// The message line: one centred line above the bottom controls, hidden until used.
Text* MessageLine(Object* parent, const std::string& name, Vector2 position);
// A loading screen over everything: dimmed, a caption and a turning wheel; hidden.
Object* LoadingScreen(Object* parent, const std::string& name);

// The coin balance: the coin icon, then the amount in bold amber (the returned text).
Text* CoinDisplay(Object* parent, const std::string& name, Vector2 anchorPoint, Vector2 position, int coins);
// The lock icon over a dimmed copy of `tile`'s rectangle; returns the overlay object.
// On wide tiles (list rows) the icon sits at the right end, clear of the caption.
Object* LockOverlay(Object* tile, const std::string& name = "Lock");

// The click every press plays (made once, shared).
AudioClipPtr ClickSound();
// An audio source for a screen's clicks, on `o`, at the stored effects volume.
AudioSource* ClickSource(Object* o);

// A rounded rectangle of `size` canvas units as a sprite, in `fill`; with an `accent`
// of non-zero alpha, an accent bar along its bottom edge (a selected tab).
SpritePtr PanelSprite(Vector2 size, Color fill, Color accent = Color::Clear());

// A dialog with `title` as its heading (child "Title" of the panel).
struct TitledDialog {
  Object* root;   // the dimmer; show and hide this
  Object* panel;  // put the body and the buttons here
};
TitledDialog MakeDialog(Object* parent, const std::string& name, Vector2 size, const std::string& title);

// Coin amounts as players read them: "12 600".
std::string FormatCoins(long long coins);

}  // namespace kw::content::ui
