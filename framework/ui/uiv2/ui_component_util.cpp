/*
 * Finds child transforms by path and builds the error text for failed look-ups, turning a type
 * into a readable class name.
 */
#include "framework/ui/uiv2/ui_component_util.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Quillfen::UIv2 {
namespace {

// The class name without its namespaces ("Engine::Button" → "Button").
std::string ShortName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, so it must be released with free, not delete. On
  // failure the mangled name is used instead.
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  const auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

Engine::Transform* UIComponentUtil::FindChild(Engine::Transform* self, std::string_view path) {
  if (!self) {
    Engine::Debug::LogError("[UIv2.UIComponentUtil.FindChild] self 파라메터가 null 입니다.");
    return nullptr;
  }
  return self->Find(path);
}

// The header's templates pass typeid(T), so the message names the type asked for, not one found on
// an object.
void UIComponentUtil::NotFound(const std::type_info& type, std::string_view path) {
  Engine::Debug::LogError("[UIv2.UIComponentUtil.FindComponent<" + ShortName(type) +
                          ">] 오브젝트를 찾지 못했습니다. path: " + std::string(path));
}

}  // namespace Quillfen::UIv2
