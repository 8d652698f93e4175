// A full frame of the renderer against a bare clear-and-show frame at the same size
// (540 x 960, the window's default), timed alternately in one run. The full frame has
// the sky, fog, 300 lit objects (spheres, boxes and capsules, a tenth of them faded)
// and 50 text labels. Each frame ends by reading one pixel back, so the timing covers
// the drawing itself and not only handing it to the driver. Goal: ratio at most 4.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/support.h"
#include "engine/assets/material.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/text_mesh.h"
#include "engine/render/window.h"

namespace {

using Clock = std::chrono::steady_clock;
using Engine::Color;
using Engine::GameObject;
using Engine::Vector3;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Builds the full scene under one root, so it can be switched off for the bare frame.
GameObject* BuildScene() {
  auto sky = std::make_shared<Engine::Material>(Engine::MaterialShader::Sky);
  sky->SetColor("_SkyColor", {0.25f, 0.45f, 0.95f});
  sky->SetColor("_HorizonColor", {0.95f, 0.8f, 0.7f});
  sky->SetColor("_GroundColor", {0.4f, 0.3f, 0.5f});
  Engine::RenderSettings::SetSkybox(sky);
  Engine::RenderSettings::SetFog(true);
  Engine::RenderSettings::SetFogColor({0.95f, 0.8f, 0.7f});
  Engine::RenderSettings::SetFogStartDistance(10);
  Engine::RenderSettings::SetFogEndDistance(80);
  GameObject* root = GameObject::Create("World");
  GameObject::Create("Sun", root->GetTransform())
      ->AddComponent<Engine::Light>()
      ->GetTransform()
      ->SetEulerAngles({50, -30, 0});
  const Color colors[] = {{0.9f, 0.2f, 0.2f}, {0.2f, 0.6f, 0.9f}, {0.9f, 0.8f, 0.3f}};
  std::shared_ptr<Engine::Material> materials[4];
  for (int i = 0; i < 3; ++i) {
    materials[i] = std::make_shared<Engine::Material>();
    materials[i]->SetColor(colors[i]);
  }
  materials[3] = std::make_shared<Engine::Material>();
  materials[3]->SetColor({0.5f, 0.5f, 1, 0.3f});
  const Engine::PrimitiveType shapes[] = {
      Engine::PrimitiveType::Sphere, Engine::PrimitiveType::Cube, Engine::PrimitiveType::Capsule};
  for (int i = 0; i < 300; ++i) {
    GameObject* go = GameObject::Create("Object", root->GetTransform());
    go->GetTransform()->SetPosition({static_cast<float>(i % 10) - 4.5f,
                                     static_cast<float>((i / 10) % 3) * 1.2f,
                                     3 + static_cast<float>(i / 30) * 4});
    go->GetTransform()->SetLocalScale(Vector3(0.8f));
    go->AddComponent<Engine::MeshFilter>()->SetPrimitive(shapes[i % 3]);
    go->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(materials[i % 10 == 0 ? 3 : i % 3]);
  }
  for (int i = 0; i < 50; ++i) {
    auto* label =
        GameObject::Create("Label", root->GetTransform())->AddComponent<Engine::TextMesh>();
    label->GetTransform()->SetPosition(
        {static_cast<float>(i % 5) * 2 - 4, 4, 3 + static_cast<float>(i / 5) * 4});
    label->GetTransform()->SetEulerAngles({0, 0, 0});
    label->SetText(std::to_string(10 * (i + 1)) + "<size=8>\n/ 500</size>");
    label->SetFontSize(10);
  }
  return root;
}

void BM_FullFrameVsBareFrameRatio(benchmark::State& state) {
  Engine::Window window;
  std::string error;
  Engine::Window::Options options;
  options.hidden = true;
  if (!window.Open(options, error)) {
    state.SkipWithError(("no OpenGL: " + error).c_str());
    return;
  }
  Engine::Runtime::Reset();
  Engine::Screen::SetSize(540, 960);
  auto* camera = GameObject::Create("Camera")->AddComponent<Engine::Camera>();
  camera->GetTransform()->SetPosition({0, 6, -10});
  camera->GetTransform()->SetEulerAngles({20, 0, 0});
  GameObject* world = BuildScene();
  Engine::RenderSystem system;
  std::uint8_t pixel[4];
  const auto frame = [&] {
    system.Draw();
    Engine::Graphics::Current().ReadPixels(nullptr, 0, 0, 1, 1, pixel);
    system.EndFrame();
  };
  // The bare frame clears to a colour: no sky, nothing to draw.
  const auto bare = [&](bool on) {
    world->SetActive(!on);
    camera->SetClearFlags(on ? Engine::CameraClearFlags::SolidColor
                             : Engine::CameraClearFlags::Skybox);
  };
  frame();  // uploads meshes and bakes the glyphs once
  double full = 0, plain = 0;
  for (auto _ : state) {
    bare(false);
    const auto t0 = Clock::now();
    frame();
    const auto t1 = Clock::now();
    bare(true);
    const auto t2 = Clock::now();
    frame();
    const auto t3 = Clock::now();
    full += Seconds(t1 - t0);
    plain += Seconds(t3 - t2);
  }
  benchmark::DoNotOptimize(pixel[0]);
  state.counters["ratio"] = full / plain;
  state.counters["full_ms"] = 1e3 * full / static_cast<double>(state.iterations());
  state.counters["bare_ms"] = 1e3 * plain / static_cast<double>(state.iterations());
  Engine::Runtime::Reset();
  Engine::RenderSettings::Reset();
  Engine::Screen::Reset();
}
RUNNER_BENCHMARK(BM_FullFrameVsBareFrameRatio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
