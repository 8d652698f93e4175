/*
 * Moves a content rectangle inside a viewport by dragging, by inertia and by a spring at the
 * edges. The pointer handlers set the content's position from the distance dragged, and LateUpdate
 * measures the velocity of that motion, then coasts or springs back once the drag is over. Both
 * rely on CalculateOffset, which compares the content and view boxes in the viewport's units and
 * tells how far the content is out of bounds. LateUpdate ends by comparing position and boxes with
 * those of its previous run and reports a change to the listeners.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace Engine {

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
  t.Field("_content", &ScrollRect::_content);
  t.Field("_viewport", &ScrollRect::_viewport);
  t.Field("_horizontal", &ScrollRect::_horizontal);
  t.Field("_vertical", &ScrollRect::_vertical);
  t.Field("_movementType", &ScrollRect::_movementType);
  t.Field("_elasticity", &ScrollRect::_elasticity);
  t.Field("_inertia", &ScrollRect::_inertia);
  t.Field("_decelerationRate", &ScrollRect::_decelerationRate);
  t.Field("_onValueChanged", &ScrollRect::_onValueChanged);
}
ENGINE_REGISTER_COMPONENT(ScrollRect);

namespace {

// Critically damped spring towards `target`, as a camera follow would use.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps the division below finite when the elasticity is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // True when the step reached or passed the target from either side; it then stops there instead
  // of swinging back.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = 0;
  }
  return output;
}

// How far a drag past the edge moves the content: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // For a view of 100, dragging 100 past the edge shows about 35 units, and the result stays below
  // the view size however far the drag goes. The sign follows the input.
  return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

RectTransform* ScrollRect::Content() const {
  return _content.Get();
}
void ScrollRect::SetContent(RectTransform* content) {
  _content = content;
}
RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* v = _viewport.Get()) return v;
  return GetComponent<RectTransform>();
}
void ScrollRect::SetViewport(RectTransform* viewport) {
  _viewport = viewport;
}

bool ScrollRect::IsActive() const {
  // Without content there is nothing to drag, so the pointer handlers may use _content unchecked
  // after this test.
  return IsActiveAndEnabled() && _content && CanvasGroup::AllowsInteraction(*this);
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  const RectTransform* view = Viewport();
  if (!view) return {};
  const Rect r = view->Rect();
  return {{r.x, r.y}, {r.XMax(), r.YMax()}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  const RectTransform* content = _content.Get();
  const RectTransform* view = Viewport();
  if (!content || !view) return {};
  Vector3 corners[4];
  // This also brings the Transforms above the content up to date, so it runs before the view's
  // matrix is read.
  content->GetWorldCorners(corners);
  const Matrix4x4 toView = view->GetTransform()->WorldToLocalMatrix();
  Bounds b{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
           {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
  for (const Vector3& c : corners) {
    const Vector4 p = toView * Vector4(c, 1);
    b.min = glm::min(b.min, Vector2(p.x, p.y));
    b.max = glm::max(b.max, Vector2(p.x, p.y));
  }
  // Content smaller than the view counts as view-sized, grown about its pivot.
  const Vector2 viewSize = ViewBounds().Size();
  const Vector2 pivot = content->Pivot();
  for (int axis = 0; axis < 2; ++axis) {
    // With a view of 100, content of 60 and pivot 1, the minimum drops by 40 and the maximum
    // stays, so short content rests against the top or right edge.
    const float excess = viewSize[axis] - b.Size()[axis];
    if (excess > 0) {
      b.min[axis] -= excess * pivot[axis];
      b.max[axis] += excess * (1 - pivot[axis]);
    }
  }
  return b;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset(0, 0);
  if (_movementType == MovementType::Unrestricted) return offset;
  const Bounds view = ViewBounds();
  Bounds content = ContentBounds();
  const bool enabled[2] = {_horizontal, _vertical};
  for (int axis = 0; axis < 2; ++axis) {
    if (!enabled[axis]) continue;
    // For a view from 0 to 100 and content from 0 to 300, a delta of 20 leaves a gap of 20 at the
    // lower edge and the offset is -20. ContentBounds is never smaller than the view, so at most
    // one side has a gap.
    const float min = content.min[axis] + delta[axis], max = content.max[axis] + delta[axis];
    if (min > view.min[axis])
      offset[axis] = view.min[axis] - min;
    else if (max < view.max[axis])
      offset[axis] = view.max[axis] - max;
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
  RectTransform* content = _content.Get();
  if (!content) return;
  const Vector2 current = content->AnchoredPosition();
  // A disabled axis keeps its current value, whatever the caller worked out for it.
  if (!_horizontal) position.x = current.x;
  if (!_vertical) position.y = current.y;
  if (position != current) content->SetAnchoredPosition(position);
}

Vector2 ScrollRect::NormalizedPosition() const {
  const Bounds view = ViewBounds();
  const Bounds content = ContentBounds();
  Vector2 result(0, 0);
  for (int axis = 0; axis < 2; ++axis) {
    // The length that can be scrolled. With 200 hidden and the content starting 50 before the
    // view, the position is 0.25; with almost nothing hidden the division is avoided and the
    // answer is 0 or 1.
    const float hidden = content.Size()[axis] - view.Size()[axis];
    if (hidden <= 1e-4f)
      result[axis] = view.min[axis] > content.min[axis] ? 1.0f : 0.0f;
    else
      result[axis] = (view.min[axis] - content.min[axis]) / hidden;
  }
  return result;
}

void ScrollRect::SetNormalized(int axis, float value) {
  RectTransform* content = _content.Get();
  if (!content) return;
  const Bounds view = ViewBounds();
  const Bounds bounds = ContentBounds();
  const float hidden = bounds.Size()[axis] - view.Size()[axis];
  // The inverse of NormalizedPosition: 0.25 of 200 hidden units puts the content's edge 50 before
  // the view's. The value is not clamped, so one outside 0 to 1 goes past the edge.
  const float wantedMin = view.min[axis] - value * hidden;
  Vector2 position = content->AnchoredPosition();
  const float moved = wantedMin - bounds.min[axis];
  // A negligible move is dropped, which also leaves the velocity alone.
  if (std::abs(moved) <= 0.01f) return;
  position[axis] += moved;
  // Set directly rather than through SetContentPosition, so this works on an axis that is closed
  // to dragging too.
  content->SetAnchoredPosition(position);
  _velocity[axis] = 0;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
  SetNormalized(0, position.x);
  SetNormalized(1, position.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float value) {
  SetNormalized(0, value);
}
void ScrollRect::SetVerticalNormalizedPosition(float value) {
  SetNormalized(1, value);
}

// ---- pointer ----

void ScrollRect::OnInitializePotentialDrag(const PointerEventData&) {
  // A press stops coasting content at once, before any drag begins. Elastic content that is out of
  // bounds still springs back until the drag starts.
  _velocity = {0, 0};
}

// The content follows the pointer from where it went down, so the distance covered
// before the drag threshold is not lost.
// The content follows the pointer from where it went down, so the distance covered
// before the drag threshold is not lost.
void ScrollRect::OnBeginDrag(const PointerEventData& eventData) {
  if (!IsActive()) return;
  const RectTransform* view = Viewport();
  if (!view || !RectTransformUtility::ScreenPointToLocalPointInRectangle(
                   *view, eventData.pressPosition, _pointerStartLocal))
    return;
  // OnDrag adds the whole pointer travel to this start position rather than summing steps, so
  // corrections at the edges do not build up.
  _contentStartPosition = _content->AnchoredPosition();
  _dragging = true;
}

void ScrollRect::OnDrag(const PointerEventData& eventData) {
  if (!_dragging || !IsActive()) return;
  const RectTransform* view = Viewport();
  Vector2 local;
  if (!view ||
      !RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position, local))
    return;
  Vector2 position = _contentStartPosition + (local - _pointerStartLocal);
  // The offset is for the wanted position, so the delta passed is the distance from where the
  // content is now.
  const Vector2 offset = CalculateOffset(position - _content->AnchoredPosition());
  // First back to the edge exactly, which is all a clamped view needs; an elastic one then gets
  // part of the excess back. Dragged 100 too far in a view of 100, it ends about 35 past the edge.
  position += offset;
  if (_movementType == MovementType::Elastic) {
    const Vector2 viewSize = ViewBounds().Size();
    for (int axis = 0; axis < 2; ++axis)
      if (offset[axis] != 0) position[axis] -= RubberDelta(offset[axis], viewSize[axis]);
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
  // The velocity is kept, for LateUpdate to coast on.
  _dragging = false;
}

void ScrollRect::OnDisable() {
  // Ends the drag and the motion, so the view does not resume either when enabled again.
  _dragging = false;
  _velocity = {0, 0};
}

void ScrollRect::LateUpdate() {
  RectTransform* content = _content.Get();
  if (!content) return;
  const auto dt = static_cast<float>(Time::UnscaledDeltaTime());
  const bool enabled[2] = {_horizontal, _vertical};
  const Vector2 offset = CalculateOffset({0, 0});
  // During a drag the pointer alone sets the position. The block is also skipped when the content
  // is at rest within its bounds.
  if (dt > 0 && !_dragging && (offset != Vector2(0, 0) || _velocity != Vector2(0, 0))) {
    Vector2 position = content->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      if (!enabled[axis]) {
        _velocity[axis] = 0;
      } else if (_movementType == MovementType::Elastic && offset[axis] != 0) {
        // The spring takes over the current velocity, so content that coasts over an edge slows
        // down and returns without a jump.
        float speed = _velocity[axis];
        position[axis] =
            SmoothDamp(position[axis], position[axis] + offset[axis], speed, _elasticity, dt);
        _velocity[axis] = std::abs(speed) < 1 ? 0 : speed;
      } else if (_inertia) {
        // Raising the rate to the elapsed time makes the slowdown independent of the frame rate:
        // at 0.135, a speed of 1000 falls to 135 after one second.
        _velocity[axis] *= std::pow(_decelerationRate, dt);
        if (std::abs(_velocity[axis]) < 1) _velocity[axis] = 0;
        position[axis] += _velocity[axis] * dt;
      } else {
        _velocity[axis] = 0;
      }
    }
    // Checked against the new position, so coasting stops at the edge within the same frame.
    if (_movementType == MovementType::Clamped)
      position += CalculateOffset(position - content->AnchoredPosition());
    SetContentPosition(position);
  }
  if (dt > 0 && _dragging && _inertia) {
    // _prevPosition still holds the previous update's position here; it is overwritten further
    // down.
    const Vector2 dragVelocity = (content->AnchoredPosition() - _prevPosition) / dt;
    // Blends the measured speed in over several frames, so one uneven frame does not decide the
    // release speed. A step of 0.02 s takes over a fifth of the difference, and 0.1 s or more all
    // of it.
    _velocity += (dragVelocity - _velocity) * std::min(1.0f, dt * 10);
  }
  const Bounds view = ViewBounds(), bounds = ContentBounds();
  const Vector2 position = content->AnchoredPosition();
  // The boxes are compared as well, so resizing the view or the content also notifies, as does the
  // first update.
  const bool changed = !_hasPrev || position != _prevPosition || view.min != _prevViewBounds.min ||
                       view.max != _prevViewBounds.max || bounds.min != _prevContentBounds.min ||
                       bounds.max != _prevContentBounds.max;
  // Stored before the listeners run, so a scroll made by a listener shows up as a change in the
  // next update.
  _prevPosition = position;
  _prevViewBounds = view;
  _prevContentBounds = bounds;
  _hasPrev = true;
  if (changed) _onValueChanged.Invoke(NormalizedPosition());
}

}  // namespace Engine
