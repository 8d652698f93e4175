#pragma once
// Draws the object's MeshFilter mesh with a material. The material is shared with
// every renderer that names the same asset; Material() gives this renderer a copy of
// its own (made on first use), so changing it changes only this object.

#include <memory>
#include <vector>

#include "engine/assets/material.h"
#include "engine/core/component.h"
#include "engine/core/enabled_list.h"
#include "engine/core/type_info.h"

namespace Engine {

class MeshRenderer : public Component {
 public:
  static void Reflect(TypeBuilder<MeshRenderer>& t);

  // Every enabled renderer on an active object, in the order they were enabled (entries
  // of renderers disabled since read as gone).
  static const std::vector<Ref<MeshRenderer>>& Enabled() { return _all.Entries(); }
  // Leaves out the entries of renderers gone (an engine reset does it).
  static void CloseUpEnabled() { _all.CloseUp(); }

  // The material drawn with: the copy when there is one, else the shared one.
  const std::shared_ptr<Engine::Material>& SharedMaterial() const { return _material; }
  // Sets the material drawn with, shared; forgets any copy.
  void SetSharedMaterial(std::shared_ptr<Engine::Material> material) {
    _material = std::move(material);
    _ownsMaterial = false;
  }
  // This renderer's own copy of its material, made on first use (null without one).
  std::shared_ptr<Engine::Material> Material();
  // Makes the copy Material() hands out now (it is kept aside, and taken only while the
  // renderer still draws the material it was made from), so that asking for it later,
  // in play, allocates nothing.
  void PrepareMaterial();
  // Same as SetSharedMaterial: the renderer draws `material` itself.
  void SetMaterial(std::shared_ptr<Engine::Material> material) {
    SetSharedMaterial(std::move(material));
  }

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<Engine::Material> _material;
  bool _ownsMaterial = false;  // _material is this renderer's copy
  std::shared_ptr<Engine::Material> _prepared, _preparedFrom;
  std::size_t _enabledAt = 0;  // where it stands in the enabled list, while enabled
  static inline EnabledList<MeshRenderer, &MeshRenderer::_enabledAt> _all;
};

}  // namespace Engine
