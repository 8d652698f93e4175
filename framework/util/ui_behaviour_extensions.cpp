/*
 * Sizes UI graphics, clears their assets, and sets texture rectangles and mask padding. The
 * native-size setters share one template, which reads the native size, fits it to a bound with
 * CalcMinSize or CalcMaxSize and applies it through SetSize. Calls that take an enum use its value
 * as an index into a constant table, so the table order must follow the enum. A null component is
 * passed over quietly, while a value outside its table is logged and changes nothing.
 */
#include "framework/util/ui_behaviour_extensions.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quillfen::Util {

using Engine::Vector2;
using Engine::Vector4;

const std::array<Engine::Rect, 4> UIBehaviourExtensions::UVJob = {UVNormal, UVFlipX, UVFlipY,
                                                                  UVFlipXY};

// Shares of the hidden width (x left, z right) and hidden height (y bottom, w top) to cut from
// each edge. Left puts the whole cut on the right, and 0.5 on both sides keeps the visible part
// centred. On an axis that shrinks the two shares add up to 1; on the other both are 0.
const std::array<Vector4, 15> UIBehaviourExtensions::Mask2DJob = {
    Vector4{0, 0, 1, 0},        // Left
    Vector4{0, 1, 0, 0},        // Top
    Vector4{1, 0, 0, 0},        // Right
    Vector4{0, 0, 0, 1},        // Bottom
    Vector4{0.5f, 0, 0.5f, 0},  // Horizontal
    Vector4{0, 0.5f, 0, 0.5f},  // Vertical
    Vector4{0.5f, 0.5f, 0.5f, 0.5f},  // Center
    Vector4{0, 1, 1, 0},        // LeftTop
    Vector4{0, 0.5f, 1, 0.5f},  // LeftCenter
    Vector4{0, 0, 1, 1},        // LeftBottom
    Vector4{0.5f, 1, 0.5f, 0},  // CenterTop
    Vector4{0.5f, 0, 0.5f, 1},  // CenterBottom
    Vector4{1, 1, 0, 0},        // RightTop
    Vector4{1, 0.5f, 0, 0.5f},  // RightCenter
    Vector4{1, 0, 0, 1},        // RightBottom
};

namespace {

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Callers test the result for null, which also covers a null component.
Engine::RectTransform* RectOf(const Engine::Component* c) {
  return c ? c->GetGameObject()->GetComponent<Engine::RectTransform>() : nullptr;
}

template <class G>
void SetNativeWithin(G* graphic, Vector2 bound, bool asMinimum) {
  Vector2 size;
  // Without a native size the graphic keeps the size it has.
  if (!UIBehaviourExtensions::GetNativeSize(graphic, size)) return;
  if (asMinimum) {
    UIBehaviourExtensions::CalcMinSize(bound, size);
  } else {
    UIBehaviourExtensions::CalcMaxSize(bound, size);
  }
  UIBehaviourExtensions::SetSize(graphic, size, true);
}

// Resizes only the chosen axes and keeps the anchors, unlike SetSize, which collapses them.
void ApplyLayoutSize(Engine::Graphic* graphic, Vector2 size, bool horizontal, bool vertical) {
  Engine::RectTransform* rect = RectOf(graphic);
  if (!rect) return;
  if (horizontal) rect->SetSizeWithCurrentAnchors(Engine::RectAxis::Horizontal, size.x);
  if (vertical) rect->SetSizeWithCurrentAnchors(Engine::RectAxis::Vertical, size.y);
}

}  // namespace

void UIBehaviourExtensions::ClearAsset(Engine::Text* text, bool /*fontOnly*/) {
  if (text) text->SetFont({});
}
void UIBehaviourExtensions::ClearAsset(Engine::Image* image, bool /*spriteOnly*/) {
  if (image) image->SetSprite({});
}
void UIBehaviourExtensions::ClearAsset(Engine::RawImage* rawImage, bool /*textureOnly*/) {
  if (rawImage) rawImage->SetTexture({});
}

bool UIBehaviourExtensions::GetNativeSize(const Engine::Image* image, Vector2& size) {
  // Cleared first, so a null image leaves zero in the caller's variable and not an old value.
  size = {0, 0};
  return image && image->NativeSize(size);
}
bool UIBehaviourExtensions::GetNativeSize(const Engine::RawImage* rawImage, Vector2& size) {
  size = {0, 0};
  return rawImage && rawImage->NativeSize(size);
}

void UIBehaviourExtensions::SetNativeOrMinSize(Engine::Image* image, Vector2 min) {
  SetNativeWithin(image, min, true);
}
void UIBehaviourExtensions::SetNativeOrMinSize(Engine::RawImage* rawImage, Vector2 min) {
  SetNativeWithin(rawImage, min, true);
}
void UIBehaviourExtensions::SetNativeOrMaxSize(Engine::Image* image, Vector2 max) {
  SetNativeWithin(image, max, false);
}
void UIBehaviourExtensions::SetNativeOrMaxSize(Engine::RawImage* rawImage, Vector2 max) {
  SetNativeWithin(rawImage, max, false);
}

void UIBehaviourExtensions::CalcMaxSize(Vector2 max, Vector2& value) {
  // An empty box or value has no usable proportions; leaving here also keeps zero out of the
  // divisions below.
  if (max.x <= 0 || max.y <= 0 || value.x <= 0 || value.y <= 0) {
    value = {0, 0};
    return;
  }
  // A value that already fits is not enlarged.
  if (value.x <= max.x && value.y <= max.y) return;
  // Proportionally taller than the box: its height decides; else its width.
  const float scale = value.y / value.x > max.y / max.x ? max.y / value.y : max.x / value.x;
  // One factor for both sides keeps the proportions. In a box of 100 × 50, 200 × 200 is scaled by
  // 0.25 to 50 × 50, and 400 × 100 by 0.25 to 100 × 25.
  value *= scale;
}

void UIBehaviourExtensions::CalcMinSize(Vector2 min, Vector2& value) {
  // A negative minimum counts as 0, which puts no demand on that axis.
  min = {std::max(0.0f, min.x), std::max(0.0f, min.y)};
  if (value.x <= 0 || value.y <= 0) {
    value = min;
    return;
  }
  // Starting at 1 means the value is never shrunk, and the larger factor wins so that both sides
  // reach their minimum. For a minimum of 100 × 100, 50 × 80 needs 2 and 1.25, so it becomes 100 ×
  // 160.
  float scale = 1;
  if (min.x > 0) scale = std::max(scale, min.x / value.x);
  if (min.y > 0) scale = std::max(scale, min.y / value.y);
  value *= scale;
}

void UIBehaviourExtensions::SetSize(Engine::Graphic* graphic, Vector2 size, bool /*sDirty*/) {
  Engine::RectTransform* rect = RectOf(graphic);
  if (!rect) return;
  // The size delta is relative to the anchor span, so the anchors are brought together first to
  // make it the full size.
  rect->SetAnchorMax(rect->AnchorMin());
  rect->SetSizeDelta(size);
}

void UIBehaviourExtensions::SetMinSize(Engine::Graphic* graphic, bool horizontal, bool vertical) {
  // The null test must come first, because the size is read from the graphic to form the argument.
  if (graphic) ApplyLayoutSize(graphic, graphic->MinSize(), horizontal, vertical);
}
void UIBehaviourExtensions::SetPreferredSize(Engine::Graphic* graphic, bool horizontal,
                                             bool vertical) {
  if (graphic) ApplyLayoutSize(graphic, graphic->PreferredSize(), horizontal, vertical);
}
void UIBehaviourExtensions::SetFlexibleSize(Engine::Graphic* graphic, bool horizontal,
                                            bool vertical) {
  if (graphic) ApplyLayoutSize(graphic, graphic->FlexibleSize(), horizontal, vertical);
}

void UIBehaviourExtensions::SetUV(Engine::RawImage* rawImage, UVType type) {
  const int index = static_cast<int>(type);
  // An enum variable can hold a value outside its named ones, so the index is checked before the
  // table is read.
  if (index < 0 || index >= static_cast<int>(UVJob.size())) {
    Engine::Debug::LogError("[UIBehaviourExtensions.SetUV] 해당 UV 타입이 없습니다. type: " +
                            std::to_string(index));
    return;
  }
  if (rawImage) rawImage->SetUVRect(UVJob[static_cast<std::size_t>(index)]);
}

void UIBehaviourExtensions::SetFill(Engine::RectMask2D* mask, FillOrigin origin, float ratio) {
  const int index = static_cast<int>(origin);
  if (index < 0 || index >= static_cast<int>(Mask2DJob.size())) {
    Engine::Debug::LogError("[UIBehaviourExtensions.SetFill] 해당 채우기 기준이 없습니다. origin: " +
                            std::to_string(index));
    return;
  }
  const Engine::RectTransform* rect = RectOf(mask);
  if (!rect) return;
  // The hidden share. With origin Left, ratio 0.25 and width 200, k is 0.75 and the right padding
  // 150, leaving 50 visible at the left.
  const float k = 1 - Clamp01(ratio);
  // The padding is computed from the present size, so the call must be repeated after the
  // rectangle is resized.
  const Engine::Rect r = rect->Rect();
  const Vector4 m = Mask2DJob[static_cast<std::size_t>(index)];
  mask->SetPadding({m.x * k * r.width, m.y * k * r.height, m.z * k * r.width, m.w * k * r.height});
}

void UIBehaviourExtensions::SetPadding(Engine::RectMask2D* mask, Vector2 pivot, Vector2 ratio) {
  const Engine::RectTransform* rect = RectOf(mask);
  if (!rect) return;
  // Clamping keeps both shares of the cut from going negative, which would push the mask beyond
  // the rectangle.
  pivot = {Clamp01(pivot.x), Clamp01(pivot.y)};
  ratio = {Clamp01(ratio.x), Clamp01(ratio.y)};
  const Engine::Rect r = rect->Rect();
  // The total cut on each axis, split by the pivot: width 200, ratio 0.5 and pivot 0.25 cut 100,
  // 25 from the left and 75 from the right.
  const float w = r.width * (1 - ratio.x), h = r.height * (1 - ratio.y);
  mask->SetPadding({pivot.x * w, pivot.y * h, (1 - pivot.x) * w, (1 - pivot.y) * h});
}

}  // namespace Quillfen::Util
