#pragma once
// The OpenGL 3.3 core renderer (its shaders also build as GLSL ES 3.00). Needs a
// current context; keeps GPU copies of meshes, textures and render targets, keyed by
// their ids and freed once their owners are gone. With `offscreen` the screen is a
// framebuffer of the screen's size, so hidden windows can render and be captured.

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/assets/font.h"
#include "engine/render/gl.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_sprite_batch.h"
#include "engine/render/renderer.h"

namespace Engine {

class Font;
class Mesh;
class MeshRenderer;
class Material;
class TextMesh;
class Texture2D;
struct UIDrawItem;

class GlRenderer final : public Renderer {
 public:
  struct Options {
    bool es = false;             // the context is OpenGL ES 3.0
    bool offscreen = false;      // draw "the screen" into a framebuffer of its own
    std::function<void()> swap;  // shows the back buffer (the window's swap)
  };

  explicit GlRenderer(Options options);
  ~GlRenderer() override;
  // Builds the shaders; false (logged) when the context cannot run them.
  bool Init();

  bool Draws() const override { return true; }
  void RenderCamera(const Camera& camera) override;
  void DrawUI(const UIDrawList& list) override;
  void DrawGuiLabels(std::span<const GuiLabel> labels) override;
  bool ReadPixels(const RenderTexture* source, int x, int y, int width, int height,
                  std::uint8_t* rgba) override;
  void Present() override;

 private:
  struct GpuMesh {
    std::weak_ptr<const Mesh> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  struct GpuTexture {
    std::weak_ptr<const Texture2D> owner;
    GLuint texture = 0;
    std::uint64_t version = 0;
  };
  struct GpuTarget {
    std::weak_ptr<const RenderTexture> owner;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
  };
  struct DrawEntry {
    const MeshRenderer* renderer;  // for this frame's drawing only
    std::shared_ptr<const Mesh> mesh;
    float distance;
    Matrix4x4 model;
  };
  // Per instance: the model matrix, then the normal matrix (3 x 3).
  static constexpr int kInstanceModelFloats = 16;
  static constexpr int kInstanceNormalFloats = 9;
  static constexpr int kInstanceFloats = kInstanceModelFloats + kInstanceNormalFloats;

  // Binds where a camera draws (its target or the screen) and returns its size.
  void BindTarget(const std::shared_ptr<RenderTexture>& target, int& width, int& height);
  GLuint ScreenFramebuffer();
  const GpuMesh* MeshFor(const std::shared_ptr<const Mesh>& mesh);
  GLuint TextureFor(const std::shared_ptr<const Texture2D>& texture);
  GLuint SpriteTexture(const std::string& path);
  void DrawSky(const Camera& camera, const Material& sky);
  // A camera's meshes, in the steps below.
  void DrawMeshes(const Camera& camera, const Matrix4x4& viewProjection);
  void BeginSurfacePass(const Camera& camera, const Matrix4x4& viewProjection);
  // The renderers inside the frustum, each with its detail chosen, into _opaque and
  // _transparent.
  void CollectVisibleMeshes(const Camera& camera, const Matrix4x4& viewProjection);
  void SortDrawEntries();
  void UploadInstances();
  void DrawSurfaceRuns();
  // Draws `count` instances of `first`'s mesh and material from instance `base` on.
  void DrawRun(const DrawEntry& first, std::size_t base, std::size_t count);
  void DrawQuadItem(const UIDrawItem& item);
  void DrawTextItem(const UIDrawItem& item);
  // Text meshes and particles, after the blended surfaces.
  void DrawWorldOverlays(const Camera& camera, const Matrix4x4& viewProjection);
  void DrawParticles(const Camera& camera, const Matrix4x4& viewProjection);
  // Lays out `text` and batches its glyphs, each corner mapped by `place`; `solid` draws
  // every glyph in `tint` alone, whatever colour tags say (an outline).
  template <class Place>
  void BatchText(const Font& font, std::string_view text, const TextLayout& layout, Color tint,
                 Place&& place, bool solid = false);
  // Batches a rim of colour `rim` round the glyphs that BatchText would draw.
  template <class Place>
  void BatchOutline(const Font& font, std::string_view text, const TextLayout& layout, Color rim,
                    Place&& place);
  void CollectGarbage();

  Options _options;
  GlProgram _surface, _sky;
  GlSpriteBatch _batch;
  GLuint _skyVao = 0;
  GLuint _instances = 0;  // per-instance matrices of this camera's surfaces
  GLuint _white = 0;
  std::shared_ptr<Texture2D> _dot;  // the default particle
  std::vector<GlyphQuad> _glyphs;   // reused by every text
  GpuTarget _screen;                // offscreen only
  std::map<std::uint64_t, GpuMesh> _meshes;
  std::map<std::uint64_t, GpuTexture> _textures;
  std::map<std::uint64_t, GpuTarget> _targets;
  std::map<std::string, std::shared_ptr<const Texture2D>, std::less<>> _sprites;
  // Scratch lists of a frame, kept for their capacity.
  std::vector<DrawEntry> _opaque, _transparent;
  std::vector<float> _instanceData;
  std::vector<std::pair<float, const TextMesh*>> _labels;
  long long _frames = 0;

  // Uniform locations of the surface program.
  struct {
    GLint viewProjection, color, useTexture, lit, lightDirection, lightColor, ambient,
        cameraPosition, fog, fogColor, fogRange, emission;
  } _u{};
  struct {
    GLint inverseViewProjection, cameraPosition, sky, horizon, ground, exponents, grid;
  } _s{};
};

}  // namespace Engine
