/*
 * Follows one press of the primary button from down to up and calls the component interfaces it
 * concerns. Each poll lays out the canvases, then runs Press, Move and Release as `_pressed` and
 * the button state demand. Press hit-tests, climbs from the hit to the objects that handle the
 * press and the drag, and keeps them as handles in `_data`. Move and Release send to those kept
 * objects wherever the pointer is now. Release hit-tests again, and a click needs both tests to
 * lead to the same object.
 */
#include "engine/ui/event_system.h"

#include <deque>
#include <vector>

#include "engine/core/engine_state.h"
#include "engine/core/game_object.h"
#include "engine/core/state_dump.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_layout.h"
#include "engine/ui/rect_transform.h"

namespace Engine {
namespace {

struct HitQuery {
  Vector2 point;
  const Graphic* hit = nullptr;
};

// Whether the screen point lies on the graphic's rectangle, as placed on the screen.
bool Covers(const Graphic& graphic, const Matrix4x4& m, Vector2 point) {
  const RectTransform* rt = graphic.GetRectTransform();
  if (!rt) return false;
  // Solve origin + u * xAxis + v * yAxis = point on the screen plane.
  const float ax = m[0][0], ay = m[0][1], bx = m[1][0], by = m[1][1];
  // The axes may point any way, so rotated elements work too. With axes (2, 0) and (0, 2), origin
  // (100, 50) and point (120, 60), det is 4 and the local point is (10, 5).
  const float det = ax * by - bx * ay;
  // An element scaled flat has no inverse; u and v would divide by zero.
  if (det == 0) return false;
  const float px = point.x - m[3][0], py = point.y - m[3][1];
  const float u = (px * by - bx * py) / det;
  const float v = (ax * py - px * ay) / det;
  const Rect r = rt->Rect();
  return u >= r.x && u <= r.XMax() && v >= r.y && v <= r.YMax();
}

void TestHit(void* context, const Graphic& graphic, const CanvasLayout::State& state) {
  auto& query = *static_cast<HitQuery*>(context);
  if (!state.blocksRaycasts || !graphic.RaycastTarget()) return;
  if (state.clipped && !state.clip.Contains(query.point)) return;
  // Later graphics are drawn over earlier ones, so the last hit is the topmost.
  if (Covers(graphic, state.localToScreen, query.point)) query.hit = &graphic;
}

// The first object from `start` up through its parents with an enabled receiver I.
template <class I>
GameObject* FindHandler(GameObject* start) {
  // A disabled receiver does not end the climb; a parent further up can still take the event.
  for (Transform* t = start ? start->GetTransform() : nullptr; t; t = t->Parent()) {
    for (const auto& c : t->GetGameObject()->Components())
      if (ComponentCast<I>(c.get()) && c->IsActiveAndEnabled()) return t->GetGameObject();
  }
  return nullptr;
}

// Calls every enabled receiver I on `target`. A receiver may destroy or disable the
// others, so they are gathered as handles first and checked again before each call.
// The gathering lists are kept per nesting depth, so a steady drag allocates nothing.
template <class I, class Call>
void Execute(const Ref<GameObject>& target, Call&& call) {
  static std::deque<std::vector<Ref<Component>>> lists;  // growing keeps the others in place
  // Statics belong to one instantiation and each lambda has its own type, so this counts re-entry
  // through the same call site only.
  static std::size_t depth = 0;
  GameObject* go = target.Get();
  if (!go) return;
  if (lists.size() <= depth) lists.resize(depth + 1);
  std::vector<Ref<Component>>& receivers = lists[depth];
  receivers.clear();
  for (const auto& c : go->Components())
    if (ComponentCast<I>(c.get())) receivers.emplace_back(c.get());
  // Raised before the calls, so a handler that leads back here fills the next list instead of
  // clearing the one being walked.
  ++depth;
  for (std::size_t i = 0; i < receivers.size(); ++i) {
    Component* c = receivers[i].Get();
    if (c && c->IsActiveAndEnabled()) call(*ComponentCast<I>(c));
  }
  --depth;
}

}  // namespace

EventSystem& EventSystem::Current() {
  static EventSystem system;
  return system;
}

void EventSystem::EnsureRegistered() {
  if (_registered) return;
  _registered = true;
  Runtime::AddSystem(&Current());
  StateDump::Register("ui", [] {
    return Json{
        {"clicks", _clicks}, {"lastClick", _lastClickPath}, {"pressed", Current()._pressed}};
  });
}

GameObject* EventSystem::RaycastAt(Vector2 screenPoint) {
  HitQuery query{screenPoint};
  CanvasLayout::Walk(TestHit, &query);
  return query.hit ? query.hit->GetGameObject() : nullptr;
}

bool EventSystem::IsPointerOverGameObject() {
  return RaycastAt(Input::MousePosition()) != nullptr;
}

void EventSystem::ResetPointer() {
  EventSystem& s = Current();
  // Handlers are not told: no pointer up or end drag is sent. `_lastPosition` may keep its old
  // value, since Press sets it before Move reads it.
  s._data = PointerEventData{};
  s._pressed = false;
  s._lastPress.Reset();
  _clicks = 0;
  _lastClickPath.clear();
}

void EventSystem::SetBlocked(bool blocked) {
  // Only the change to blocked drops the press, and it sends no events. A button still held on
  // unblocking does nothing until it goes down anew.
  if (blocked && !_blocked) {
    EventSystem& s = Current();
    s._data = PointerEventData{};
    s._pressed = false;
  }
  _blocked = blocked;
}

void EventSystem::PollInput() {
  CanvasLayout::Run();
  if (_blocked) return;
  const Vector2 position = Input::MousePosition();
  const bool held = Input::GetMouseButton(0);
  // Released and pressed again within this frame: the old press ends first.
  if (_pressed && Input::GetMouseButtonUp(0) && held) Release(position);
  if (Input::GetMouseButtonDown(0) && !_pressed) Press(position);
  // Handlers may call SetBlocked or ResetPointer, so `_pressed` is read again before each step.
  // Move also runs in the frame of the release, so the last motion is sent before the press ends.
  if (_pressed) Move(position);
  if (_pressed && !held) Release(position);
}

void EventSystem::Press(Vector2 position) {
  _data.position = _data.pressPosition = _lastPosition = position;
  _data.delta = {0, 0};
  _data.eligibleForClick = true;
  _data.dragging = false;
  _data.used = false;
  GameObject* hit = RaycastAt(position);
  _data.pointerEnter = hit;

  GameObject* press = FindHandler<IPointerDownHandler>(hit);
  // An object that only handles clicks must still hold the press, or Release would have nothing to
  // match the click against.
  if (!press) press = FindHandler<IPointerClickHandler>(hit);
  const double now = Time::UnscaledTime();
  // `_lastPress` is kept apart because Release clears pointerPress. Presses on one object at 1.0,
  // 1.2 and 1.4 s count 1, 2, 3, as each gap is measured from the press before. The epsilon makes
  // a gap that rounds to just under the limit count as reaching it.
  const bool again =
      press && _lastPress == press && now - _data.clickTime + Time::kEpsilon < kDoubleClickTime;
  _data.clickCount = again ? _data.clickCount + 1 : 1;
  _data.clickTime = now;
  _data.pointerPress = press;
  _lastPress = press;
  // Set before the handlers run, so that one which resets or blocks the pointer is not overruled.
  _pressed = true;

  Execute<IPointerDownHandler>(_data.pointerPress,
                               [this](IPointerDownHandler& h) { h.OnPointerDown(_data); });
  // Searched apart from the press: a button inside a draggable panel can take the press while the
  // panel takes the drag.
  _data.pointerDrag = FindHandler<IDragHandler>(hit);
  Execute<IInitializePotentialDragHandler>(
      _data.pointerDrag,
      [this](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(_data); });
}

void EventSystem::Move(Vector2 position) {
  _data.delta = position - _lastPosition;
  _data.position = _lastPosition = position;
  // Without a drag target the click survives however far the pointer strays.
  if (!_data.pointerDrag) return;
  // Measured from the press, so slow motion adds up: from (100, 100) to (106, 108) is exactly 10,
  // which starts a drag at the default threshold.
  if (!_data.dragging && glm::distance(position, _data.pressPosition) >= _dragThreshold) {
    _data.dragging = true;
    // A drag is not a click; the press ends here unless the same object takes the drag.
    _data.eligibleForClick = false;
    if (_data.pointerPress && !(_data.pointerPress == _data.pointerDrag)) {
      Execute<IPointerUpHandler>(_data.pointerPress,
                                 [this](IPointerUpHandler& h) { h.OnPointerUp(_data); });
      // Cleared so that Release sends no second pointer up.
      _data.pointerPress.Reset();
    }
    Execute<IBeginDragHandler>(_data.pointerDrag,
                               [this](IBeginDragHandler& h) { h.OnBeginDrag(_data); });
  }
  if (_data.dragging && _data.delta != Vector2(0, 0))
    Execute<IDragHandler>(_data.pointerDrag, [this](IDragHandler& h) { h.OnDrag(_data); });
}

void EventSystem::Release(Vector2 position) {
  _data.delta = position - _lastPosition;
  _data.position = _lastPosition = position;
  GameObject* hit = RaycastAt(position);
  _data.pointerEnter = hit;
  Execute<IPointerUpHandler>(_data.pointerPress,
                             [this](IPointerUpHandler& h) { h.OnPointerUp(_data); });
  // Both searches climb, so pressing a button's icon and releasing on its label is still a click
  // on the button.
  GameObject* clicked = FindHandler<IPointerClickHandler>(hit);
  if (_data.eligibleForClick && clicked && _data.pointerPress == clicked) {
    // Recorded before the handlers, which may destroy the object. The path grows from the leaf:
    // "/Retry", "/Panel/Retry", "Canvas/Panel/Retry".
    ++_clicks;
    _lastClickPath.clear();
    for (const Transform* t = clicked->GetTransform(); t; t = t->Parent())
      _lastClickPath.insert(0, (t->Parent() ? "/" : "") + t->GetGameObject()->Name());
    Execute<IPointerClickHandler>(_data.pointerPress,
                                  [this](IPointerClickHandler& h) { h.OnPointerClick(_data); });
  }
  if (_data.dragging)
    Execute<IEndDragHandler>(_data.pointerDrag, [this](IEndDragHandler& h) { h.OnEndDrag(_data); });
  // `_lastPress`, clickCount and clickTime stay, as the next Press counts from them.
  _data.dragging = false;
  _data.eligibleForClick = false;
  _data.pointerPress.Reset();
  _data.pointerDrag.Reset();
  _pressed = false;
}

ENGINE_RESET_WITH_RUNTIME(EventSystem, &EventSystem::ResetPointer)

}  // namespace Engine
