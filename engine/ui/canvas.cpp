#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas_layout.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("_scaleMode", &Canvas::_scaleMode);
  t.Field("_referenceResolution", &Canvas::_referenceResolution);
  t.Field("_screenMatchMode", &Canvas::_screenMatchMode);
  t.Field("_matchWidthOrHeight", &Canvas::_matchWidthOrHeight);
  t.Field("_scaleFactor", &Canvas::_scaleFactor);
  t.Field("_sortingOrder", &Canvas::_sortingOrder);
}
ENGINE_REGISTER_COMPONENT(Canvas);

namespace {

std::vector<Ref<Canvas>> gEnabled;  // enabled canvases, in the order they were enabled
unsigned gSerial = 0;

}  // namespace

// Every rectangle below depends on the scaling.
void Canvas::SetScaleMode(CanvasScaleMode mode) {
  _scaleMode = mode;
  RectTransform::InvalidateLayout();
}
void Canvas::SetReferenceResolution(Vector2 resolution) {
  _referenceResolution = resolution;
  RectTransform::InvalidateLayout();
}
void Canvas::SetMatchMode(ScreenMatchMode mode) {
  _screenMatchMode = mode;
  RectTransform::InvalidateLayout();
}
void Canvas::SetMatchWidthOrHeight(float match) {
  _matchWidthOrHeight = match;
  RectTransform::InvalidateLayout();
}
void Canvas::SetConstantScaleFactor(float factor) {
  _scaleFactor = factor;
  RectTransform::InvalidateLayout();
}

float Canvas::ScaleFactor() const {
  if (_scaleMode == CanvasScaleMode::ConstantPixelSize) return _scaleFactor > 0 ? _scaleFactor : 1;
  const float rw = _referenceResolution.x > 0 ? _referenceResolution.x : 1;
  const float rh = _referenceResolution.y > 0 ? _referenceResolution.y : 1;
  const float wr = static_cast<float>(Screen::Width()) / rw;
  const float hr = static_cast<float>(Screen::Height()) / rh;
  switch (_screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(wr, hr);
    case ScreenMatchMode::Shrink:
      return std::max(wr, hr);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      const float match = std::clamp(_matchWidthOrHeight, 0.0f, 1.0f);
      return std::exp2(std::log2(wr) + (std::log2(hr) - std::log2(wr)) * match);
    }
  }
}

Vector2 Canvas::Size() const {
  const float s = ScaleFactor();
  return {static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s};
}

bool Canvas::IsRootCanvas() const {
  for (const Transform* t = GetTransform()->Parent(); t; t = t->Parent())
    if (CanvasLayout::Find<Canvas>(*t->GetGameObject())) return false;
  return true;
}

void Canvas::ApplyPose() {
  Transform* t = GetTransform();
  const auto* rt = CanvasLayout::Find<RectTransform>(*GetGameObject());
  const Vector2 pivot = rt ? rt->Pivot() : Vector2(0.5f, 0.5f);
  const float s = ScaleFactor();
  t->SetPosition({static_cast<float>(Screen::Width()) * pivot.x,
                  static_cast<float>(Screen::Height()) * pivot.y, 0});
  t->SetRotation(Quaternion(1, 0, 0, 0));
  // The world scale is the scale factor, whatever the objects above are scaled by.
  Vector3 parentScale(1, 1, 1);
  if (const Transform* parent = t->Parent()) parentScale = parent->LossyScale();
  auto safe = [](float v) { return std::abs(v) > 1e-12f ? v : 1.0f; };
  t->SetLocalScale({s / safe(parentScale.x), s / safe(parentScale.y), 1 / safe(parentScale.z)});
}

void Canvas::OnEnable() {
  // Placed over the screen at once, so world positions set below it before the first
  // layout pass already mean pixels.
  ApplyPose();
  _enableSerial = ++gSerial;
  gEnabled.push_back(this);
  EventSystem::EnsureRegistered();
}

void Canvas::OnDisable() {
  std::erase_if(gEnabled, [this](const Ref<Canvas>& c) { return c == this || !c; });
}

void Canvas::RootCanvases(std::vector<Canvas*>& out) {
  out.clear();
  for (const Ref<Canvas>& ref : gEnabled) {
    Canvas* c = ref.Get();
    if (!c || !c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
    // A canvas destroyed this frame (its stage released, say) is neither drawn nor
    // clicked in its last frame: what replaces it is.
    bool destroying = false;
    for (const Transform* t = c->GetTransform(); t && !destroying; t = t->Parent())
      destroying = t->GetGameObject()->IsDestroying();
    if (!destroying) out.push_back(c);
  }
  // Insertion sort: stable, and without the scratch buffer a library sort may take.
  for (std::size_t i = 1; i < out.size(); ++i) {
    Canvas* c = out[i];
    std::size_t j = i;
    for (; j > 0 && out[j - 1]->_sortingOrder > c->_sortingOrder; --j)
      out[j] = out[j - 1];
    out[j] = c;
  }
}

void Canvas::ForceUpdateCanvases() {
  CanvasLayout::Run();
}

}  // namespace Engine
