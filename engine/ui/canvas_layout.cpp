/*
 * Places UI elements from the top down, then walks them for drawing and hit tests. Run decides
 * whether everything is stale, poses each root canvas and hands it to LayoutNode, which clears
 * marks as it descends and skips untouched branches. Walk reads the transforms as they stand and
 * lays nothing out, so a caller that needs current positions calls Run first. Both take their
 * canvases from Roots, which refills one shared list.
 */
#include "engine/ui/canvas_layout.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"

namespace Engine {
namespace {

// The same vector is refilled by each call, so its contents hold only until the next one.
std::vector<Canvas*>& Roots() {
  static std::vector<Canvas*> roots;
  Canvas::RootCanvases(roots);
  return roots;
}

// Rectangles that don't overlap give a zero size, not a negative one: x spans 0 to 10 and 20 to 30
// give x0 = 20, x1 = 10 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The screen-pixel box around an element's rectangle.
// A mask's screen box with its padding, given in the element's units, taken off.
Rect PaddedBox(Rect box, const Rect& own, Vector4 padding) {
  // Pixels per element unit: a 100-unit element with a 200-pixel box has sx = 2, so a left padding
  // of 10 takes off 20 pixels. An empty element uses 1 to avoid dividing by zero, and negative
  // padding counts as 0.
  const float sx = own.width > 0 ? box.width / own.width : 1;
  const float sy = own.height > 0 ? box.height / own.height : 1;
  const float left = std::max(0.0f, padding.x) * sx, bottom = std::max(0.0f, padding.y) * sy;
  const float right = std::max(0.0f, padding.z) * sx, top = std::max(0.0f, padding.w) * sy;
  box.x += left;
  box.y += bottom;
  box.width = std::max(0.0f, box.width - left - right);
  box.height = std::max(0.0f, box.height - bottom - top);
  return box;
}

// All four corners are transformed because rotation can make any of them the extreme one; the
// result is the upright box enclosing them.
Rect ScreenBox(const RectTransform& rt, const Matrix4x4& m) {
  const Rect r = rt.Rect();
  Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const Vector2 corner : {Vector2(r.x, r.y), Vector2(r.XMax(), r.y), Vector2(r.x, r.YMax()),
                               Vector2(r.XMax(), r.YMax())}) {
    const Vector4 p = m * Vector4(corner, 0, 1);
    lo = glm::min(lo, Vector2(p.x, p.y));
    hi = glm::max(hi, Vector2(p.x, p.y));
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Matrix4x4 LocalMatrix(const Transform& t) {
  return glm::translate(Matrix4x4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
         glm::scale(Matrix4x4(1.0f), t.LocalScale());
}

// `state` is passed by value, so what a group or mask changes here reaches this object and its
// descendants but not its siblings.
void WalkNode(const Transform& t, CanvasLayout::State state, CanvasLayout::Visitor visit,
              void* context) {
  const GameObject& go = *t.GetGameObject();
  if (!go.ActiveInHierarchy()) return;
  state.localToScreen = state.localToScreen * LocalMatrix(t);
  const CanvasGroup* group = nullptr;
  const RectMask2D* mask = nullptr;
  for (const auto& c : go.Components()) {
    const TypeInfo* type = c->Type();
    if (!type || !c->Enabled()) continue;
    if (type == TypeRegistry::Of<CanvasGroup>()) group = static_cast<const CanvasGroup*>(c.get());
    if (type == TypeRegistry::Of<RectMask2D>()) mask = static_cast<const RectMask2D*>(c.get());
  }
  // Nested alphas of 0.5 and 0.5 give 0.25; an inner group that ignores its parents starts again
  // from its own 0.5.
  if (group) {
    if (group->IgnoreParentGroups()) {
      state.alpha = group->Alpha();
      state.blocksRaycasts = group->BlocksRaycasts();
    } else {
      state.alpha *= group->Alpha();
      state.blocksRaycasts = state.blocksRaycasts && group->BlocksRaycasts();
    }
  }
  // Set before the graphics are visited, so a mask also clips graphics on its own object. A nested
  // mask can only narrow the clip it inherits.
  if (mask) {
    if (const auto* rt = CanvasLayout::Find<RectTransform>(go)) {
      const Rect box = PaddedBox(ScreenBox(*rt, state.localToScreen), rt->Rect(), mask->Padding());
      state.clip = state.clipped ? Intersect(state.clip, box) : box;
      state.clipped = true;
    }
  }
  for (const auto& c : go.Components()) {
    if (!c->Enabled() || go.IsDestroying()) continue;
    if (const Graphic* graphic = ComponentCast<Graphic>(c.get())) visit(context, *graphic, state);
  }
  for (int i = 0; i < t.ChildCount(); ++i)
    WalkNode(*t.GetChild(i), state, visit, context);
}

// Runs `place`, which puts a root canvas over the screen, and keeps the canvas's layout
// marks as they were when it set the pose the canvas already had: placing is done every
// pass, and an unmoved canvas is no change.
template <class Place>
void PlaceKeepingMarks(Transform& t, std::uint8_t& marks, Place&& place) {
  const std::uint8_t before = marks;
  const Vector3 position = t.LocalPosition(), scale = t.LocalScale();
  const Quaternion rotation = t.LocalRotation();
  place();
  if (t.LocalPosition() == position && t.LocalScale() == scale && t.LocalRotation() == rotation)
    marks = before;
}

}  // namespace

void CanvasLayout::LayoutNode(Transform& t, bool isRoot, bool now, bool whole) {
  const std::uint8_t marks = t._layoutMarks;
  // Cleared before the work below, so a mark set during it is not wiped and can reach the next
  // pass.
  t._layoutMarks = 0;
  whole = whole || (marks & Transform::kLayoutBranch);
  if (!whole && !now && !marks) return;  // nothing here or below changed
  ++_elementsLaidOut;
  GameObject& go = *t.GetGameObject();
  // One look over the components, by registered type.
  RectTransform* rt = nullptr;
  SafeArea* safe = nullptr;
  ContentSizeFitter* fitter = nullptr;
  HorizontalLayoutGroup* group = nullptr;
  for (const auto& c : go.Components()) {
    const TypeInfo* type = c->Type();
    if (!type || !c->Enabled()) continue;
    if (type == TypeRegistry::Of<RectTransform>())
      rt = static_cast<RectTransform*>(c.get());
    else if (type == TypeRegistry::Of<SafeArea>())
      safe = static_cast<SafeArea*>(c.get());
    else if (type == TypeRegistry::Of<ContentSizeFitter>())
      fitter = static_cast<ContentSizeFitter*>(c.get());
    else if (type == TypeRegistry::Of<HorizontalLayoutGroup>())
      group = static_cast<HorizontalLayoutGroup*>(c.get());
  }
  // The children are placed from this rectangle: when it changes, they are laid out too.
  bool rectChanged = false;
  if (rt) {
    // The order matters: the fitter settles the size before Sync places the element, and the group
    // then arranges children inside the final rectangle.
    if (safe) safe->Apply();
    if (fitter) fitter->Apply();
    if (isRoot)
      PlaceKeepingMarks(t, t._layoutMarks, [rt] { rt->Sync(true); });
    else
      rt->Sync(false);
    if (group) group->Arrange();
    // If this goes from 400 to 500 wide, the direct children are laid out even when unmarked;
    // their own children follow only if a child's rectangle changes too, or they are marked.
    const Rect rect = rt->Rect();
    rectChanged = rect != rt->_laidOutRect;
    rt->_laidOutRect = rect;
  }
  for (int i = 0; i < t.ChildCount(); ++i) {
    Transform* child = t.GetChild(i);
    // An inactive child is not entered, so its marks stay until it is active again.
    if (child->GetGameObject()->ActiveSelf()) LayoutNode(*child, false, rectChanged, whole);
  }
}

void CanvasLayout::Run() {
  // Whatever moved since the last pass (a new parent, say) is measured afresh.
  ++RectTransform::_layoutGeneration;
  std::vector<Canvas*>& roots = Roots();
  // What every element depends on: the screen, and which canvases are roots.
  static Vector2Int lastScreen{-1, -1};
  static Rect lastSafeArea;
  static std::vector<Ref<Canvas>> lastRoots;
  const Vector2Int screen(Screen::Width(), Screen::Height());
  bool everything = _everythingNext || screen != lastScreen || Screen::SafeArea() != lastSafeArea ||
                    roots.size() != lastRoots.size();
  // Indexing lastRoots is in bounds because a difference in size has already set `everything` and
  // the loop doesn't start. Order counts: the same canvases in another order also lay out
  // everything.
  for (std::size_t i = 0; i < roots.size() && !everything; ++i)
    everything = lastRoots[i] != roots[i];
  // Reset before the layout starts, so a request made during this pass is kept for the next.
  _everythingNext = false;
  lastScreen = screen;
  lastSafeArea = Screen::SafeArea();
  lastRoots.assign(roots.begin(), roots.end());
  _elementsLaidOut = 0;
  for (Canvas* canvas : roots) {
    Transform& t = *canvas->GetTransform();
    PlaceKeepingMarks(t, t._layoutMarks, [canvas] { canvas->ApplyPose(); });
    LayoutNode(t, true, everything, everything);
  }
}

// Does nothing for an inactive branch. The marks in the active part of the branch are consumed
// here, so the next Run need not repeat the work.
void CanvasLayout::RunBranch(Transform& root) {
  if (!root.GetGameObject()->ActiveInHierarchy()) return;
  ++RectTransform::_layoutGeneration;
  if (auto* rt = CanvasLayout::Find<RectTransform>(*root.GetGameObject())) rt->ForceUpdate();
  LayoutNode(root, true, true, true);
}

void CanvasLayout::Walk(Visitor visit, void* context) {
  // Each root starts from a fresh State, so alpha and clipping never carry over from one canvas to
  // another.
  for (Canvas* canvas : Roots())
    WalkNode(*canvas->GetTransform(), State{}, visit, context);
}

}  // namespace Engine
