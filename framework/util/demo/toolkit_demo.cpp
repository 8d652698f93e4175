/*
 * Start builds the pool, the scattered points and the dump section, then sets off three motions
 * that keep themselves going. The pose tween alternates between two methods that name each other
 * as completion callback, the Bezier flight restarts itself from its own callback, and the shake
 * repeats in an endless coroutine. Update drives the rest: it spawns pick-ups on a timer and moves
 * the probe, whose nearest point is kept in _nearest for the highlight and the dump. OnDestroy
 * takes the dump section away and empties the point tree.
 */
#include "framework/util/demo/toolkit_demo.h"

#include <cmath>
#include <typeindex>

#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/random.h"
#include "engine/core/state_dump.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "framework/util/coroutine_util.h"
#include "framework/util/frame_helper.h"
#include "framework/util/object_util.h"
#include "framework/util/prefab_loader.h"

namespace Quillfen::Util::Demo {

using SimpleTF::EOption;
using SimpleTF::EUpdateOption;

namespace {

constexpr const char* kDumpKey = "toolkitDemo";
constexpr int kPickUpKey = 1;  // the id of the pick-up template in the PrefabLoader

// An empty reference becomes JSON null, so a marker that is not set still has its entry in the
// dump.
Engine::Json PositionOf(const Engine::Ref<Engine::Transform>& t) {
  if (!t) return nullptr;
  const Engine::Vector3 p = t->Position();
  // Rounded to a thousandth, so that the dump reads well and compares across builds.
  const auto round = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
  return Engine::Json::array({round(p.x), round(p.y), round(p.z)});
}

}  // namespace

void ToolkitDemo::Reflect(Engine::TypeBuilder<ToolkitDemo>& t) {
  // Only the scene references and settings are bound here. The pool, the point tree, the nearest
  // point and the two timers are run-time state that Start and Update fill.
  t.Field("_tween", &ToolkitDemo::_tween);
  t.Field("_tweened", &ToolkitDemo::_tweened);
  t.Field("_bezierMover", &ToolkitDemo::_bezierMover);
  t.Field("_shaken", &ToolkitDemo::_shaken);
  t.Field("_probe", &ToolkitDemo::_probe);
  t.Field("_highlight", &ToolkitDemo::_highlight);
  t.Field("_pickUpParent", &ToolkitDemo::_pickUpParent);
  t.Field("_pointParent", &ToolkitDemo::_pointParent);
  t.Field("_pointTemplate", &ToolkitDemo::_pointTemplate);
  t.Field("_pointCount", &ToolkitDemo::_pointCount);
  t.Field("_pointAreaCenter", &ToolkitDemo::_pointAreaCenter);
  t.Field("_pointAreaSize", &ToolkitDemo::_pointAreaSize);
  t.Field("_spawnInterval", &ToolkitDemo::_spawnInterval);
  t.Field("_beltStartX", &ToolkitDemo::_beltStartX);
  t.Field("_beltZ", &ToolkitDemo::_beltZ);
}

ToolkitDemo::~ToolkitDemo() = default;

void ToolkitDemo::Start() {
  FrameHelper::Init(true, 10);
  FrameHelper::SetVisible(true);

  // The path pattern for the pick-up type is registered before GetPrefab asks for key 1 of that
  // type, and the pool needs that prefab when it is built.
  PrefabLoader::Instance().AddResourcePathes({std::type_index(typeid(ToolkitPickUp))},
                                             {"prefabs/toolkit_pickup_{0}"});
  _pool = std::make_unique<ObjectPool<ToolkitPickUp>>(
      PrefabLoader::Instance().GetPrefab<ToolkitPickUp>(kPickUpKey), _pickUpParent, 4);

  ScatterPoints();
  RegisterDump();
  TweenForth();
  FlyBezier();
  StartCoroutine(Co_ShakeAgain());
}

void ToolkitDemo::OnDestroy() {
  // This must be the key used in RegisterDump, or the callback would stay registered after the
  // component is gone.
  Engine::StateDump::Unregister(kDumpKey);
  // The tree exists only once Start has run ScatterPoints, hence the test.
  if (_points) _points->Clear();
}

void ToolkitDemo::Update() {
  _spawnTimer += Engine::Time::DeltaTime();
  if (_spawnTimer >= _spawnInterval) {
    // Subtracting the interval instead of resetting to 0 carries the remainder over and keeps the
    // average rate: at 0.52 with an interval of 0.5, 0.02 is left. At most one item is spawned per
    // frame, so after a long frame the backlog is worked off over the next ones.
    _spawnTimer -= _spawnInterval;
    SpawnPickUp();
  }
  TrackProbe();
}

// ---- tweens ----

void ToolkitDemo::TweenForth() {
  if (!_tween) return;
  // The callback holds a Ref and tests it before use, because the tween may finish when this
  // component no longer exists. TweenBack swaps the two pose names and calls back here, which
  // makes the loop endless.
  _tween->Change(_tweened.Get(), EOption::Position | EOption::Rotation | EOption::Scale, 1.2f,
                 "TweenA", "TweenB", "Overshoot",
                 [self = Engine::Ref<ToolkitDemo>(this)] {
                   if (self) self->TweenBack();
                 },
                 false);
}

void ToolkitDemo::TweenBack() {
  if (!_tween) return;
  _tween->Change(_tweened.Get(), EOption::Position | EOption::Rotation | EOption::Scale, 1.2f,
                 "TweenB", "TweenA", "Overshoot",
                 [self = Engine::Ref<ToolkitDemo>(this)] {
                   if (self) self->TweenForth();
                 },
                 false);
}

void ToolkitDemo::FlyBezier() {
  if (!_tween) return;
  // The mover is put back at the start pose before each flight; otherwise every flight after the
  // first would set out from where the last one ended.
  _tween->ChangeImmediate(_bezierMover.Get(), EOption::Position, "BezierStart");
  _tween->ChangePositionBezier(_bezierMover.Get(), EUpdateOption::Update, 1.6f, "BezierMid",
                               "BezierEnd", "Linear", [self = Engine::Ref<ToolkitDemo>(this)] {
                                 if (self) self->FlyBezier();
                               });
}

Engine::Routine ToolkitDemo::Co_ShakeAgain() {
  for (;;) {
    // _tween is tested on each round, so the loop keeps its rhythm without it. The wait below runs
    // on game time and stops with it at time scale 0.
    if (_tween) _tween->Shake(_shaken.Get(), 0.9f, 6, 0.6f);
    co_await CoroutineUtil::WaitForSeconds(1.5);
  }
}

// ---- pool ----

void ToolkitDemo::SpawnPickUp() {
  if (!_pool) return;
  const Engine::Ref<ToolkitPickUp> item = _pool->Get();
  // A recycled item still stands where it was returned, at or past the end of the belt. Without a
  // new position its next Update would send it straight back to the pool.
  if (ToolkitPickUp* pickUp = item.Get())
    pickUp->GetTransform()->SetPosition({_beltStartX, 0.5f, _beltZ});
}

// ---- nearest point ----

void ToolkitDemo::ScatterPoints() {
  _points = std::make_unique<Quadtree::PointTree<Engine::Ref<Engine::Transform>>>(
      _pointAreaCenter, _pointAreaSize, 3);
  const auto origin = Engine::Template::Load(_pointTemplate);
  for (int i = 0; i < _pointCount; ++i) {
    // The area is flat: the y of the 2D point is the world z. With the default centre (0, -7) and
    // size (9, 4), x falls within -4.5 … 4.5 and z within -9 … -5.
    const Engine::Vector2 at{
        _pointAreaCenter.x + Engine::Random::Range(-0.5f, 0.5f) * _pointAreaSize.x,
        _pointAreaCenter.y + Engine::Random::Range(-0.5f, 0.5f) * _pointAreaSize.y};
    Engine::GameObject* point = ObjectUtil::Instantiate(origin.get(), _pointParent.Get(),
                                                        {at.x, 0.15f, at.y}, {0.3f, 0.3f, 0.3f});
    // The tree stores the position given here, so the points are expected to stay where they were
    // placed.
    if (point) _points->Add(point->GetTransform(), at);
  }
}

void ToolkitDemo::TrackProbe() {
  Engine::Transform* probe = _probe.Get();
  if (!probe || !_points) return;
  _probeTime += Engine::Time::DeltaTime();
  const auto t = static_cast<float>(_probeTime);
  // Two sines of different speed draw a looping path over the area. The factor 0.45 keeps the
  // probe inside the edges: by default x swings by 4.05 of the half width 4.5, and z by 1.8 of 2.
  const Engine::Vector2 at{_pointAreaCenter.x + std::sin(t * 0.7f) * _pointAreaSize.x * 0.45f,
                           _pointAreaCenter.y + std::sin(t * 1.3f) * _pointAreaSize.y * 0.45f};
  probe->SetPosition({at.x, 0.05f, at.y});
  Engine::Ref<Engine::Transform> found;
  // A failed search clears _nearest, so neither the highlight nor the dump goes on showing the
  // point of an earlier frame.
  _nearest = _points->TryGetNearby(at, found) ? found : Engine::Ref<Engine::Transform>();
  if (Engine::Transform* highlight = _highlight.Get()) {
    highlight->GetGameObject()->SetActive(static_cast<bool>(_nearest));
    if (_nearest) highlight->SetPosition(_nearest->Position() + Engine::Vector3(0, 0.6f, 0));
  }
}

// ---- state dump ----

void ToolkitDemo::RegisterDump() {
  Engine::StateDump::Register(kDumpKey, [self = Engine::Ref<ToolkitDemo>(this)]() -> Engine::Json {
    // The callback runs later, whenever a dump is taken, so it checks that the component still
    // exists and reads the members at that moment.
    if (!self) return nullptr;
    Engine::Json pool = nullptr;
    if (self->_pool)
      pool = {{"active", self->_pool->ActiveCount()},
              {"inactive", self->_pool->InactiveCount()},
              {"capacity", self->_pool->Capacity()}};
    return {{"markers",
             {{"tweened", PositionOf(self->_tweened)},
              {"bezier", PositionOf(self->_bezierMover)},
              {"shaken", PositionOf(self->_shaken)},
              {"probe", PositionOf(self->_probe)}}},
            {"pool", pool},
            {"nearest", PositionOf(self->_nearest)}};
  });
}

}  // namespace Quillfen::Util::Demo

ENGINE_REGISTER_COMPONENT(Quillfen::Util::Demo::ToolkitDemo);
