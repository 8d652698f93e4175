#pragma once
// One cell of a point quadtree. The whole tree is built when the root is made; items
// live only in the deepest cells, each kept by identity (operator==) in the order it
// was added.

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/math/math_types.h"

namespace Quillfen::Util::Quadtree {

namespace Detail {
void LogAddFailed(Engine::Vector2 pos);
}

template <class T>
class PointNode {
 public:
  static constexpr int CHILD_NODE_SIZE = 4;

  struct Data {
    T Target;
    Engine::Vector2 Pos;
  };

  // A cell at `depth` (the root is 1) and, below it, every cell down to `depthLimit`.
  PointNode(Engine::Vector2 center, Engine::Vector2 size, int depth, int depthLimit)
      : _depthSelf(depth),
        _depthLimit(depthLimit),
        _boundLeftBottom(center - size * 0.5f),
        _boundRightTop(center + size * 0.5f),
        _center(center),
        _size(size.x, size.y, 0) {
    CreateChildNodes();
  }

  Engine::Vector2 Center() const { return _center; }
  Engine::Vector3 Size() const { return _size; }
  bool IsLastDepth() const { return _depthSelf == _depthLimit; }
  // Edges included.
  bool InBound(Engine::Vector2 pos) const {
    return _boundLeftBottom.x <= pos.x && pos.x <= _boundRightTop.x &&
           _boundLeftBottom.y <= pos.y && pos.y <= _boundRightTop.y;
  }

  // Stores `t` at `pos` in the deepest cell holding it (a point on a shared edge goes to
  // the earlier child); the same item already in that cell is replaced. Returns false,
  // with the add error logged by the cell that could not place it, when no cell holds it.
  bool Add(const T& t, Engine::Vector2 pos) {
    if (IsLastDepth()) {
      for (Data& d : _dataSet) {
        if (d.Target == t) {
          d.Pos = pos;
          return true;
        }
      }
      _dataSet.push_back({t, pos});
      return true;
    }
    for (auto& child : _childNodes)
      if (child->InBound(pos)) return child->Add(t, pos);
    Detail::LogAddFailed(pos);
    return false;
  }

  // Drops `t` wherever it is stored (every cell is searched).
  void Remove(const T& t) {
    if (IsLastDepth()) {
      std::erase_if(_dataSet, [&t](const Data& d) { return d.Target == t; });
      return;
    }
    for (auto& child : _childNodes) child->Remove(t);
  }

  // The stored item closest to `pos` within the one deepest cell holding `pos` (the
  // first met wins a tie); false when that cell is empty or `pos` lies outside.
  bool TryGetNearby(Engine::Vector2 pos, T& value) const {
    const PointNode* cell = this;
    while (!cell->IsLastDepth()) {
      const PointNode* next = nullptr;
      for (const auto& child : cell->_childNodes) {
        if (child->InBound(pos)) {
          next = child.get();
          break;
        }
      }
      if (!next) {
        value = T{};
        return false;
      }
      cell = next;
    }
    value = T{};
    if (cell->_dataSet.empty()) return false;
    const Data* best = &cell->_dataSet.front();
    float bestDistance = SqrDistance(best->Pos, pos);
    for (const Data& d : cell->_dataSet) {
      const float distance = SqrDistance(d.Pos, pos);
      if (distance < bestDistance) {
        best = &d;
        bestDistance = distance;
      }
    }
    value = best->Target;
    return true;
  }

  // Drops every cell below and every entry.
  void Clear() {
    for (auto& child : _childNodes) child->Clear();
    _childNodes.clear();
    _dataSet.clear();
    _dataSet.shrink_to_fit();
  }

  // Number of entries in this cell and below.
  std::size_t EntryCount() const {
    std::size_t n = _dataSet.size();
    for (const auto& child : _childNodes) n += child->EntryCount();
    return n;
  }
  // Number of cells, this one included.
  std::size_t CellCount() const {
    std::size_t n = 1;
    for (const auto& child : _childNodes) n += child->CellCount();
    return n;
  }
  // The child cells in their fixed order (lower left, lower right, upper left, upper
  // right); empty in a deepest cell.
  const std::vector<std::unique_ptr<PointNode>>& Children() const { return _childNodes; }

 private:
  static float SqrDistance(Engine::Vector2 a, Engine::Vector2 b) {
    const Engine::Vector2 d = a - b;
    return d.x * d.x + d.y * d.y;
  }

  void CreateChildNodes() {
    if (_depthSelf >= _depthLimit) return;
    const Engine::Vector2 half{_size.x * 0.5f, _size.y * 0.5f};
    const Engine::Vector2 quarter = half * 0.5f;
    const std::array<Engine::Vector2, CHILD_NODE_SIZE> centers = {
        Engine::Vector2{_center.x - quarter.x, _center.y - quarter.y},
        Engine::Vector2{_center.x + quarter.x, _center.y - quarter.y},
        Engine::Vector2{_center.x - quarter.x, _center.y + quarter.y},
        Engine::Vector2{_center.x + quarter.x, _center.y + quarter.y}};
    _childNodes.reserve(CHILD_NODE_SIZE);
    for (const auto& c : centers)
      _childNodes.push_back(std::make_unique<PointNode>(c, half, _depthSelf + 1, _depthLimit));
  }

  int _depthSelf;
  int _depthLimit;
  Engine::Vector2 _boundLeftBottom;
  Engine::Vector2 _boundRightTop;
  std::vector<Data> _dataSet;  // entries of a deepest cell, in the order added
  std::vector<std::unique_ptr<PointNode>> _childNodes;
  Engine::Vector2 _center;
  Engine::Vector3 _size;
};

}  // namespace Quillfen::Util::Quadtree
