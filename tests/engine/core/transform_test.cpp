// Poses, Euler angles and the object hierarchy.

#include "engine/core/transform.h"

#include <gmock/gmock.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/math/euler.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::GameObject;
using Engine::Quaternion;
using Engine::Transform;
using Engine::Vector3;

// The bound is on the length of the whole difference, not on each component, and it is absolute:
// it suits the small coordinates used here, while values in the thousands would already lose that
// much to float rounding.
MATCHER_P(Near, expected, "") {
  return glm::length(arg - expected) < 1e-4f;
}

// Two rotations are the same when they turn every axis alike.
MATCHER_P(SameRotation, expected, "") {
  // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
  // half the angle between the two, so this limit lets through about half a degree.
  return std::abs(glm::dot(glm::normalize(arg), glm::normalize(expected))) > 1 - 1e-5f;
}

class TransformTest : public Testing::EngineTest {};

TEST_F(TransformTest, EulerAnglesApplyZThenXThenY) {
  // Each case: angles, where forward (+z) ends up, where right (+x) ends up.
  struct Case {
    Vector3 euler, forward, right;
  } cases[] = {
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
      {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}},
      {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}},
      // z first turns right to up; x then tips it back; y then turns about up.
      {{90, 90, 0}, {0, -1, 0}, {0, 0, -1}},
      {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    const Quaternion q = Engine::EulerToQuaternion(c.euler);
    // Where two perpendicular axes end up fixes the whole rotation. For {90, 90, 0}, x takes
    // forward to (0, -1, 0) and y leaves it there; right is untouched by x and y takes it to (0,
    // 0, -1).
    EXPECT_THAT(q * Vector3(0, 0, 1), Near(c.forward));
    EXPECT_THAT(q * Vector3(1, 0, 0), Near(c.right));
  }
}

TEST_F(TransformTest, EulerRoundTripsIntoZeroTo360) {
  const Vector3 cases[] = {{10, 20, 30}, {-30, 200, 45}, {80, 0, 350}, {0, 0, 0}, {45, -90, 170}};
  for (const Vector3& e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    const Vector3 back = Engine::QuaternionToEuler(Engine::EulerToQuaternion(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      // The bound is strict because 360 has to come back as 0. A tiny negative angle plus 360
      // rounds to exactly 360 in float, so wrapping by addition alone could break this.
      EXPECT_LT(back[i], 360.0f);
    }
    // Rotations are compared, not angles, since different triples can name the same rotation: an x
    // of -30 can only come back as an equivalent such as 330.
    EXPECT_THAT(Engine::EulerToQuaternion(back), SameRotation(Engine::EulerToQuaternion(e)));
  }
  // Straight down: the x angle is 90 and the turn is carried by y alone.
  const Vector3 down = Engine::QuaternionToEuler(Engine::EulerToQuaternion({90, 30, 20}));
  // With x at 90 the y and z turns share one axis and only their difference counts, so {90, 30,
  // 20} is the same rotation as {90, 10, 0}.
  EXPECT_NEAR(down.x, 90, 1e-3);
  EXPECT_NEAR(down.z, 0, 1e-3);
  EXPECT_THAT(Engine::EulerToQuaternion(down), SameRotation(Engine::EulerToQuaternion({90, 30, 20})));
}

TEST_F(TransformTest, WorldPoseComposesThroughParents) {
  Transform* parent = GameObject::Create("P")->GetTransform();
  parent->SetPosition({10, 0, 0});
  parent->SetEulerAngles({0, 90, 0});
  parent->SetLocalScale({2, 2, 2});
  Transform* child = GameObject::Create("C", parent)->GetTransform();
  child->SetLocalPosition({0, 0, 1});
  // The parent's scale makes the offset (0, 0, 2), its turn makes that (2, 0, 0), and its position
  // is added last.
  EXPECT_THAT(child->Position(), Near(Vector3(12, 0, 0)));  // forward of the parent is +x
  EXPECT_THAT(child->Forward(), Near(Vector3(1, 0, 0)));
  EXPECT_THAT(child->LossyScale(), Near(Vector3(2, 2, 2)));

  child->SetPosition({10, 4, 0});
  // The same steps undone in reverse: (10, 4, 0) less the parent's position is (0, 4, 0), the turn
  // about y leaves that alone, and halving gives (0, 2, 0).
  EXPECT_THAT(child->LocalPosition(), Near(Vector3(0, 2, 0)));
  EXPECT_THAT(child->InverseTransformPoint(child->TransformPoint({1, 2, 3})), Near(Vector3(1, 2, 3)));
}

// The world pose composed from the local poses up the chain, with no help from the
// transforms' own world-pose cache.
Engine::Matrix4x4 ComposedWorld(const Transform* t) {
  Engine::Matrix4x4 m(1.0f);
  // Each ancestor's matrix goes on the left, so a point passes through the leaf's own scale,
  // rotation and translation first and the root's last. The walk ends at the null parent of a
  // root.
  for (; t; t = t->Parent())
    m = glm::translate(Engine::Matrix4x4(1.0f), t->LocalPosition()) *
        glm::mat4_cast(t->LocalRotation()) * glm::scale(Engine::Matrix4x4(1.0f), t->LocalScale()) *
        m;
  return m;
}

Engine::Quaternion ComposedRotation(const Transform* t) {
  // The constructor takes w first, so this is the identity.
  Engine::Quaternion q(1, 0, 0, 0);
  for (; t; t = t->Parent())
    q = t->LocalRotation() * q;
  return q;
}

// Multiplies the scales axis by axis and ignores the rotations between them. With an uneven scale
// above a turned child this is not the true stretch of the matrix, but it is what LossyScale is
// held to.
Vector3 ComposedScale(const Transform* t) {
  Vector3 s(1, 1, 1);
  for (; t; t = t->Parent())
    s *= t->LocalScale();
  return s;
}

// Each part of the world pose (position, rotation, scale, matrix) is kept on its own: a
// part read before a change must not be handed out stale after it, whichever parts of
// the objects above were read in between.
TEST_F(TransformTest, WorldPoseFollowsEveryChangeAboveAfterBeingRead) {
  using Change = void (*)(Transform * top, Transform * middle, Transform * leaf, Transform * other);
  struct Case {
    const char* change;
    Change apply;
    // Whether the leaf's world position must differ from the one read before the change.
    bool leafMoves;
  } cases[] = {
      {"top moved",
       [](Transform* top, Transform*, Transform*, Transform*) {
         top->SetPosition({3, -1, 7});
       },
       true},
      {"middle turned",
       [](Transform*, Transform* middle, Transform*, Transform*) {
         middle->SetLocalEulerAngles({10, 45, 0});
       },
       true},
      {"top scaled",
       [](Transform* top, Transform*, Transform*, Transform*) {
         top->SetLocalScale({2, 1, 3});
       },
       true},
      {"middle translated",
       [](Transform*, Transform* middle, Transform*, Transform*) {
         middle->Translate({0, 0, 5});
       },
       true},
      {"top rotated about an axis",
       [](Transform* top, Transform*, Transform*, Transform*) {
         top->Rotate({0, 1, 0}, 30);
       },
       true},
      {"middle moved under another keeping its world pose, then the other moved",
       [](Transform*, Transform* middle, Transform*, Transform* other) {
         // Keeping the world pose leaves the leaf where it was, so the move of the new parent is
         // what shows that the leaf now follows it: by (4, 5, 0), from (-4, 0, 0) to (0, 5, 0).
         middle->SetParent(other, true);
         other->SetPosition({0, 5, 0});
       },
       true},
      {"middle moved under another keeping its local pose",
       [](Transform*, Transform* middle, Transform*, Transform* other) {
         middle->SetParent(other, false);
       },
       true},
      {"leaf moved to the root keeping its world pose, then its old parent moved",
       [](Transform*, Transform* middle, Transform* leaf, Transform*) {
         leaf->SetParent(nullptr, true);
         // The leaf no longer hangs below this object, so the move must not carry it along.
         middle->SetPosition({9, 9, 9});
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Every case changes the hierarchy, so each one builds its four objects anew.
    Engine::Runtime::Reset();
    Transform* top = GameObject::Create("Top")->GetTransform();
    top->SetPosition({1, 2, 3});
    top->SetEulerAngles({0, 90, 0});
    Transform* middle = GameObject::Create("Middle", top)->GetTransform();
    middle->SetLocalPosition({0, 0, 2});
    middle->SetLocalScale({2, 2, 2});
    Transform* leaf = GameObject::Create("Leaf", middle)->GetTransform();
    leaf->SetLocalPosition({1, 0, 0});
    Transform* other = GameObject::Create("Other")->GetTransform();
    other->SetPosition({-4, 0, 0});
    other->SetEulerAngles({0, 0, 90});
    // Read first, so a stale world pose would be kept.
    const Vector3 before = leaf->Position();
    (void)middle->Position();
    (void)leaf->InverseTransformPoint({0, 0, 0});
    (void)leaf->Rotation();
    (void)leaf->LossyScale();
    (void)top->Rotation();
    c.apply(top, middle, leaf, other);
    const Engine::Matrix4x4 expected = ComposedWorld(leaf);
    // The fourth column of the matrix holds the translation. The leaf starts at (3, 2, 1); with
    // the top moved to (3, -1, 7) it has to read (5, -1, 5).
    EXPECT_THAT(leaf->Position(), Near(Vector3(expected[3])));
    EXPECT_THAT(leaf->TransformPoint({0, 1, 0}),
                Near(Vector3(expected * Engine::Vector4(0, 1, 0, 1))));
    EXPECT_THAT(leaf->InverseTransformPoint(Vector3(expected[3])), Near(Vector3(0, 0, 0)));
    EXPECT_THAT(leaf->Rotation(), SameRotation(ComposedRotation(leaf)));
    EXPECT_THAT(leaf->LossyScale(), Near(ComposedScale(leaf)));
    // The middle object is checked too, after the leaf's reads, because those may have refreshed
    // only some parts of its pose.
    EXPECT_THAT(middle->Forward(), Near(ComposedRotation(middle) * Vector3(0, 0, 1)));
    // Guards the cases themselves: a change that failed to move the leaf would let a stale
    // position pass the comparisons above.
    EXPECT_EQ(glm::length(leaf->Position() - before) > 1e-3f, c.leafMoves);
  }
}

TEST_F(TransformTest, ReparentingKeepsOrResetsTheWorldPose) {
  Transform* a = GameObject::Create("A")->GetTransform();
  a->SetPosition({5, 0, 0});
  a->SetEulerAngles({0, 90, 0});
  a->SetLocalScale({2, 2, 2});

  Transform* kept = GameObject::Create("Kept")->GetTransform();
  kept->SetPosition({1, 2, 3});
  // To stay in place under a parent that is moved, turned and doubled in size, the local position
  // has to become (-1.5, 1, -2) and the local scale one half.
  kept->SetParent(a, true);
  EXPECT_EQ(kept->Parent(), a);
  EXPECT_THAT(kept->Position(), Near(Vector3(1, 2, 3)));
  EXPECT_THAT(kept->Rotation(), SameRotation(Quaternion(1, 0, 0, 0)));
  EXPECT_THAT(kept->LossyScale(), Near(Vector3(1, 1, 1)));

  Transform* moved = GameObject::Create("Moved")->GetTransform();
  moved->SetPosition({1, 2, 3});
  moved->SetParent(a, false);
  EXPECT_THAT(moved->LocalPosition(), Near(Vector3(1, 2, 3)));
  // The local numbers now count in the parent's space: (1, 2, 3) doubles to (2, 4, 6), turns to
  // (6, 4, -2) and lands at (11, 4, -2).
  EXPECT_THAT(moved->Position(), Near(a->TransformPoint({1, 2, 3})));

  // Back to the root, keeping the world pose.
  const Vector3 world = moved->Position();
  moved->SetParent(nullptr, true);
  EXPECT_EQ(moved->Parent(), nullptr);
  EXPECT_THAT(moved->Position(), Near(world));
  // Only "Kept" is left; the object that went back to the root must also be gone from its old
  // parent's children.
  EXPECT_EQ(a->ChildCount(), 1);
}

TEST_F(TransformTest, ReparentingBelowItselfIsRefused) {
  Transform* a = GameObject::Create("A")->GetTransform();
  Transform* b = GameObject::Create("B", a)->GetTransform();
  // Accepting this would close a loop of parents, and a walk up the chain like the one in
  // ComposedWorld would never end.
  a->SetParent(b);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(b->Parent(), a);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "below itself"));
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
  GameObject* off = GameObject::Create("Off");
  off->SetActive(false);
  GameObject* go = GameObject::Create("Go");
  go->GetTransform()->SetParent(off->GetTransform());
  EXPECT_FALSE(go->ActiveInHierarchy());
  // Nothing calls SetActive on the object itself: leaving the inactive parent is enough to make it
  // active again.
  go->GetTransform()->SetParent(nullptr);
  EXPECT_TRUE(go->ActiveInHierarchy());
}

TEST_F(TransformTest, FindsDescendantsBySlashSeparatedPath) {
  Transform* root = GameObject::Create("Root")->GetTransform();
  Transform* body = GameObject::Create("Body", root)->GetTransform();
  Transform* head = GameObject::Create("Head", body)->GetTransform();
  EXPECT_EQ(root->Find("Body"), body);
  EXPECT_EQ(root->Find("Body/Head"), head);
  // Each part of a path names a direct child of the one before, so a grandchild is not found by
  // its bare name.
  EXPECT_EQ(root->Find("Head"), nullptr);
  // A path that fails at its last part gives null, not the deepest match.
  EXPECT_EQ(root->Find("Body/Nope"), nullptr);
}

TEST_F(TransformTest, RotateAroundMovesAndTurns) {
  Transform* t = GameObject::Create("T")->GetTransform();
  t->SetPosition({1, 0, 0});
  // The position swings about the pivot from +x to -z, and the object turns by the same angle,
  // taking its forward from +z to +x.
  t->RotateAround({0, 0, 0}, {0, 1, 0}, 90);
  EXPECT_THAT(t->Position(), Near(Vector3(0, 0, -1)));
  EXPECT_THAT(t->Forward(), Near(Vector3(1, 0, 0)));

  t->Rotate({0, 90, 0});  // in its own space
  EXPECT_THAT(t->Forward(), Near(Vector3(0, 0, -1)));

  // The target is a point: from (0, 0, -1) the way to it is straight along +z, which undoes the
  // half turn made so far.
  t->LookAt({0, 0, 5});
  EXPECT_THAT(t->Forward(), Near(Vector3(0, 0, 1)));
  EXPECT_THAT(t->Up(), Near(Vector3(0, 1, 0)));
}

}  // namespace
