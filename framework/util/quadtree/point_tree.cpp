/*
 * Formats and logs the quadtree's errors. Being plain functions, they serve every item type with
 * one definition and keep fmt out of the template headers.
 */
#include "framework/util/quadtree/point_tree.h"

#include <fmt/format.h>

namespace Quillfen::Util::Quadtree::Detail {

void LogAddFailed(Engine::Vector2 pos) {
  Engine::Debug::LogError(fmt::format(
      "[Quillfen.Util.Quadtree.Node.Add] 정보를 추가하지 못했습니다. pos: ({:.2f}, {:.2f})", pos.x,
      pos.y));
}

void LogTreeUnusable(std::string_view operation) {
  Engine::Debug::LogError(fmt::format(
      "[Quillfen.Util.Quadtree.Tree.{}] 해제되었거나 만들어지지 않은 트리입니다.", operation));
}

// PointTree<int> stands for all item types: MAX_DEPTH does not depend on T.
void LogDepthRefused(int depthLimit) {
  Engine::Debug::LogError(fmt::format(
      "[Quillfen.Util.Quadtree.Tree] 깊이 제한은 1 이상 {} 이하여야 합니다. depthLimit: {}",
      PointTree<int>::MAX_DEPTH, depthLimit));
}

}  // namespace Quillfen::Util::Quadtree::Detail
