#pragma once
// The one layout rule of every screen. Backgrounds run to the screen's edges; controls,
// titles and texts live in the screen's frame:
// - the safe area: 48 units inside every edge, and further where the display has a
//   cut-out (Screen::cutouts());
// - below the banner band: the banners sit at the top left (320 x 50) and the top
//   centre (320 x 50), sizes in density-independent pixels, so in canvas units they
//   grow as the screen shrinks (768 x 120 units at 800 x 480). The band runs the whole
//   width, as tall as the taller top banner plus the 24-unit gap, so nothing of a screen
//   is ever under one, whatever the aspect. The medium rectangle (300 x 250, bottom
//   left) takes a corner no screen can spare beside the driving controls: it shows on
//   no screen, and a screen that ever shows it reserves its strip (BannerStrip).
// Controls anchored to the frame's edges and corners stay at the real edges from 4:3 to
// 21:9; the driving controls keep their distance to their own side (SideRow).
// At a text size above 100 % a frame's controls and a centred dialog grow with the text
// (RectTransform::zoom) as far as the frame has room, a column or row of controls
// together; side-row controls keep their size.
#include <string>

#include "api/engine.h"

namespace kw::content::ui {

enum class BannerSlot { TopLeft, TopCentre, BottomLeft };

// Where a banner placement sits on the current screen, in canvas units.
Rect BannerStrip(BannerSlot slot);
// The canvas less 48 units and the cut-outs on every side.
Rect SafeRect();
// The safe area below the banner band: where every control, title and text goes.
Rect FrameRect();

// An object kept stretched over FrameRect() as the screen changes: the parent of a
// screen's controls, which it grows with the text size. Built on `canvas` (or on any
// full-screen object).
Object* Frame(Object* canvas, const std::string& name = "Frame");
// The same frame without the banner band, for full-screen layers over everything (a
// loading screen's caption); only the safe margins.
Object* SafeFrame(Object* canvas, const std::string& name = "SafeFrame");

// Keeps a centred object (a dialog's panel) centred on the frame rather than on the
// screen, so a tall panel stays clear of the banner band, and grows it with the text
// size as far as the frame holds it.
void CentreInFrame(Object* o);

// A full-width row along the frame's bottom whose children sit at a side's edge: a
// child at negative x keeps its distance to the left edge, one at positive x to the
// right edge, as on the 1920-unit reference canvas (see RectTransform::edgeSpan).
Object* SideRow(Object* frame, const std::string& name);
// A child of a side row (anchors and controls alike).
void OnSideRow(Object* o);
// The row's width at the reference canvas: x = -kSideRowSpan / 2 is the frame's left edge.
inline constexpr float kSideRowSpan = 1920.0f - 2 * 48.0f;

}  // namespace kw::content::ui
