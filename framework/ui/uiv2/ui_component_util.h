#pragma once
// Look-ups of a screen's parts by their slash-separated path below it
// ("Panel/OkButton"), as generated screens find their buttons and labels.

#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace Quillfen::UIv2 {

class UIComponentUtil {
 public:
  UIComponentUtil() = delete;

  // The descendant of `self` at `path`, or null; a null `self` logs an error.
  static Engine::Transform* FindChild(Engine::Transform* self, std::string_view path);

  // The T on the descendant at `path`, or null. A missing `self` or descendant logs an
  // error naming T and the path; a descendant without a T is null without a message.
  template <class T>
  static T* FindComponent(Engine::Transform* self, std::string_view path) {
    Engine::Transform* child = self ? self->Find(path) : nullptr;
    if (!child) {
      NotFound(typeid(T), path);
      return nullptr;
    }
    return child->GetGameObject()->GetComponent<T>();
  }
  template <class T>
  static T* FindComponent(Engine::GameObject* self, std::string_view path) {
    if (!self) {
      NotFound(typeid(T), path);
      return nullptr;
    }
    return FindComponent<T>(self->GetTransform(), path);
  }
  template <class T>
  static T* FindComponent(Engine::Component* self, std::string_view path) {
    if (!self) {
      NotFound(typeid(T), path);
      return nullptr;
    }
    return FindComponent<T>(self->GetTransform(), path);
  }

 private:
  static void NotFound(const std::type_info& type, std::string_view path);
};

}  // namespace Quillfen::UIv2
