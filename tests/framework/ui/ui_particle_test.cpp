/*
 * Checks how particles become textured quads on a canvas, first by calling the quad builder
 * directly, then by running a whole effect. The fixture makes a one-particle effect whose geometry
 * can be worked out by hand; the tests run it for a number of frames and read the component's
 * mesh, once also the draw list made from it. The age of the particle therefore decides what a
 * check sees.
 */
#include "framework/ui/ui_particle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas_draw.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using Engine::Vector2;
using Quillfen::UI::UIParticle;
using Quillfen::UI::UIParticleQuad;

// Corners run bottom left, top left, top right, bottom right, the same order as the uv array.
void ExpectCorners(const UIParticleQuad& quad, const Vector2 (&expected)[4]) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(quad.position[i].x, expected[i].x, 1e-4f) << "corner " << i;
    EXPECT_NEAR(quad.position[i].y, expected[i].y, 1e-4f) << "corner " << i;
  }
}

TEST(UIParticleQuadTest, CornersSurroundTheParticleAndTurnClockwiseWithItsRotation) {
  Engine::Particle p;
  p.size = {20, 10, 1};
  std::vector<UIParticleQuad> mesh;
  UIParticle::AppendQuad(mesh, {5, 5}, p, {0, 0, 1, 1});
  ASSERT_EQ(mesh.size(), 1u);
  // Half of 20 by 10 on either side of (5, 5): x from −5 to 15, y from 0 to 10.
  ExpectCorners(mesh[0], {{-5, 0}, {-5, 10}, {15, 10}, {15, 0}});
  EXPECT_EQ(mesh[0].uv[0], Vector2(0, 0));
  EXPECT_EQ(mesh[0].uv[1], Vector2(0, 1));
  EXPECT_EQ(mesh[0].uv[2], Vector2(1, 1));
  EXPECT_EQ(mesh[0].uv[3], Vector2(1, 0));
  // A quarter turn clockwise: the offset (−10, −5) goes to (−5, +10).
  p.rotation = 90;
  // Appends behind the first quad. Corner 0 becomes (5, 5) + (−5, 10) = (0, 15).
  UIParticle::AppendQuad(mesh, {5, 5}, p, {0, 0, 1, 1});
  ExpectCorners(mesh[1], {{0, 15}, {10, 15}, {10, -5}, {0, -5}});
}

// A UI particle on a one-particle effect that keeps still: no emission shape, no speed.
class UIParticleTest : public Testing::UITest {
 protected:
  UIParticle* Make(int tilesX = 0, int tilesY = 0) {
    Engine::Canvas* canvas = MakeCanvas();
    Engine::RectTransform* rect = MakeRect("Sparkle", canvas, {540, 960}, {100, 100});
    Engine::GameObject* go = rect->GetGameObject();
    // Kept inactive while it is put together, so that the components wake up on activation with
    // the effect already configured.
    go->SetActive(false);
    effect = go->AddComponent<Engine::ParticleSystem>();
    auto& main = effect->Main();
    main.looping = false;
    main.duration = 1;
    main.startLifetime = 1;
    main.startSpeed = 0;
    main.startSize = 20;
    main.simulationSpace = Engine::ParticleSystemSimulationSpace::Local;
    effect->Shape().enabled = false;
    effect->Emission().rateOverTime = 0;
    effect->Emission().bursts = {Engine::ParticleBurst{}};
    effect->Emission().bursts[0].count = 1;
    if (tilesX || tilesY) {
      auto& sheet = effect->TextureSheetAnimation();
      sheet.enabled = true;
      sheet.numTilesX = tilesX;
      sheet.numTilesY = tilesY;
      sheet.animation = Engine::ParticleSystemAnimationType::WholeSheet;
      // A straight line from 0 to 1, so the share of the sheet played equals the share of life
      // passed.
      sheet.frameOverTime = Engine::AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
    }
    renderer = go->AddComponent<Engine::ParticleSystemRenderer>();
    auto* ui = go->AddComponent<UIParticle>();
    go->SetActive(true);
    return ui;
  }
  Engine::ParticleSystem* effect = nullptr;
  Engine::ParticleSystemRenderer* renderer = nullptr;
};

TEST_F(UIParticleTest, SheetFramesFollowTheParticlesLife) {
  UIParticle* ui = Make(4, 2);
  EXPECT_FALSE(renderer->Component::Enabled()) << "the effect's own renderer is switched off";
  Frames(36);  // 60 % of a one-second life
  ASSERT_EQ(ui->Mesh().size(), 1u);
  const UIParticleQuad& quad = ui->Mesh()[0];
  // r = 0.6 of 8 frames: frame 4, the first tile of the upper row.
  EXPECT_NEAR(quad.uv[0].x, 0, 1e-6f);
  EXPECT_NEAR(quad.uv[0].y, 0.5f, 1e-6f);
  EXPECT_NEAR(quad.uv[2].x, 0.25f, 1e-6f);
  EXPECT_NEAR(quad.uv[2].y, 1, 1e-6f);
  ExpectCorners(quad, {{-10, -10}, {-10, 10}, {10, 10}, {10, -10}});
  // The draw list gets the quad in screen pixels, textured as the mesh says.
  const Engine::UIDrawList& list = Engine::UI::CollectDrawList();
  ASSERT_EQ(list.size(), 1u);
  // The rect is centred on (540, 960) and the particle reaches 10 to each side: 540 − 10 = 530,
  // 960 + 10 = 970.
  EXPECT_NEAR(list.begin()->corners[0].x, 530, 1e-3f);
  EXPECT_NEAR(list.begin()->corners[2].y, 970, 1e-3f);
  EXPECT_EQ(list.begin()->uv, Engine::Vector4(0, 0.5f, 0.25f, 1));
}

TEST_F(UIParticleTest, WithoutASheetEveryParticleShowsTheWholeTexture) {
  UIParticle* ui = Make();
  Frames(10);
  ASSERT_EQ(ui->Mesh().size(), 1u);
  EXPECT_EQ(ui->Mesh()[0].uv[0], Vector2(0, 0));
  EXPECT_EQ(ui->Mesh()[0].uv[2], Vector2(1, 1));
  // Inactive, it draws nothing; its effect has died after its life: nothing either, and
  // the finished burst does not start again.
  ui->SetEnabled(false);
  std::vector<UIParticleQuad> mesh;
  ui->OnPopulateMesh(mesh);
  EXPECT_TRUE(mesh.empty());
  ui->SetEnabled(true);
  // Two seconds outlast the one-second life, and without looping a new particle takes an explicit
  // Replay.
  Frames(120);
  EXPECT_TRUE(ui->Mesh().empty());
  EXPECT_TRUE(effect->IsStopped());
  ui->Replay();
  Frames(1);
  EXPECT_EQ(ui->Mesh().size(), 1u);
}

TEST_F(UIParticleTest, ASheetWithoutTilesIsRefusedAndALimitChangeKeepsTheParticles) {
  // Zero columns would mean a division by zero in the tile width. The sheet is turned down with a
  // warning while the effect is set up, and the whole texture is shown.
  UIParticle* ui = Make(0, 2);
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "[UIParticle - Initialize]"));
  Frames(10);
  ASSERT_EQ(ui->Mesh().size(), 1u);
  for (const Vector2& uv : ui->Mesh()[0].uv) {
    EXPECT_FALSE(std::isnan(uv.x) || std::isnan(uv.y));
  }
  EXPECT_EQ(ui->Mesh()[0].uv[2], Vector2(1, 1));
  effect->Main().maxParticles = 3;
  // Initialize runs again on a live effect; the particle is 10 frames into its 60 and has to
  // survive.
  ui->Initialize();
  Frames(1);
  EXPECT_EQ(ui->Mesh().size(), 1u);
}

}  // namespace
