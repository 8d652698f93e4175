#pragma once
// The rectangle of a UI element, placed relative to its parent's rectangle.
//
// The anchors (anchorMin, anchorMax) are fractions of the parent's rectangle; the
// element's size is the anchored span of the parent plus sizeDelta, and its pivot (a
// fraction of its own rectangle) sits at the anchor point plus anchoredPosition. The
// object's Transform keeps the z of the position, the rotation and the scale; the
// layout writes the Transform's local x and y from the fields above, so world
// positions of UI objects are screen pixels. Moving the Transform directly (SetPosition
// and the like) is taken over as the new anchoredPosition at the next read or layout.
// When the object is first laid out, a local x or y of the Transform other than zero
// (a document's "position" or a copy placed at a point) wins over anchoredPosition.
//
// Rectangles are in the element's own units (canvas units below a canvas), with the
// pivot at (0, 0); a root canvas drives its own rectangle (see Canvas).

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"

namespace Engine {

class Canvas;

enum class RectAxis { Horizontal = 0, Vertical = 1 };

class RectTransform final : public Component {
 public:
  // The element's rectangle in its own units, relative to its pivot.
  Engine::Rect Rect() const;
  static void Reflect(TypeBuilder<RectTransform>& t);

  // ---- placement ----
  Vector2 AnchorMin() const { return _anchorMin; }
  void SetAnchorMin(Vector2 v);
  Vector2 AnchorMax() const { return _anchorMax; }
  void SetAnchorMax(Vector2 v);
  Vector2 Pivot() const { return _pivot; }
  void SetPivot(Vector2 v);
  Vector2 SizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vector2 v);
  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(Vector2 v);
  // anchoredPosition with the Transform's local z.
  Vector3 AnchoredPosition3D() const;
  void SetAnchoredPosition3D(Vector3 v);
  // The lower-left and upper-right corners relative to the anchors.
  Vector2 OffsetMin() const;
  void SetOffsetMin(Vector2 v);
  Vector2 OffsetMax() const;
  void SetOffsetMax(Vector2 v);
  // Sets sizeDelta so the rectangle is `size` along `axis` with the current anchors.
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);

  // ---- geometry ----
  // Corners (bottom-left, top-left, top-right, bottom-right) in the element's units,
  // and in world space, which below a screen canvas is screen pixels (z kept).
  void GetLocalCorners(Vector3 corners[4]) const;
  void GetWorldCorners(Vector3 corners[4]) const;
  // The screen-pixel box around the world corners.
  Engine::Rect ScreenRect() const;
  // The rectangle of the parent element (a zero rectangle when the parent has none).
  Engine::Rect ParentRect() const;
  // The root canvas above (or on) this element, or null.
  Canvas* GetCanvas() const;

  // Rectangles are cached until a placement or canvas setting changes, the screen is
  // resized, the element changes parent, or a layout pass starts; call this after
  // changing what a rectangle depends on in another way (a parent's parent, say): the
  // next layout pass then lays out every element, not only what changed.
  static void InvalidateLayout();

  // Brings the Transform up to date with the placement of this element and of every
  // element above it (the layout pass does this for what changed, each frame).
  void ForceUpdate();

 private:
  friend class Canvas;
  friend class CanvasLayout;

  // The anchor point, relative to the parent's pivot, that anchoredPosition adds to.
  Vector2 AnchorReference() const;
  // Takes over a Transform moved from outside, then writes the Transform from the fields.
  // A layout pass knows which element is a root canvas and skips the look-up.
  void Sync(bool mayBeRootCanvas = true);
  void AdoptTransform() const;
  void WriteTransform(bool mayBeRootCanvas = true);
  // After a placement setting changed: cached rectangles are stale, and this element is
  // laid out at the next pass.
  void PlacementChanged();

  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _pivot{0.5f, 0.5f};
  Vector2 _sizeDelta{100, 100};
  mutable Vector2 _anchoredPosition{0, 0};
  mutable Vector2 _writtenLocal{0, 0};  // the local x, y the layout last wrote
  mutable bool _written = false;

  static inline std::uint64_t _layoutGeneration = 1;
  mutable Engine::Rect _rectCache;
  mutable std::uint64_t _rectGeneration = 0;
  mutable Vector2Int _rectScreen{0, 0};
  mutable Ref<Transform> _rectParent;
  // The rectangle when the layout pass last laid this element out: the elements below
  // are laid out again when it changes.
  Engine::Rect _laidOutRect{0, 0, -1, -1};
};

}  // namespace Engine
