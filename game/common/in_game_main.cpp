#include "game/common/in_game_main.h"

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics.h"
#include "framework/core/audio/audio_manager.h"
#include "game/common/stage_manager.h"

namespace Zephlor::Common {

void InGameMain::Reflect(Engine::TypeBuilder<InGameMain>& t) {
  t.Field("_stageManager", &InGameMain::_stageManager);
  t.Field("_bgmList", &InGameMain::_bgmList);
  t.Field("_bgmVolume", &InGameMain::_bgmVolume);
}
ENGINE_REGISTER_COMPONENT(InGameMain);

void InGameMain::Start() {
  Engine::Debug::Log("초기화됨");
  Init();
}

void InGameMain::Init() {
  StageManager* stageManager = _stageManager.Get();
  if (!stageManager) {
    Engine::Debug::LogWarning("[InGameMain - Init] _stageManager 가 널입니다.");
    return;
  }
  // The runner never meets its own head, and a head's obstacle collider meets only the
  // track's items, not the runner or the road.
  const auto layer = [](const char* name) { return Engine::LayerMask::NameToLayer(name); };
  Engine::Physics::IgnoreLayerCollision(layer("Player"), layer("PlayerHead"));
  Engine::Physics::IgnoreLayerCollision(layer("Player"), layer("PlayerHeadObstacleCollider"));
  Engine::Physics::IgnoreLayerCollision(layer("PlayerHeadObstacleCollider"), layer("Map"));
  stageManager->Init();
  Engine::Time::SetTargetFrameRate(60);
  // The audio manager outlives the scene: a reloaded scene lets the music play on.
  using Quillfen::Core::Audio::AudioManager;
  const AudioManager* audio = AudioManager::Current();
  if (!_bgmList.empty() && !(audio && audio->IsPlayingBGMList()))
    AudioManager::PlayBGMList(_bgmList, _bgmVolume, 1, true);
}

}  // namespace Zephlor::Common
