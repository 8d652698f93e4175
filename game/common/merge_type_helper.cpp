/*
 * Creates, replaces and hands out the one live MergeTypeHelper. Instance goes through Init when
 * its handle is empty, and Init stores the new copy only after any type override has been applied
 * to it.
 */
#include "game/common/merge_type_helper.h"

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"
#include "framework/core/user.h"
#include "game/common/instantiate_as.h"

namespace Zephlor::Common {

void MergeTypeHelper::Reflect(Engine::TypeBuilder<MergeTypeHelper>& t) {
  t.Field("_playerMergeType", &MergeTypeHelper::_playerMergeType);
  t.Field("_syncronizedStage", &MergeTypeHelper::_syncronizedStage);
}
ENGINE_REGISTER_COMPONENT(MergeTypeHelper);

MergeTypeHelper* MergeTypeHelper::Instance() {
  if (!_instance) Init();
  return _instance.Get();
}

void MergeTypeHelper::Init() {
  if (MergeTypeHelper* old = _instance.Get()) Engine::Destroy(old->GetGameObject());
  // Cleared before loading, so a failed load leaves the handle empty and the next Instance call
  // tries again.
  _instance.Reset();
  const auto origin = Engine::Template::Load("MergeTypeHelper");
  MergeTypeHelper* helper = origin ? InstantiateAs<MergeTypeHelper>(*origin) : nullptr;
  if (!helper) {
    Engine::Debug::LogWarning("[MergeTypeHelper - Init] origin 로드 안됨.");
    return;
  }
  if (_typeOverride) helper->_playerMergeType = *_typeOverride;
  _instance = helper;
}

int MergeTypeHelper::StageOfType(MechanicType type) {
  // Types count from 0 and stages from 1, so reordering the enum would change which stage belongs
  // to which type.
  return static_cast<int>(type) + 1;
}

void MergeTypeHelper::SwitchMechanicType(MechanicType type) {
  _playerMergeType = type;
  if (_syncronizedStage) Quillfen::Core::User::SetStage(StageOfType(type));
}

void MergeTypeHelper::SetTypeOverride(std::optional<MechanicType> type) {
  // The live copy keeps its type; the override takes effect at the next Init.
  _typeOverride = type;
}

}  // namespace Zephlor::Common
