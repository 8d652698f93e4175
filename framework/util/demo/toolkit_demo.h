#pragma once
// The developer scene "ToolkitDemo": the utility library at work together. Markers
// move between poses with an overshooting tween, fly a Bezier arc and shake; a pool of
// pick-ups is recycled along a belt; a probe finds the nearest of a scatter of points
// through a point quadtree; the frame-rate monitor shows its labels. Its dump section
// "toolkitDemo" says where the markers are and how many pool items are active.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "framework/util/demo/toolkit_pick_up.h"
#include "framework/util/object_pool.h"
#include "framework/util/quadtree/point_tree.h"
#include "framework/util/tween/simple_transformer2.h"

namespace Quillfen::Util::Demo {

class ToolkitDemo : public Engine::Component {
 public:
  static void Reflect(Engine::TypeBuilder<ToolkitDemo>& t);
  ~ToolkitDemo() override;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void TweenForth();
  void TweenBack();
  void FlyBezier();
  Engine::Routine Co_ShakeAgain();
  void SpawnPickUp();
  void TrackProbe();
  void ScatterPoints();
  void RegisterDump();

  Engine::Ref<SimpleTF::SimpleTransformer2> _tween;
  Engine::Ref<Engine::Transform> _tweened;
  Engine::Ref<Engine::Transform> _bezierMover;
  Engine::Ref<Engine::Transform> _shaken;
  Engine::Ref<Engine::Transform> _probe;
  Engine::Ref<Engine::Transform> _highlight;
  Engine::Ref<Engine::Transform> _pickUpParent;
  Engine::Ref<Engine::Transform> _pointParent;
  std::string _pointTemplate;
  int _pointCount = 40;
  Engine::Vector2 _pointAreaCenter{0, -7};
  Engine::Vector2 _pointAreaSize{9, 4};
  float _spawnInterval = 0.5f;
  float _beltStartX = -5.5f;
  float _beltZ = -2.5f;

  std::unique_ptr<ObjectPool<ToolkitPickUp>> _pool;
  std::unique_ptr<Quadtree::PointTree<Engine::Ref<Engine::Transform>>> _points;
  Engine::Ref<Engine::Transform> _nearest;
  double _spawnTimer = 0;
  double _probeTime = 0;
};

}  // namespace Quillfen::Util::Demo
