/*
 * Orders two components by climbing parent links until one object proves to be above the other or
 * the two ancestors are siblings, whose order decides.
 */
#include "engine/core/instance_list.h"

namespace Engine::Detail {

bool WalkedBefore(const Component& a, const Component& b) {
  const Transform* ta = a.GetTransform();
  const Transform* tb = b.GetTransform();
  if (ta == tb) {
    // Comparing a component with itself gives true, since `a` is tested first.
    for (const auto& c : ta->GetGameObject()->Components()) {
      if (c.get() == &a) return true;
      if (c.get() == &b) return false;
    }
    return false;
  }
  // A root has depth 0; with da = 3 and db = 1, `ta` climbs twice.
  int da = 0, db = 0;
  for (const Transform* t = ta; t->Parent(); t = t->Parent()) ++da;
  for (const Transform* t = tb; t->Parent(); t = t->Parent()) ++db;
  for (; da > db; --da) {
    ta = ta->Parent();
    if (ta == tb) return false;  // b's object is above a's
  }
  for (; db > da; --db) {
    tb = tb->Parent();
    if (tb == ta) return true;  // a's object is above b's
  }
  // Level and distinct here, so both reach a shared parent together, or null at two roots.
  while (ta->Parent() != tb->Parent()) {
    ta = ta->Parent();
    tb = tb->Parent();
  }
  const Transform* parent = ta->Parent();
  if (!parent) return false;  // two trees: no walk holds both
  for (int i = 0; i < parent->ChildCount(); ++i) {
    const Transform* child = parent->GetChild(i);
    if (child == ta) return true;
    if (child == tb) return false;
  }
  return false;
}

}  // namespace Engine::Detail
