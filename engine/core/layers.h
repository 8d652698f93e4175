#pragma once
// Object layers by name. Physics decides by layer who meets whom.

#include <string>
#include <string_view>

namespace Engine {

class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  // The layer named `name`, or -1.
  static int NameToLayer(std::string_view name);
  // The name of `layer`, or "" for an unnamed layer.
  static std::string LayerToName(int layer);
  // A mask with the bits of the named layers.
  static unsigned GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace Engine
