/*
 * Works out world poses from local ones on demand and moves objects about the hierarchy. Setters
 * write the local pose and call Touch, which takes a new stamp from a clock shared by all
 * transforms; getters compare the highest stamp between here and the root with the one their
 * cached part was made at, and recompute when the two differ. World-space setters first convert
 * through the parent and store a local value. SetParent hands the owning pointer from the old
 * parent's children or the scene's roots to the new place, then restores the world pose if asked.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/math/euler.h"

namespace Engine {

Transform::~Transform() = default;

// Raising the round puts earlier calls of Watch out of date without visiting the transforms;
// raising the list number does the same for their listing.
void Transform::BeginWatch() {
  ++_watchRound;
  ++_listNumber;
  _watchedChanges.clear();
}

// Entries left in `out` would come back as changes of the next list, hence the need for an empty
// one. The new list number lets a transform listed before be listed again.
void Transform::TakeWatchedChanges(std::vector<Ref<Transform>>& out) {
  out.swap(_watchedChanges);
  ++_listNumber;
}

void Transform::ListChange() {
  if (_listedIn == _listNumber) return;
  _listedIn = _listNumber;
  _watchedChanges.emplace_back(this);
}

void Transform::SetLocalRotation(Quaternion q) {
  _localRotation = glm::normalize(q);
  Touch();
}

Vector3 Transform::LocalEulerAngles() const { return QuaternionToEuler(_localRotation); }

void Transform::SetLocalEulerAngles(Vector3 degrees) {
  _localRotation = EulerToQuaternion(degrees);
  Touch();
}

// Goes up to the root first, so that the parent's matrix is current before it is used here. With
// an own stamp of 5 and a parent's of 9 the result is 9, and a matrix made at 5 is rebuilt.
std::uint64_t Transform::UpdateMatrix() const {
  std::uint64_t stamp = _changeStamp;
  if (_parent) stamp = std::max(stamp, _parent->UpdateMatrix());
  if (_matrixStamp != stamp) {
    const Matrix4x4 local = glm::translate(Matrix4x4(1.0f), _localPosition) *
                            glm::mat4_cast(_localRotation) *
                            glm::scale(Matrix4x4(1.0f), _localScale);
    _localToWorld = _parent ? _parent->_localToWorld * local : local;
    _matrixStamp = stamp;
  }
  return stamp;
}

// Rotation and scale come down the chain apart from the matrix, so no rotation has to be extracted
// from a matrix that may hold skew or a mirroring scale.
std::uint64_t Transform::UpdateRotationAndScale() const {
  std::uint64_t stamp = _changeStamp;
  if (_parent) stamp = std::max(stamp, _parent->UpdateRotationAndScale());
  if (_turnStamp != stamp) {
    _worldRotation = _parent ? _parent->_worldRotation * _localRotation : _localRotation;
    _lossyScale = _parent ? _parent->_lossyScale * _localScale : _localScale;
    _turnStamp = stamp;
  }
  return stamp;
}

Matrix4x4 Transform::LocalToWorldMatrix() const { return CurrentMatrix(); }

Matrix4x4 Transform::WorldToLocalMatrix() const {
  const std::uint64_t stamp = HierarchyStamp();
  if (_inverseStamp != stamp) {
    _worldToLocal = glm::inverse(CurrentMatrix());
    _inverseStamp = stamp;
  }
  return _worldToLocal;
}

Vector3 Transform::Position() const {
  const std::uint64_t stamp = HierarchyStamp();
  if (_positionStamp != stamp) {
    // The parent's matrix is enough: an object's own rotation and scale do not move its origin.
    _worldPosition =
        _parent ? Vector3(_parent->CurrentMatrix() * Vector4(_localPosition, 1.0f)) : _localPosition;
    _positionStamp = stamp;
  }
  return _worldPosition;
}

Vector3 Transform::LocalPositionFor(Vector3 p) const {
  return _parent ? _parent->InverseTransformPoint(p) : p;
}

Quaternion Transform::LocalRotationFor(Quaternion q) const {
  q = glm::normalize(q);
  // Solves parent * local = q for the local rotation, which is why the inverse stands on the left.
  return _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * q) : q;
}

void Transform::SetPosition(Vector3 p) {
  _localPosition = LocalPositionFor(p);
  Touch();
}

Quaternion Transform::Rotation() const {
  if (_turnStamp != HierarchyStamp()) UpdateRotationAndScale();
  return _worldRotation;
}

void Transform::SetRotation(Quaternion q) {
  _localRotation = LocalRotationFor(q);
  Touch();
}

Vector3 Transform::EulerAngles() const { return QuaternionToEuler(Rotation()); }

void Transform::SetEulerAngles(Vector3 degrees) { SetRotation(EulerToQuaternion(degrees)); }

Vector3 Transform::LossyScale() const {
  if (_turnStamp != HierarchyStamp()) UpdateRotationAndScale();
  return _lossyScale;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  _localPosition = LocalPositionFor(p);
  _localRotation = LocalRotationFor(q);
  Touch();
}

Vector3 Transform::TransformPoint(Vector3 p) const {
  return Vector3(LocalToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  return Vector3(WorldToLocalMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::TransformDirection(Vector3 d) const { return Rotation() * d; }

Vector3 Transform::InverseTransformDirection(Vector3 d) const {
  return glm::inverse(Rotation()) * d;
}

Vector3 Transform::Forward() const { return Rotation() * Vector3(0, 0, 1); }
Vector3 Transform::Right() const { return Rotation() * Vector3(1, 0, 0); }
Vector3 Transform::Up() const { return Rotation() * Vector3(0, 1, 0); }

void Transform::SetForward(Vector3 forward) {
  if (glm::length(forward) < 1e-6f) return;
  LookAt(Position() + forward);
}

void Transform::Translate(Vector3 delta, Space space) {
  if (space == Space::Self) delta = Rotation() * delta;
  SetPosition(Position() + delta);
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
  const Quaternion q = EulerToQuaternion(eulerDegrees);
  // A turn about the object's own axes multiplies on the right, one about the world's axes on the
  // left.
  if (space == Space::Self) {
    _localRotation = glm::normalize(_localRotation * q);
    Touch();
  } else {
    SetRotation(q * Rotation());
  }
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
  if (glm::length(axis) < 1e-6f) return;
  const Quaternion q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self) {
    _localRotation = glm::normalize(_localRotation * q);
    Touch();
  } else {
    SetRotation(q * Rotation());
  }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  if (glm::length(axis) < 1e-6f) return;
  const Quaternion q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // Swings the offset from `point`, then turns the object by the same amount so that it keeps the
  // same side towards it. Around the origin, 90 degrees about y takes (0, 0, 2) to (2, 0, 0).
  SetPosition(point + q * (Position() - point));
  SetRotation(q * Rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
  const Vector3 direction = target - Position();
  if (glm::length(direction) < 1e-6f) return;
  Vector3 forward = glm::normalize(direction);
  Vector3 right = glm::cross(up, forward);
  // Looking straight along `up` gives a cross product of zero, so world z stands in for it; if
  // forward lies along z as well, world x is taken as the right side.
  if (glm::length(right) < 1e-6f) right = glm::cross(Vector3(0, 0, 1), forward);
  if (glm::length(right) < 1e-6f) right = Vector3(1, 0, 0);
  right = glm::normalize(right);
  const Vector3 newUp = glm::cross(forward, right);
  SetRotation(glm::quat_cast(glm::mat3(right, newUp, forward)));
}

// ---- hierarchy ----

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  GameObject* self = GetGameObject();
  // A cycle of parents would leave the walks up the chain, such as HierarchyStamp, without an end.
  if (parent && (parent == this || parent->IsChildOf(this))) {
    Debug::LogError("[Transform.SetParent] an object cannot be moved below itself: " + Name());
    return;
  }
  // The world pose must be read now, while the old chain still leads to it.
  const Vector3 position = Position();
  const Quaternion rotation = Rotation();
  const Vector3 scale = LossyScale();

  std::unique_ptr<GameObject> owned;
  if (_parent) {
    auto& siblings = _parent->_children;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [self](const auto& p) { return p.get() == self; });
    // The pointer is moved out before the erase, which would otherwise destroy the object.
    owned = std::move(*it);
    siblings.erase(it);
  } else {
    Scene* scene = self->_scene ? self->_scene : SceneManager::ActiveScene();
    owned = scene->TakeRoot(self);
  }
  if (!owned) return;  // not in a scene: a document copy still being built
  // The new stamp is higher than those on the new chain, so cached world poses go stale even below
  // a parent that has not moved for long.
  Touch();  // still below the old parent, whose layout group closes up
  ++_parentChanges;

  if (parent) {
    _parent = parent;
    self->_scene = parent->GetGameObject()->GetScene();
    parent->_children.push_back(std::move(owned));
  } else {
    Scene* scene = self->_scene ? self->_scene : SceneManager::ActiveScene();
    scene->AddRoot(std::move(owned));
  }
  MarkLayout(kLayoutSelf);  // and now below the new one

  if (worldPositionStays) {
    SetPosition(position);
    SetRotation(rotation);
    // Divides the old world scale by the new parent's: 6 below a parent of 2 becomes a local 3. An
    // axis on which the parent's scale is 0 takes the world value undivided.
    const Vector3 parentScale = _parent ? _parent->LossyScale() : Vector3(1, 1, 1);
    for (int i = 0; i < 3; ++i)
      _localScale[i] = parentScale[i] != 0 ? scale[i] / parentScale[i] : scale[i];
    Touch();
  }
  const bool parentActive = _parent ? _parent->GetGameObject()->ActiveInHierarchy() : true;
  if (self->IsLive()) Runtime::RefreshActive(*self, parentActive);
}

void Transform::ReserveChildren(int count) {
  if (count > 0) _children.reserve(static_cast<std::size_t>(count));
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return _children[static_cast<std::size_t>(index)]->GetTransform();
}

// A root is looked up among its scene's roots. A result of 0 also stands for not found, so it does
// not prove a place in the list.
int Transform::GetSiblingIndex() const {
  if (!_parent) {
    const Scene* scene = GetGameObject()->GetScene();
    if (!scene) return 0;
    const auto roots = scene->RootObjects();
    auto it = std::find(roots.begin(), roots.end(), GetGameObject());
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  auto& siblings = _parent->_children;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == GetGameObject()) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& siblings = _parent->_children;
  const int from = GetSiblingIndex();
  // `index` is the place in the finished order, as the insertion follows the erase: moving A of A,
  // B, C to 2 leaves B, C and gives B, C, A.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  auto owned = std::move(siblings[static_cast<std::size_t>(from)]);
  siblings.erase(siblings.begin() + from);
  siblings.insert(siblings.begin() + index, std::move(owned));
  _parent->MarkLayout(kLayoutSelf);  // a layout group places its children in order
}

void Transform::SetAsLastSibling() {
  if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()) - 1);
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::Root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == ancestor) return true;
  return false;
}

// Takes the first child of each name and does not go back to try a namesake when the rest of the
// path fails. An empty path gives this transform, and one slash at the end makes no difference.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (const auto& child : current->_children) {
      if (child->Name() == name) {
        next = child->GetTransform();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

}  // namespace Engine
