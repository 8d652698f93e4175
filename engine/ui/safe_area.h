#pragma once
// Fits its element's anchors to the screen's safe area on the chosen edges (all four
// unless set), so a full-screen panel keeps clear of notches and rounded corners. The
// element should sit directly under a full-screen canvas; it is refitted whenever the
// screen or its safe area changes.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"

namespace Engine {

enum SafeAreaEdges : std::uint8_t {
  kSafeAreaNone = 0,
  kSafeAreaTop = 1,
  kSafeAreaBottom = 2,
  kSafeAreaLeft = 4,
  kSafeAreaRight = 8,
  kSafeAreaAll = 15,
};

class SafeArea final : public Component {
 public:
  static void Reflect(TypeBuilder<SafeArea>& t);

  int Edges() const { return _edges; }
  void SetEdges(int edges) {
    _edges = edges;
    GetTransform()->MarkLayoutChanged();
  }
  // Sets the anchors from Screen::SafeArea(); the layout calls it.
  void Apply();

 private:
  int _edges = kSafeAreaAll;
};

}  // namespace Engine
