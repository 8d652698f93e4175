/*
 * Brings a horizontal list to rest by gliding its normalised position to one of a set of
 * precomputed resting positions. Init takes the measurements, ResetItemNormals builds the
 * positions from them, and only then can GoItemPos or a snap find a target. A snap starts at the
 * end of a slow drag or from the scroll callback once coasting has slowed. Snaps and GoItemPos
 * glides share one coroutine handle, so starting one stops the other.
 */
#include "framework/ui/snap_scroll_view.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_layout.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/rect_transform.h"

namespace Quillfen::UI {

void SnapScrollView::Reflect(Engine::TypeBuilder<SnapScrollView>& t) {
  t.Base<Engine::ScrollRect>();
  t.Field("HLG_Contents", &SnapScrollView::HLG_Contents);
  t.Field("RTF_Item", &SnapScrollView::RTF_Item);
  t.Field("_curve", &SnapScrollView::_curve);
  t.Field("_snapLimitVelocity", &SnapScrollView::_snapLimitVelocity);
  t.Field("_snapLimitDuration", &SnapScrollView::_snapLimitDuration);
  t.Field("_snapThreshold", &SnapScrollView::_snapThreshold);
}
ENGINE_REGISTER_COMPONENT(SnapScrollView);

void SnapScrollView::SetParts(Engine::HorizontalLayoutGroup* contents,
                              Engine::RectTransform* item) {
  HLG_Contents = contents;
  RTF_Item = item;
}

void SnapScrollView::Init() {
  // A second call would add the scroll listener again.
  if (_isInited) return;
  _isInited = true;
  _itemWidth = RTF_Item ? RTF_Item->Rect().width : 0;
  const Engine::RectTransform* view = Viewport();
  const float viewWidth = view ? view->Rect().width : 0;
  // A viewport 400 wide with items of 200 leaves 100 on each side.
  _padding = (viewWidth - _itemWidth) / 2;
  _spacing = HLG_Contents ? HLG_Contents->Spacing() : 0;
  OnValueChanged().AddListener([this](Engine::Vector2 normalized) { OnScrolled(normalized); });
}

void SnapScrollView::ResetItemNormals() {
  _itemNormlas.clear();
  Engine::RectTransform* content = Content();
  const Engine::RectTransform* view = Viewport();
  if (!content || !view) return;
  // The layout runs first so that the content width read below is up to date.
  Engine::CanvasLayout::RunBranch(*content->GetTransform());
  const float contentWidth = content->Rect().width;
  const float scrollable = contentWidth - view->Rect().width;
  const float step = _itemWidth + _spacing;
  const float end = contentWidth - _padding;
  // A step of nothing would never reach the end: the content then has one resting place.
  if (step <= 0) {
    if (end > 0) _itemNormlas.push_back(0);
    return;
  }
  for (int k = 0;; ++k) {
    const float offset = static_cast<float>(k) * step;
    if (offset >= end) break;
    // Content no wider than the viewport cannot scroll: every item rests at 0.
    _itemNormlas.push_back(scrollable > 0 ? offset / scrollable : 0);
  }
}

void SnapScrollView::GoItemPos(int itemIndex, bool immediate) {
  if (itemIndex < 0 || itemIndex >= TotalItemCount()) return;
  StopSnap();
  if (immediate) {
    // The flag makes OnScrolled return early if the jump below triggers it; otherwise the jump
    // could start a snap.
    _isOnDrag = true;
    SetHorizontalNormalizedPosition(_itemNormlas[static_cast<std::size_t>(itemIndex)]);
    _isOnDrag = false;
    SetItemIndex(itemIndex);
    return;
  }
  _coSnap = StartCoroutine(Co_GoItemPos(itemIndex));
}

bool SnapScrollView::IsSnapping() const {
  // Also true during a GoItemPos glide, which uses the same handle.
  return Engine::Routines::IsRunning(_coSnap);
}

void SnapScrollView::OnBeginDrag(const Engine::PointerEventData& eventData) {
  if (_dragLock) return;
  _onBeginScrollEvent.Invoke();
  _isOnDrag = true;
  // Otherwise the glide and the finger would both move the content.
  StopSnap();
  ScrollRect::OnBeginDrag(eventData);
}

void SnapScrollView::OnEndDrag(const Engine::PointerEventData& eventData) {
  if (_dragLock) return;
  _isOnDrag = false;
  ScrollRect::OnEndDrag(eventData);
  const float v = Velocity().x;
  // A faster release coasts on and snaps once it has slowed (OnScrolled).
  if (-_snapThreshold <= v && v < _snapThreshold) StartSnap();
}

void SnapScrollView::OnScrolled(Engine::Vector2 normalized) {
  if (IsSnapping() || _isOnDrag || IsDragging()) return;
  const float v = Velocity().x;
  if (v < -_snapLimitVelocity || v > _snapLimitVelocity) return;
  // A view already resting on an item has nothing to snap to (the end of a snap moves
  // the content, and that change must not start the same snap again).
  const int nearest = NearestItem(normalized.x);
  if (nearest < 0 ||
      std::abs(_itemNormlas[static_cast<std::size_t>(nearest)] - normalized.x) < 1e-5f)
    return;
  StartSnap();
}

void SnapScrollView::StartSnap() {
  StopSnap();
  if (!GetGameObject()->ActiveInHierarchy()) return;
  _coSnap = StartCoroutine(Co_Snap());
}

void SnapScrollView::StopSnap() {
  if (_coSnap) StopCoroutine(_coSnap);
  _coSnap = {};
}

void SnapScrollView::SetItemIndex(int index) {
  // The event marks changes only: going to item 0 at the start raises nothing, since the index
  // begins at 0.
  if (index == _itemIndex) return;
  _itemIndex = index;
  _onChangeItemIndexEvent.Invoke(index);
}

int SnapScrollView::NearestItem(float x) const {
  int best = -1;
  float bestDistance = 0;
  for (std::size_t i = 0; i < _itemNormlas.size(); ++i) {
    const float d = std::abs(_itemNormlas[i] - x);
    // The strict comparison keeps the earlier item on a tie: x 0.125 between 0 and 0.25 picks 0.
    if (best < 0 || d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

float SnapScrollView::Ease(float t) const {
  return _curve.Length() == 0 ? t : _curve.Evaluate(t);
}

Engine::Routine SnapScrollView::Co_Snap() {
  const float start = HorizontalNormalizedPosition();
  const int nearest = NearestItem(start);
  if (nearest < 0) {
    _coSnap = {};
    co_return;
  }
  // Here the index is announced before the glide; Co_GoItemPos sets it afterwards and raises no
  // end event.
  SetItemIndex(nearest);
  const float target = _itemNormlas[static_cast<std::size_t>(nearest)];
  co_await Co_Glide(start, target, _snapLimitDuration);
  // Cleared before the event, so a listener sees no snap under way and the handle of a glide it
  // starts is not wiped.
  _coSnap = {};
  _onEndedScrollEvent.Invoke();
}

Engine::Routine SnapScrollView::Co_Glide(float from, float to, float duration) {
  // The glide takes over from any coasting.
  StopMovement();
  // With 0.25 s and frames of 0.1 s, the curve is read at 0, 0.4 and 0.8, and the line after the
  // loop lands exactly on the target, whatever value the curve ends on. A duration of 0 skips
  // straight to that line.
  for (double timer = 0; timer < duration;) {
    SetHorizontalNormalizedPosition(from +
                                    (to - from) * Ease(static_cast<float>(timer) / duration));
    co_await Engine::NextFrame{};
    timer += Engine::Time::DeltaTime();
  }
  SetHorizontalNormalizedPosition(to);
}

Engine::Routine SnapScrollView::Co_GoItemPos(int itemIndex) {
  // The glide starts from the current item's stored position, not from where the view stands. If
  // the index no longer fits the list, start and target are the same.
  const float from = _itemNormlas[static_cast<std::size_t>(
      _itemIndex >= 0 && _itemIndex < TotalItemCount() ? _itemIndex : itemIndex)];
  const float to = _itemNormlas[static_cast<std::size_t>(itemIndex)];
  co_await Co_Glide(from, to, GO_ITEM_DURATION);
  _coSnap = {};
  SetItemIndex(itemIndex);
}

}  // namespace Quillfen::UI
