/*
 * Maps a screen point into a rectangle's own units by following the view direction, the z axis, to
 * the rectangle's plane, and builds the hit test on that. Working in local units lets the test
 * handle rotated and scaled elements with a plain box comparison.
 */
#include "engine/ui/rect_transform_utility.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              Vector2 screenPoint,
                                                              Vector2& localPoint) {
  const_cast<RectTransform&>(rect).ForceUpdate();
  const Matrix4x4 m = rect.GetTransform()->LocalToWorldMatrix();
  // Where the line through the screen point along the view meets the rectangle's plane.
  const Vector3 origin(m[3]), xAxis(m[0]), yAxis(m[1]);
  const Vector3 normal = glm::cross(xAxis, yAxis);
  // Zero when the plane contains the view direction, and also when the x or y scale is zero; the
  // division below needs it non-zero.
  if (normal.z == 0) return false;
  const float z =
      origin.z -
      (normal.x * (screenPoint.x - origin.x) + normal.y * (screenPoint.y - origin.y)) / normal.z;
  const Vector4 local = glm::inverse(m) * Vector4(screenPoint.x, screenPoint.y, z, 1);
  localPoint = {local.x, local.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        Vector2 screenPoint) {
  Vector2 p;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, p)) return false;
  const Rect r = rect.Rect();
  // All edges are inclusive, so a point on a border shared by two rectangles lies on both.
  return p.x >= r.x && p.x <= r.XMax() && p.y >= r.y && p.y <= r.YMax();
}

}  // namespace Engine
