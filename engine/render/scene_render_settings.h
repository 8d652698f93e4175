#pragma once
// The render settings of a scene document: applied to RenderSettings when it wakes.

#include <memory>

#include "engine/assets/material.h"
#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace Engine {

class SceneRenderSettings final : public Component {
 public:
  static void Reflect(TypeBuilder<SceneRenderSettings>& t);
  void Awake() override;

 private:
  bool _fog = false;
  Color _fogColor{0.5f, 0.5f, 0.5f, 1};
  float _fogStartDistance = 0, _fogEndDistance = 300;
  std::shared_ptr<Material> _skybox;
  Color _ambientLight{0.4f, 0.4f, 0.4f, 1};
};

}  // namespace Engine
