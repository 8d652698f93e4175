#pragma once
// A capsule along one local axis: its height (caps included) is scaled by the world
// scale along that axis, its radius by the larger of the other two.

#include "engine/physics/collider.h"

namespace Engine {

class CapsuleCollider final : public Collider {
 public:
  static void Reflect(TypeBuilder<CapsuleCollider>& t);

  float Radius() const { return _radius; }
  void SetRadius(float radius);
  float Height() const { return _height; }
  void SetHeight(float height);
  // 0 = x, 1 = y, 2 = z.
  int Direction() const { return _direction; }
  void SetDirection(int direction);
  ColliderShape Shape() const override;

 private:
  float _radius = 0.5f;
  float _height = 2;
  int _direction = 1;
};

}  // namespace Engine
