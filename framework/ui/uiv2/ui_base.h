#pragma once
// The screens of the second-generation UI kit: a screen is a scene component that
// receives the events of its buttons and toggles through one pair of methods.

#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace Engine {
class Button;
class Toggle;
}  // namespace Engine

namespace Quillfen::UIv2 {

// Marks a component whose fields a UI code generator assigns.
class IAssignable {
 public:
  virtual ~IAssignable() = default;
};

// Receives the clicks of a screen's buttons and the changes of its toggles.
class IClickEventable {
 public:
  virtual ~IClickEventable() = default;
  virtual void OnButtonEvent(Engine::Button* button) = 0;
  virtual void OnToggleEvent(Engine::Toggle* toggle) = 0;
};

// The base of a screen; both events do nothing until a screen overrides them.
class UIBase : public Engine::Component, public IAssignable, public IClickEventable {
 public:
  void OnButtonEvent(Engine::Button* /*button*/) override {}
  void OnToggleEvent(Engine::Toggle* /*toggle*/) override {}
};

}  // namespace Quillfen::UIv2
