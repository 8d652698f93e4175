/*
 * Turns anchors, pivot, size delta and anchored position into a rectangle and into the Transform's
 * local x and y. Rect works its way up through the parents' rectangles and caches the outcome
 * against a generation counter shared by all elements. The placement setters first adopt a
 * position written to the Transform from elsewhere, then change their field and write the
 * Transform back; Sync adopts and writes without a change. An element that is a root canvas takes
 * its size and pose from the Canvas instead.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_layout.h"

namespace Engine {

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("_anchorMin", &RectTransform::_anchorMin);
  t.Field("_anchorMax", &RectTransform::_anchorMax);
  t.Field("_pivot", &RectTransform::_pivot);
  t.Field("_sizeDelta", &RectTransform::_sizeDelta);
  t.Field("_anchoredPosition", &RectTransform::_anchoredPosition);
}
ENGINE_REGISTER_COMPONENT(RectTransform);

namespace {

// The root canvas on this very object, if it is one.
const Canvas* OwnRootCanvas(const RectTransform& rt) {
  const Canvas* canvas = CanvasLayout::Find<Canvas>(*rt.GetGameObject());
  return canvas && canvas->IsRootCanvas() ? canvas : nullptr;
}

}  // namespace

void RectTransform::InvalidateLayout() {
  ++_layoutGeneration;
  CanvasLayout::LayOutEverythingNext();
}

// The counter is shared, so one change makes every cached rectangle stale, including those of the
// elements below, while only this element is marked for layout.
void RectTransform::PlacementChanged() {
  ++_layoutGeneration;
  GetTransform()->MarkLayoutChanged();
}

Engine::Rect RectTransform::Rect() const {
  const Transform* parentTransform = GetTransform()->Parent();
  // _rectGeneration starts at 0 and the shared counter at 1, so the first call always computes.
  if (_rectGeneration == _layoutGeneration &&
      _rectScreen == Vector2Int(Screen::Width(), Screen::Height()) &&
      _rectParent == Ref<Transform>(const_cast<Transform*>(parentTransform)))
    return _rectCache;
  Vector2 size;
  if (const Canvas* canvas = OwnRootCanvas(*this)) {
    size = canvas->Size();
  } else {
    const Engine::Rect parent = ParentRect();
    // With a parent 800 wide, anchors 0.25 to 0.75 and a size delta of 20, the width is 400 + 20 =
    // 420.
    size = Vector2(parent.width, parent.height) * (_anchorMax - _anchorMin) + _sizeDelta;
  }
  // Puts the pivot at (0, 0): width 200 with pivot 0.25 spans -50 to 150.
  _rectCache = {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
  _rectGeneration = _layoutGeneration;
  _rectScreen = Vector2Int(Screen::Width(), Screen::Height());
  _rectParent = const_cast<Transform*>(parentTransform);
  return _rectCache;
}

Engine::Rect RectTransform::ParentRect() const {
  const Transform* parent = GetTransform()->Parent();
  // With a zero parent rectangle the anchors have no effect: the size is sizeDelta alone.
  if (!parent) return {};
  const auto* rt = CanvasLayout::Find<RectTransform>(*parent->GetGameObject());
  return rt ? rt->Rect() : Engine::Rect{};
}

Canvas* RectTransform::GetCanvas() const {
  Canvas* found = nullptr;
  // Goes on to the top and keeps the last canvas found, so a nested canvas gives way to the one
  // above it.
  for (const Transform* t = GetTransform(); t; t = t->Parent())
    if (auto* canvas = CanvasLayout::Find<Canvas>(*t->GetGameObject())) found = canvas;
  return found;
}

Vector2 RectTransform::AnchorReference() const {
  const Engine::Rect parent = ParentRect();
  // The pivot picks the point between the anchors. For a parent from -400 to 400, anchors 0 to 1
  // and pivot 0.25 it is at -200; when both anchors are equal the pivot drops out.
  const Vector2 fraction = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
  return Vector2(parent.x, parent.y) + Vector2(parent.width, parent.height) * fraction;
}

void RectTransform::AdoptTransform() const {
  const Vector3 local = GetTransform()->LocalPosition();
  const Vector2 xy(local.x, local.y);
  // Before the first write a placed Transform counts as moved from outside.
  const bool moved = _written ? xy != _writtenLocal : xy != Vector2(0, 0);
  // A root canvas is posed by ApplyPose, so its position must not become an anchored position.
  if (!moved || OwnRootCanvas(*this)) return;
  _anchoredPosition = xy - AnchorReference();
  _writtenLocal = xy;
  _written = true;
}

void RectTransform::WriteTransform(bool mayBeRootCanvas) {
  if (Canvas* canvas = mayBeRootCanvas ? const_cast<Canvas*>(OwnRootCanvas(*this)) : nullptr) {
    canvas->ApplyPose();
    return;
  }
  Transform* t = GetTransform();
  const Vector2 xy = AnchorReference() + _anchoredPosition;
  const Vector3 local = t->LocalPosition();
  if (local.x != xy.x || local.y != xy.y) t->SetLocalPosition({xy.x, xy.y, local.z});
  // Recorded even when nothing had to be written, or the next AdoptTransform could take the
  // layout's own position for an outside move.
  _writtenLocal = xy;
  _written = true;
}

void RectTransform::Sync(bool mayBeRootCanvas) {
  // Must come first: writing would overwrite a move made directly on the Transform.
  AdoptTransform();
  WriteTransform(mayBeRootCanvas);
}

void RectTransform::ForceUpdate() {
  // Parents first: an element's anchor point depends on its parent's rectangle only,
  // but its world position depends on the whole chain.
  Transform* chain[64];
  // Collected from this element upwards, at most 64 levels, then synced in reverse.
  int count = 0;
  for (Transform* t = GetTransform(); t && count < 64; t = t->Parent())
    chain[count++] = t;
  for (int i = count - 1; i >= 0; --i)
    if (auto* rt = CanvasLayout::Find<RectTransform>(*chain[i]->GetGameObject())) rt->Sync();
}

// ---- placement ----

void RectTransform::SetAnchorMin(Vector2 v) {
  // Adopting comes before the change in each of these setters, because an outside move has to be
  // converted with the anchors and pivot it was made under.
  AdoptTransform();
  _anchorMin = v;
  PlacementChanged();
  WriteTransform();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  AdoptTransform();
  _anchorMax = v;
  PlacementChanged();
  WriteTransform();
}
void RectTransform::SetPivot(Vector2 v) {
  AdoptTransform();
  _pivot = v;
  PlacementChanged();
  WriteTransform();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  AdoptTransform();
  _sizeDelta = v;
  PlacementChanged();
  WriteTransform();
}
Vector2 RectTransform::AnchoredPosition() const {
  AdoptTransform();
  return _anchoredPosition;
}
// No PlacementChanged here: rectangles are relative to their own pivot, so moving an element
// leaves its own and its children's valid.
void RectTransform::SetAnchoredPosition(Vector2 v) {
  AdoptTransform();
  _anchoredPosition = v;
  WriteTransform();
}
Vector3 RectTransform::AnchoredPosition3D() const {
  const Vector2 xy = AnchoredPosition();
  return {xy.x, xy.y, GetTransform()->LocalPosition().z};
}
void RectTransform::SetAnchoredPosition3D(Vector3 v) {
  SetAnchoredPosition({v.x, v.y});
  // Reads x and y back after the 2D write, so that setting z does not look like an outside move.
  Transform* t = GetTransform();
  const Vector3 local = t->LocalPosition();
  t->SetLocalPosition({local.x, local.y, v.z});
}

Vector2 RectTransform::OffsetMin() const {
  // Position 10, size delta 100 and pivot 0.5 give -40 here and 60 in OffsetMax.
  return AnchoredPosition() - _sizeDelta * _pivot;
}
Vector2 RectTransform::OffsetMax() const {
  return AnchoredPosition() + _sizeDelta * (Vector2(1, 1) - _pivot);
}
void RectTransform::SetOffsetMin(Vector2 v) {
  // Moves one corner and keeps the other. From offsets -40 and 60 with pivot 0.5, a new minimum of
  // -20 shrinks the size delta from 100 to 80 and shifts the position from 10 to 20, so the
  // maximum stays 60. OffsetMin has already adopted any outside move, so _anchoredPosition is
  // current below.
  const Vector2 offset = v - OffsetMin();
  _sizeDelta -= offset;
  PlacementChanged();
  SetAnchoredPosition(_anchoredPosition + offset * (Vector2(1, 1) - _pivot));
}
void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 offset = v - OffsetMax();
  _sizeDelta += offset;
  PlacementChanged();
  SetAnchoredPosition(_anchoredPosition + offset * _pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  const int i = static_cast<int>(axis);
  const Engine::Rect parent = ParentRect();
  const float parentSize = i == 0 ? parent.width : parent.height;
  Vector2 delta = _sizeDelta;
  // Rect's size formula solved for sizeDelta: size 300 over an anchored span of 400 gives -100.
  delta[i] = size - parentSize * (_anchorMax[i] - _anchorMin[i]);
  SetSizeDelta(delta);
}

// ---- geometry ----

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
  const Engine::Rect r = Rect();
  corners[0] = {r.x, r.y, 0};
  corners[1] = {r.x, r.YMax(), 0};
  corners[2] = {r.XMax(), r.YMax(), 0};
  corners[3] = {r.XMax(), r.y, 0};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  // The matrix below is built from the Transforms of the whole chain, so they must be current
  // first.
  const_cast<RectTransform*>(this)->ForceUpdate();
  GetLocalCorners(corners);
  const Matrix4x4 m = GetTransform()->LocalToWorldMatrix();
  for (int i = 0; i < 4; ++i)
    corners[i] = Vector3(m * Vector4(corners[i], 1));
}

Engine::Rect RectTransform::ScreenRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  // All four corners are compared since rotation can make any of them the extreme; a 100-unit
  // square turned by 45 degrees gives a box about 141 wide.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace Engine
