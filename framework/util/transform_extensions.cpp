/*
 * Computes headings around the Y axis and applies anchor and pivot presets to UI rectangles. The
 * presets are constant tables indexed by the enumerations' numeric values, so table order and
 * enumeration order must change together. Null transforms and rectangles are tolerated: setters do
 * nothing and angle queries give 0.
 */
#include "framework/util/transform_extensions.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace Quillfen::Util {

using Engine::Vector2;

namespace {
// Columns left, centre, right across; rows top, middle, bottom up.
constexpr Vector2 Point(int column, int row) {
  // Row 0 is the top, and y grows upwards, so the row is subtracted from 1: Point(2, 1) is {1,
  // 0.5}.
  return {0.5f * static_cast<float>(column), 1 - 0.5f * static_cast<float>(row)};
}
}  // namespace

// Each pair is the minimum and maximum anchor. The first nine are single points, column by column
// from the top; the stretch entries differ along the axis they stretch.
const std::array<std::pair<Vector2, Vector2>, 16> TransformExtensions::AnchorJob = {{
    {Point(0, 0), Point(0, 0)}, {Point(0, 1), Point(0, 1)}, {Point(0, 2), Point(0, 2)},
    {Point(1, 0), Point(1, 0)}, {Point(1, 1), Point(1, 1)}, {Point(1, 2), Point(1, 2)},
    {Point(2, 0), Point(2, 0)}, {Point(2, 1), Point(2, 1)}, {Point(2, 2), Point(2, 2)},
    {{0, 0}, {0, 1}},      // LeftStretch
    {{0.5f, 0}, {0.5f, 1}},  // CenterStretch
    {{1, 0}, {1, 1}},      // RightStretch
    {{0, 1}, {1, 1}},      // TopStretch
    {{0, 0.5f}, {1, 0.5f}},  // MiddleStretch
    {{0, 0}, {1, 0}},      // BottomStretch
    {{0, 0}, {1, 1}},      // FullStretch
}};

const std::array<Vector2, 9> TransformExtensions::PivotJob = {
    Point(0, 0), Point(0, 1), Point(0, 2), Point(1, 0), Point(1, 1),
    Point(1, 2), Point(2, 0), Point(2, 1), Point(2, 2)};

float TransformExtensions::LookAngle_OnlyYAxis(const Engine::Transform* tf,
                                               const Engine::Transform* target) {
  return target ? LookAngle_OnlyYAxis(tf, target->Position()) : 0.0f;
}

float TransformExtensions::LookAngle_OnlyYAxis(const Engine::Transform* tf,
                                               Engine::Vector3 target) {
  if (!tf) return 0;
  const Engine::Vector3 from = tf->Position();
  // With x as the first argument, 0 degrees points along +z and 90 along +x; an offset of 1 on
  // both gives 45. The factor turns radians into degrees, and height is ignored.
  return std::atan2(target.x - from.x, target.z - from.z) * 57.29578f;
}

void TransformExtensions::LookAt_OnlyYAxis(Engine::Transform* tf, const Engine::Transform* target) {
  // A null target leaves the rotation as it was, rather than turning to angle 0.
  if (target) LookAt_OnlyYAxis(tf, target->Position());
}

void TransformExtensions::LookAt_OnlyYAxis(Engine::Transform* tf, Engine::Vector3 target) {
  // Setting all three angles also clears any tilt around X and Z.
  if (tf) tf->SetEulerAngles({0, LookAngle_OnlyYAxis(tf, target), 0});
}

void TransformExtensions::SetFullStretch(Engine::RectTransform* rect) {
  if (!rect) return;
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  // Zeroing size and position after the anchors keeps no earlier margin or shift.
  rect->SetSizeDelta({0, 0});
  rect->SetAnchoredPosition({0, 0});
}

void TransformExtensions::SetAnchor(Engine::RectTransform* rect, AnchorType type) {
  const auto index = static_cast<std::size_t>(static_cast<int>(type));
  // Checked before the rectangle, so a bad type is logged even when the rectangle is null.
  if (static_cast<int>(type) < 0 || index >= AnchorJob.size()) {
    Engine::Debug::LogError("[TransformExtensions.SetAnchor] 해당 앵커 타입이 없습니다. type: " +
                            std::to_string(static_cast<int>(type)));
    return;
  }
  if (!rect) return;
  rect->SetAnchorMin(AnchorJob[index].first);
  rect->SetAnchorMax(AnchorJob[index].second);
}

void TransformExtensions::SetAnchor(Engine::RectTransform* rect, Engine::Rect r) {
  if (!rect) return;
  // The corners become the anchors directly: (x, y) the minimum, (XMax, YMax) the maximum.
  rect->SetAnchorMin({r.x, r.y});
  rect->SetAnchorMax({r.XMax(), r.YMax()});
}

void TransformExtensions::SetPivot(Engine::RectTransform* rect, PivotType type) {
  const auto index = static_cast<std::size_t>(static_cast<int>(type));
  if (static_cast<int>(type) < 0 || index >= PivotJob.size()) {
    Engine::Debug::LogError("[TransformExtensions.SetPivot] 해당 피벗 타입이 없습니다. type: " +
                            std::to_string(static_cast<int>(type)));
    return;
  }
  if (rect) rect->SetPivot(PivotJob[index]);
}

}  // namespace Quillfen::Util
