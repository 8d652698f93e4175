#include "engine/ui/canvas_layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"

namespace Engine {
namespace {

std::vector<Canvas*>& Roots() {
  static std::vector<Canvas*> roots;
  Canvas::RootCanvases(roots);
  return roots;
}

template <class T>
T* Enabled(const GameObject& go) {
  T* c = go.GetComponent<T>();
  return c && c->Enabled() ? c : nullptr;
}

Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void WalkNode(const Transform& t, CanvasLayout::State state, CanvasLayout::Visitor visit,
              void* context) {
  const GameObject& go = *t.GetGameObject();
  if (!go.ActiveInHierarchy()) return;
  if (const auto* group = Enabled<CanvasGroup>(go)) {
    if (group->IgnoreParentGroups()) {
      state.alpha = group->Alpha();
      state.blocksRaycasts = group->BlocksRaycasts();
    } else {
      state.alpha *= group->Alpha();
      state.blocksRaycasts = state.blocksRaycasts && group->BlocksRaycasts();
    }
  }
  if (Enabled<RectMask2D>(go)) {
    if (const auto* rt = go.GetComponent<RectTransform>()) {
      const Rect box = rt->ScreenRect();
      state.clip = state.clipped ? Intersect(state.clip, box) : box;
      state.clipped = true;
    }
  }
  for (const auto& c : go.Components()) {
    const auto* graphic = dynamic_cast<const Graphic*>(c.get());
    if (graphic && graphic->Enabled() && !go.IsDestroying()) visit(context, *graphic, state);
  }
  for (int i = 0; i < t.ChildCount(); ++i)
    WalkNode(*t.GetChild(i), state, visit, context);
}

}  // namespace

void CanvasLayout::LayoutNode(Transform& t) {
  GameObject& go = *t.GetGameObject();
  if (auto* rt = go.GetComponent<RectTransform>()) {
    if (auto* safe = Enabled<SafeArea>(go)) safe->Apply();
    if (auto* fitter = Enabled<ContentSizeFitter>(go)) fitter->Apply();
    rt->Sync();
    if (auto* group = Enabled<HorizontalLayoutGroup>(go)) group->Arrange();
  }
  for (int i = 0; i < t.ChildCount(); ++i) {
    Transform* child = t.GetChild(i);
    if (child->GetGameObject()->ActiveSelf()) LayoutNode(*child);
  }
}

void CanvasLayout::Run() {
  for (Canvas* canvas : Roots()) {
    canvas->ApplyPose();
    LayoutNode(*canvas->GetTransform());
  }
}

void CanvasLayout::RunBranch(Transform& root) {
  if (!root.GetGameObject()->ActiveInHierarchy()) return;
  if (auto* rt = root.GetComponent<RectTransform>()) rt->ForceUpdate();
  LayoutNode(root);
}

void CanvasLayout::Walk(Visitor visit, void* context) {
  for (Canvas* canvas : Roots())
    WalkNode(*canvas->GetTransform(), State{}, visit, context);
}

}  // namespace Engine
