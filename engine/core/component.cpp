/*
 * Links a component to its owner and to the runtime. Name and transform come from the owning
 * object, with a fallback while there is none. Enabling, routines and delayed calls are checked
 * here first, then handed to Runtime or Routines to carry out.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace Engine {

// Components are torn down (and leave the update lists) before they are freed; one
// freed without that, such as a part of a copy that never went live, must not stay.
Component::~Component() { Runtime::Unlist(*this); }

Transform* Component::GetTransform() const {
  return _gameObject ? _gameObject->GetTransform() : nullptr;
}

const std::string& Component::Name() const {
  return _gameObject ? _gameObject->Name() : Object::Name();
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // Marked ahead of the checks below, so the layout hears of the change even when the object is
  // inactive or the component has not awoken.
  if (_gameObject) _gameObject->GetTransform()->MarkLayoutChanged();
  // In these cases only the flag changes, and no enable or disable is passed to the runtime.
  if (!_gameObject || !_gameObject->ActiveInHierarchy() || !_awoken) return;
  if (enabled) {
    Runtime::Enable(*this);
  } else {
    Runtime::Disable(*this);
  }
}

bool Component::IsActiveAndEnabled() const {
  return _enabled && _gameObject && _gameObject->ActiveInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!_gameObject || !_gameObject->ActiveInHierarchy()) {
    Debug::LogError("[Component.StartCoroutine] a routine cannot start: the object \"" + Name() +
                    "\" is inactive");
    return {};
  }
  return Routines::Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) { Routines::Stop(handle); }

void Component::StopAllCoroutines() { Routines::StopAll(this); }

void Component::Invoke(std::string_view method, double delaySeconds) {
  // Checking the name here reports an unknown method at the call itself, not once the delay has
  // run out; a component without a registered type can invoke nothing.
  if (!_type || !_type->FindMethod(method)) {
    Debug::LogError("[Component.Invoke] the method " + (_type ? _type->name : std::string("?")) +
                    "." + std::string(method) + " cannot be called by name");
    return;
  }
  Runtime::AddInvoke(*this, std::string(method), delaySeconds);
}

void Component::CancelInvoke(std::string_view method) {
  Runtime::CancelInvokes(*this, method, false);
}

void Component::CancelInvoke() { Runtime::CancelInvokes(*this, {}, true); }

bool Component::IsInvoking(std::string_view method) const {
  return Runtime::IsInvoking(*this, method);
}

}  // namespace Engine
