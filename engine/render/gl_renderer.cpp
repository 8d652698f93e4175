#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/assets/material.h"
#include "engine/assets/texture_2d.h"
#include "engine/assets/texture_atlas.h"
#include "engine/core/game_object.h"
#include "engine/core/insertion_sort.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/flat_stripes.h"
#include "engine/render/gui.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"
#include "engine/render/text_mesh.h"
#include "engine/render/ui_draw_list.h"

namespace Engine {
namespace {

// Lambert lighting from one directional light over an ambient term, worked out per
// vertex (cheap on software and phone GPUs), and linear fog by the distance from the
// camera, per fragment (a large plane's corners may all lie in the fog while its near
// part does not). The vertices come already placed in the world, each with its
// material's colour, emission and whether it is lit, so one draw serves every mesh and
// material of a texture. What the fragments need travels in three vectors (the light
// already applied to the colour, the texture coordinates beside the world position and
// the emission), as the rasteriser sets up and interpolates every vector a triangle has;
// without a texture in two (the emission added to the lit colour per vertex, which the
// texture would have to multiply first, and the world position).
constexpr const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;  // in the world
layout(location = 1) in vec3 aNormal;    // in the world
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aEmission;  // w: 1 when lit
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#ifdef TEXTURED
out vec4 vShade;   // the colour, lit
out vec4 vWorldU;  // xyz: the place in the world; w: the texture's u
out vec4 vGlowV;   // rgb: the emission; w: the texture's v
#else
out vec4 vShade;   // the colour, lit, with the emission
out vec3 vWorld;   // the place in the world
#endif
void main() {
  vec3 light = vec3(1.0);
  if (aEmission.w > 0.5) {
    float diffuse = max(dot(normalize(aNormal), -uLightDirection), 0.0);
    light = uAmbient + uLightColor * diffuse;
  }
#ifdef TEXTURED
  vShade = vec4(aColor.rgb * light, aColor.a);
  vWorldU = vec4(aPosition, aUv.x);
  vGlowV = vec4(aEmission.rgb, aUv.y);
#else
  vShade = vec4(aColor.rgb * light + aEmission.rgb, aColor.a);
  vWorld = aPosition;
#endif
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Both shaders built twice: with TEXTURED for surfaces with a texture, and without it for
// the rest, as a software renderer works out both sides of a branch for every fragment.
constexpr const char* kTexturedDefine = "#define TEXTURED 1\n";
constexpr const char* kSurfaceFragment = R"(
#ifdef TEXTURED
in vec4 vShade;
in vec4 vWorldU;
in vec4 vGlowV;
#else
in vec4 vShade;
in vec3 vWorld;
#endif
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec2 uFogRange;
uniform vec3 uFogColor;
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
  vec4 color = vShade;
#ifdef TEXTURED
  color *= texture(uTexture, vec2(vWorldU.w, vGlowV.w));
  color.rgb += vGlowV.rgb;
  vec3 world = vWorldU.xyz;
#else
  vec3 world = vWorld;
#endif
  if (uFog == 1) {
    float distance = length(world - uCameraPosition);
    float keep = clamp((uFogRange.y - distance) / max(uFogRange.y - uFogRange.x, 0.0001), 0.0, 1.0);
    color.rgb = mix(uFogColor, color.rgb, keep);
  }
  fragColor = color;
}
)";

// The sky: a grid over the whole target whose vertices take the colour of their view
// direction (horizon to sky above, horizon to ground below); between them the colour
// is interpolated, so the fragment stage does no work of its own. Cells go row by row
// from the bottom left, six vertices each (drawn as numbered, or only the visible cells'
// numbers as indices).
constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec4 uSky;
uniform vec4 uHorizon;
uniform vec4 uGround;
uniform vec2 uExponents;
uniform vec2 uGrid;
out vec3 vColor;
void main() {
  int cell = gl_VertexID / 6;
  int corner = gl_VertexID - cell * 6;
  // Two triangles per cell: corners (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
  int cx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
  int cy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
  int columns = int(uGrid.x);
  vec2 cellPosition = vec2(float(cell - (cell / columns) * columns + cx), float(cell / columns + cy));
  vec2 ndc = cellPosition / uGrid * 2.0 - 1.0;
  vec4 far = uInverseViewProjection * vec4(ndc, 1.0, 1.0);
  float y = normalize(far.xyz / far.w - uCameraPosition).y;
  vec4 color = y >= 0.0 ? mix(uHorizon, uSky, pow(y, uExponents.x))
                        : mix(uHorizon, uGround, pow(-y, uExponents.y));
  vColor = color.rgb;
  gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor, 1.0);
}
)";

Vector4 Linear(Color c) {
  return {c.r, c.g, c.b, c.a};
}

// Filtering of the bound texture, clamped at its edges.
void SetSampling(GLint filter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void SetColor(GLint location, Color c) {
  glUniform4f(location, c.r, c.g, c.b, c.a);
}

// The six planes of a view-projection's frustum, each (normal, offset) with the inside
// positive.
class Frustum {
 public:
  explicit Frustum(const Matrix4x4& viewProjection) {
    const Vector4 w{viewProjection[0][3], viewProjection[1][3], viewProjection[2][3],
                    viewProjection[3][3]};
    for (int i = 0; i < 3; ++i) {
      const Vector4 row{viewProjection[0][i], viewProjection[1][i], viewProjection[2][i],
                        viewProjection[3][i]};
      _planes[static_cast<std::size_t>(2 * i)] = w + row;
      _planes[static_cast<std::size_t>(2 * i + 1)] = w - row;
    }
  }
  // Whether a sphere reaches inside every plane.
  bool Touches(Vector3 centre, float radius) const {
    for (const Vector4& p : _planes)
      if (glm::dot(Vector3(p), centre) + p.w < -radius * glm::length(Vector3(p))) return false;
    return true;
  }

 private:
  std::array<Vector4, 6> _planes;
};

}  // namespace

// A vertex of this frame's surfaces, placed in the world, as the surface shader reads it.
struct GlRenderer::SurfaceVertex {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
  Color color;
  Vector4 emission;  // w: 1 when lit
};

// One surface of this frame: its material and mesh (held by their renderer through
// the frame), its depth along the camera's view and its place. A surface over its
// texture's flat stripes is two: the part over them, drawn without the texture in the
// stripes' colour, and the rest.
struct GlRenderer::DrawEntry {
  const Material* material;
  const Texture2D* texture;  // the material's, or null
  std::shared_ptr<const Mesh> mesh;
  float depth;
  Matrix4x4 model;
  std::uint32_t renderer, generation;  // the renderer's handle
  std::uint64_t stamp;                 // of its pose (its transform's hierarchy stamp)
  Color tint = Color::White();         // times the material's colour
  bool flatPart = false;               // the part over flat stripes
  bool settled = false;                // drawn last time just as now
  // Where it is remembered as last drawn: each part of a renderer's surface on its own.
  std::size_t Slot() const { return 2 * std::size_t{renderer} + (flatPart ? 1 : 0); }
  Color Colour() const {
    const Color c = material->GetColor();
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
  }
};

// A renderer's surface as last drawn, and where its vertices are kept when it was drawn
// the same way twice running (kept vertices are sent once and drawn from the store until
// something about them changes).
struct GlRenderer::Placement {
  std::uint32_t generation = 0;  // of the renderer's handle; 0: none
  std::uint64_t stamp = 0;
  std::uint64_t mesh = 0;
  Color color;
  Vector4 glow;
  std::uint32_t keptIn = 0;  // the store generation its kept vertices belong to; 0: none
  std::uint32_t firstVertex = 0;
};

GlRenderer::GlRenderer(Options options) : _options(std::move(options)) {}

GlRenderer::~GlRenderer() {
  for (auto& [id, t] : _textures)
    glDeleteTextures(1, &t.texture);
  // A render target draws into a texture; the off-screen frame into a renderbuffer.
  const auto freeTarget = [](GpuTarget& t, bool colorIsRenderbuffer) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) {
      if (colorIsRenderbuffer)
        glDeleteRenderbuffers(1, &t.color);
      else
        glDeleteTextures(1, &t.color);
    }
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  };
  for (auto& [id, t] : _targets)
    freeTarget(t, false);
  freeTarget(_screen, true);
  freeTarget(_scene, false);
  if (_white) glDeleteTextures(1, &_white);
  if (_skyVao) glDeleteVertexArrays(1, &_skyVao);
  if (_surfaceVao) glDeleteVertexArrays(1, &_surfaceVao);
  if (_surfaceVbo) glDeleteBuffers(1, &_surfaceVbo);
}

bool GlRenderer::Init() {
  const std::string textured = std::string(kTexturedDefine) + kSurfaceFragment;
  const std::string texturedVertex = std::string(kTexturedDefine) + kSurfaceVertex;
  if (!_surfaces[0].program.Build("surface", kSurfaceVertex, kSurfaceFragment, _options.es) ||
      !_surfaces[1].program.Build("textured surface", texturedVertex, textured, _options.es) ||
      !_sky.Build("sky", kSkyVertex, kSkyFragment, _options.es) || !_batch.Init(_options.es))
    return false;
  for (SurfaceProgram& surface : _surfaces) {
    const GlProgram& p = surface.program;
    surface.u = {p.Uniform("uViewProjection"), p.Uniform("uLightDirection"),
                 p.Uniform("uLightColor"),     p.Uniform("uAmbient"),
                 p.Uniform("uCameraPosition"), p.Uniform("uFog"),
                 p.Uniform("uFogColor"),       p.Uniform("uFogRange")};
  }
  glUseProgram(_surfaces[1].program.Id());
  glUniform1i(_surfaces[1].program.Uniform("uTexture"), 0);
  const GLuint s = _sky.Id();
  _s = {glGetUniformLocation(s, "uInverseViewProjection"),
        glGetUniformLocation(s, "uCameraPosition"),
        glGetUniformLocation(s, "uSky"),
        glGetUniformLocation(s, "uHorizon"),
        glGetUniformLocation(s, "uGround"),
        glGetUniformLocation(s, "uExponents"),
        glGetUniformLocation(s, "uGrid")};
  glGenVertexArrays(1, &_skyVao);
  _skyIndexStream.Create();
  MakeSurfaceStream();
  // A soft round dot for particles without a texture of their own.
  _dot = std::make_shared<Texture2D>(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float d =
          glm::length(Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) -
                      Vector2(16, 16)) /
          16.0f;
      _dot->SetPixel(x, y, {1, 1, 1, std::clamp(1.0f - d * d, 0.0f, 1.0f)});
    }
  _dot->Apply();
  _dot->SetName("particle dot");
  _plain = std::make_shared<Texture2D>(1, 1);
  _plain->SetPixel(0, 0, Color::White());
  _plain->SetName("plain white");
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &_white);
  glBindTexture(GL_TEXTURE_2D, _white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  SetSampling(GL_NEAREST);
  return true;
}

// ---- targets ----

// (Re)makes `t` a framebuffer of `w` x `h` with a 24-bit depth renderbuffer and a colour
// texture (to be read by a later draw) or renderbuffer.
void GlRenderer::MakeFramebuffer(GpuTarget& t, int w, int h, bool colorTexture) {
  if (t.fbo) {
    glDeleteFramebuffers(1, &t.fbo);
    if (colorTexture) {
      glDeleteTextures(1, &t.color);
    } else {
      glDeleteRenderbuffers(1, &t.color);
    }
    glDeleteRenderbuffers(1, &t.depth);
  }
  t.width = w;
  t.height = h;
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  if (colorTexture) {
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    SetSampling(GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  } else {
    glGenRenderbuffers(1, &t.color);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  }
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
}

GLuint GlRenderer::ScreenFramebuffer() {
  if (!_options.offscreen) return 0;
  const int w = Screen::Width(), h = Screen::Height();
  if (!_screen.fbo || _screen.width != w || _screen.height != h)
    MakeFramebuffer(_screen, w, h, false);
  return _screen.fbo;
}

GLuint GlRenderer::SceneFramebuffer(int& width, int& height) {
  const auto scaled = [this](int size) {
    return std::max(1,
                    static_cast<int>(std::lround(static_cast<float>(size) * _options.renderScale)));
  };
  width = scaled(Screen::Width());
  height = scaled(Screen::Height());
  if (!_scene.fbo || _scene.width != width || _scene.height != height) {
    MakeFramebuffer(_scene, width, height, true);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Debug::LogError("[GlRenderer] the scene's frame of " + std::to_string(width) + " x " +
                      std::to_string(height) + " is not complete");
  }
  return _scene.fbo;
}

void GlRenderer::ShowScene() {
  if (!_sceneDrawn) return;
  _sceneDrawn = false;
  const GLuint screen = ScreenFramebuffer();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _scene.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screen);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, _scene.width, _scene.height, 0, 0, Screen::Width(), Screen::Height(),
                    GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, screen);
  ++_stats.drawCalls;
}

void GlRenderer::BindTarget(const std::shared_ptr<RenderTexture>& target, int& width, int& height) {
  if (!target && _options.renderScale < 1) {
    glBindFramebuffer(GL_FRAMEBUFFER, SceneFramebuffer(width, height));
    glViewport(0, 0, width, height);
    _sceneDrawn = true;
    return;
  }
  if (!target) {
    glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
    width = Screen::Width();
    height = Screen::Height();
    glViewport(0, 0, width, height);
    return;
  }
  GpuTarget& t = _targets[target->Id()];
  if (!t.fbo) {
    t.owner = target;
    t.width = target->Width();
    t.height = target->Height();
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    SetSampling(GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (target->DepthBits() > 0) {
      glGenRenderbuffers(1, &t.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
      glRenderbufferStorage(GL_RENDERBUFFER,
                            target->DepthBits() >= 32   ? GL_DEPTH_COMPONENT32F
                            : target->DepthBits() >= 24 ? GL_DEPTH_COMPONENT24
                                                        : GL_DEPTH_COMPONENT16,
                            t.width, t.height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Debug::LogError("[GlRenderer] a render target of " + std::to_string(t.width) + " x " +
                      std::to_string(t.height) + " is not complete");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  width = t.width;
  height = t.height;
  glViewport(0, 0, width, height);
}

// ---- resources ----

void GlRenderer::MakeSurfaceStream() {
  glGenVertexArrays(1, &_surfaceVao);
  glGenBuffers(1, &_surfaceVbo);
  _surfaceIndexStream.Create();
  glBindVertexArray(_surfaceVao);
  glBindBuffer(GL_ARRAY_BUFFER, _surfaceVbo);
  static_assert(sizeof(SurfaceVertex) == (3 + 3 + 2 + 4 + 4) * sizeof(float),
                "surface vertices are packed without padding");
  const auto attribute = [](GLuint location, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE,
                          static_cast<GLsizei>(sizeof(SurfaceVertex)),
                          reinterpret_cast<const void*>(offset));
  };
  attribute(0, 3, offsetof(SurfaceVertex, position));
  attribute(1, 3, offsetof(SurfaceVertex, normal));
  attribute(2, 2, offsetof(SurfaceVertex, uv));
  attribute(3, 4, offsetof(SurfaceVertex, color));
  attribute(4, 4, offsetof(SurfaceVertex, emission));
  glBindVertexArray(0);
}

GLuint GlRenderer::TextureFor(const std::shared_ptr<const Texture2D>& texture) {
  if (!texture) return _white;
  GpuTexture& t = _textures[texture->Id()];
  if (t.texture && t.version == texture->Version()) return t.texture;
  const int width = texture->Width(), height = texture->Height();
  _changes.clear();
  bool whole = true;
  if (!t.texture) {
    t.owner = texture;
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    SetSampling(GL_LINEAR);
    // Mipmapped: a building's windows or the road's lines seen far away average out
    // instead of shimmering.
    if (texture->Mipmapped())
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else if (t.width == width && t.height == height) {
    whole = !texture->ChangesSince(t.version, _changes);
  }
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::size_t bytes = 0;
  if (whole) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->Data().data());
    bytes = texture->Data().size();
  } else {
    // Only the changed parts (an atlas's new glyphs), from rows of the whole width.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
    for (const PixelRect& r : _changes) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE,
                      texture->Data().data() +
                          (static_cast<std::size_t>(r.y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(r.x)) *
                              4);
      bytes += static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height) * 4;
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }
  if (texture->Mipmapped()) glGenerateMipmap(GL_TEXTURE_2D);
  _stats.bufferUploads += whole ? 1 : static_cast<int>(_changes.size());
  _stats.uploadBytes += bytes;
  _stats.textureBytes += bytes;
  t.version = texture->Version();
  t.width = width;
  t.height = height;
  return t.texture;
}

GlRenderer::BatchImage GlRenderer::ImageFor(const std::shared_ptr<const Texture2D>& picture,
                                            bool alone, float scale) {
  const Texture2D& shown = picture ? *picture : *_plain;
  if (!alone) {
    // Small pictures share the atlas with the glyphs, so the batch runs on through them;
    // drawn shrunk, they are read from a copy of about the size drawn.
    TextureAtlas& atlas = TextureAtlas::Shared();
    if (const TextureAtlas::Picture& placed = atlas.Place(shown); placed.Valid()) {
      const TextureAtlas::Region& region = placed.ForScale(scale);
      return {TextureFor(atlas.Page(region.page)), atlas.Uv(region, {0, 0}),
              atlas.Uv(region, {1, 1})};
    }
  }
  return {picture ? TextureFor(picture) : _white, {0, 0}, {1, 1}};
}

GlRenderer::BatchImage GlRenderer::SpriteImage(const std::string& path, bool alone,
                                               const std::function<float(const Texture2D&)>& scale) {
  if (path.empty()) return ImageFor(nullptr, alone);
  auto it = _sprites.find(path);
  if (it == _sprites.end()) {
    // A missing sprite is reported once by the store and then drawn white.
    it = _sprites.emplace(path, Texture2D::Load(path)).first;
  }
  return ImageFor(it->second, alone, it->second ? scale(*it->second) : 1.0f);
}

void GlRenderer::CollectGarbage() {
  std::erase_if(_textures, [](const auto& entry) {
    if (!entry.second.owner.expired()) return false;
    glDeleteTextures(1, &entry.second.texture);
    return true;
  });
  std::erase_if(_flatParts, [](const auto& entry) {
    return entry.second.mesh.expired() || entry.second.texture.expired();
  });
  std::erase_if(_targets, [](const auto& entry) {
    const GpuTarget& t = entry.second;
    if (!t.owner.expired()) return false;
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    return true;
  });
}

// ---- the scene ----

void GlRenderer::RenderCamera(const Camera& camera) {
  int width = 0, height = 0;
  BindTarget(camera.TargetTexture(), width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  const Material* sky = nullptr;
  switch (camera.ClearFlags()) {
    case CameraClearFlags::Skybox:
      // The sky fills what the opaque surfaces leave, drawn after them.
      if ((sky = RenderSettings::Skybox().get())) {
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      }
      [[fallthrough]];
    case CameraClearFlags::SolidColor: {
      const Color c = camera.BackgroundColor();
      glClearColor(c.r, c.g, c.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  const Matrix4x4 viewProjection = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
  _skyGrid.Begin(viewProjection, width, height);
  DrawMeshes(camera, viewProjection, sky);
  // Hands the surfaces to the driver now: a software renderer rasterises them on its
  // threads while this one lays out and batches the labels and the interface.
  glFlush();
  DrawWorldOverlays(camera, viewProjection);
}

template <class Place>
void GlRenderer::BatchText(const Font& font, std::string_view text, TextLayout layout, Color tint,
                           Color rim, Place&& place) {
  // The rim keeps its proportion at every label size.
  constexpr float kRimShare = 0.06f;
  if (rim.a > 0) {
    layout.outline = layout.fontSize * kRimShare;
    layout.outlineOpacity = rim.a;  // in the glyphs' pictures
  }
  _glyphs.clear();
  font.Layout(text, layout, _glyphs);
  for (const GlyphQuad& g : _glyphs) {
    _batch.SetTexture(TextureFor(font.Atlas(g.atlas)));
    // A colour glyph (emoji) keeps its own colours.
    const Vector4 color = g.colored ? Vector4{1, 1, 1, g.color.a * tint.a}
                                    : Vector4{g.color.r * tint.r, g.color.g * tint.g,
                                              g.color.b * tint.b, g.color.a * tint.a};
    const Vector4 edge = g.part == GlyphPart::Fill
                             ? Vector4{0, 0, 0, color.w}
                             : Vector4{rim.r, rim.g, rim.b, g.color.a * tint.a};
    const auto corner = [&](float x, float y, float u, float v) {
      return SpriteVertex{place(Vector2(x, y)), {u, v}, color, edge};
    };
    _batch.Quad(corner(g.min.x, g.min.y, g.uvMin.x, g.uvMin.y),
                corner(g.max.x, g.min.y, g.uvMax.x, g.uvMin.y),
                corner(g.max.x, g.max.y, g.uvMax.x, g.uvMax.y),
                corner(g.min.x, g.max.y, g.uvMin.x, g.uvMax.y));
  }
}

void GlRenderer::DrawWorldOverlays(const Camera& camera, const Matrix4x4& viewProjection) {
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  DrawParticles(camera, viewProjection);
  // Labels far to near, so nearer ones blend over farther ones.
  _labels.clear();
  _batch.Begin(viewProjection);
  const Vector3 eye = camera.GetTransform()->Position();
  for (const Ref<TextMesh>& ref : TextMesh::Enabled())
    if (const TextMesh* t = ref.Get(); t && !t->GetText().empty())
      _labels.emplace_back(glm::length(t->GetTransform()->Position() - eye), t);
  InsertionSort(_labels.begin(), _labels.end(),
                [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [distance, label] : _labels) {
    const auto font = Font::Load(label->FontPath());
    if (!font) break;
    // Glyphs are rasterised at about the size they cover on the screen: the layout runs
    // `detail` times larger and the model scales it back down.
    const Matrix4x4 world = label->GetTransform()->LocalToWorldMatrix();
    const float unit = label->CharacterSize() * 0.1f;
    const float scale = unit * glm::length(Vector3(world[1]));
    const float perUnit =
        camera.Orthographic()
            ? static_cast<float>(camera.PixelHeight()) / (2 * camera.OrthographicSize())
            : static_cast<float>(camera.PixelHeight()) /
                  (2 * std::tan(glm::radians(camera.FieldOfView()) * 0.5f) *
                   std::max(distance, 0.01f));
    // Far labels grow to their least size on the screen, about their anchor.
    const float grow =
        label->MinSizeScale(label->EffectiveFontSize() * scale * perUnit, camera.PixelHeight());
    const float detail =
        std::clamp(scale * grow * perUnit, 1.0f, 128.0f / label->EffectiveFontSize());
    const float k = unit * grow / detail;
    const Matrix4x4 model = world * glm::scale(Matrix4x4(1.0f), Vector3(k, k, k));
    TextLayout layout;
    layout.anchor = label->Anchor();
    layout.alignment = label->Alignment();
    layout.fontSize = label->EffectiveFontSize() * detail;
    layout.tagScale = detail;
    layout.lineSpacing = label->LineSpacing();
    // Placed in the world here, so every label joins one batch.
    BatchText(*font, label->GetText(), layout, label->GetColor(), label->OutlineColor(),
              [&model](Vector2 p) { return Vector3(model * Vector4(p, 0, 1)); });
  }
  _labels.clear();
  _batch.End();
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawParticles(const Camera& camera, const Matrix4x4& viewProjection) {
  const Transform* view = camera.GetTransform();
  const Vector3 right = view->Right(), up = view->Up();
  _batch.Begin(viewProjection);
  for (const Ref<ParticleSystemRenderer>& ref : ParticleSystemRenderer::Enabled()) {
    const ParticleSystemRenderer* r = ref.Get();
    const ParticleSystem* system = r ? r->GetComponent<ParticleSystem>() : nullptr;
    if (!system || system->Particles().empty()) continue;
    const Material* material = r->SharedMaterial().get();
    const Color tint = material ? material->GetColor() : Color::White();
    const BatchImage image = ImageFor(material && material->MainTexture()
                                          ? material->MainTexture()
                                          : std::shared_ptr<const Texture2D>(_dot));
    _batch.SetTexture(image.texture);
    const Vector2 uv0 = image.Uv({0, 0}), uv1 = image.Uv({1, 1});
    const Matrix4x4 toWorld = system->SimulationToWorld();
    for (const Particle& p : system->Particles()) {
      const Vector3 centre = Vector3(toWorld * Vector4(p.position, 1.0f));
      const float angle = glm::radians(p.rotation);
      const float c = std::cos(angle), s = std::sin(angle);
      const Vector3 dx = (right * c + up * s) * (p.size.x * 0.5f);
      const Vector3 dy = (up * c - right * s) * (p.size.y * 0.5f);
      const Vector4 color{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b,
                          p.color.a * tint.a};
      _batch.Quad({centre - dx - dy, uv0, color}, {centre + dx - dy, {uv1.x, uv0.y}, color},
                  {centre + dx + dy, uv1, color}, {centre - dx + dy, {uv0.x, uv1.y}, color});
    }
  }
  // Not drawn yet: the labels after them join the same draw.
}

void GlRenderer::DrawSky(const Camera& camera, const Material& sky) {
  // At the far depth: it shows only where no opaque surface was drawn. The cells solid
  // boxes hide whole are left out.
  _skyVertices.clear();
  if (_skyGrid.AnyHidden()) {
    _skyGrid.VisibleVertices(_skyVertices);
    if (_skyVertices.empty()) return;
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(_sky.Id());
  const Matrix4x4 inverse = glm::inverse(camera.ProjectionMatrix() * camera.WorldToCameraMatrix());
  glUniformMatrix4fv(_s.inverseViewProjection, 1, GL_FALSE, &inverse[0][0]);
  const Vector3 eye = camera.GetTransform()->Position();
  glUniform3f(_s.cameraPosition, eye.x, eye.y, eye.z);
  SetColor(_s.sky, sky.GetColor("_SkyColor"));
  SetColor(_s.horizon, sky.GetColor("_HorizonColor"));
  SetColor(_s.ground, sky.GetColor("_GroundColor"));
  glUniform2f(_s.exponents, std::max(0.01f, sky.GetFloat("_SkyExponent", 1)),
              std::max(0.01f, sky.GetFloat("_GroundExponent", 1)));
  glUniform2f(_s.grid, SkyGrid::kColumns, SkyGrid::kRows);
  glBindVertexArray(_skyVao);
  if (_skyVertices.empty()) {
    glDrawArrays(GL_TRIANGLES, 0, 6 * SkyGrid::kCells);
  } else {
    const std::size_t at = Upload(_skyIndexStream, GL_ELEMENT_ARRAY_BUFFER, _skyVertices);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_skyVertices.size()), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(at));
  }
  ++_stats.drawCalls;
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawMeshes(const Camera& camera, const Matrix4x4& viewProjection,
                            const Material* sky) {
  BeginSurfaces(camera, viewProjection);
  CollectSurfaces(camera, viewProjection, sky != nullptr);
  SortSurfaces();
  UploadSurfaces();
  DrawOpaque();
  if (sky) {
    DrawSky(camera, *sky);
    BeginSurfaces(camera, viewProjection);
  }
  DrawTransparent();
  // The lists point at this frame's renderers and meshes: nothing is kept past it.
  _opaque.clear();
  _transparent.clear();
  _opaqueRuns.clear();
  _transparentRuns.clear();
}

void GlRenderer::BeginSurfaces(const Camera& camera, const Matrix4x4& viewProjection) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  const Vector3 eye = camera.GetTransform()->Position();
  Vector3 lightDirection{0, -1, 0}, lightColor{0, 0, 0};
  if (const Light* sun = Light::Sun()) {
    const Color c = sun->GetColor();
    const float k = sun->Intensity();
    lightDirection = glm::normalize(sun->Direction());
    lightColor = {c.r * k, c.g * k, c.b * k};
  }
  const Color ambient = RenderSettings::AmbientLight();
  const Color fog = RenderSettings::FogColor();
  for (const SurfaceProgram& surface : _surfaces) {
    const SurfaceUniforms& u = surface.u;
    glUseProgram(surface.program.Id());
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    glUniform3f(u.cameraPosition, eye.x, eye.y, eye.z);
    glUniform3f(u.lightDirection, lightDirection.x, lightDirection.y, lightDirection.z);
    glUniform3f(u.lightColor, lightColor.x, lightColor.y, lightColor.z);
    glUniform3f(u.ambient, ambient.r, ambient.g, ambient.b);
    glUniform1i(u.fog, RenderSettings::Fog() ? 1 : 0);
    glUniform3f(u.fogColor, fog.r, fog.g, fog.b);
    glUniform2f(u.fogRange, RenderSettings::FogStartDistance(), RenderSettings::FogEndDistance());
  }
  _surfaceProgram = 0;
  glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::CollectSurfaces(const Camera& camera, const Matrix4x4& viewProjection,
                                 bool coverSky) {
  const Vector3 eye = camera.GetTransform()->Position();
  const Vector3 forward = camera.GetTransform()->Forward();
  const Frustum frustum(viewProjection);
  // Wholly past the fog's far end a surface would show the fog's colour alone.
  const float fogEnd = RenderSettings::Fog() ? RenderSettings::FogEndDistance()
                                             : std::numeric_limits<float>::infinity();
  // Pixels per world unit at unit depth, for choosing a mesh's detail.
  const float pixelsPerUnit =
      static_cast<float>(camera.PixelHeight()) * 0.5f /
      (camera.Orthographic() ? camera.OrthographicSize()
                             : std::tan(glm::radians(camera.FieldOfView()) * 0.5f));
  for (const Ref<MeshRenderer>& ref : MeshRenderer::Enabled()) {
    const MeshRenderer* r = ref.Get();
    if (!r || !r->SharedMaterial()) continue;
    const MeshFilter* filter = r->GetComponent<MeshFilter>();
    std::shared_ptr<const Mesh> mesh = filter ? filter->GetMesh() : nullptr;
    if (!mesh) continue;
    const Matrix4x4 model = r->GetTransform()->LocalToWorldMatrix();
    const Vector3 centre = Vector3(model * Vector4(mesh->BoundsCenter(), 1.0f));
    const Vector3 axes{glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                       glm::length(Vector3(model[2]))};
    const float scale = std::max({axes.x, axes.y, axes.z});
    const float radius = glm::length(mesh->BoundsExtents()) * scale;
    if (!frustum.Touches(centre, radius)) continue;
    if (glm::length(centre - eye) - radius > fogEnd) continue;
    const float depth = glm::dot(centre - eye, forward);
    const Vector3 curve = mesh->CurveExtents() * axes;
    const float onScreen = std::max({curve.x, curve.y, curve.z}) * pixelsPerUnit /
                           (camera.Orthographic() ? 1.0f : std::max(depth, 0.01f));
    while (mesh->LowDetail() && onScreen < mesh->LowDetailBelow())
      mesh = mesh->LowDetail();
    const Material* material = r->SharedMaterial().get();
    // A box large enough on the screen to hide a cell of the sky (its radius then
    // reaches across half a cell, or it reaches the camera's plane); the parts it may be
    // cut into below still cover it whole.
    if (coverSky && mesh->FillsBounds() && !material->IsTransparent() &&
        (depth <= radius || radius * pixelsPerUnit >= 0.5f * _skyGrid.CellSpan() *
                                                         (camera.Orthographic() ? 1.0f : depth)))
      _skyGrid.AddSolidBox(model, mesh->BoundsCenter(), mesh->BoundsExtents());
    const std::shared_ptr<const Texture2D>& texture = material->MainTexture();
    DrawEntry entry{
        material, texture.get(),   std::move(mesh), depth,
        model,    r->InstanceId(), r->Generation(), r->GetTransform()->HierarchyStamp()};
    if (material->IsTransparent()) {
      _transparent.push_back(std::move(entry));
      continue;
    }
    const FlatParts* flat = texture ? &FlatPartsFor(entry.mesh, texture) : nullptr;
    if (!flat || !flat->cut.inside) {
      _opaque.push_back(std::move(entry));
      continue;
    }
    if (flat->cut.outside) {
      _opaque.push_back(entry);
      _opaque.back().mesh = flat->cut.outside;
    }
    entry.texture = nullptr;
    entry.mesh = flat->cut.inside;
    entry.tint = flat->color;
    entry.flatPart = true;
    _opaque.push_back(std::move(entry));
  }
}

const GlRenderer::FlatParts& GlRenderer::FlatPartsFor(
    const std::shared_ptr<const Mesh>& mesh, const std::shared_ptr<const Texture2D>& texture) {
  // Exact while the texture is drawn at a quarter of its size or more (the road's far
  // end, narrower, blends the lines a little less into the grey beside them).
  constexpr int kExactLevels = 2;
  FlatParts& parts = _flatParts[{mesh->Id(), texture->Id()}];
  if (parts.mesh.expired() || parts.version != texture->Version()) {
    const FlatStripes stripes = FindFlatStripes(*texture, kExactLevels);
    parts = {mesh, texture, texture->Version(), stripes.color,
             stripes.spans.empty() ? MeshCut{} : CutAcrossU(*mesh, stripes.spans)};
  }
  return parts;
}

void GlRenderer::SortSurfaces() {
  // Surfaces of one texture go in one draw, near to far inside it; the draws go nearest
  // first, so the depth test spares the shading of what is hidden.
  std::sort(_opaque.begin(), _opaque.end(), [](const DrawEntry& a, const DrawEntry& b) {
    if (a.texture != b.texture) return a.texture < b.texture;
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.mesh < b.mesh;
  });
  const std::size_t blendedIndices = AddRuns(_opaque, 0, _opaqueRuns);
  std::sort(_opaqueRuns.begin(), _opaqueRuns.end(), [](const Run& a, const Run& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.firstEntry < b.firstEntry;
  });
  // Blended surfaces far to near, so nearer ones blend over farther ones; neighbours of
  // one texture share a draw, which keeps their triangles in order.
  InsertionSort(_transparent.begin(), _transparent.end(),
                [](const DrawEntry& a, const DrawEntry& b) { return a.depth > b.depth; });
  AddRuns(_transparent, blendedIndices, _transparentRuns);
}

std::size_t GlRenderer::AddRuns(const std::vector<DrawEntry>& entries, std::size_t firstIndex,
                                std::vector<Run>& runs) {
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t j = i, count = 0;
    for (; j < entries.size() && entries[j].texture == entries[i].texture; ++j)
      count += entries[j].mesh->Indices().size();
    runs.push_back({i, firstIndex, count, entries[i].depth, &entries[i]});
    firstIndex += count;
    i = j;
  }
  return firstIndex;
}

namespace {

Vector4 GlowOf(const Material& material) {
  const Color emission = material.EmissionColor();
  return {emission.r, emission.g, emission.b,
          material.Shader() == MaterialShader::Lit ? 1.0f : 0.0f};
}

}  // namespace

std::size_t GlRenderer::SettleSurfaces() {
  std::size_t settledVertices = 0;
  for (DrawEntry& e : _opaque) {
    if (e.Slot() >= _placements.size())
      _placements.resize(std::max<std::size_t>(e.Slot() + 1, 2 * _placements.size()));
    Placement& p = _placements[e.Slot()];
    const Color color = e.Colour();
    const Vector4 glow = GlowOf(*e.material);
    e.settled = p.generation == e.generation && p.stamp == e.stamp && p.mesh == e.mesh->Id() &&
                p.color == color && p.glow == glow;
    if (e.settled) {
      settledVertices += e.mesh->Vertices().size();
    } else {
      p = {e.generation, e.stamp, e.mesh->Id(), color, glow};
    }
  }
  return settledVertices;
}

void GlRenderer::UploadSurfaces() {
  // Every surface placed in the world, in the lists' order (opaque, then blended), so a
  // run's triangles lie side by side: one draw per run. The software driver shades a
  // draw's vertices in batches of its own size and allocates for each batch, per
  // instance of an instanced draw: drawing the frame's objects as one stream costs it a
  // fraction of what drawing them object by object does. What stood still since it was
  // last drawn (the track, buildings, waiting figures) keeps its vertices in the store;
  // only what moved or changed is sent again.
  const std::size_t settled = SettleSurfaces();
  std::size_t streamed = 0;
  for (const auto* list : {&_opaque, &_transparent})
    for (const DrawEntry& e : *list)
      if (!e.settled) streamed += e.mesh->Vertices().size();
  std::size_t toKeep = 0;
  for (const DrawEntry& e : _opaque)
    if (e.settled && _placements[e.Slot()].keptIn != _keptGeneration)
      toKeep += e.mesh->Vertices().size();
  if (streamed > _streamCapacity || _keptUsed + toKeep > _keptCapacity) {
    // Room for twice this frame's needs; what was kept is placed again (packed: kept
    // vertices of renderers gone or out of view are dropped).
    const std::size_t kept = std::max(_keptCapacity, std::max<std::size_t>(2 * settled, 4096));
    const std::size_t stream = std::max(_streamCapacity, std::max<std::size_t>(2 * streamed, 4096));
    if (kept != _keptCapacity || stream != _streamCapacity) {
      _keptCapacity = kept;
      _streamCapacity = stream;
      glBindBuffer(GL_ARRAY_BUFFER, _surfaceVbo);
      glBufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>((kept + 2 * stream) * sizeof(SurfaceVertex)), nullptr,
                   GL_DYNAMIC_DRAW);
    }
    ++_keptGeneration;
    _keptUsed = 0;
  }
  // This frame's streamed vertices go in the half of the stream part the last frame did
  // not use, so no draw still reading that one has to be waited for.
  _streamHalf = !_streamHalf;
  const std::size_t streamStart = _keptCapacity + (_streamHalf ? _streamCapacity : 0);
  const std::size_t keptStart = _keptUsed;
  _surfaceVertices.clear();
  _keptVertices.clear();
  _surfaceIndices.clear();
  const auto place = [](const DrawEntry& e, Color color, Vector4 glow,
                        std::vector<SurfaceVertex>& out) {
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(e.model)));
    for (const MeshVertex& v : e.mesh->Vertices())
      out.push_back(
          {Vector3(e.model * Vector4(v.position, 1.0f)), normal * v.normal, v.uv, color, glow});
  };
  for (const auto* list : {&_opaque, &_transparent})
    for (const DrawEntry& e : *list) {
      std::size_t base = 0;
      if (e.settled) {
        Placement& p = _placements[e.Slot()];
        if (p.keptIn != _keptGeneration) {
          p.keptIn = _keptGeneration;
          p.firstVertex = static_cast<std::uint32_t>(_keptUsed);
          _keptUsed += e.mesh->Vertices().size();
          place(e, p.color, p.glow, _keptVertices);
        }
        base = p.firstVertex;
      } else {
        base = streamStart + _surfaceVertices.size();
        place(e, e.Colour(), GlowOf(*e.material), _surfaceVertices);
      }
      for (const std::uint32_t index : e.mesh->Indices())
        _surfaceIndices.push_back(static_cast<std::uint32_t>(base) + index);
    }
  if (_surfaceIndices.empty()) return;
  glBindVertexArray(_surfaceVao);  // the index buffer's binding belongs to it
  glBindBuffer(GL_ARRAY_BUFFER, _surfaceVbo);
  const auto write = [this](std::size_t firstVertex, const std::vector<SurfaceVertex>& vertices) {
    if (vertices.empty()) return;
    const std::size_t bytes = vertices.size() * sizeof(SurfaceVertex);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(firstVertex * sizeof(SurfaceVertex)),
                    static_cast<GLsizeiptr>(bytes), vertices.data());
    ++_stats.bufferUploads;
    _stats.uploadBytes += bytes;
  };
  write(keptStart, _keptVertices);
  write(streamStart, _surfaceVertices);
  _surfaceIndexStart = Upload(_surfaceIndexStream, GL_ELEMENT_ARRAY_BUFFER, _surfaceIndices);
  glBindVertexArray(0);
  _stats.meshIndices += _surfaceIndices.size();
}

template <class T>
std::size_t GlRenderer::Upload(GlStreamBuffer& stream, GLenum target, const std::vector<T>& data) {
  const std::size_t bytes = data.size() * sizeof(T);
  ++_stats.bufferUploads;
  _stats.uploadBytes += bytes;
  return stream.Write(target, data.data(), bytes, sizeof(float));
}

void GlRenderer::DrawOpaque() {
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const Run& run : _opaqueRuns)
    DrawRun(run);
}

void GlRenderer::DrawTransparent() {
  if (!_transparentRuns.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Run& run : _transparentRuns)
      DrawRun(run);
    glDepthMask(GL_TRUE);
  }
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
}

void GlRenderer::DrawRun(const Run& run) {
  const DrawEntry& first = *run.entry;
  const GLuint program = _surfaces[first.texture ? 1 : 0].program.Id();
  if (program != _surfaceProgram) {
    glUseProgram(program);
    _surfaceProgram = program;
  }
  glBindTexture(GL_TEXTURE_2D,
                TextureFor(first.texture ? first.material->MainTexture() : nullptr));
  ++_stats.textureBinds;
  glBindVertexArray(_surfaceVao);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(_surfaceIndexStart +
                                               run.firstIndex * sizeof(std::uint32_t)));
  ++_stats.drawCalls;
}

// ---- overlays ----

void GlRenderer::DrawUI(const UIDrawList& list) {
  ShowScene();
  // Likewise the world's labels and particles, while the interface is batched.
  glFlush();
  glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
  glViewport(0, 0, Screen::Width(), Screen::Height());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  _batch.Begin(glm::ortho(0.0f, static_cast<float>(Screen::Width()), 0.0f,
                          static_cast<float>(Screen::Height())));
  for (const UIDrawItem& item : list) {
    _batch.SetClip(item.clipped, item.clip);
    if (item.kind == UIDrawKind::Quad) {
      DrawQuadItem(item);
    } else {
      DrawTextItem(item);
    }
  }
  _batch.End();
}

void GlRenderer::DrawTextItem(const UIDrawItem& item) {
  if (item.text.empty() || item.fontSize <= 0 || item.color.a <= 0) return;
  const auto font = Font::Load(item.font);
  if (!font) return;
  TextLayout layout;
  layout.box = {0, 0, item.size.x, item.size.y};
  layout.anchor = item.alignment;
  layout.alignment = static_cast<TextAlignment>(static_cast<int>(item.alignment) % 3);
  layout.fontSize = item.fontSize;
  layout.lineSpacing = item.lineSpacing;
  layout.wrap = item.wrap;
  // Layout pixels run from the rectangle's bottom-left corner along its turned edges.
  const float angle = glm::radians(item.rotation);
  const Vector2 ex{std::cos(angle), std::sin(angle)}, ey{-ex.y, ex.x};
  const Vector2 origin = item.corners[0];
  BatchText(*font, item.text, layout, item.color, item.outlineColor,
            [&](Vector2 p) { return Vector3(origin + ex * p.x + ey * p.y, 0); });
}

void GlRenderer::DrawQuadItem(const UIDrawItem& item) {
  if (item.color.a <= 0) return;
  // Coordinates past the sprite's edges repeat its edge pixels: that needs a texture of
  // its own.
  const bool alone = std::min({item.uv.x, item.uv.y, item.uv.z, item.uv.w}) < 0 ||
                     std::max({item.uv.x, item.uv.y, item.uv.z, item.uv.w}) > 1;
  const Vector2* c = item.corners;
  // Screen pixels per pixel of the sprite, along its more shrunk side.
  const auto scale = [&](const Texture2D& sprite) {
    const float across = glm::length(c[1] - c[0]) /
                         std::max(1e-6f, std::abs(item.uv.z - item.uv.x) * sprite.Width());
    const float up = glm::length(c[3] - c[0]) /
                     std::max(1e-6f, std::abs(item.uv.w - item.uv.y) * sprite.Height());
    return std::min(across, up);
  };
  const BatchImage image = SpriteImage(item.sprite, alone, scale);
  _batch.SetTexture(image.texture);
  const Vector4 color = Linear(item.color);
  // A point of the quad by its place in it (0 … 1 from corners[0]); the sprite shows
  // the item's part of its texture across the quad.
  const Vector2 uvMin{item.uv.x, item.uv.y}, uvMax{item.uv.z, item.uv.w};
  const auto at = [&](Vector2 local) {
    const Vector2 p = c[0] + (c[1] - c[0]) * local.x + (c[3] - c[0]) * local.y;
    return SpriteVertex{{p, 0}, image.Uv(uvMin + (uvMax - uvMin) * local), color};
  };
  if (!item.radialFill || item.fillAmount >= 1) {
    _batch.Quad(at({0, 0}), at({1, 0}), at({1, 1}), at({0, 1}));
    return;
  }
  const float amount = std::clamp(item.fillAmount, 0.0f, 1.0f);
  if (amount <= 0) return;
  // A fan from the centre: from the origin's edge midpoint round by amount x 360
  // degrees, through every corner passed on the way.
  constexpr float kTurn = 2 * std::numbers::pi_v<float>;
  const float start = static_cast<float>(item.fillOrigin) * kTurn / 4 - kTurn / 4;
  const float sign = item.fillClockwise ? -1.0f : 1.0f;
  const auto edgePoint = [](float angle) {
    const Vector2 d{std::cos(angle), std::sin(angle)};
    return Vector2(0.5f, 0.5f) + d * (0.5f / std::max(std::abs(d.x), std::abs(d.y)));
  };
  // Corners lie an eighth of a turn either side of the edge midpoints.
  std::array<Vector2, 6> points{};
  std::size_t count = 0;
  points[count++] = edgePoint(start);
  for (int k = 0; k < 4; ++k) {
    const float swept = kTurn / 8 + static_cast<float>(k) * kTurn / 4;
    if (swept >= amount * kTurn) break;
    points[count++] = edgePoint(start + sign * swept);
  }
  points[count++] = edgePoint(start + sign * amount * kTurn);
  const SpriteVertex centre = at({0.5f, 0.5f});
  for (std::size_t i = 0; i + 1 < count; ++i)
    _batch.Triangle(centre, at(points[i]), at(points[i + 1]));
}

void GlRenderer::DrawGuiLabels(std::span<const GuiLabel> labels) {
  ShowScene();
  if (labels.empty()) return;
  const auto font = Font::Load({});
  if (!font) return;
  glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
  const auto width = static_cast<float>(Screen::Width());
  const auto height = static_cast<float>(Screen::Height());
  glViewport(0, 0, Screen::Width(), Screen::Height());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  _batch.Begin(glm::ortho(0.0f, width, 0.0f, height));
  for (const GuiLabel& label : labels) {
    TextLayout layout;
    // Label rectangles are measured from the top-left corner.
    layout.box = {label.position.x, height - label.position.y - label.position.height,
                  label.position.width, label.position.height};
    layout.anchor = label.style.alignment;
    layout.alignment = static_cast<TextAlignment>(static_cast<int>(label.style.alignment) % 3);
    layout.fontSize = static_cast<float>(label.style.fontSize);
    layout.wrap = label.style.wordWrap;
    BatchText(*font, label.text, layout, label.style.textColor, Color::Clear(),
              [](Vector2 p) { return Vector3(p, 0); });
  }
  _batch.End();
}

// ---- capture and presenting ----

bool GlRenderer::ReadPixels(const RenderTexture* source, int x, int y, int width, int height,
                            std::uint8_t* rgba) {
  if (width <= 0 || height <= 0) return false;
  if (!source) ShowScene();
  GLuint fbo = ScreenFramebuffer();
  if (source) {
    const auto it = _targets.find(source->Id());
    if (it == _targets.end()) return false;  // never drawn into
    fbo = it->second.fbo;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  if (fbo == 0) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return glGetError() == GL_NO_ERROR;
}

void GlRenderer::Present() {
  ShowScene();
  if (_options.offscreen) {
    glFlush();
  } else if (_options.swap) {
    _options.swap();
  }
  _lastStats = std::exchange(_stats, {});
  _lastStats += _batch.TakeStats();
  if (++_frames % 120 == 0) CollectGarbage();
}

}  // namespace Engine
