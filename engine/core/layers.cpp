/*
 * Maps layer names to indices and bit masks through one fixed table, where a name's position is
 * its layer number.
 */
#include "engine/core/layers.h"

#include <array>

namespace Engine {
namespace {

// The engine's standard layers first, then the game's.
constexpr std::array<std::string_view, LayerMask::kLayerCount> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI",
    "Player",  "PlayerHead",    "PlayerHeadObstacleCollider", "Enemy", "Map",
};

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Slots 11 to 31 have no initialiser and hold empty views, so an empty name would otherwise
  // match an unnamed layer.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (kNames[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return std::string(kNames[static_cast<std::size_t>(layer)]);
}

unsigned LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  unsigned mask = 0;
  for (std::string_view n : names) {
    const int layer = NameToLayer(n);
    // Unknown names add no bit. "Player" (6) and "Enemy" (9) give 0x40 | 0x200 = 0x240.
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

}  // namespace Engine
