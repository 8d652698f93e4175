/*
 * Ties the shared currency counter to the player's coins, supplying its hooks for reading the
 * count, following changes and the haptic tick.
 */
#include "game/ingame/ui/coin_hud.h"

#include "engine/core/type_registry.h"
#include "engine/services/haptics.h"
#include "framework/core/user.h"

namespace Zephlor::InGame::UI {

void CoinHUD::Reflect(Engine::TypeBuilder<CoinHUD>& t) { t.Base<Quillfen::UI::CurrencyHUDBase>(); }
ENGINE_REGISTER_COMPONENT(CoinHUD);

void CoinHUD::PlayHaptic() { Engine::Haptics::Play(Engine::HapticType::Light); }

void CoinHUD::RegistEvent(const std::function<void(int)>& callback) {
  // Only one handle is kept, so a second call before UnregistEvent would lose the first
  // listener's.
  _listener = Quillfen::Core::User::OnChangedCoinEvent().AddListener(callback);
}

// Removal goes by the stored handle, since std::function objects cannot be compared with each
// other.
void CoinHUD::UnregistEvent(const std::function<void(int)>& /*callback*/) {
  Quillfen::Core::User::OnChangedCoinEvent().RemoveListener(_listener);
  _listener = 0;
}

int CoinHUD::GetCurrencyValue_FromUserData() { return Quillfen::Core::User::Coin(); }

}  // namespace Zephlor::InGame::UI
