#pragma once
// A box: its edge lengths are scaled by its object's world scale, axis by axis.

#include "engine/physics/collider.h"

namespace Engine {

class BoxCollider final : public Collider {
 public:
  static void Reflect(TypeBuilder<BoxCollider>& t);

  Vector3 Size() const { return _size; }
  void SetSize(Vector3 size);
  ColliderShape Shape() const override;

 private:
  Vector3 _size{1, 1, 1};
};

}  // namespace Engine
