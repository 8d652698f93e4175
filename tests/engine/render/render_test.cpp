// Drawing a known scene with the OpenGL renderer and reading the picture back.

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/anim/particle_system.h"
#include "engine/assets/material.h"
#include "engine/assets/texture_2d.h"
#include "engine/assets/texture_atlas.h"
#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/gui.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"
#include "engine/render/text_mesh.h"
#include "engine/render/ui_draw_list.h"
#include "engine/render/window.h"
#include "engine/ui/text.h"
#include "tests/support/display.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Material;
using Engine::Vector3;

constexpr int kWidth = 90, kHeight = 160;

const Color kSky{0.1f, 0.3f, 0.9f}, kHorizon{0.9f, 0.8f, 0.6f}, kGround{0.2f, 0.5f, 0.1f};

MATCHER_P2(ColorNear, expected, tolerance, "") {
  const bool near = std::abs(arg.r - expected.r) <= tolerance &&
                    std::abs(arg.g - expected.g) <= tolerance &&
                    std::abs(arg.b - expected.b) <= tolerance;
  *result_listener << "is (" << arg.r << ", " << arg.g << ", " << arg.b << ")";
  return near;
}

Color Mix(Color a, Color b, float t) {
  return Color::Lerp(a, b, t);
}

class RenderTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetView();
  }
  // The engine reset whole (objects, screen and drawing settings), then this fixture's
  // screen, sky and camera again.
  void ResetView() {
    Engine::Runtime::Reset();
    SetView();
  }
  void SetView() {
    Engine::Screen::SetSize(kWidth, kHeight);
    auto sky = std::make_shared<Material>(Engine::MaterialShader::Sky);
    sky->SetColor("_SkyColor", kSky);
    sky->SetColor("_HorizonColor", kHorizon);
    sky->SetColor("_GroundColor", kGround);
    Engine::RenderSettings::SetSkybox(sky);
    Engine::RenderSettings::SetAmbientLight(Color::Black());
    camera = GameObject::Create("Camera")->AddComponent<Engine::Camera>();
  }
  void TearDown() override {
    Engine::RenderSettings::Reset();
    EngineTest::TearDown();  // destroys the scene while the renderer still exists
    window.Close();
    Engine::Screen::Reset();
  }
  // Opens the hidden window; fails the test when it cannot (a display exists).
  bool OpenWindow(bool es = false, float renderScale = 1) {
    std::string error;
    Engine::Window::Options options;
    options.hidden = true;
    options.es = es;
    options.renderScale = renderScale;
    const bool open = window.Open(options, error);
    EXPECT_TRUE(open) << error;
    return open;
  }
  static Engine::MeshRenderer* Ball(Vector3 position, float diameter, Color color,
                                    Engine::MaterialShader shader = Engine::MaterialShader::Unlit) {
    GameObject* go = GameObject::Create("Ball");
    go->GetTransform()->SetPosition(position);
    go->GetTransform()->SetLocalScale(Vector3(diameter));
    go->AddComponent<Engine::MeshFilter>()->SetPrimitive(Engine::PrimitiveType::Sphere);
    auto* renderer = go->AddComponent<Engine::MeshRenderer>();
    auto material = std::make_shared<Material>(shader);
    material->SetColor(color);
    renderer->SetSharedMaterial(material);
    return renderer;
  }
  // A primitive of one unlit colour, placed and scaled.
  static void Shape(Engine::PrimitiveType type, Vector3 position, Vector3 scale,
                           Color color) {
    GameObject* go = GameObject::Create("Shape");
    go->GetTransform()->SetPosition(position);
    go->GetTransform()->SetLocalScale(scale);
    go->AddComponent<Engine::MeshFilter>()->SetPrimitive(type);
    auto material = std::make_shared<Material>(Engine::MaterialShader::Unlit);
    material->SetColor(color);
    go->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
  }
  // Draws one frame and reads the whole screen.
  Engine::Texture2D Capture() {
    system.Draw();
    Engine::Texture2D picture(kWidth, kHeight);
    EXPECT_TRUE(picture.ReadPixels({0, 0, kWidth, kHeight}, 0, 0));
    return picture;
  }
  Color PixelAt(const Engine::Texture2D& picture, Vector3 world) const {
    const Vector3 s = camera->WorldToScreenPoint(world);
    return picture.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }
  // A fresh asset folder holding the sprite "halves": a red pixel left of a green one.
  static std::string HalvesFolder(const std::string& name) {
    const std::string root = Testing::FreshFolder(name);
    Engine::Texture2D halves(2, 1);
    halves.SetPixel(0, 0, {1, 0, 0});
    halves.SetPixel(1, 0, {0, 1, 0});
    const auto png = halves.EncodeToPNG();
    Testing::WriteText(root + "/halves.png", std::string(png.begin(), png.end()));
    return root;
  }
  // The sky's colour for a view direction, by the gradient's definition.
  static Color SkyFor(Vector3 direction) {
    const float y = glm::normalize(direction).y;
    return y >= 0 ? Mix(kHorizon, kSky, y) : Mix(kHorizon, kGround, -y);
  }

  Engine::Window window;
  Engine::RenderSystem system;
  Engine::Camera* camera = nullptr;
};

class RenderBothProfilesTest : public RenderTest, public testing::WithParamInterface<bool> {};

// Desktop OpenGL 3.3 and OpenGL ES 3.0: the same shaders under either version line.
TEST_P(RenderBothProfilesTest, SkyGradientAndABallWhereTheCameraProjectsIt) {
  RUNNER_NEEDS_DISPLAY();
  if (!OpenWindow(GetParam())) return;
  ASSERT_TRUE(Engine::Graphics::Current().Draws());
  const Vector3 centre{1.5f, -1, 10};
  Ball(centre, 2, {1, 0, 0});
  const Engine::Texture2D picture = Capture();

  // Top and bottom rows: the view directions through those pixels' centres.
  const auto directionAt = [&](float px, float py) {
    return camera->ScreenPointToRay({px, py, 0}).direction;
  };
  constexpr float kTolerance = 3 / 255.0f;
  EXPECT_THAT(picture.GetPixel(10, kHeight - 1),
              ColorNear(SkyFor(directionAt(10.5f, kHeight - 0.5f)), kTolerance));
  EXPECT_THAT(picture.GetPixel(10, 0), ColorNear(SkyFor(directionAt(10.5f, 0.5f)), kTolerance));
  EXPECT_THAT(picture.GetPixel(10, kHeight / 2),
              ColorNear(SkyFor(directionAt(10.5f, kHeight / 2 + 0.5f)), kTolerance));
  // Blue above, green below: the gradient is not upside down.
  EXPECT_GT(picture.GetPixel(10, kHeight - 1).b, picture.GetPixel(10, 0).b);

  EXPECT_THAT(PixelAt(picture, centre), ColorNear(Color(1, 0, 0), kTolerance));
  // Just beyond the ball's edge, left and right, there is sky again.
  const Vector3 right = centre + Vector3(1.3f, 0, 0), left = centre - Vector3(1.3f, 0, 0);
  EXPECT_THAT(PixelAt(picture, right), ColorNear(SkyFor(right), 4 / 255.0f));
  EXPECT_THAT(PixelAt(picture, left), ColorNear(SkyFor(left), 4 / 255.0f));
}
// A ground box reaching from under the camera to past the fog hides the lower part of
// the sky, which is then drawn only where it shows; round the box's far edge and above
// it the gradient is whole.
TEST_P(RenderBothProfilesTest, SkyShowsWhereASolidBoxLeavesRoom) {
  RUNNER_NEEDS_DISPLAY();
  if (!OpenWindow(GetParam())) return;
  Shape(Engine::PrimitiveType::Cube, {0, -2, 20}, {12, 1, 40}, {1, 0, 0});
  const Engine::Texture2D picture = Capture();

  constexpr float kTolerance = 4 / 255.0f;
  const auto skyAt = [&](int x, int y) {
    return SkyFor(camera->ScreenPointToRay({x + 0.5f, y + 0.5f, 0}).direction);
  };
  EXPECT_THAT(picture.GetPixel(45, 0), ColorNear(Color(1, 0, 0), kTolerance));
  // The box's far edge, and beside its sides, up the screen.
  const int edge = static_cast<int>(camera->WorldToScreenPoint({0, -1.5f, 40}).y);
  ASSERT_GT(edge, 1);
  ASSERT_LT(edge, kHeight - 2);
  EXPECT_THAT(picture.GetPixel(45, edge - 2), ColorNear(Color(1, 0, 0), kTolerance));
  for (const int y : {edge + 1, edge + 2, (edge + kHeight) / 2, kHeight - 1})
    EXPECT_THAT(picture.GetPixel(45, y), ColorNear(skyAt(45, y), kTolerance)) << "row " << y;
  // Beside the box, halfway along it.
  const Vector3 side = camera->WorldToScreenPoint({6, -1.5f, 20});
  const int x = static_cast<int>(side.x) + 2, y = static_cast<int>(side.y);
  ASSERT_LT(x, kWidth);
  EXPECT_THAT(picture.GetPixel(x - 4, y), ColorNear(Color(1, 0, 0), kTolerance));
  EXPECT_THAT(picture.GetPixel(x, y), ColorNear(skyAt(x, y), kTolerance));
}
INSTANTIATE_TEST_SUITE_P(Profiles, RenderBothProfilesTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) {
                           return p.param ? std::string("GLES") : std::string("Desktop");
                         });

TEST_F(RenderTest, LightFogAndBlendingChangeTheBallsColour) {
  RUNNER_NEEDS_DISPLAY();
  if (!OpenWindow()) return;
  const Vector3 centre{0, 0, 10};
  const Color base{0.8f, 0.6f, 0.2f};
  struct Case {
    const char* name;
    std::function<void(Engine::MeshRenderer&)> setUp;
    Color expected;
  } cases[] = {
      // The light shines along +z, straight onto the side facing the camera.
      {"lit from the camera",
       [](Engine::MeshRenderer& r) {
         r.GetGameObject()->SetName("Lit");
         auto* sun = GameObject::Create("Sun")->AddComponent<Engine::Light>();
         sun->GetTransform()->SetForward({0, 0, 1});
       },
       base},
      // From behind only the ambient light reaches the visible side.
      {"lit from behind",
       [](Engine::MeshRenderer&) {
         Engine::RenderSettings::SetAmbientLight({0.25f, 0.25f, 0.25f});
         auto* sun = GameObject::Create("Sun")->AddComponent<Engine::Light>();
         sun->GetTransform()->SetForward({0, 0, -1});
       },
       Color(0.2f, 0.15f, 0.05f)},
      // Linear fog from 0 to 20: the surface 9 units away keeps 55 % of its colour.
      {"in fog",
       [](Engine::MeshRenderer&) {
         Engine::RenderSettings::SetFog(true);
         Engine::RenderSettings::SetFogColor({0, 0, 1});
         Engine::RenderSettings::SetFogStartDistance(0);
         Engine::RenderSettings::SetFogEndDistance(20);
       },
       Mix(Color(0, 0, 1), Color(0.8f, 0.6f, 0.2f), 0.55f)},
      // Faded to alpha 0.3 the sky shows through.
      {"faded",
       [](Engine::MeshRenderer& r) {
         Color c = r.Material()->GetColor();
         c.a = 0.3f;
         r.Material()->SetColor("_BaseColor", c);
       },
       Mix(SkyFor({0, 0, 1}), Color(0.8f, 0.6f, 0.2f), 0.3f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetView();
    Engine::MeshRenderer* ball = Ball(centre, 2, base, Engine::MaterialShader::Lit);
    if (std::string(c.name) == "faded" || std::string(c.name) == "in fog") {
      ball->SharedMaterial()->SetShader(Engine::MaterialShader::Unlit);
    }
    c.setUp(*ball);
    EXPECT_THAT(PixelAt(Capture(), centre), ColorNear(c.expected, 4 / 255.0f));
  }
  // Fog goes by each point's own distance: a ground plane whose corners all lie deep in
  // the fog is still clear just below the camera.
  ResetView();
  camera->GetTransform()->SetEulerAngles({40, 0, 0});
  Shape(Engine::PrimitiveType::Plane, {0, -1, 0}, {20, 1, 20}, {1, 1, 1});
  Engine::RenderSettings::SetFog(true);
  Engine::RenderSettings::SetFogColor({0, 0, 0});
  Engine::RenderSettings::SetFogStartDistance(0);
  Engine::RenderSettings::SetFogEndDistance(20);
  const Vector3 near{0, -1, 1.5f};  // 1.8 units from the camera: keeps 91 %
  const float keep = 1 - glm::length(near) / 20;
  EXPECT_THAT(PixelAt(Capture(), near), ColorNear(Color(keep, keep, keep), 6 / 255.0f));
}

// Surfaces of one texture share a draw whatever their meshes and materials, each in its
// own colour; what lies wholly past the fog's far end is not drawn; and at a render scale
// below 1 the scene, drawn smaller, is stretched over the whole screen.
TEST_F(RenderTest, OneDrawPerTextureTheFogsEndAndTheRenderScale) {
  RUNNER_NEEDS_DISPLAY();
  struct Case {
    const char* name;
    float renderScale;
    float cubeDistance;  // along the view; the fog ends at 30
    int draws;           // the sky, the balls' one draw, the textured cube's, the stretch
  } cases[] = {
      {"the cube inside the fog", 1, 20, 3},
      {"the cube past the fog's end", 1, 45, 2},
      {"at half the screen's size", 0.5f, 20, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.Close();
    if (!OpenWindow(false, c.renderScale)) return;
    ResetView();
    Engine::RenderSettings::SetFog(true);
    Engine::RenderSettings::SetFogColor(kHorizon);
    Engine::RenderSettings::SetFogStartDistance(25);
    Engine::RenderSettings::SetFogEndDistance(30);
    const Vector3 red{-2, 0, 10}, green{2, 0, 10}, glow{0, 2.5f, 10};
    Ball(red, 1.5f, {1, 0, 0});
    Ball(green, 1.5f, {0, 1, 0});
    // Lit from behind: only its emission shows.
    auto* sun = GameObject::Create("Sun")->AddComponent<Engine::Light>();
    sun->GetTransform()->SetForward({0, 0, -1});
    Ball(glow, 1.5f, {0, 0, 0}, Engine::MaterialShader::Lit)
        ->SharedMaterial()
        ->SetColor(Material::kEmissionColor, {0, 0, 1});
    GameObject* cube = GameObject::Create("Cube");
    cube->GetTransform()->SetPosition({0, -3, c.cubeDistance});
    cube->AddComponent<Engine::MeshFilter>()->SetPrimitive(Engine::PrimitiveType::Cube);
    auto grey = std::make_shared<Material>(Engine::MaterialShader::Unlit);
    // Rows that differ: none of it is one colour along its rows (see the next test).
    auto white = std::make_shared<Engine::Texture2D>(1, 2);
    white->SetPixel(0, 0, Color::White());
    white->SetPixel(0, 1, {0.9f, 0.9f, 0.9f});
    white->Apply();
    grey->SetMainTexture(white);
    grey->SetColor({0.5f, 0.5f, 0.5f});
    cube->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(grey);
    const Engine::Texture2D picture = Capture();
    system.EndFrame();
    EXPECT_EQ(Engine::Graphics::Current().LastFrameStats().drawCalls, c.draws);
    EXPECT_THAT(PixelAt(picture, red), ColorNear(Color(1, 0, 0), 2 / 255.0f));
    EXPECT_THAT(PixelAt(picture, green), ColorNear(Color(0, 1, 0), 2 / 255.0f));
    EXPECT_THAT(PixelAt(picture, glow), ColorNear(Color(0, 0, 1), 2 / 255.0f));
    // The sky fills the rest of the screen, to its top row.
    EXPECT_THAT(
        picture.GetPixel(kWidth / 2, kHeight - 1),
        ColorNear(SkyFor(camera->ScreenPointToRay({kWidth / 2.0f, kHeight - 0.5f, 0}).direction),
                  8 / 255.0f));
  }
}

// Where a texture's rows are all alike, the parts of a surface over its widest one-coloured
// stripes are drawn without it, in its colour there (one untextured draw beside the
// textured one), and they follow the texture's pixels when those change.
TEST_F(RenderTest, FlatStripesOfATextureDrawWithoutItAndFollowItsPixels) {
  RUNNER_NEEDS_DISPLAY();
  if (!OpenWindow()) return;
  // A white line down the middle of grey, 64 texels across.
  const Color grey{0.4f, 0.4f, 0.4f}, red{1, 0, 0};
  auto stripes = std::make_shared<Engine::Texture2D>(64, 2);
  const auto paint = [&](Color ground) {
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 64; ++x)
        stripes->SetPixel(x, y, x >= 28 && x < 36 ? Color::White() : ground);
    stripes->Apply();
  };
  paint(grey);
  GameObject* road = GameObject::Create("Road");
  road->GetTransform()->SetPosition({0, 0, 6});
  road->GetTransform()->SetLocalScale({3, 3, 1});
  road->AddComponent<Engine::MeshFilter>()->SetPrimitive(Engine::PrimitiveType::Quad);
  auto material = std::make_shared<Material>(Engine::MaterialShader::Unlit);
  material->SetColor({1, 0.5f, 1});
  material->SetMainTexture(stripes);
  road->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
  const Vector3 ground{-1, 0, 6}, line{0, 0, 6};
  const auto times = [](Color a, Color b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b); };

  const Engine::Texture2D picture = Capture();
  system.EndFrame();
  const Engine::RenderStats stats = Engine::Graphics::Current().LastFrameStats();
  EXPECT_EQ(stats.drawCalls, 3);  // the sky, the flat part, the textured rest
  EXPECT_GT(stats.meshIndices,
            Engine::Mesh::Primitive(Engine::PrimitiveType::Quad)->Indices().size());
  EXPECT_THAT(PixelAt(picture, ground), ColorNear(times(material->GetColor(), grey), 2 / 255.0f));
  EXPECT_THAT(PixelAt(picture, line), ColorNear(material->GetColor(), 2 / 255.0f));

  paint(red);
  const Engine::Texture2D repainted = Capture();
  system.EndFrame();
  EXPECT_THAT(PixelAt(repainted, ground), ColorNear(times(material->GetColor(), red), 2 / 255.0f));
  EXPECT_THAT(PixelAt(repainted, line), ColorNear(material->GetColor(), 2 / 255.0f));
}

// A round mesh is drawn at the detail the radius of its curve on the screen asks for:
// finer near, coarser as it shrinks; a tall thin pole by its girth, a flat disc by its
// breadth.
TEST_F(RenderTest, RoundMeshesLoseDetailAsTheirCurveShrinksOnTheScreen) {
  RUNNER_NEEDS_DISPLAY();
  if (!OpenWindow()) return;
  camera->SetFieldOfView(60);
  // 80 / tan(30 degrees) = 139 pixels per unit at unit depth on this 160-pixel-high screen.
  using Engine::PrimitiveType;
  const auto level = [](PrimitiveType type, int coarser) {
    std::shared_ptr<const Engine::Mesh> mesh = Engine::Mesh::Primitive(type);
    for (int i = 0; i < coarser && mesh; ++i)
      mesh = mesh->LowDetail();
    return mesh;
  };
  const struct {
    PrimitiveType type;
    Vector3 scale;
    float depth;
    int coarser;  // levels below the finest
  } cases[] = {
      {PrimitiveType::Sphere, Vector3(1), 2, 0},          // radius 35 pixels
      {PrimitiveType::Sphere, Vector3(1), 4.5f, 1},       // 15
      {PrimitiveType::Sphere, Vector3(1), 9, 2},          // 7.7
      {PrimitiveType::Sphere, Vector3(1), 16, 3},         // 4.3
      {PrimitiveType::Cylinder, {0.1f, 6, 0.1f}, 4, 3},   // a pole: radius 1.7, 400 high
      {PrimitiveType::Cylinder, {2, 0.01f, 2}, 4, 0},     // a disc of radius 35
      {PrimitiveType::Capsule, {0.5f, 0.5f, 0.5f}, 4, 2}  // 8.7
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " at " << c.depth);
    const std::shared_ptr<const Engine::Mesh> drawn = level(c.type, c.coarser);
    ASSERT_TRUE(drawn);
    GameObject* shape = GameObject::Create("Shape");
    shape->GetTransform()->SetPosition({0, 0, c.depth});
    shape->GetTransform()->SetLocalScale(c.scale);
    shape->AddComponent<Engine::MeshFilter>()->SetPrimitive(c.type);
    auto material = std::make_shared<Material>(Engine::MaterialShader::Unlit);
    shape->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
    system.Draw();
    system.EndFrame();
    EXPECT_EQ(Engine::Graphics::Current().LastFrameStats().meshIndices, drawn->Indices().size());
    Engine::DestroyImmediate(shape);
  }
}

// A surface drawn the same way twice running keeps its vertices on the GPU: later frames
// send only its indices. What changes about it (colour, pose) shows at once, and it stays
// drawn when moving surfaces outgrow the store and everything kept is placed again.
TEST_F(RenderTest, StillSurfacesAreSentOnceAndShowEveryChange) {
  RUNNER_NEEDS_DISPLAY();
  if (!OpenWindow()) return;
  Engine::MeshRenderer* ball = Ball({0, 0, 6}, 2, {1, 0, 0});
  const auto frame = [&] {
    Engine::Texture2D picture = Capture();
    system.EndFrame();
    return picture;
  };
  const auto onlyIndicesSent = [] {
    const Engine::RenderStats stats = Engine::Graphics::Current().LastFrameStats();
    return stats.uploadBytes == stats.meshIndices * sizeof(std::uint32_t);
  };
  frame();
  EXPECT_FALSE(onlyIndicesSent());  // drawn for the first time: its vertices are sent
  frame();
  EXPECT_THAT(PixelAt(frame(), {0, 0, 5}), ColorNear(Color(1, 0, 0), 2 / 255.0f));
  EXPECT_TRUE(onlyIndicesSent());

  ball->SharedMaterial()->SetColor({0, 1, 0});
  EXPECT_THAT(PixelAt(frame(), {0, 0, 5}), ColorNear(Color(0, 1, 0), 2 / 255.0f));
  frame();
  ball->GetTransform()->SetPosition({1.5f, 0, 6});
  const Engine::Texture2D moved = frame();
  EXPECT_THAT(PixelAt(moved, {1.5f, 0, 5}), ColorNear(Color(0, 1, 0), 2 / 255.0f));
  EXPECT_THAT(PixelAt(moved, {-0.7f, 0, 5}), testing::Not(ColorNear(Color(0, 1, 0), 0.1f)));

  // New balls, more than the store has room for beside it: everything is placed anew.
  frame();
  for (int i = 0; i < 16; ++i)
    Ball({0, 2.4f, 6}, 2.4f, {0, 0, 1});
  const Engine::Texture2D crowded = frame();
  EXPECT_THAT(PixelAt(crowded, {1.5f, 0, 5}), ColorNear(Color(0, 1, 0), 2 / 255.0f));
  EXPECT_THAT(PixelAt(crowded, {0, 2.4f, 5}), ColorNear(Color(0, 0, 1), 2 / 255.0f));
}

TEST_F(RenderTest, CameraRendersIntoASquareTargetThatSurvivesPngAndResampling) {
  RUNNER_NEEDS_DISPLAY();
  if (!OpenWindow()) return;
  Ball({0, 0, 6}, 2, {0, 1, 0});
  auto target = std::make_shared<Engine::RenderTexture>(64, 64, 32);
  camera->SetTargetTexture(target);
  camera->Render();
  Engine::RenderTexture::SetActive(target);
  Engine::Texture2D shot(64, 64);
  ASSERT_TRUE(shot.ReadPixels({0, 0, 64, 64}, 0, 0));
  Engine::RenderTexture::SetActive(nullptr);
  // The square target has its own aspect: the ball sits in the middle, round.
  EXPECT_THAT(shot.GetPixel(32, 32), ColorNear(Color(0, 1, 0), 2 / 255.0f));
  EXPECT_THAT(shot.GetPixel(32, 63),
              ColorNear(SkyFor(camera->ViewportPointToRay({0.5f, 1, 0}).direction), 6 / 255.0f));

  const auto png = shot.EncodeToPNG();
  auto decoded = Engine::Texture2D::Decode(png.data(), png.size());
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->Data(), shot.Data());  // rows stay bottom-up through the file
  decoded->Resize(32, 32);
  EXPECT_THAT(decoded->GetPixel(16, 16), ColorNear(Color(0, 1, 0), 2 / 255.0f));
  EXPECT_THAT(decoded->GetPixel(16, 31), ColorNear(shot.GetPixel(32, 63), 6 / 255.0f));
}

}  // namespace

namespace {

TEST_F(RenderTest, CanvasQuadsWithRadialFillsAndText) {
  RUNNER_NEEDS_DISPLAY();
  if (!OpenWindow()) return;
  camera->SetClearFlags(Engine::CameraClearFlags::SolidColor);
  camera->SetBackgroundColor(Color::Black());
  Engine::UIDrawList list;
  // A 60 x 60 square centred at (45, 50), filled by `amount` from the bottom, clockwise.
  const auto square = [&](float amount) {
    list.items.assign(1, {});
    list.count = 1;
    Engine::UIDrawItem& item = list.items[0];
    item.position = {45, 50};
    item.size = {60, 60};
    item.corners[0] = {15, 20};
    item.corners[1] = {75, 20};
    item.corners[2] = {75, 80};
    item.corners[3] = {15, 80};
    item.color = {1, 1, 1, 1};
    item.radialFill = amount < 1;
    item.fillAmount = amount;
  };
  struct Case {
    float amount;
    bool bottomLeft, topLeft, topRight, bottomRight;  // quarters drawn
  } cases[] = {
      {0.25f, true, false, false, false},
      {0.5f, true, true, false, false},
      {0.75f, true, true, true, false},
      {1, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    square(c.amount);
    camera->Render();
    Engine::Graphics::Current().DrawUI(list);
    Engine::Texture2D picture(kWidth, kHeight);
    ASSERT_TRUE(picture.ReadPixels({0, 0, kWidth, kHeight}, 0, 0));
    const auto lit = [&](int x, int y) { return picture.GetPixel(x, y).r > 0.5f; };
    EXPECT_EQ(lit(28, 33), c.bottomLeft);
    EXPECT_EQ(lit(28, 67), c.topLeft);
    EXPECT_EQ(lit(62, 67), c.topRight);
    EXPECT_EQ(lit(62, 33), c.bottomRight);
  }

  // A sprite shows the part of its texture the item names: the right half of a
  // red | green picture covers the whole square in green.
  Engine::Paths::SetAssetRoot(HalvesFolder("sprites"));
  square(1);
  list.items[0].sprite = "halves";
  list.items[0].uv = {0.5f, 0, 1, 1};
  camera->Render();
  Engine::Graphics::Current().DrawUI(list);
  Engine::Paths::SetAssetRoot({});
  Engine::Texture2D picture(kWidth, kHeight);
  ASSERT_TRUE(picture.ReadPixels({0, 0, kWidth, kHeight}, 0, 0));
  // (Filtered between texel centres: pure green from the quad's middle on.)
  EXPECT_THAT(picture.GetPixel(60, 25), ColorNear(Color(0, 1, 0), 2 / 255.0f));
  EXPECT_THAT(picture.GetPixel(70, 75), ColorNear(Color(0, 1, 0), 2 / 255.0f));
  EXPECT_LT(picture.GetPixel(17, 50).r, 0.5f) << "the red half is not shown";
}

// Text in two fonts and a sprite share the atlas: one draw, each showing its own pixels.
// A glyph met in a later frame is sent alone, not its whole atlas page again.
TEST_F(RenderTest, TwoFontsAndASpriteDrawInOneRunAndANewGlyphSendsOnlyItself) {
  RUNNER_NEEDS_DISPLAY();
  const std::string plain = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(plain)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  if (!OpenWindow()) return;
  camera->SetClearFlags(Engine::CameraClearFlags::SolidColor);
  camera->SetBackgroundColor(Color::Black());
  // Whatever ran before, the atlas starts empty: one page holds all.
  Engine::TextureAtlas::Shared().Clear();
  // A font of its own name, so its glyphs are new to the atlas whatever ran before.
  static int runs = 0;
  const std::string root = HalvesFolder("atlas");
  const std::string second = "Second" + std::to_string(++runs);
  std::filesystem::copy_file(plain, root + "/" + second + ".ttf");
  Engine::Paths::SetAssetRoot(root);

  Engine::UIDrawList list;
  const auto place = [](Engine::UIDrawItem& item, float x0, float y0, float x1, float y1) {
    item.position = {(x0 + x1) / 2, (y0 + y1) / 2};
    item.size = {x1 - x0, y1 - y0};
    item.corners[0] = {x0, y0};
    item.corners[1] = {x1, y0};
    item.corners[2] = {x1, y1};
    item.corners[3] = {x0, y1};
  };
  Engine::UIDrawItem& sprite = list.Add(Engine::UIDrawKind::Quad);
  sprite.sprite = "halves";
  place(sprite, 10, 10, 80, 40);
  const auto text = [&](const std::string& font, float y0) -> Engine::UIDrawItem& {
    Engine::UIDrawItem& item = list.Add(Engine::UIDrawKind::Text);
    item.text = "88";
    item.font = font;
    item.fontSize = 30;
    item.alignment = Engine::TextAnchor::MiddleCenter;
    item.color = {0, 0, 1, 1};
    place(item, 5, y0, 85, y0 + 40);
    return item;
  };
  text(Engine::Text::kDefaultFont, 60);
  Engine::UIDrawItem& later = text(second, 110);
  const auto draw = [&] {
    camera->Render();
    Engine::Graphics::Current().DrawUI(list);
    Engine::Texture2D picture(kWidth, kHeight);
    EXPECT_TRUE(picture.ReadPixels({0, 0, kWidth, kHeight}, 0, 0));
    Engine::Graphics::Current().Present();
    return picture;
  };
  const auto blue = [](const Engine::Texture2D& picture, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Color c = picture.GetPixel(x, y);
        if (c.b > 0.5f && c.r < 0.2f && c.g < 0.2f) ++n;
      }
    return n;
  };
  const Engine::Texture2D first = draw();
  EXPECT_EQ(Engine::Graphics::Current().LastFrameStats().drawCalls, 1);
  EXPECT_THAT(first.GetPixel(20, 25), ColorNear(Color(1, 0, 0), 2 / 255.0f));
  EXPECT_THAT(first.GetPixel(70, 25), ColorNear(Color(0, 1, 0), 2 / 255.0f));
  EXPECT_GT(blue(first, 60, 100), 40) << "the default font's text";
  EXPECT_GT(blue(first, 110, 150), 40) << "the second font's text";
  EXPECT_EQ(blue(first, 0, 50), 0) << "no glyph in the sprite";

  later.text = "8\xD0\x96";  // a glyph this font has not drawn yet
  const int before = blue(first, 110, 150);
  const Engine::Texture2D second_ = draw();
  Engine::Paths::SetAssetRoot({});
  const Engine::RenderStats stats = Engine::Graphics::Current().LastFrameStats();
  EXPECT_EQ(stats.drawCalls, 1);
  const std::size_t page = Engine::TextureAtlas::Shared().Page(0)->Data().size();
  EXPECT_GT(stats.textureBytes, 0u) << "the new glyph is sent";
  EXPECT_LT(stats.textureBytes, page / 16) << "alone, not the page it joined";
  EXPECT_GT(blue(second_, 110, 150), before + 20) << "and drawn";
}

}  // namespace

namespace {

// Counts the pixels of a rectangle that are brighter than `level` in red.
int RedPixels(const Engine::Texture2D& picture, int x0, int y0, int x1, int y1, float level) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (picture.GetPixel(x, y).r > level && picture.GetPixel(x, y).g < 0.3f) ++n;
  return n;
}

// A green "88" with a red rim: the rim shows round the glyphs in the world and on the
// canvas, and a transparent rim draws nothing.
TEST_F(RenderTest, LabelOutlinesRimTheGlyphsOnlyWhenOpaque) {
  RUNNER_NEEDS_DISPLAY();
  if (!OpenWindow()) return;
  camera->SetClearFlags(Engine::CameraClearFlags::SolidColor);
  camera->SetBackgroundColor(Color::Black());
  auto* label = GameObject::Create("Label")->AddComponent<Engine::TextMesh>();
  label->GetTransform()->SetPosition({0, 0, 10});
  label->SetText("88");
  label->SetFontSize(20);
  label->SetColor({0, 1, 0});
  Engine::UIDrawList list;
  list.items.assign(1, {});
  list.count = 1;
  Engine::UIDrawItem& item = list.items[0];
  item.kind = Engine::UIDrawKind::Text;
  item.text = "88";
  item.font = Engine::Text::kDefaultFont;
  item.fontSize = 30;
  item.alignment = Engine::TextAnchor::MiddleCenter;
  item.color = {0, 1, 0, 1};
  item.position = {45, 25};
  item.size = {80, 40};
  item.corners[0] = {5, 5};
  item.corners[1] = {85, 5};
  item.corners[2] = {85, 45};
  item.corners[3] = {5, 45};

  const Vector3 l = camera->WorldToScreenPoint(label->GetTransform()->Position());
  const auto lx = static_cast<int>(l.x), ly = static_cast<int>(l.y);
  for (const float rim : {0.0f, 1.0f}) {
    SCOPED_TRACE(rim);
    label->SetOutlineColor({1, 0, 0, rim});
    item.outlineColor = {1, 0, 0, rim};
    camera->Render();
    Engine::Graphics::Current().DrawUI(list);
    Engine::Texture2D picture(kWidth, kHeight);
    ASSERT_TRUE(picture.ReadPixels({0, 0, kWidth, kHeight}, 0, 0));
    const int world = RedPixels(picture, lx - 20, ly - 14, lx + 20, ly + 14, 0.5f);
    const int canvas = RedPixels(picture, 5, 5, 85, 45, 0.5f);
    if (rim > 0) {
      EXPECT_GT(world, 10) << "the world label's rim";
      EXPECT_GT(canvas, 10) << "the canvas label's rim";
    } else {
      EXPECT_EQ(world, 0);
      EXPECT_EQ(canvas, 0);
    }
  }
}

TEST_F(RenderTest, WorldLabelsParticlesAndScreenLabelsDrawWhereTheyBelong) {
  RUNNER_NEEDS_DISPLAY();
  if (!OpenWindow()) return;
  camera->SetClearFlags(Engine::CameraClearFlags::SolidColor);
  camera->SetBackgroundColor(Color::Black());

  // A red label below the middle, a red particle to its right.
  auto* label = GameObject::Create("Label")->AddComponent<Engine::TextMesh>();
  label->GetTransform()->SetPosition({0, -1, 20});
  label->SetText("88");
  label->SetFontSize(20);
  label->SetColor({1, 0, 0});
  GameObject* sparks = GameObject::Create("Sparks");
  sparks->GetTransform()->SetPosition({2, -0.5f, 10});
  auto* effect = sparks->AddComponent<Engine::ParticleSystem>();
  effect->Main().startSpeed = 0;
  effect->Main().startSize = 1.5f;
  effect->Main().startColor = Color(1, 0, 0);
  effect->Main().startLifetime = 5;
  effect->Emission().rateOverTime = 0;
  effect->Shape().enabled = false;
  effect->Emit(1);
  sparks->AddComponent<Engine::ParticleSystemRenderer>();
  // A red screen label 10 pixels from the top-left corner.
  auto* owner = GameObject::Create("Monitor")->AddComponent<Engine::TextMesh>();
  Engine::GUIStyle style;
  style.fontSize = 20;
  style.textColor = {1, 0, 0};
  Engine::GUI::AddOnGUI(*owner, [style] { Engine::GUI::Label({10, 10, 60, 30}, "FPS", style); });

  const Engine::Texture2D picture = Capture();
  const Vector3 l = camera->WorldToScreenPoint(label->GetTransform()->Position());
  const Vector3 p = camera->WorldToScreenPoint(sparks->GetTransform()->Position());
  const auto lx = static_cast<int>(l.x), ly = static_cast<int>(l.y);
  const auto px = static_cast<int>(p.x), py = static_cast<int>(p.y);
  EXPECT_GT(RedPixels(picture, lx - 12, ly - 8, lx + 12, ly + 8, 0.5f), 20) << "the label";
  EXPECT_GT(picture.GetPixel(px, py).r, 0.8f) << "the particle's centre";
  EXPECT_EQ(RedPixels(picture, px + 12, py - 3, px + 20, py + 3, 0.1f), 0) << "beyond it";
  EXPECT_GT(RedPixels(picture, 10, kHeight - 40, 70, kHeight - 10, 0.5f), 10) << "the screen label";
  EXPECT_EQ(RedPixels(picture, 10, kHeight - 80, 50, kHeight - 45, 0.1f), 0) << "below it";

  // Hidden things draw nothing.
  Engine::GUI::Reset();
  label->SetEnabled(false);
  sparks->SetActive(false);
  const Engine::Texture2D empty = Capture();
  EXPECT_EQ(RedPixels(empty, 0, 0, kWidth, kHeight, 0.1f), 0);
}

TEST_F(RenderTest, FarLabelsKeepTheirLeastSizeOnTheScreen) {
  // The growth itself: none for a label already big enough, up to the least size else.
  Engine::TextMesh sizes;
  sizes.SetMinScreenSize(40);
  EXPECT_EQ(sizes.MinSizeScale(80, 1920), 1);
  EXPECT_FLOAT_EQ(sizes.MinSizeScale(10, 1920), 4);
  EXPECT_FLOAT_EQ(sizes.MinSizeScale(10, 960), 2) << "scaled to the picture's height";
  sizes.SetMinScreenSize(0);
  EXPECT_EQ(sizes.MinSizeScale(1, 1920), 1);

  RUNNER_NEEDS_DISPLAY();
  if (!OpenWindow()) return;
  camera->SetClearFlags(Engine::CameraClearFlags::SolidColor);
  camera->SetBackgroundColor(Color::Black());
  auto* label = GameObject::Create("Far")->AddComponent<Engine::TextMesh>();
  label->GetTransform()->SetPosition({0, -1, 20});
  label->SetText("88");
  label->SetFontSize(5);
  label->SetColor({1, 0, 0});
  label->SetMinScreenSize(0);
  const int tiny = RedPixels(Capture(), 0, 0, kWidth, kHeight, 0.3f);
  label->SetMinScreenSize(200);
  const int grown = RedPixels(Capture(), 0, 0, kWidth, kHeight, 0.3f);
  EXPECT_GT(grown, 8 * std::max(tiny, 1))
      << "a far label grows to its least size: " << tiny << " pixels, then " << grown;
}

}  // namespace
