#pragma once
// A horizontal scroll view that comes to rest on whole items: a slow release, or a
// coasting view that has slowed down, glides to the nearest item over
// `_snapLimitDuration` seconds along `_curve`; GoItemPos jumps or glides to an item.
// Items are laid out by a horizontal layout group on the content, all as wide as the
// sample item; the first and last item can be centred because of the group's padding
// (half of the viewport less half an item on each side).

#include <vector>

#include "engine/core/type_info.h"
#include "engine/math/animation_curve.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_event.h"

namespace Engine {
class HorizontalLayoutGroup;
class RectTransform;
}  // namespace Engine

namespace Quillfen::UI {

class SnapScrollView : public Engine::ScrollRect {
 public:
  static void Reflect(Engine::TypeBuilder<SnapScrollView>& t);

  // Reads the item width, padding and spacing and starts listening to the view; once.
  void Init();
  // Recomputes each item's normalised position after the items changed.
  void ResetItemNormals();
  // To item `itemIndex` at once, or over 0.25 s; an index out of range is ignored.
  void GoItemPos(int itemIndex, bool immediate = true);

  bool IsInited() const { return _isInited; }
  int ItemIndex() const { return _itemIndex; }
  int TotalItemCount() const { return static_cast<int>(_itemNormlas.size()); }
  const std::vector<float>& ItemNormals() const { return _itemNormlas; }
  float ItemWidth() const { return _itemWidth; }
  float Spacing() const { return _spacing; }
  float Padding() const { return _padding; }
  bool DragLock() const { return _dragLock; }
  void SetDragLock(bool value) { _dragLock = value; }
  bool IsSnapping() const;

  Engine::UIEvent<>& OnBeginScrollEvent() { return _onBeginScrollEvent; }
  Engine::UIEvent<>& OnEndedScrollEvent() { return _onEndedScrollEvent; }
  Engine::UIEvent<int>& OnChangeItemIndexEvent() { return _onChangeItemIndexEvent; }

  // ---- settings ----
  void SetCurve(Engine::AnimationCurve curve) { _curve = std::move(curve); }
  void SetSnapLimitVelocity(float speed) { _snapLimitVelocity = speed; }
  void SetSnapLimitDuration(float seconds) { _snapLimitDuration = seconds; }
  void SetSnapThreshold(float speed) { _snapThreshold = speed; }
  void SetParts(Engine::HorizontalLayoutGroup* contents, Engine::RectTransform* item);

  // ---- pointer ----
  void OnBeginDrag(const Engine::PointerEventData& eventData) override;
  void OnEndDrag(const Engine::PointerEventData& eventData) override;

 private:
  static constexpr float GO_ITEM_DURATION = 0.25f;

  void OnScrolled(Engine::Vector2 normalized);
  void StartSnap();
  void StopSnap();
  void SetItemIndex(int index);
  // The first item nearest to the normalised position `x`; -1 without items.
  int NearestItem(float x) const;
  // The curve at t, or t itself when the curve has no keys.
  float Ease(float t) const;
  // Moves the normalised position from `from` to `to` along the curve, ending on `to`.
  Engine::Routine Co_Glide(float from, float to, float duration);
  Engine::Routine Co_Snap();
  Engine::Routine Co_GoItemPos(int itemIndex);

  Engine::Ref<Engine::HorizontalLayoutGroup> HLG_Contents;
  Engine::Ref<Engine::RectTransform> RTF_Item;
  Engine::AnimationCurve _curve;
  float _snapLimitVelocity = 50;
  float _snapLimitDuration = 0.25f;
  float _snapThreshold = 10;

  float _itemWidth = 0, _spacing = 0, _padding = 0;
  std::vector<float> _itemNormlas;
  bool _isOnDrag = false;
  bool _isInited = false;
  bool _dragLock = false;
  int _itemIndex = 0;
  Engine::RoutineHandle _coSnap;
  Engine::UIEvent<> _onBeginScrollEvent;
  Engine::UIEvent<> _onEndedScrollEvent;
  Engine::UIEvent<int> _onChangeItemIndexEvent;
};

}  // namespace Quillfen::UI
