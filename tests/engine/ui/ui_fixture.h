#pragma once
// A clean UI for each test: the design-size screen, no pointer history, and a pointer
// fed frame by frame ahead of the event system, as an input source would.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"

namespace Testing {

class UITest : public EngineTest {
 protected:
  // Applies the pointer actions queued for the coming frame, before the event system.
  class Feeder final : public Engine::RuntimeSystem {
   public:
    void PollInput() override {
      Engine::Input::BeginFrame();
      for (auto& action : pending)
        action();
      pending.clear();
    }
    std::vector<std::function<void()>> pending;
  };

  void SetUp() override {
    EngineTest::SetUp();
    Engine::Screen::Reset();
    Engine::Input::Reset();
    Engine::EventSystem::ResetPointer();
    Engine::EventSystem::EnsureRegistered();
    // The feeder must run before the event system, as input sources do.
    Engine::Runtime::RemoveSystem(&Engine::EventSystem::Current());
    Engine::Runtime::AddSystem(&_feeder);
    Engine::Runtime::AddSystem(&Engine::EventSystem::Current());
  }
  void TearDown() override {
    Engine::Runtime::RemoveSystem(&_feeder);
    EngineTest::TearDown();
    Engine::Screen::Reset();
    Engine::Input::Reset();
  }

  // ---- building ----
  static Engine::Canvas* MakeCanvas(const std::string& name = "Canvas") {
    auto* go = Engine::GameObject::Create(name);
    go->AddComponent<Engine::RectTransform>();
    return go->AddComponent<Engine::Canvas>();
  }
  // An element of `size` canvas units with its pivot at `position` from the parent's
  // lower-left corner.
  static Engine::RectTransform* MakeRect(const std::string& name, Engine::Component* parent,
                                         Engine::Vector2 position, Engine::Vector2 size) {
    auto* go = Engine::GameObject::Create(name, parent->GetTransform());
    auto* rt = go->AddComponent<Engine::RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
  }
  static Engine::Image* MakeImage(const std::string& name, Engine::Component* parent,
                                  Engine::Vector2 position, Engine::Vector2 size) {
    return MakeRect(name, parent, position, size)->GetGameObject()->AddComponent<Engine::Image>();
  }

  // ---- pointer ----
  void Down(Engine::Vector2 p) {
    _feeder.pending.push_back([p] { Engine::Input::PointerDown(p); });
  }
  void MoveTo(Engine::Vector2 p) {
    _feeder.pending.push_back([p] { Engine::Input::PointerMove(p); });
  }
  void Up(Engine::Vector2 p) {
    _feeder.pending.push_back([p] { Engine::Input::PointerUp(p); });
  }
  // Press and release at `p` in two frames.
  void Tap(Engine::Vector2 p) {
    Down(p);
    Frames(1);
    Up(p);
    Frames(1);
  }

 private:
  Feeder _feeder;
};

}  // namespace Testing
