#pragma once
// A ball: its radius is scaled by the largest component of its object's world scale.

#include "engine/physics/collider.h"

namespace Engine {

class SphereCollider final : public Collider {
 public:
  static void Reflect(TypeBuilder<SphereCollider>& t);

  float Radius() const { return _radius; }
  void SetRadius(float radius);
  ColliderShape Shape() const override;

 private:
  float _radius = 0.5f;
};

}  // namespace Engine
