#pragma once
// A screen canvas: the root of a tree of UI elements drawn over the 3D scene.
//
// The canvas covers the screen. Its rectangle is in canvas units, the screen size
// divided by the scale factor; with ScaleWithScreenSize the scale factor compares the
// screen with the reference resolution (1080 x 1920 unless set):
//   MatchWidthOrHeight: 2 ^ lerp(log2(screen w / ref w), log2(screen h / ref h), match)
//                       (match 0 follows the width, 1 the height)
//   Expand:             the smaller of the two ratios (the reference area always fits)
//   Shrink:             the larger of the two ratios
// so a 720 x 1280 reference on a 1080 x 1920 screen gives a scale of 1.5 in every mode.
// The canvas object itself is placed at the screen (its world position is its pivot in
// pixels, its world scale the scale factor), so world positions below it are pixels.
//
// Root canvases draw in rising sorting order (equal orders in the order they were
// enabled); inside a canvas, elements draw in hierarchy order, parents before children,
// so later siblings cover earlier ones. A canvas below another canvas is drawn as part
// of it.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"

namespace Engine {

class Camera;

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class Canvas final : public Component {
 public:
  static void Reflect(TypeBuilder<Canvas>& t);

  // ---- scaling ----
  // Screen pixels per canvas unit.
  float ScaleFactor() const;
  // The canvas's rectangle size in canvas units.
  Vector2 Size() const;
  CanvasScaleMode ScaleMode() const { return _scaleMode; }
  void SetScaleMode(CanvasScaleMode mode);
  Vector2 ReferenceResolution() const { return _referenceResolution; }
  void SetReferenceResolution(Vector2 resolution);
  ScreenMatchMode MatchMode() const { return _screenMatchMode; }
  void SetMatchMode(ScreenMatchMode mode);
  float MatchWidthOrHeight() const { return _matchWidthOrHeight; }
  void SetMatchWidthOrHeight(float match);
  // The fixed scale factor of ConstantPixelSize.
  void SetConstantScaleFactor(float factor);

  // ---- drawing ----
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }
  // The camera the canvas belongs to; kept for the game, a screen canvas draws over
  // every camera either way.
  Ref<Camera> WorldCamera() const { return _worldCamera; }
  void SetWorldCamera(Ref<Camera> camera) { _worldCamera = camera; }
  // True when no canvas is above this one.
  bool IsRootCanvas() const;

  // ---- all canvases ----
  // The enabled root canvases on active objects, in draw order.
  static void RootCanvases(std::vector<Canvas*>& out);
  // Lays out every root canvas now (the event system and the draw list do this each
  // frame; call it after changing layout when positions are needed at once).
  static void ForceUpdateCanvases();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RectTransform;
  friend class CanvasLayout;
  // Places the canvas object over the screen.
  void ApplyPose();

  CanvasScaleMode _scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 _referenceResolution{1080, 1920};
  ScreenMatchMode _screenMatchMode = ScreenMatchMode::Expand;
  float _matchWidthOrHeight = 0;
  float _scaleFactor = 1;
  int _sortingOrder = 0;
  Ref<Camera> _worldCamera;
  unsigned _enableSerial = 0;  // order of enabling, for equal sorting orders
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::CanvasScaleMode, "ConstantPixelSize", "ScaleWithScreenSize");
ENGINE_ENUM_NAMES(Engine::ScreenMatchMode, "MatchWidthOrHeight", "Expand", "Shrink");
