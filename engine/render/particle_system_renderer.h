#pragma once
// Draws the particles of the ParticleSystem on the same object as camera-facing
// quads, tinted by each particle's colour and the material's base colour, textured by
// the material's texture (a soft round dot without one). Turned off, the effect still
// simulates: a UI particle drawer steps and draws it itself.

#include <memory>
#include <vector>

#include "engine/assets/material.h"
#include "engine/core/component.h"
#include "engine/core/enabled_list.h"
#include "engine/core/type_info.h"

namespace Engine {

class ParticleSystemRenderer final : public Component {
 public:
  static void Reflect(TypeBuilder<ParticleSystemRenderer>& t);

  // Every enabled renderer on an active object, in the order they were enabled (entries
  // of renderers disabled since read as gone).
  static const std::vector<Ref<ParticleSystemRenderer>>& Enabled() { return _all.Entries(); }
  // Leaves out the entries of renderers gone (an engine reset does it).
  static void CloseUpEnabled() { _all.CloseUp(); }

  const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
  void SetSharedMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<Material> _material;
  std::size_t _enabledAt = 0;  // where it stands in the enabled list, while enabled
  static inline EnabledList<ParticleSystemRenderer, &ParticleSystemRenderer::_enabledAt> _all;
};

}  // namespace Engine
