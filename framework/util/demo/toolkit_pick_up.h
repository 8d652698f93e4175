#pragma once
// A pick-up of the toolkit demo's conveyor: it wakes when its pool hands it out, slides
// along +x and goes back to its pool once it has passed the end of the belt.

#include "engine/core/component.h"
#include "framework/util/pool_interfaces.h"

namespace Engine {
template <class T>
class TypeBuilder;
}

namespace Quillfen::Util::Demo {

class ToolkitPickUp : public Engine::Component, public IPoolObject {
 public:
  static void Reflect(Engine::TypeBuilder<ToolkitPickUp>& t);

  void OnGet() override;
  void Update() override;

 private:
  float _speed = 2.5f;  // units per second along +x
  float _endX = 5.5f;   // where the belt ends
};

}  // namespace Quillfen::Util::Demo
