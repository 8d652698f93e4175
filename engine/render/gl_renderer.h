#pragma once
// The OpenGL 3.3 core renderer (its shaders also build as GLSL ES 3.00). Needs a
// current context; keeps GPU copies of textures and render targets, keyed by their ids
// and freed once their owners are gone, and of the surfaces that stand still, placed in
// the world (sent once, drawn from there while they stay as they are). The parts of an
// opaque surface over its texture's flat stripes (flat_stripes.h) are drawn without the
// texture, in their colour: the same picture for less work per pixel. With `offscreen`
// the screen is a framebuffer of the screen's size, so hidden windows can render and be
// captured.

#include <array>
#include <functional>
#include <map>
#include <memory>

#include "engine/assets/font.h"
#include "engine/render/gl.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_sprite_batch.h"
#include "engine/render/gl_stream_buffer.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/sky_grid.h"

namespace Engine {

class Font;
class Mesh;
class Material;
class Texture2D;
class TextMesh;
struct UIDrawItem;

class GlRenderer final : public Renderer {
 public:
  struct Options {
    bool es = false;         // the context is OpenGL ES 3.0
    bool offscreen = false;  // draw "the screen" into a framebuffer of its own
    // The share of the screen's width and height the 3D scene is drawn at (then
    // stretched to the screen); the interface is drawn at the screen's own size.
    float renderScale = 1;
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
  RenderStats LastFrameStats() const override { return _lastStats; }

 private:
  struct GpuTexture {
    std::weak_ptr<const Texture2D> owner;
    GLuint texture = 0;
    std::uint64_t version = 0;
    int width = 0, height = 0;
  };
  struct GpuTarget {
    std::weak_ptr<const RenderTexture> owner;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
  };
  struct DrawEntry;
  struct SurfaceVertex;
  struct Placement;
  // A mesh cut for a texture: its part over the texture's flat stripes (drawn without the
  // texture, in their colour) and the rest, as the texture's pixels were at `version`.
  struct FlatParts {
    std::weak_ptr<const Mesh> mesh;
    std::weak_ptr<const Texture2D> texture;
    std::uint64_t version = 0;
    Color color;
    MeshCut cut;  // both null: no flat stripes
  };

  // Binds where a camera draws (its target or the screen) and returns its size.
  void BindTarget(const std::shared_ptr<RenderTexture>& target, int& width, int& height);
  void MakeFramebuffer(GpuTarget& t, int w, int h, bool colorTexture);
  GLuint ScreenFramebuffer();
  // Where cameras that draw to the screen draw when the render scale is below 1, and its
  // size; ShowScene stretches what they drew onto the screen, once per frame.
  GLuint SceneFramebuffer(int& width, int& height);
  void ShowScene();
  // The vertex array and buffers the surfaces of every camera are written into.
  void MakeSurfaceStream();
  GLuint TextureFor(const std::shared_ptr<const Texture2D>& texture);
  // Where the sprite batch reads a picture: a texture and the part of it the picture
  // covers (a place in the shared atlas, unless `alone` or too large for it).
  struct BatchImage {
    GLuint texture;
    Vector2 uvMin, uvMax;
    Vector2 Uv(Vector2 local) const { return uvMin + (uvMax - uvMin) * local; }
  };
  // Null: plain white. `scale`: screen pixels per pixel of the picture where it is drawn.
  BatchImage ImageFor(const std::shared_ptr<const Texture2D>& picture, bool alone = false,
                      float scale = 1);
  // The sprite at a resource path; `scale` tells how large the loaded sprite is drawn.
  BatchImage SpriteImage(const std::string& path, bool alone,
                         const std::function<float(const Texture2D&)>& scale);
  void DrawSky(const Camera& camera, const Material& sky);
  // The scene's mesh surfaces, in steps: the program and this camera's light and fog;
  // the visible surfaces at their detail, opaque and blended apart; their drawing
  // order; every instance's matrices in one upload; the opaque draws, run by run; the
  // sky (when given) where they left room; the blended ones over both.
  void DrawMeshes(const Camera& camera, const Matrix4x4& viewProjection, const Material* sky);
  void BeginSurfaces(const Camera& camera, const Matrix4x4& viewProjection);
  // Solid boxes among the opaque ones also tell the sky's grid what they hide when
  // `coverSky`.
  void CollectSurfaces(const Camera& camera, const Matrix4x4& viewProjection, bool coverSky);
  // `mesh` cut where `texture` is flat (worked out once for each of its versions).
  const FlatParts& FlatPartsFor(const std::shared_ptr<const Mesh>& mesh,
                                const std::shared_ptr<const Texture2D>& texture);
  void SortSurfaces();
  void UploadSurfaces();
  // Writes `data` into `stream`, counted; returns the byte offset it was written at.
  template <class T>
  std::size_t Upload(GlStreamBuffer& stream, GLenum target, const std::vector<T>& data);
  // Marks the opaque surfaces drawn just as they were last time (settled) and
  // remembers how the others are drawn now; returns the settled ones' vertex count.
  std::size_t SettleSurfaces();
  void DrawOpaque();
  void DrawTransparent();
  // Entries of one texture side by side in a list, drawn in one call.
  struct Run {
    std::size_t firstEntry;              // in its list
    std::size_t firstIndex, indexCount;  // in the index buffer
    float depth;                         // of the first entry
    const DrawEntry* entry;              // the first entry
  };
  // Appends the runs of neighbouring `entries`, whose indices start at `firstIndex`;
  // returns where the next list's indices start.
  static std::size_t AddRuns(const std::vector<DrawEntry>& entries, std::size_t firstIndex,
                             std::vector<Run>& runs);
  void DrawRun(const Run& run);
  void DrawQuadItem(const UIDrawItem& item);
  void DrawTextItem(const UIDrawItem& item);
  // Text meshes and particles, after the blended surfaces.
  void DrawWorldOverlays(const Camera& camera, const Matrix4x4& viewProjection);
  void DrawParticles(const Camera& camera, const Matrix4x4& viewProjection);
  // Lays out `text` and batches its glyphs, each corner mapped by `place`, with a rim of
  // colour `rim` round them when it is not transparent.
  template <class Place>
  void BatchText(const Font& font, std::string_view text, TextLayout layout, Color tint,
                 Color rim, Place&& place);
  void CollectGarbage();

  Options _options;
  // Uniform locations of a surface program.
  struct SurfaceUniforms {
    GLint viewProjection, lightDirection, lightColor, ambient, cameraPosition, fog, fogColor,
        fogRange;
  };
  struct SurfaceProgram {
    GlProgram program;
    SurfaceUniforms u{};
  };
  // Surfaces without a texture, and with one.
  std::array<SurfaceProgram, 2> _surfaces;
  GLuint _surfaceProgram = 0;  // the one in use while surfaces are drawn
  GlProgram _sky;
  GlSpriteBatch _batch;
  GLuint _skyVao = 0;
  SkyGrid _skyGrid;                        // the cells of this camera's sky left to draw
  GlStreamBuffer _skyIndexStream;          // their vertex numbers, when some are hidden
  std::vector<std::uint16_t> _skyVertices;  // likewise, kept for its capacity
  // The surfaces' vertices: first those kept (placed once, drawn while they stay as they
  // are), then two halves for the streamed ones, used by turns. Counts in vertices.
  GLuint _surfaceVao = 0, _surfaceVbo = 0;
  std::size_t _keptCapacity = 0, _streamCapacity = 0, _keptUsed = 0;
  std::uint32_t _keptGeneration = 1;  // kept vertices of an earlier generation are void
  bool _streamHalf = false;
  std::vector<Placement> _placements;  // by DrawEntry::Slot
  std::map<std::pair<std::uint64_t, std::uint64_t>, FlatParts> _flatParts;  // mesh, texture
  GlStreamBuffer _surfaceIndexStream;
  std::size_t _surfaceIndexStart = 0;  // bytes into the index stream of this camera's indices
  GLuint _white = 0;
  std::shared_ptr<Texture2D> _dot;    // the default particle
  std::shared_ptr<Texture2D> _plain;  // one white pixel, for the batch's untextured quads
  std::vector<GlyphQuad> _glyphs;   // reused by every text
  std::vector<PixelRect> _changes;  // reused by every texture sent in parts
  GpuTarget _screen;                // offscreen only
  GpuTarget _scene;                 // a render scale below 1 only
  bool _sceneDrawn = false;         // a camera drew into _scene since it was last shown
  std::map<std::uint64_t, GpuTexture> _textures;
  std::map<std::uint64_t, GpuTarget> _targets;
  std::map<std::string, std::shared_ptr<const Texture2D>, std::less<>> _sprites;
  // This frame's surfaces and their vertices, kept for their capacity only.
  std::vector<DrawEntry> _opaque, _transparent;
  std::vector<Run> _opaqueRuns, _transparentRuns;  // nearest first; far to near
  std::vector<SurfaceVertex> _surfaceVertices, _keptVertices;  // streamed; newly kept
  std::vector<std::uint32_t> _surfaceIndices;
  // This camera's text labels by distance, likewise.
  std::vector<std::pair<float, const TextMesh*>> _labels;
  long long _frames = 0;
  RenderStats _stats, _lastStats;  // the frame being drawn, the last one shown

  struct {
    GLint inverseViewProjection, cameraPosition, sky, horizon, ground, exponents, grid;
  } _s{};
};

}  // namespace Engine
