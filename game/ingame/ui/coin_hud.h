#pragma once
// The player's coin counter: the coin count of the player data, counting up as coin
// icons fly in, with a light haptic tick as they land.

#include <functional>

#include "engine/core/type_info.h"
#include "framework/ui/currency_hud_base.h"

namespace Zephlor::InGame::UI {

class CoinHUD : public Quillfen::UI::CurrencyHUDBase {
 public:
  static void Reflect(Engine::TypeBuilder<CoinHUD>& t);

 protected:
  void OnDestroy_() override {}
  void Start_() override {}
  void OnAbsorbParticle_() override {}
  void PlayHaptic() override;
  void RegistEvent(const std::function<void(int)>& callback) override;
  void UnregistEvent(const std::function<void(int)>& callback) override;
  void ApplyValue_ForUI_(int /*value*/) override {}
  int GetCurrencyValue_FromUserData() override;

 private:
  int _listener = 0;
};

}  // namespace Zephlor::InGame::UI
