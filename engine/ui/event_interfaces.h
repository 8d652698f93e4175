#pragma once
// Pointer events and the interfaces that receive them. A component takes an event by
// deriving from the interface as well as from its component base:
//
//   class CheatEnableButton : public BehaviourBase,
//                             public Engine::IPointerClickHandler { ... };
//
// The event system hands each event to the topmost UI element under the pointer that
// has a receiver for it, looking up from the element hit through its parents; every
// enabled receiver on that object gets it.

#include "engine/core/object.h"
#include "engine/math/math_types.h"

namespace Engine {

class GameObject;

struct PointerEventData {
  int pointerId = 0;  // the primary pointer
  int button = 0;
  Vector2 position{0, 0};       // screen pixels, bottom-left origin
  Vector2 delta{0, 0};          // movement since the previous frame
  Vector2 pressPosition{0, 0};  // where the pointer went down
  // Presses in a row on the same element, each within EventSystem::kDoubleClickTime
  // of the one before: 1 for a single click, 2 for the second of a double click.
  int clickCount = 0;
  double clickTime = 0;  // unscaled time of the latest press
  bool eligibleForClick = false;
  bool dragging = false;
  Ref<GameObject> pointerEnter;  // the object hit under the pointer now
  Ref<GameObject> pointerPress;  // the object that took the press
  Ref<GameObject> pointerDrag;   // the object that takes the drag
  bool used = false;
  void Use() { used = true; }
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  // Sent to the object that took the press, wherever the pointer is lifted.
  virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  // A press and release on the same element without a drag in between.
  virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  // Sent on the press to the object that would take a drag.
  virtual void OnInitializePotentialDrag(const PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& eventData) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

}  // namespace Engine
