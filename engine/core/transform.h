#pragma once
// Position, rotation and scale of an object, and the object hierarchy. Every object
// has exactly one transform; a transform owns the objects below it.
// Euler angles are in degrees and applied z, then x, then y (R = Ry * Rx * Rz).

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math_types.h"

namespace Engine {

enum class Space { Self, World };

class Transform final : public Component {
 public:
  ~Transform() override;

  // ---- local pose ----
  Vector3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vector3 p) {
    _localPosition = p;
    Touch();
  }
  Quaternion LocalRotation() const { return _localRotation; }
  void SetLocalRotation(Quaternion q);
  Vector3 LocalEulerAngles() const;
  void SetLocalEulerAngles(Vector3 degrees);
  Vector3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vector3 s) {
    _localScale = s;
    Touch();
  }

  // ---- world pose ----
  Vector3 Position() const;
  void SetPosition(Vector3 p);
  Quaternion Rotation() const;
  void SetRotation(Quaternion q);
  Vector3 EulerAngles() const;
  void SetEulerAngles(Vector3 degrees);
  // The world scale, ignoring skew from rotated non-uniform parents.
  Vector3 LossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Matrix4x4 LocalToWorldMatrix() const;
  Matrix4x4 WorldToLocalMatrix() const;
  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const;
  Vector3 InverseTransformDirection(Vector3 d) const;

  Vector3 Forward() const;
  Vector3 Right() const;
  Vector3 Up() const;
  void SetForward(Vector3 forward);

  // ---- moving ----
  void Translate(Vector3 delta, Space space = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 target, Vector3 up = Vector3(0, 1, 0));

  // ---- hierarchy ----
  Transform* Parent() const { return _parent; }
  // Moves this object under `parent` (null: the scene root). With worldPositionStays
  // the world pose is kept; otherwise the local pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(_children.size()); }
  // Makes room for `count` children, so that objects moved under this one later allocate
  // nothing.
  void ReserveChildren(int count);
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  Transform* Root();
  bool IsChildOf(const Transform* ancestor) const;
  // The descendant at a slash-separated path of child names ("Body/Head/Label").
  Transform* Find(std::string_view path) const;

  // ---- change tracking (for caches of world poses, such as the physics world's) ----
  // Grows whenever this transform or one above it is moved, turned, scaled or moved
  // to another parent; stamps come from one clock, so "changed since s" is "> s".
  std::uint64_t HierarchyStamp() const {
    std::uint64_t stamp = _changeStamp;
    for (const Transform* t = _parent; t; t = t->_parent)
      stamp = t->_changeStamp > stamp ? t->_changeStamp : stamp;
    return stamp;
  }
  // The clock the stamps come from: no transform has changed while it stays the same.
  static std::uint64_t ChangeClock() { return _changeClock; }
  // Counts the moves of objects to another parent anywhere.
  static std::uint64_t ParentChanges() { return _parentChanges; }

  // ---- watching for changes (for an engine system that follows transforms) ----
  // Starts a new round of watching: no transform is watched and none is listed.
  static void BeginWatch();
  // Watches this transform: from now on a change to it, or to its object's layer, lists
  // it once until the list is next taken. `slot` is the watcher's own note, handed back
  // by WatchSlot() while this round of watching lasts (a place in its lists).
  void Watch(std::uint32_t slot) const {
    _watchedIn = _watchRound;
    _watchSlot = slot;
  }
  std::uint32_t WatchSlot() const { return _watchSlot; }
  // Hands over the transforms listed since the last take (into `out`, which must be
  // empty; its room is kept for the next list).
  static void TakeWatchedChanges(std::vector<Ref<Transform>>& out);
  // Room in the list for `count` transforms, so that listing allocates nothing.
  static void ReserveWatchedChanges(std::size_t count) { _watchedChanges.reserve(count); }

  // ---- layout marks (read and cleared by the interface's layout pass) ----
  // Marks this object as changed for the layout, and every object above it as having a
  // change below; with `wholeBranch` everything below is laid out again too. Moves, new
  // parents, new children, showing and hiding, and components added, enabled, disabled
  // or destroyed mark by themselves; rectangles mark when their placement is set.
  void MarkLayoutChanged(bool wholeBranch = false) {
    MarkLayout(wholeBranch ? kLayoutBranch : kLayoutSelf);
  }

 private:
  friend class GameObject;
  friend class Runtime;
  friend class Scene;
  friend class TemplateBuilder;
  friend class Template;
  friend class CanvasLayout;

  static constexpr std::uint8_t kLayoutSelf = 1;    // this object changed
  static constexpr std::uint8_t kLayoutBelow = 2;   // something below changed
  static constexpr std::uint8_t kLayoutBranch = 4;  // lay out everything below again
  // Cheap when nothing is laid out here: objects outside the interface keep their marks
  // (nothing clears them), so the walk up stops at once.
  void MarkLayout(std::uint8_t bits) {
    _layoutMarks |= bits;
    for (Transform* t = _parent; t && !(t->_layoutMarks & kLayoutBelow); t = t->_parent)
      t->_layoutMarks |= kLayoutBelow;
  }
  void Touch() {
    _changeStamp = ++_changeClock;
    NoteChange();
    MarkLayout(kLayoutSelf);
  }
  void NoteChange() {
    if (_watchedIn == _watchRound) [[unlikely]]
      ListChange();
  }
  void ListChange();
  // The local position and rotation that give this world position and rotation.
  Vector3 LocalPositionFor(Vector3 p) const;
  Quaternion LocalRotationFor(Quaternion q) const;
  // Sets the parent pointer of an object being built or placed, without the moves of
  // SetParent; the stamp change tells caches below that their world pose is stale, and
  // the count of parent changes those that follow the hierarchy.
  void AttachTo(Transform* parent) {
    _parent = parent;
    Touch();
    ++_parentChanges;
  }

  static inline std::uint64_t _changeClock = 0;
  static inline std::uint64_t _parentChanges = 0;
  static inline std::uint64_t _watchRound = 1, _listNumber = 1;
  static inline std::vector<Ref<Transform>> _watchedChanges;

  Transform* _parent = nullptr;  // the owner of this object, or null at a scene root
  std::vector<std::unique_ptr<GameObject>> _children;
  Vector3 _localPosition{0, 0, 0};
  Quaternion _localRotation{1, 0, 0, 0};
  Vector3 _localScale{1, 1, 1};
  std::uint64_t _changeStamp = ++_changeClock;
  std::uint8_t _layoutMarks = kLayoutSelf;
  // The world pose as last worked out, in parts, each with the hierarchy stamp it was
  // worked out at: world poses are asked for far more often than anything moves, and most
  // questions want one part (a position, a rotation). A part is worked out when asked for,
  // from the parent's same part (a position from the parent's matrix) by the same sums
  // every time, so a cached value is the value itself.
  // Each Update* brings its part up to date along the chain above and returns the stamp.
  std::uint64_t UpdateMatrix() const;
  std::uint64_t UpdateRotationAndScale() const;
  const Matrix4x4& CurrentMatrix() const {
    if (_matrixStamp != HierarchyStamp()) UpdateMatrix();
    return _localToWorld;
  }
  mutable Matrix4x4 _localToWorld{1.0f};
  mutable Quaternion _worldRotation{1, 0, 0, 0};
  mutable Vector3 _worldPosition{0, 0, 0};
  mutable Vector3 _lossyScale{1, 1, 1};
  mutable std::uint64_t _matrixStamp = 0, _positionStamp = 0;
  mutable std::uint64_t _turnStamp = 0;  // of the world rotation and lossy scale
  // The inverse of the world matrix, worked out when first asked for at a stamp: setting
  // a child's world position goes through it, and parents seldom move.
  mutable Matrix4x4 _worldToLocal{1.0f};
  mutable std::uint64_t _inverseStamp = 0;
  mutable std::uint64_t _watchedIn = 0;  // the watch round it is watched in
  mutable std::uint32_t _watchSlot = 0;
  std::uint64_t _listedIn = 0;           // the change list it was last put on
};

}  // namespace Engine
