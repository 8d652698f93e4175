// Camera projections between the world, the viewport and the screen.

#include "engine/render/camera.h"

#include <gmock/gmock.h>

#include <cmath>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::Camera;
using Engine::GameObject;
using Engine::Vector3;

// Used for viewport coordinates, which lie between 0 and 1 here. Depths, pixels and world points
// get wider tolerances because their larger values round more coarsely.
constexpr float kRound = 2e-6f;  // float rounding on values near 1

// Compares by the length of the difference, so the tolerance bounds the whole vector and not each
// axis on its own.
MATCHER_P2(Near, expected, tolerance, "") {
  return glm::length(arg - expected) <= tolerance;
}

// The screen size is global and decides a camera's aspect, so it is reset both before and after
// each test. The expected numbers rely on the size after a reset, 1080 by 1920.
class CameraTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::Screen::Reset();
  }
  void TearDown() override {
    Engine::Screen::Reset();
    EngineTest::TearDown();
  }
  static Camera* MakeCamera(const char* name = "Camera") {
    return GameObject::Create(name)->AddComponent<Camera>();
  }
};

// Builds points on the edges of the view in camera space, carries them into the world, and checks
// that the viewport, screen and matrix routes agree. The vertical field of view is 60 degrees, so
// at depth 12.5 the half height is 12.5 × tan 30°, about 7.22, and the half width is 0.5625 of
// that, about 4.06.
TEST_F(CameraTest, FrustumEdgesLandOnZeroAndOne) {
  Camera* camera = MakeCamera();
  // A camera that is moved and turned: its own axes carry the test points.
  auto* t = camera->GetTransform();
  t->SetPosition({3, -2, 7});
  t->SetEulerAngles({20, 135, 10});
  const float depth = 12.5f;
  const float halfH = depth * std::tan(glm::radians(30.0f));
  const float halfW = halfH * 1080.0f / 1920.0f;
  struct Case {
    float x, y;    // in camera space at `depth`
    float vx, vy;  // expected viewport
  } cases[] = {
      {0, 0, 0.5f, 0.5f},     {0, halfH, 0.5f, 1},
      {0, -halfH, 0.5f, 0},   {halfW, 0, 1, 0.5f},
      {-halfW, 0, 0, 0.5f},   {halfW, halfH, 1, 1},
      {-halfW, -halfH, 0, 0}, {halfW / 2, -halfH / 2, 0.75f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vx << "," << c.vy);
    // Rotates the camera-space offset and then adds the camera's position, the reverse of what the
    // view matrix does.
    const Vector3 world = t->Position() + t->Rotation() * Vector3(c.x, c.y, depth);
    const Vector3 v = camera->WorldToViewportPoint(world);
    EXPECT_NEAR(v.x, c.vx, kRound);
    EXPECT_NEAR(v.y, c.vy, kRound);
    EXPECT_NEAR(v.z, depth, 1e-4f);
    // Screen points are viewport points times the size in pixels, with y growing upwards: the top
    // right corner is (1080, 1920).
    const Vector3 s = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(s.x, c.vx * 1080, 1e-2f);
    EXPECT_NEAR(s.y, c.vy * 1920, 1e-2f);
    // The matrices the renderer draws with agree.
    const Engine::Vector4 clip =
        camera->ProjectionMatrix() * camera->WorldToCameraMatrix() * Engine::Vector4(world, 1);
    // Dividing by w gives -1 to 1 across the picture, and halving and shifting gives 0 to 1. The
    // point at half of halfW lands on 0.5, which becomes 0.75.
    EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, c.vx, 1e-5f);
    EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, c.vy, 1e-5f);
    // And back again.
    EXPECT_THAT(camera->ViewportToWorldPoint(v), Near(world, 1e-4f));
  }
}

TEST_F(CameraTest, ViewIsLeftHandedWithForwardAlongZ) {
  Camera* camera = MakeCamera();
  // Unturned at the origin: +x is to the right of the picture, +y above, +z ahead.
  const Vector3 right = camera->WorldToViewportPoint({1, 0, 10});
  const Vector3 up = camera->WorldToViewportPoint({0, 1, 10});
  EXPECT_GT(right.x, 0.5f);
  EXPECT_NEAR(right.y, 0.5f, kRound);
  EXPECT_GT(up.y, 0.5f);
  EXPECT_NEAR(up.x, 0.5f, kRound);
  EXPECT_GT(camera->WorldToViewportPoint({0, 0, 10}).z, 0);
  // A point behind the camera is told by its negative z.
  EXPECT_LT(camera->WorldToViewportPoint({0, 0, -10}).z, 0);
  // Turned 90 degrees about y the camera looks along +x.
  camera->GetTransform()->SetEulerAngles({0, 90, 0});
  EXPECT_THAT(camera->WorldToViewportPoint({10, 0, 0}), Near(Vector3(0.5f, 0.5f, 10), 1e-5f));
}

TEST_F(CameraTest, AspectFollowsTheScreenOrTheTarget) {
  Camera* camera = MakeCamera();
  EXPECT_FLOAT_EQ(camera->Aspect(), 1080.0f / 1920.0f);
  Engine::Screen::SetSize(800, 400);
  EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
  // The right edge has to land on the new width, so the projection follows the resize as well as
  // Aspect.
  EXPECT_NEAR(camera->WorldToScreenPoint(camera->ViewportToWorldPoint({1, 1, 5})).x, 800, 1e-2f);
  // The target takes over from the screen, which is still 800 by 400: 256 / 256 gives 1.
  camera->SetTargetTexture(std::make_shared<Engine::RenderTexture>(256, 256));
  EXPECT_FLOAT_EQ(camera->Aspect(), 1.0f);
  EXPECT_EQ(camera->PixelWidth(), 256);
}

TEST_F(CameraTest, ScreenPointRayStartsOnTheNearPlaneAndPassesThroughThePoint) {
  Camera* camera = MakeCamera();
  camera->GetTransform()->SetPosition({0, 5, -10});
  camera->GetTransform()->SetEulerAngles({25, -15, 0});
  const Vector3 points[] = {{0, 0, 0}, {4, -1, 6}, {-7, 3, 20}};
  for (const Vector3& p : points) {
    const Vector3 screen = camera->WorldToScreenPoint(p);
    const Engine::Ray ray = camera->ScreenPointToRay(screen);
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
    // As the direction has length 1, this dot product is the distance along the ray to the spot
    // nearest p. If the ray passes through p, GetPoint at that distance returns p itself.
    const float along = glm::dot(p - ray.origin, ray.direction);
    EXPECT_GT(along, 0);
    EXPECT_THAT(ray.GetPoint(along), Near(p, 1e-3f));
    EXPECT_NEAR(camera->WorldToViewportPoint(ray.origin).z, camera->NearClipPlane(), 1e-4f);
  }
  // Orthographic rays run parallel to the view.
  camera->SetOrthographic(true);
  // Opposite corners of the screen, where perspective rays would differ most in direction.
  const Engine::Ray a = camera->ScreenPointToRay({0, 0, 0});
  const Engine::Ray b = camera->ScreenPointToRay({1080, 1920, 0});
  EXPECT_THAT(a.direction, Near(b.direction, 1e-6f));
  EXPECT_THAT(a.direction, Near(camera->GetTransform()->Forward(), 1e-5f));
  EXPECT_NEAR(camera->WorldToViewportPoint(b.origin).x, 1, kRound);
}

TEST_F(CameraTest, OrthographicEdgesLandOnZeroAndOne) {
  Camera* camera = MakeCamera();
  camera->SetOrthographic(true);
  // The size is half the height of the view, so the edges are at y = ±4 and x = ±2.25. The two
  // points have different depths, as depth must not shift them in the picture.
  camera->SetOrthographicSize(4);
  const float halfW = 4 * 1080.0f / 1920.0f;
  EXPECT_THAT(camera->WorldToViewportPoint({halfW, 4, 30}), Near(Vector3(1, 1, 30), 1e-5f));
  EXPECT_THAT(camera->WorldToViewportPoint({-halfW, -4, 2}), Near(Vector3(0, 0, 2), 1e-5f));
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraMarkedMain) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* side = MakeCamera("Side");
  // A new camera counts as main unless told otherwise, as the next two show, so this one has to be
  // taken out by hand.
  side->SetIsMain(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* first = MakeCamera("First");
  Camera* second = MakeCamera("Second");
  EXPECT_EQ(Camera::Main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), second);
  first->SetEnabled(true);  // enabled again: now behind the second
  EXPECT_EQ(Camera::Main(), second);
  // Deactivating the object takes its camera out just as disabling the component does, which
  // leaves the first one next in line.
  second->GetGameObject()->SetActive(false);
  EXPECT_EQ(Camera::Main(), first);
  Engine::DestroyImmediate(first->GetGameObject());
  EXPECT_EQ(Camera::Main(), nullptr);
  std::vector<Camera*> all;
  Camera::AllCameras(all);
  // The list holds enabled cameras whether or not they are marked main: the first is destroyed and
  // the second inactive, so just the side camera is left.
  EXPECT_THAT(all, testing::ElementsAre(side));
}

}  // namespace
