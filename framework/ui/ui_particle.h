#pragma once
// A particle effect drawn as part of the UI canvas, so its particles sort and clip with
// the other UI elements: put it on the object of a ParticleSystem. It switches the
// effect's own renderer off, steps the effect itself every frame (on unscaled time when
// the effect asks for it) and draws one textured quad per live particle, picking the
// tile of a sprite-sheet animation. Particle positions and sizes are in the element's
// units (canvas units). The quads are kept in a buffer sized to the effect's particle
// limit, so a steady frame allocates nothing.

#include <string>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/core/type_info.h"
#include "engine/math/animation_curve.h"
#include "engine/render/particle_system_renderer.h"
#include "engine/ui/graphic.h"

namespace Quillfen::UI {

// One particle's quad in the element's own units: corners (−x −y, −x +y, +x +y, +x −y
// before rotation) with their texture coordinates, and the particle's colour.
struct UIParticleQuad {
  Engine::Vector2 position[4];
  Engine::Vector2 uv[4];
  Engine::Color color;
};

class UIParticle : public Engine::Graphic {
 public:
  static constexpr float HALF_PI = 1.5707964f;
  static void Reflect(Engine::TypeBuilder<UIParticle>& t);

  bool WithChildren() const { return withChildren; }
  Engine::ParticleSystem* Particle() const { return particle.Get(); }
  Engine::ParticleSystemRenderer* ParticleRenderer() const { return particleRenderer.Get(); }
  // The resource path the quads are textured with: the sprite set here, else the
  // material's texture; empty draws plain white.
  const std::string& MainTexture() const;
  void SetSprite(std::string path) { _sprite = std::move(path); }

  // Reads the effect's settings again (after its particle limit or sheet changed) and
  // keeps its renderer off.
  void Initialize();
  // Restarts the effect from time 0 and plays it.
  void Replay();
  // Rebuilds `mesh` from the live particles (empty when the graphic is inactive or there
  // is no effect); the buffer is reused.
  void OnPopulateMesh(std::vector<UIParticleQuad>& mesh) const;
  // Appends the quad of particle `p` centred at `at` (element units), showing the texture
  // rectangle `uv` (uMin, vMin, uMax, vMax), turned clockwise by the particle's rotation.
  static void AppendQuad(std::vector<UIParticleQuad>& mesh, Engine::Vector2 at,
                         const Engine::Particle& p, Engine::Vector4 uv);
  // The quads of this frame (rebuilt after the effect stepped).
  const std::vector<UIParticleQuad>& Mesh() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void Populate(Engine::UIDrawList& list, const Engine::UIDrawState& state) const override;

 private:
  // The texture rectangle (uMin, vMin, uMax, vMax) of a particle's sheet frame.
  Engine::Vector4 FrameRect(const Engine::Particle& p) const;

  bool withChildren = true;
  std::string _sprite;
  Engine::Ref<Engine::ParticleSystem> particle;
  Engine::Ref<Engine::ParticleSystemRenderer> particleRenderer;
  // Sheet settings as read by Initialize.
  Engine::ParticleTextureSheetAnimationModule sheetAniModule;
  int sheetAniFrameCount = 0;
  Engine::Vector2 sheetAniSize{0, 0};

  mutable std::vector<UIParticleQuad> _mesh;
  mutable bool _meshDirty = true;
};

}  // namespace Quillfen::UI
