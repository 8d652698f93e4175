#pragma once
// A scroll view: dragging moves the content inside the viewport; released, the content
// coasts on with its velocity, slowing by `decelerationRate` per second (velocity ×
// rate ^ seconds; below 1 unit per second it stops), and an elastic view springs back
// inside its bounds. Positions and velocities are in the viewport's units; time is
// unscaled. The normalised position is 0 with the content's left (bottom) edge at the
// viewport's and 1 with its right (top) edge at the viewport's.

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/ui_event.h"

namespace Engine {

class RectTransform;

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  static void Reflect(TypeBuilder<ScrollRect>& t);

  // ---- parts ----
  RectTransform* Content() const;
  void SetContent(RectTransform* content);
  // The viewport; its own rectangle when none is set.
  RectTransform* Viewport() const;
  void SetViewport(RectTransform* viewport);

  // ---- settings ----
  bool Horizontal() const { return _horizontal; }
  void SetHorizontal(bool value) { _horizontal = value; }
  bool Vertical() const { return _vertical; }
  void SetVertical(bool value) { _vertical = value; }
  MovementType GetMovementType() const { return _movementType; }
  void SetMovementType(MovementType type) { _movementType = type; }
  float Elasticity() const { return _elasticity; }
  void SetElasticity(float seconds) { _elasticity = seconds; }
  bool Inertia() const { return _inertia; }
  void SetInertia(bool value) { _inertia = value; }
  float DecelerationRate() const { return _decelerationRate; }
  void SetDecelerationRate(float rate) { _decelerationRate = rate; }

  // ---- state ----
  Vector2 Velocity() const { return _velocity; }
  void SetVelocity(Vector2 velocity) { _velocity = velocity; }
  void StopMovement() { _velocity = {0, 0}; }
  bool IsDragging() const { return _dragging; }
  Vector2 NormalizedPosition() const;
  void SetNormalizedPosition(Vector2 position);
  float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float value);
  float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
  void SetVerticalNormalizedPosition(float value);
  // Invoked with the normalised position whenever the content moved this frame.
  UIEvent<Vector2>& OnValueChanged() { return _onValueChanged; }

  // ---- pointer ----
  void OnInitializePotentialDrag(const PointerEventData& eventData) override;
  void OnBeginDrag(const PointerEventData& eventData) override;
  void OnDrag(const PointerEventData& eventData) override;
  void OnEndDrag(const PointerEventData& eventData) override;

  void LateUpdate() override;
  void OnDisable() override;

 protected:
  // Whether the scroll view takes input now (active, and its canvas groups allow it).
  bool IsActive() const;

 private:
  struct Bounds {
    Vector2 min, max;
    Vector2 Size() const { return max - min; }
  };
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;
  // How far the content must move to be back inside its bounds after moving by `delta`.
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentPosition(Vector2 position);
  void SetNormalized(int axis, float value);

  Ref<RectTransform> _content;
  Ref<RectTransform> _viewport;
  bool _horizontal = true;
  bool _vertical = false;
  MovementType _movementType = MovementType::Elastic;
  float _elasticity = 0.1f;
  bool _inertia = true;
  float _decelerationRate = 0.135f;
  UIEvent<Vector2> _onValueChanged;

  Vector2 _velocity{0, 0};
  bool _dragging = false;
  Vector2 _pointerStartLocal{0, 0};
  Vector2 _contentStartPosition{0, 0};
  Vector2 _prevPosition{0, 0};
  Bounds _prevContentBounds{}, _prevViewBounds{};
  bool _hasPrev = false;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::MovementType, "Unrestricted", "Elastic", "Clamped");
