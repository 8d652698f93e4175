/*
 * Switches the mechanic type from four handlers and restarts the stage. Each handler passes its
 * own log message and type to Enable, which sets the type on the shared helper and then fires the
 * retry button's click event, so whatever listens to that button does the restart.
 */
#include "game/ingame/ui/cheat_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace Zephlor::InGame::UI {

using Common::MergeTypeHelper;
using Mechanic = MergeTypeHelper::MechanicType;

void CheatPanel::Reflect(Engine::TypeBuilder<CheatPanel>& t) {
  t.Field("_retrieveToggle", &CheatPanel::_retrieveToggle);
  t.Field("_absorveToggle", &CheatPanel::_absorveToggle);
  t.Field("_limitToggle", &CheatPanel::_limitToggle);
  t.Field("_mixTypeToggle", &CheatPanel::_mixTypeToggle);
  t.Field("_retryStageButton", &CheatPanel::_retryStageButton);
  t.Method("ATypeEnable", &CheatPanel::ATypeEnable);
  t.Method("BTypeEnable", &CheatPanel::BTypeEnable);
  t.Method("CTypeEnable", &CheatPanel::CTypeEnable);
  t.Method("DTypeEnable", &CheatPanel::DTypeEnable);
}
ENGINE_REGISTER_COMPONENT(CheatPanel);

void CheatPanel::ATypeEnable() {
  Enable("A토글 변경됨.", Mechanic::A_Speed);
}
void CheatPanel::BTypeEnable() {
  Enable("B토글 변경됨.", Mechanic::B_Base);
}
void CheatPanel::CTypeEnable() {
  Enable("C토글 변경됨.", Mechanic::C_Limit);
}
void CheatPanel::DTypeEnable() {
  Enable("D토글 변경됨.", Mechanic::D_BodyShoot);
}

void CheatPanel::Enable(const char* message, Mechanic type) {
  Engine::Debug::Log(message);
  MergeTypeHelper* helper = MergeTypeHelper::Instance();
  if (!helper) return;  // the helper has logged its missing template
  // Has to come before the retry click, so that the restart already finds the new type.
  helper->SwitchMechanicType(type);
  Engine::Button* retry = _retryStageButton.Get();
  // The type has been switched by now: without a button it stays switched, but the panel does not
  // restart the stage.
  if (!retry) {
    Engine::Debug::LogWarning("[CheatPanel - Enable] _retryStageButton 이 널입니다.");
    return;
  }
  // As if the player had pressed retry.
  retry->OnClick().Invoke();
}

}  // namespace Zephlor::InGame::UI
