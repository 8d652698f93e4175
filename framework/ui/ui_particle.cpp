/*
 * Draws a particle system as tinted quads within the UI instead of through its own renderer. Awake
 * finds the effect and Initialize works out the sprite sheet's tiles and switches the renderer
 * off. Update steps the simulation by hand and marks the quads out of date; the next call to Mesh,
 * such as Populate's when drawing, rebuilds them, so further readers share that build.
 * OnPopulateMesh does the building: it brings each live particle into this element's space, picks
 * its tile with FrameRect and adds the corners with AppendQuad.
 */
#include "framework/ui/ui_particle.h"

#include <cmath>

#include "engine/assets/material.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace Quillfen::UI {

void UIParticle::Reflect(Engine::TypeBuilder<UIParticle>& t) {
  t.Base<Engine::Graphic>();
  t.Field("withChildren", &UIParticle::withChildren);
  t.Field("_sprite", &UIParticle::_sprite);
}
ENGINE_REGISTER_COMPONENT(UIParticle);

void UIParticle::Awake() {
  particle = GetComponent<Engine::ParticleSystem>();
  particleRenderer = GetComponent<Engine::ParticleSystemRenderer>();
  Initialize();
}

void UIParticle::Initialize() {
  if (Engine::ParticleSystem* effect = particle.Get()) {
    const int limit = effect->Main().maxParticles;
    // Room for the particle limit up front spares the list from growing while the effect runs.
    if (limit > 0 && _mesh.capacity() < static_cast<std::size_t>(limit))
      _mesh.reserve(static_cast<std::size_t>(limit));
    sheetAniModule = effect->TextureSheetAnimation();
    // A count of 0 tells FrameRect to use the whole texture, so it stays 0 unless the sheet is
    // enabled and has valid tiles.
    sheetAniFrameCount = 0;
    sheetAniSize = {0, 0};
    if (sheetAniModule.enabled) {
      if (sheetAniModule.numTilesX <= 0 || sheetAniModule.numTilesY <= 0) {
        // No tile to show: the whole texture is drawn instead of undefined coordinates.
        Engine::Debug::LogWarning("[UIParticle - Initialize] " + Name() +
                                  ": a sprite sheet needs at least one tile across and down");
      } else {
        sheetAniFrameCount = sheetAniModule.numTilesX * sheetAniModule.numTilesY;
        sheetAniSize = {1.0f / static_cast<float>(sheetAniModule.numTilesX),
                        1.0f / static_cast<float>(sheetAniModule.numTilesY)};
      }
    }
  }
  // Left on, the renderer would draw the particles a second time.
  if (Engine::ParticleSystemRenderer* renderer = particleRenderer.Get())
    renderer->SetEnabled(false);
  _meshDirty = true;
}

const std::string& UIParticle::MainTexture() const {
  if (!_sprite.empty()) return _sprite;
  if (const Engine::ParticleSystemRenderer* renderer = particleRenderer.Get())
    if (const auto& material = renderer->SharedMaterial(); material && material->MainTexture())
      return material->MainTexture()->Name();
  // The result is a reference, so the fallback is the empty member rather than a temporary string.
  return _sprite;
}

void UIParticle::Replay() {
  Engine::ParticleSystem* effect = particle.Get();
  if (!effect) return;
  effect->Simulate(0, withChildren, true);
  effect->Play(withChildren);
  _meshDirty = true;
}

void UIParticle::Update() {
  Engine::ParticleSystem* effect = particle.Get();
  if (!effect) return;
  // A stopped effect stays stopped: stepping it would start it again.
  if (!effect->IsStopped()) {
    const double dt = effect->Main().useUnscaledTime ? Engine::Time::UnscaledDeltaTime()
                                                     : Engine::Time::DeltaTime();
    effect->Simulate(static_cast<float>(dt), withChildren, false, true);
  }
  // Marked even for a stopped effect, because the quads also depend on transforms that may have
  // moved.
  _meshDirty = true;
}

// Mesh gives an empty list after this: the stored one is cleared, and a rebuild finds no effect.
void UIParticle::OnDestroy() {
  _mesh.clear();
  _mesh.shrink_to_fit();
  particle.Reset();
  particleRenderer.Reset();
}

// The returned list is the cache itself, so its contents change with the next rebuild.
const std::vector<UIParticleQuad>& UIParticle::Mesh() const {
  if (_meshDirty) {
    OnPopulateMesh(_mesh);
    _meshDirty = false;
  }
  return _mesh;
}

// Returns the tile as minimum u and v, then maximum u and v. On a whole sheet of 4 by 2 tiles,
// with one cycle and no curve, a particle with 1 s left of 4 has progress 0.75. That gives frame
// 6, which is column 2 of row 1, and the result 0.5, 0.5, 0.75, 1.
Engine::Vector4 UIParticle::FrameRect(const Engine::Particle& p) const {
  if (sheetAniFrameCount == 0) return {0, 0, 1, 1};
  // A start lifetime of zero counts as the end of life and avoids a division by zero.
  const float life = p.startLifetime > 0 ? p.RemainingLifetime() / p.startLifetime : 0;
  // An empty frame-over-time curve rises linearly from 0 to 1 over the life.
  const float progress = sheetAniModule.frameOverTime.Length() == 0
                             ? 1 - life
                             : sheetAniModule.frameOverTime.Evaluate(1 - life);
  float r = progress * sheetAniModule.cycleCount;
  // Only the fraction counts, so the cycles repeat: progress 0.75 over 2 cycles is 1.5 and becomes
  // 0.5. Exactly 1 wraps to the first tile.
  r -= std::floor(r);
  const int across = sheetAniModule.numTilesX;
  int frame = 0;
  switch (sheetAniModule.animation) {
    case Engine::ParticleSystemAnimationType::SingleRow:
      frame = static_cast<int>(std::floor(r * static_cast<float>(across))) +
              across * sheetAniModule.rowIndex;
      break;
    case Engine::ParticleSystemAnimationType::WholeSheet:
      frame = static_cast<int>(std::floor(r * static_cast<float>(sheetAniFrameCount)));
      break;
  }
  // A row index outside the sheet is wrapped back into it. In C++ the remainder of a negative
  // number is not positive, hence the second step.
  frame %= sheetAniFrameCount;
  if (frame < 0) frame += sheetAniFrameCount;
  const float uMin = sheetAniSize.x * static_cast<float>(frame % across);
  const float vMin = sheetAniSize.y * static_cast<float>(frame / across);
  return {uMin, vMin, uMin + sheetAniSize.x, vMin + sheetAniSize.y};
}

void UIParticle::AppendQuad(std::vector<UIParticleQuad>& mesh, Engine::Vector2 at,
                            const Engine::Particle& p, Engine::Vector4 uv) {
  const float hx = p.size.x * 0.5f, hy = p.size.y * 0.5f;
  Engine::Vector2 offsets[4] = {{-hx, -hy}, {-hx, hy}, {hx, hy}, {hx, -hy}};
  // Degrees become radians, and the minus sign makes a positive rotation turn clockwise with y
  // pointing up: at 90 the bottom-left corner of a square moves to the top-left.
  const float theta = -p.rotation * (HALF_PI / 90.0f);
  if (theta != 0) {
    const float c = std::cos(theta), s = std::sin(theta);
    for (Engine::Vector2& o : offsets)
      o = {o.x * c - o.y * s, o.x * s + o.y * c};
  }
  UIParticleQuad& quad = mesh.emplace_back();
  for (int i = 0; i < 4; ++i)
    quad.position[i] = at + offsets[i];
  // The same corner order as the offsets: bottom-left, top-left, top-right, bottom-right.
  quad.uv[0] = {uv.x, uv.y};
  quad.uv[1] = {uv.x, uv.w};
  quad.uv[2] = {uv.z, uv.w};
  quad.uv[3] = {uv.z, uv.y};
  quad.color = p.color;
}

void UIParticle::OnPopulateMesh(std::vector<UIParticleQuad>& mesh) const {
  mesh.clear();
  const Engine::ParticleSystem* effect = particle.Get();
  if (!IsActiveAndEnabled() || !effect) return;
  const std::span<const Engine::Particle> live = effect->Particles();
  if (live.empty()) return;

  const Engine::ParticleMainModule& main = effect->Main();
  // Particle positions to this element's space, by where the effect simulates.
  const Engine::Transform* self = GetTransform();
  bool convert = false;
  Engine::Matrix4x4 toLocal(1.0f);
  switch (main.simulationSpace) {
    case Engine::ParticleSystemSimulationSpace::Local:
      break;
    case Engine::ParticleSystemSimulationSpace::World:
      convert = true;
      toLocal = self->WorldToLocalMatrix();
      break;
    case Engine::ParticleSystemSimulationSpace::Custom:
      // Without a custom transform, or when it is this element itself, positions are taken as
      // local and need no matrix.
      if (const Engine::Transform* custom = main.customSimulationSpace.Get();
          custom && custom != self) {
        convert = true;
        // Read from right to left: custom space to world, then world to this element.
        toLocal = self->WorldToLocalMatrix() * custom->LocalToWorldMatrix();
      }
      break;
  }
  float shapeScale = 1;
  if (main.scalingMode == Engine::ParticleSystemScalingMode::Shape) {
    if (const Engine::RectTransform* rect = GetComponent<Engine::RectTransform>())
      if (const Engine::Canvas* canvas = rect->GetCanvas(); canvas && canvas->ScaleFactor() > 0)
        shapeScale = 1 / canvas->ScaleFactor();
  }

  for (const Engine::Particle& p : live) {
    Engine::Vector2 at{p.position.x, p.position.y};
    if (convert) {
      // The fourth component of 1 lets the matrix's translation take effect; depth is dropped
      // because the quads are flat.
      const Engine::Vector4 q = toLocal * Engine::Vector4(p.position, 1);
      at = {q.x, q.y};
    }
    at *= shapeScale;
    const Engine::Vector4 uv = FrameRect(p);
    AppendQuad(mesh, at, p, uv);
  }
}

void UIParticle::Populate(Engine::UIDrawList& list, const Engine::UIDrawState& state) const {
  const std::string& texture = MainTexture();
  for (const UIParticleQuad& quad : Mesh()) {
    // The draw list takes corners bottom-left, bottom-right, top-right, top-left.
    const Engine::Vector2 corners[4] = {quad.position[0], quad.position[3], quad.position[2],
                                        quad.position[1]};
    const Engine::Color tinted{quad.color.r * _color.r, quad.color.g * _color.g,
                               quad.color.b * _color.b, quad.color.a * _color.a};
    // Corners 0 and 2 are opposite, so they carry the tile's minimum and maximum. A null item has
    // no texture to set.
    if (Engine::UIDrawItem* item = AddLocalQuad(
            list, state, corners, {quad.uv[0].x, quad.uv[0].y, quad.uv[2].x, quad.uv[2].y}, tinted))
      item->sprite.assign(texture);
  }
}

}  // namespace Quillfen::UI
