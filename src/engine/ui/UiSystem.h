#pragma once
// The UI event system: turns the pointer and touches of Input::State() into widget
// events. Add it to the runtime after the input backend's service, so that in the
// input-poll step the state of this frame is already filled in when it runs.
//
// Hit tests run in reverse draw order: canvases by Canvas::sortingOrder (equal orders:
// the later-created canvas on top), and inside a canvas later siblings above earlier
// ones, children above their parent. Only active, enabled Graphics with raycastTarget
// take hits; the first hit wins and everything below it gets nothing. Events go to the
// nearest Selectable and the nearest PointerEvents on the hit object or its parents.
// A non-interactable Selectable swallows the hit without acting.
// Hit boxes are the upright layout rectangles; drawn Z turns and scales leave them be.
//
// Keys and the gamepad move a focus over the same controls (FocusNavigator), after the
// pointers in each poll; a slider follows a pointer pressed on it while held.
//
// Each finger is its own pointer (its finger id, 0 or more); the mouse is pointer -1,
// and only once it has moved or clicked (a touch screen has none); scripts and
// tests drive further pointers (ids from kScriptPointerId down) through PressAt,
// MoveTo and ReleaseAt, which dispatch at once through the same hit test.
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/EngineService.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace kw::engine {

class UiSystem : public EngineService {
 public:
  static constexpr int kMousePointerId = -1;
  static constexpr int kScriptPointerId = -2;
  // Movement from the press point, in canvas units, after which a press becomes a drag.
  static constexpr float kDragThreshold = 6.0f;

  UiSystem();
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The most recently created live UI system (scripts find it here), or null.
  static UiSystem* Current();

  void PollInput() override;
  void OnSceneUnloaded() override;

  // Window pixels (origin bottom left) and canvas units for the current screen.
  static float ScaleFactor();
  static Vector2 ScreenToCanvas(Vector2 pixels);
  static Vector2 CanvasToScreen(Vector2 canvasPos);

  // Active, enabled root canvases back to front (the renderer draws in this order).
  static void CanvasesInDrawOrder(std::vector<Canvas*>& out);
  // The topmost object whose raycast target contains the point, or null.
  Object* Raycast(Vector2 canvasPos);

  // Finds a UI object by name, or by a path of names ("Canvas/Panel/Play"; the path
  // may start below the top, and each name is an ancestor of the next, so it may leave
  // out the layout objects between them). Active objects are preferred over inactive
  // ones.
  static Object* FindWidget(std::string_view nameOrPath);
  // The centre of an object's rectangle in canvas units.
  static Vector2 WidgetCentre(const Object& widget);

  // Scripted pointers. Click and Hold aim at a widget's centre and return false (with
  // a logged reason) when the widget is missing, inactive or covered by another one;
  // the pointer acts on whatever is on top all the same, as a finger would.
  bool ClickAt(Vector2 canvasPos, int pointerId = kScriptPointerId);
  bool Click(std::string_view widget, int pointerId = kScriptPointerId);
  void PressAt(Vector2 canvasPos, int pointerId = kScriptPointerId);
  void MoveTo(Vector2 canvasPos, int pointerId = kScriptPointerId);
  void ReleaseAt(Vector2 canvasPos, int pointerId = kScriptPointerId);
  bool Hold(std::string_view widget, int pointerId = kScriptPointerId);
  void Release(int pointerId = kScriptPointerId);  // where the pointer is now

  // Keyboard and gamepad focus over every canvas (see FocusNavigator).
  FocusNavigator& focus() { return focus_; }
  const FocusNavigator& focus() const { return focus_; }

  bool IsPointerDown(int pointerId) const;
  // The object a pointer is over (after this frame's poll), or null.
  Object* HoveredObject(int pointerId) const;

 private:
  struct Pointer {
    int id = 0;
    bool down = false;
    bool dragging = false;
    bool touch = false;
    uint64_t seenFrame = 0;
    Vector2 position, pressPosition, dragLast;
    Ref<Object> hovered;
    std::vector<Ref<PointerEvents>> entered;  // outermost first
    Ref<Selectable> pressed;
    Ref<PointerEvents> pressEvents;
    bool swallowed = false;  // pressed on a non-interactable control
  };

  Pointer& GetPointer(int id);
  const Pointer* FindPointer(int id) const;
  void RefreshCanvases();
  // What a UI object is made of, for hit tests.
  struct Parts {
    std::weak_ptr<char> life;
    size_t count = 0;
    const Component* last = nullptr;
    const RectTransform* rect = nullptr;
    bool canvas = false;
    const Graphic* graphics[2] = {};
    int graphicCount = 0;
  };
  const Parts& PartsOf(const Object& o);
  static bool TakesHits(const Object& o, const Parts& p);
  void Collect(Object& o, const Rect& parentRect);
  void BuildHitList();
  template <class F>
  void Fire(const std::vector<F>& handlers, const PointerEventData& d);
  void Hover(Pointer& p, Object* hit);
  void Down(Pointer& p, Vector2 pos);
  void Move(Pointer& p, Vector2 pos);
  void Up(Pointer& p, Vector2 pos, bool cancelled);
  void ReleaseHold(Pointer& p);
  void PollMouse();
  void PollTouches();
  bool Aimed(std::string_view widget, Object*& target, Vector2& centre);
  PointerEventData Data(const Pointer& p, Vector2 delta) const;

  std::vector<Pointer> pointers_;
  std::vector<Canvas*> canvases_;            // this pass, back to front
  struct HitTarget {
    Object* object;
    Rect rect;
  };
  std::vector<HitTarget> hits_;              // raycast targets in draw order
  bool hitsDirty_ = true;
  std::unordered_map<const Object*, Parts> parts_;
  std::vector<Ref<PointerEvents>> chain_;    // scratch for Hover
  Vector2 lastMousePixels_;
  bool mouseSeen_ = false;
  bool polling_ = false;
  uint64_t frame_ = 0;
  FocusNavigator focus_{*this};
};

}  // namespace kw::engine
