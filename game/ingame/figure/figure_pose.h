#pragma once
// Moves a primitive-built figure's joints from its Animator's current state and the time
// spent in it: the runner's run, charge, throw, miss, hit, stop and finish, an enemy's
// butt and death, and a bar's left, top and right swings. Every figure under
// assets/figures/ carries one beside its Animator; the joints are the figure's own
// objects, named in the template. A joint the figure lacks is left alone, so the bar
// poses only its swing pivot.
//
// The pose is a pure function of the state's name and time (Evaluate), laid over each
// joint's rest pose as it was when the figure woke: the same state and time always give
// the same pose, whatever frame rate got there.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/material.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"
#include "engine/render/mesh_renderer.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::InGame::Figure {

// Offsets from the rest pose: positions in units, rotations as Euler angles in degrees.
struct FigurePoseFrame {
  Engine::Vector3 rootOffset{0, 0, 0};  // whole figure, about its feet: jumps, falls
  Engine::Vector3 root{0, 0, 0};
  Engine::Vector3 body{0, 0, 0};  // torso about the hips: lean, crouch, recoil
  Engine::Vector3 bodyOffset{0, 0, 0};
  Engine::Vector3 leftArm{0, 0, 0}, rightArm{0, 0, 0};  // about the shoulders; -x raises forward
  Engine::Vector3 leftLeg{0, 0, 0}, rightLeg{0, 0, 0};  // about the hips
};

class FigurePose : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<FigurePose>& t);

  // The pose of a state `time` seconds in, for a state `length` seconds long.
  static FigurePoseFrame Evaluate(std::string_view state, float time, float length);
  static FigurePoseFrame Evaluate(const Engine::AnimatorStateInfo& state);

  void Awake() override;
  // After the Animator took this frame's transition.
  void LateUpdate() override;
  // Lays the pose of the animator's current state over the rest pose now.
  void ApplyPose();

 private:
  struct Rest {
    Engine::Vector3 position{0, 0, 0};
    Engine::Quaternion rotation{1, 0, 0, 0};
    // The last turn laid over it and the rotation it gave: most joints keep their angles
    // from frame to frame (a held arm, a still root), and the same angles give the same
    // rotation.
    Engine::Vector3 lastEuler{0, 0, 0};
    Engine::Quaternion lastRotation{1, 0, 0, 0};
    Engine::Quaternion lastNormalised{1, 0, 0, 0};  // as the transform would keep it
    bool turned = false;  // lastEuler and lastRotation hold a turn
  };
  static void Apply(Engine::Transform* joint, Rest& rest, Engine::Vector3 offset,
                    Engine::Vector3 euler);
  // Puts the death material on, or the renderers' own materials back.
  void Dress(bool dead);

  Engine::Ref<Engine::Animator> _animator;  // this object's by default
  Engine::Ref<Engine::Transform> _pivot;    // the whole figure, at its feet
  Engine::Ref<Engine::Transform> _body;
  Engine::Ref<Engine::Transform> _leftArm, _rightArm, _leftLeg, _rightLeg;
  std::shared_ptr<Engine::Material> _deathMaterial;
  std::vector<Engine::Ref<Engine::MeshRenderer>> _deathRenderers;
  std::vector<std::shared_ptr<Engine::Material>> _aliveMaterials;  // while dressed for death
  Rest _pivotRest, _bodyRest, _leftArmRest, _rightArmRest, _leftLegRest, _rightLegRest;
};

}  // namespace Zephlor::InGame::Figure
