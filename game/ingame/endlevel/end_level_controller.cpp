/*
 * Starts the end row when the player enters the trigger, then keeps the camera on the blocks still
 * standing. OnTriggerEnter stores the player and calls OnStartEndLevel, which tells the player,
 * arms the blocks and frames the row. From then on Update calls FrameRow each frame, and
 * _framedBlocks decides whether there is anything to redo.
 */
#include "game/ingame/endlevel/end_level_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "game/ingame/follow_cam.h"
#include "game/ingame/player/player_controller.h"

namespace Zephlor::InGame::EndLevel {

void EndLevelController::Reflect(Engine::TypeBuilder<EndLevelController>& t) {
  t.Field("_blockList", &EndLevelController::_blockList);
}
ENGINE_REGISTER_COMPONENT(EndLevelController);

void EndLevelController::Init() {
  _playerLayer = Engine::LayerMask::NameToLayer("Player");
  // The count is taken once, as the stage does for its lists.
  const std::size_t count = _blockList.size();
  for (std::size_t i = 0; i < count; ++i)
    if (EndLevelBlock* block = _blockList[i].Get()) block->Init_();
  // Room for the shapes of the block with the most, so that framing allocates nothing.
  std::size_t most = 0;
  for (const auto& ref : _blockList)
    if (const EndLevelBlock* block = ref.Get()) {
      _shapes.clear();
      // Inactive children are counted here but not in FrameRow, so the reserve errs on the large
      // side.
      block->GetGameObject()->GetComponentsInChildren(_shapes, true);
      most = std::max(most, _shapes.size());
    }
  _shapes.clear();
  _shapes.reserve(most);
}

void EndLevelController::OnTriggerEnter(Engine::Collider& other) {
  Engine::GameObject* go = other.GetGameObject();
  if (go->Layer() != _playerLayer) return;
  Player::PlayerController* player = go->GetComponent<Player::PlayerController>();
  if (!player) return;
  _player = player;
  OnStartEndLevel();
}

void EndLevelController::OnStartEndLevel() {
  if (Player::PlayerController* player = _player.Get()) player->OnStartEndLevel();
  for (const auto& ref : _blockList)
    if (EndLevelBlock* block = ref.Get()) block->OnStartEndLevel();
  // No count equals -1, so the framing below cannot be skipped as unchanged.
  _framedBlocks = -1;
  FrameRow();
}

void EndLevelController::Update() {
  // As blocks break the camera closes in on those left.
  if (_framedBlocks >= 0) FrameRow();
}

void EndLevelController::FrameRow() {
  int standing = 0;
  for (const auto& ref : _blockList)
    if (const EndLevelBlock* block = ref.Get(); block && !block->IsBroken()) ++standing;
  // When one of 10 blocks breaks, 9 differs from 10 and the row is framed again; the next frame
  // finds 9 and stops here.
  if (standing == _framedBlocks) return;
  _framedBlocks = standing;
  const Engine::Camera* camera = Engine::Camera::Main();
  FollowCam* cam = camera ? camera->GetComponent<FollowCam>() : nullptr;
  if (!cam) return;
  // The world box of every block's shapes, labels standing on their faces.
  Engine::Vector3 low{1e30f}, high{-1e30f};
  bool any = false;
  for (const auto& ref : _blockList) {
    const EndLevelBlock* block = ref.Get();
    if (!block || block->IsBroken()) continue;
    _shapes.clear();
    block->GetGameObject()->GetComponentsInChildren(_shapes, false);
    for (const Engine::MeshFilter* shape : _shapes) {
      const std::shared_ptr<const Engine::Mesh> mesh = shape->GetMesh();
      if (!mesh) continue;
      const Engine::Vector3 c = mesh->BoundsCenter(), e = mesh->BoundsExtents();
      for (int i = 0; i < 8; ++i) {
        // The bits of i choose the sign on each axis: i = 5 gives +x, -y, +z. All eight corners
        // are transformed because rotation can make any of them the outermost.
        const Engine::Vector3 corner = shape->GetTransform()->TransformPoint(
            c + Engine::Vector3(i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z));
        low = glm::min(low, corner);
        high = glm::max(high, corner);
        any = true;
      }
    }
  }
  _shapes.clear();
  // With nothing measured the box is still inside out, so the camera is left as it was.
  if (any) cam->FrameBox(low, high);
}

}  // namespace Zephlor::InGame::EndLevel
