#pragma once
// A fixed-depth point quadtree over a rectangle: items stored at 2D points, and the
// stored item closest to a point within that point's deepest cell. The tree is built
// whole at construction, (4^L - 1) / 3 cells for a depth limit L; a limit below 1 or
// above MAX_DEPTH is refused, and a refused or cleared tree refuses every operation
// with a logged error.

#include <memory>
#include <string_view>

#include "framework/util/quadtree/point_node.h"

namespace Quillfen::Util::Quadtree {

namespace Detail {
void LogTreeUnusable(std::string_view operation);
void LogDepthRefused(int depthLimit);
}  // namespace Detail

template <class T>
class PointTree {
 public:
  // 11 levels are 4^10 (about a million) deepest cells, 1.4 million in all.
  static constexpr int MAX_DEPTH = 11;

  PointTree(Engine::Vector2 center, Engine::Vector2 size, int depthLimit) {
    if (depthLimit < 1 || depthLimit > MAX_DEPTH) {
      Detail::LogDepthRefused(depthLimit);
      return;
    }
    _rootNode = std::make_unique<PointNode<T>>(center, size, 1, depthLimit);
  }

  bool Add(const T& t, Engine::Vector2 pos) {
    if (!Usable("Add")) return false;
    return _rootNode->Add(t, pos);
  }
  void Remove(const T& t) {
    if (Usable("Remove")) _rootNode->Remove(t);
  }
  bool TryGetNearby(Engine::Vector2 pos, T& value) const {
    value = T{};
    if (!Usable("TryGetNearby")) return false;
    return _rootNode->TryGetNearby(pos, value);
  }
  // Releases the whole tree; it refuses every operation afterwards.
  void Clear() {
    if (!_rootNode) return;
    _rootNode->Clear();
    _rootNode.reset();
  }

  // False once cleared or when the construction was refused.
  bool IsUsable() const { return _rootNode != nullptr; }
  const PointNode<T>* Root() const { return _rootNode.get(); }

 private:
  bool Usable(std::string_view operation) const {
    if (_rootNode) return true;
    Detail::LogTreeUnusable(operation);
    return false;
  }

  std::unique_ptr<PointNode<T>> _rootNode;
};

}  // namespace Quillfen::Util::Quadtree
